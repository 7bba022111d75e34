#include "report/ReportPages.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <stdexcept>

namespace
{
bool isHeading(const QTextBlock& block)
{
    return block.blockFormat().headingLevel() > 0;
}

bool startsClosing(const QTextBlock& block)
{
    for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
        if (piece.fragment().charFormat().anchorNames().contains(ReportPages::closingAnchor()))
            return true;
    }
    return false;
}

void breakBefore(const QTextBlock& block)
{
    QTextBlockFormat format;
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(block).mergeBlockFormat(format);
}

void paintFooter(QPainter& painter, const QRectF& area, const QFont& font, const QString& left, const QString& right)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawLine(area.topLeft(), area.topRight());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignBottom, left);
    painter.drawText(area, Qt::AlignRight | Qt::AlignBottom, right);
    painter.restore();
}
} // namespace

namespace ReportPages
{
int pageOf(const QTextBlock& block, bool lastLine)
{
    const QTextDocument& document = *block.document();
    // Lays the document out as far as the block; the layout is made on demand.
    document.documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return 0;
    const QTextLine line = layout->lineAt(lastLine ? layout->lineCount() - 1 : 0);
    // The layout moves a line that would cross a page's foot to the next page, so its top tells its page.
    return int((layout->position().y() + line.y()) / document.pageSize().height());
}

QString closingAnchor()
{
    return QStringLiteral("report-closing");
}

bool keepClosingWithText(QTextDocument& document)
{
    QTextBlock first = document.begin();
    while (first.isValid() && !startsClosing(first))
        first = first.next();
    if (!first.isValid() || !first.previous().isValid())
        return false;
    QTextBlock last = first;
    while (last.next().isValid()
           && !(last.next().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
        last = last.next();
    const QTextBlock before = first.previous();
    if (pageOf(before, true) == pageOf(last, true))
        return false;
    // The headings over that block go along with it.
    QTextBlock moved = before;
    while (moved.previous().isValid() && isHeading(moved.previous()))
        moved = moved.previous();
    breakBefore(moved);
    return true;
}

int keepHeadingsWithNext(QTextDocument& document)
{
    int moved = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlock next = block.next();
        if (!isHeading(block) || !next.isValid() || pageOf(next) == pageOf(block, true))
            continue;
        // Headings that follow each other ("Источники", then its first source's name) move together.
        QTextBlock first = block;
        while (first.previous().isValid() && isHeading(first.previous())
               && pageOf(first.previous(), true) == pageOf(first))
            first = first.previous();
        // A heading that already starts a page would only move its page's text along.
        if (!first.previous().isValid() || pageOf(first.previous(), true) < pageOf(first))
            continue;
        breakBefore(first);
        ++moved;
    }
    return moved;
}

int splitAtPageFeet(QTextDocument& document)
{
    int splits = 0;
    const qreal pageHeight = document.pageSize().height();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        document.documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        const auto pageOfLine = [&](int index) {
            return int((layout->position().y() + layout->lineAt(index).y()) / pageHeight);
        };
        for (int index = 1; layout != nullptr && index < layout->lineCount(); ++index) {
            if (pageOfLine(index) == pageOfLine(index - 1))
                continue;
            QTextCursor cursor(block);
            cursor.setPosition(block.position() + layout->lineAt(index).textStart());
            cursor.insertBlock();
            // Its lines went on at the page's top, where no space before them would open it.
            QTextBlockFormat noSpace;
            noSpace.setTopMargin(0);
            cursor.mergeBlockFormat(noSpace);
            ++splits;
            break; // the next block is the new one, with the rest of the lines
        }
    }
    return splits;
}

void paint(QTextDocument& document, QPagedPaintDevice& device, const QString& footer)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("не удалось начать рисование страниц");
    // Text is laid out in the device's own units, as QTextDocument::print does for a document without
    // pages of its own.
    document.documentLayout()->setPaintDevice(&device);
    QFont footerFont = document.defaultFont();
    footerFont.setPointSizeF(footerFont.pointSizeF() * 0.8);
    const qreal footerLine = QFontMetricsF(footerFont, &device).height();
    const QRectF page(0, 0, device.width(), device.height());
    const QRectF footerArea(0, page.height() - 1.5 * footerLine, page.width(), 1.5 * footerLine);
    const QSizeF body(page.width(), page.height() - 2.5 * footerLine);
    document.setPageSize(body);
    keepHeadingsWithNext(document);
    keepClosingWithText(document);
    splitAtPageFeet(document);

    const int count = document.pageCount();
    for (int index = 0; index < count; ++index) {
        if (index > 0 && !device.newPage())
            throw std::runtime_error("не удалось начать новую страницу");
        const QRectF view(0, index * body.height(), body.width(), body.height());
        painter.save();
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        // A line that touches the page's edge from the next page is still drawn (hidden by the painter's
        // clip, yet in the PDF's text); one device pixel in from each edge only this page's lines are.
        context.clip = view.adjusted(0, 1, 0, -1);
        context.palette.setColor(QPalette::Text, Qt::black);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        paintFooter(painter, footerArea, footerFont, footer, QStringLiteral("стр. %1 из %2").arg(index + 1).arg(count));
    }
    if (!painter.end())
        throw std::runtime_error("не удалось закончить рисование страниц");
}
} // namespace ReportPages
