/*
 * Turns a check report into a text document and puts it out as a PDF file or on a printer. Both
 * ways go through paint(), which builds the document from the report's HTML and leaves the page
 * layout to ReportPages. For a file the pages are first drawn into memory, PdfInfo then sets the
 * properties, and QSaveFile puts the result in place at commit().
 */
#include "report/ReportDocument.h"

#include "report/CheckReport.h"
#include "report/CheckReportHtml.h"
#include "report/PdfInfo.h"
#include "report/ReportPages.h"

#include <QBuffer>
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
QString title(const CheckReport& report)
{
    return QStringLiteral("Справка о проверке контрагента %1").arg(report.number);
}

// The sentence ends with its own full stop, so those of the reason are cut first: "Disk full."
// would otherwise end in two.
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
    // The margins come from the device's page layout; a document margin would add to them.
    document->setDocumentMargin(0);
    QFont font = document->defaultFont();
    font.setPointSize(10);
    document->setDefaultFont(font);
    document->setHtml(CheckReports::toHtml(report));
    return document;
}

void paint(const CheckReport& report, QPagedPaintDevice& device)
{
    // The temporary document lives until this whole statement ends, so ReportPages may change it
    // while laying it out.
    ReportPages::paint(*make(report), device,
                       QStringLiteral("Справка о проверке контрагента, УНП %1").arg(report.number));
}

void savePdf(const CheckReport& report, const QString& path)
{
    // Opened before any drawing, so a path that cannot be written fails at once.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(path, file.errorString());
    // Written to memory first: the author and the subject are added to the finished bytes.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    PdfInfo::Entries info;
    info.title = title(report);
    info.author = report.programName;
    info.subject = title(report);
    info.creator = report.programName + QLatin1Char(' ') + report.programVersion;
    info.producer = QStringLiteral("Qt ") + QString::fromLatin1(qVersion());
    info.created = report.madeAt;
    try {
        {
            // The inner block destroys the writer before pdf.data() is read. At 300 dots per inch
            // the 175 mm left between the side margins (210 - 20 - 15) are about 2067 dots, the
            // units the text is laid out in.
            QPdfWriter writer(&pdf);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(20, 15, 15, 15), QPageLayout::Millimeter);
            writer.setResolution(300);
            writer.setTitle(info.title);
            writer.setCreator(info.creator);
            paint(report, writer);
        }
        file.write(PdfInfo::withEntries(pdf.data(), info));
    } catch (const std::exception& error) {
        file.cancelWriting();
        fail(path, QString::fromUtf8(error.what()));
    }
    // The result of write() is not tested above; a failed write shows here. The reason is read
    // before cancelWriting(), which sets an error text of its own.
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
    // Only the dialog's starting choice: the pages are laid out after it closes, for the paper the
    // user picked.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(title(report));
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        paint(report, printer);
    } catch (const std::exception& error) {
        throw std::runtime_error(
            QStringLiteral("Не удалось напечатать справку: %1.").arg(QString::fromUtf8(error.what())).toStdString());
    }
    // A job can fail without paint() throwing, so the printer's state is checked as well.
    if (printer.printerState() == QPrinter::Error)
        throw std::runtime_error("Не удалось напечатать справку.");
}
} // namespace ReportDocument
