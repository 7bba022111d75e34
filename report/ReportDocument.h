#pragma once

#include <QString>

#include <memory>

class QPagedPaintDevice;
class QTextDocument;
class QWidget;
struct CheckReport;

namespace ReportDocument
{
// The report laid out for A4 pages.
std::unique_ptr<QTextDocument> make(const CheckReport& report);

// Writes the report as a PDF file, all or nothing: a file of that name appears only when the whole
// document has been written. Throws std::runtime_error with a Russian sentence saying why it failed.
void savePdf(const CheckReport& report, const QString& path);

// Lays the report out on the device's pages (a printer, or a PDF writer).
void paint(const CheckReport& report, QPagedPaintDevice& device);

// Opens the system's print dialog for the report and prints it unless the user cancels. Throws
// std::runtime_error when the printer fails.
void printWithDialog(const CheckReport& report, QWidget* parent);
} // namespace ReportDocument
