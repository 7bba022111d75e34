#pragma once

#include <QString>

#include <memory>

class QPagedPaintDevice;
class QTextDocument;
class QWidget;
struct CheckReport;

namespace ReportDocument
{
// The report as a document, not yet laid out on pages.
std::unique_ptr<QTextDocument> make(const CheckReport& report);

// Writes the report as a PDF file, all or nothing: a file of that name appears only when the whole
// document has been written. Its properties name the program as the author and the number in the
// subject. Throws std::runtime_error with a Russian sentence saying why it failed.
void savePdf(const CheckReport& report, const QString& path);

// Lays the report out on the device's pages (a printer, or a PDF writer), each with the number and
// "стр. N из M" at its foot, no heading left alone at the foot of a page.
void paint(const CheckReport& report, QPagedPaintDevice& device);

// Opens the system's print dialog for the report and prints it unless the user cancels. Throws
// std::runtime_error when the printer fails.
void printWithDialog(const CheckReport& report, QWidget* parent);
} // namespace ReportDocument
