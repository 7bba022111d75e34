#pragma once

#include <QString>

class QPagedPaintDevice;
class QTextBlock;
class QTextDocument;

// A document laid out on pages by the program itself rather than by QTextDocument::print, which can
// neither keep a heading with the text that follows it nor draw anything but a bare page number.
namespace ReportPages
{
// The page, from 0, that the block's first line (or its last) is on; the document's page size is set.
int pageOf(const QTextBlock& block, bool lastLine = false);

// Moves each heading that would be the last block of its page to the top of the next page (a page
// break before it), so that a heading never stands alone at a page's foot. The document's page size is
// set. Returns how many headings it moved.
int keepHeadingsWithNext(QTextDocument& document);

// The anchor name that marks the first of a document's closing lines: those from it up to the next page
// break (or the end) close the text before them.
QString closingAnchor();

// Moves the block before the closing lines (with the headings over it) to the next page when the closing
// lines would end on a page the text before them is not on, so that no page holds only the closing lines (a disclaimer
// and a signature line). Returns whether it moved one.
bool keepClosingWithText(QTextDocument& document);

// Makes each paragraph that runs over a page's foot two paragraphs, at that foot. Drawing a page draws
// the last line above it of a paragraph that began before, hidden by the page's clip yet in the PDF's
// text, which would then hold that line twice. Returns how many it split.
int splitAtPageFeet(QTextDocument& document);

// Lays the document out on the device's pages and paints it there, each page with a footer: the text
// given at the left, "стр. N из M" at the right. Throws std::runtime_error when the device cannot be
// painted on.
void paint(QTextDocument& document, QPagedPaintDevice& device, const QString& footer);
} // namespace ReportPages
