#include "report/ReportDocument.h"

#include "report/CheckReport.h"
#include "report/CheckReportHtml.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>

#include <stdexcept>

namespace
{
[[noreturn]] void fail(const QString& path, QString reason)
{
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    throw std::runtime_error(QStringLiteral("Не удалось сохранить справку в файл «%1»: %2.")
                                 .arg(QDir::toNativeSeparators(path), reason)
                                 .toStdString());
}
} // namespace

namespace ReportDocument
{
std::unique_ptr<QTextDocument> make(const CheckReport& report)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    QFont font = document->defaultFont();
    font.setPointSize(10);
    document->setDefaultFont(font);
    document->setHtml(CheckReports::toHtml(report));
    return document;
}

void paint(const CheckReport& report, QPagedPaintDevice& device)
{
    // QTextDocument::print breaks the text into the device's pages and numbers them.
    make(report)->print(&device);
}

void savePdf(const CheckReport& report, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(path, file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 15, 15, 15), QPageLayout::Millimeter);
        writer.setResolution(300);
        writer.setTitle(QStringLiteral("Справка о проверке контрагента %1").arg(report.number));
        writer.setCreator(report.programName + QLatin1Char(' ') + report.programVersion);
        paint(report, writer);
    }
    if (file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        fail(path, reason);
    }
    if (!file.commit())
        fail(path, file.errorString());
}

void printWithDialog(const CheckReport& report, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(QStringLiteral("Справка о проверке контрагента %1").arg(report.number));
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    paint(report, printer);
    if (printer.printerState() == QPrinter::Error)
        throw std::runtime_error("Не удалось напечатать справку.");
}
} // namespace ReportDocument
