#include "report/CheckReportHtml.h"

#include "registers/HtmlText.h"
#include "registers/Palette.h"
#include "report/CheckReport.h"
#include "report/DossierReportHtml.h"
#include "report/ReportHeadline.h"
#include "report/ReportPages.h"

namespace
{
// Server texts keep their line breaks and runs of blanks.
QString preserved(const QString& text)
{
    return QStringLiteral("<span style=\"white-space: pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</span>");
}

QString line(const QString& caption, const QString& escapedValue)
{
    return QStringLiteral("<p style=\"margin: 0\"><b>") + caption.toHtmlEscaped() + QStringLiteral("</b> ")
           + escapedValue + QStringLiteral("</p>");
}

QString heading(const QString& text)
{
    return QStringLiteral("<h3 style=\"margin-top: 14px\">") + text.toHtmlEscaped() + QStringLiteral("</h3>");
}

// The partner's name large, then the verdict in its color; the words carry it in a black-and-white print.
QString headlineHtml(const CheckReport& report)
{
    const ReportHeadline headline = ReportHeadlines::of(report);
    QString html;
    if (!headline.name.isEmpty())
        html += QStringLiteral("<p style=\"margin: 6px 0 2px 0; font-size: x-large\"><b>") + preserved(headline.name)
                + QStringLiteral("</b></p>");
    html +=
        QStringLiteral("<p style=\"margin: 2px 0; font-size: large\"><b>")
        + (headline.color ? HtmlText::colored(headline.verdict, *headline.color) : HtmlText::escaped(headline.verdict))
        + QStringLiteral("</b></p>");
    html += QStringLiteral("<p style=\"margin: 0\">") + headline.states.toHtmlEscaped() + QStringLiteral("</p>");
    for (const QString& stop : headline.stops)
        html += QStringLiteral("<p style=\"margin: 0\"><b>")
                + HtmlText::colored(QStringLiteral("Стоп-признак: ") + stop, Palette::Stop)
                + QStringLiteral("</b></p>");
    return html + QStringLiteral("<p style=\"margin: 0 0 8px 0\"></p>");
}

// A web page's text a line to a paragraph, blank lines dropped; a line of a table's cells (separated by
// tabs) reads as "caption: value".
QString pageLines(const QString& text)
{
    QString html;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QStringList cells = line.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        for (QString& cell : cells)
            cell = cell.trimmed();
        cells.removeAll(QString());
        if (cells.isEmpty())
            continue;
        const QString first = cells.takeFirst();
        html += QStringLiteral("<p style=\"margin: 0 0 2px 0\">")
                + (cells.isEmpty() ? preserved(first)
                                   : QStringLiteral("<b>") + preserved(first) + QStringLiteral(":</b> ")
                                         + preserved(cells.join(QStringLiteral(" · "))))
                + QStringLiteral("</p>");
    }
    return html;
}

QString statusText(int status)
{
    return status > 0 ? QString::number(status) : CheckReports::unknownStatus();
}

QString answerTime(const QDateTime& moment)
{
    return moment.isValid() ? CheckReports::timeText(moment) : CheckReports::noAnswer();
}

// The line where the one who checked signs: with the name the settings give, only the signature is
// left to the pen.
QString signatureLine(const QString& checkedBy)
{
    const QString name = checkedBy.simplified();
    if (name.isEmpty())
        return QStringLiteral("Проверил: ____________ (ФИО, подпись)");
    return QStringLiteral("Проверил: %1 ____________ (подпись)").arg(name);
}
} // namespace

namespace CheckReports
{
QString toHtml(const CheckReport& report)
{
    QString html = QStringLiteral("<html><body>");
    html += QStringLiteral("<h2 align=\"center\">Справка о проверке контрагента</h2>");
    html += headlineHtml(report);
    html += line(QStringLiteral("УНП:"), preserved(report.number));
    html += line(QStringLiteral("Дата и время проверки:"), timeText(report.checkedAt).toHtmlEscaped());
    html += line(QStringLiteral("Справка составлена:"), timeText(report.madeAt).toHtmlEscaped());
    html += line(QStringLiteral("Программа:"),
                 (report.programName + QLatin1Char(' ') + report.programVersion).toHtmlEscaped());

    html += heading(QStringLiteral("Сведения из Государственного реестра плательщиков (иных обязанных лиц)"));
    for (const ReportField& field : report.fields)
        html += line(field.caption.trimmed(), preserved(field.value));

    for (const ReportPage& page : report.pages) {
        html += heading(QStringLiteral("Страница «%1»").arg(page.title));
        html += page.loaded ? pageLines(page.text)
                            : QStringLiteral("<p><i>") + pageNotLoaded() + QStringLiteral("</i></p>");
    }

    if (report.dossier)
        html += dossierHtml(*report.dossier, report.signs, report.fields);

    // The closing lines end the body; the pages keep them with the text before them (ReportPages).
    html +=
        QStringLiteral("<p style=\"margin-top: 18px\"><a name=\"%1\"><i>Сведения получены из общедоступных "
                       "государственных реестров в том виде, в каком реестры ответили в указанное время.</i></a></p>")
            .arg(ReportPages::closingAnchor());
    html += QStringLiteral("<p style=\"margin-top: 14px\">") + signatureLine(report.checkedBy).toHtmlEscaped()
            + QStringLiteral("</p>");

    // The addresses asked are for whoever checks the report again: an appendix on pages of its own.
    html += QStringLiteral("<h3 style=\"page-break-before: always\">Источники</h3>");
    for (const ReportSource& source : report.sources) {
        // A heading of its own (a bold line at the text's size), which the pages keep with its lines.
        html += QStringLiteral("<h4 style=\"margin-top: 6px; margin-bottom: 0\">") + source.name.toHtmlEscaped()
                + QStringLiteral("</h4>");
        html += line(QStringLiteral("Адрес запроса:"), preserved(source.address));
        html += line(QStringLiteral("HTTP-статус:"), statusText(source.status).toHtmlEscaped());
        html += line(QStringLiteral("Дата и время ответа:"), answerTime(source.answeredAt).toHtmlEscaped());
    }
    html += QStringLiteral("</body></html>");
    return html;
}
} // namespace CheckReports
