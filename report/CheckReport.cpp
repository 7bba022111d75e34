#include "report/CheckReport.h"

#include "identity/ProgramIdentity.h"
#include "platform/widgets/FileChoice.h"
#include "registers/MomentText.h"
#include "registers/TaxpayerFields.h"

namespace CheckReports
{
QString pageNotLoaded()
{
    return QStringLiteral("страница не загружена");
}

QString unknownStatus()
{
    return QStringLiteral("неизвестен");
}

QString noAnswer()
{
    return QStringLiteral("ответа нет");
}

CheckReport forNumber(const QString& number, const QStringList& values, const QList<ReportPage>& pages,
                      const QList<ReportSource>& sources, const QDateTime& checkedAt, const QDateTime& madeAt)
{
    CheckReport report;
    report.number = number;
    report.checkedAt = checkedAt;
    report.madeAt = madeAt;
    report.programName = ProgramIdentity::name();
    report.programVersion = ProgramIdentity::version();
    const QStringList captions = TaxpayerFields::captions();
    // The captions decide how many rows there are: with ten captions and eight values the last two
    // rows show "-", and values beyond the captions are dropped.
    for (int i = 0; i < captions.size(); ++i)
        report.fields.append({captions.at(i), i < values.size() ? values.at(i) : QStringLiteral("-")});
    report.pages = pages;
    report.sources = sources;
    // The signer's name, the dossier and its signs are still empty here; a caller that has them
    // sets them afterwards.
    return report;
}

QString timeText(const QDateTime& moment)
{
    return MomentText::withZone(moment);
}

QString fieldLines(const QList<ReportField>& fields)
{
    QStringList lines;
    for (const ReportField& field : fields) {
        QString caption = field.caption.trimmed();
        // Trimming first brings the colon to the end, so "УНП: " and "УНП" both give "УНП: value".
        if (caption.endsWith(QLatin1Char(':')))
            caption.chop(1);
        lines << caption + QStringLiteral(": ") + field.value;
    }
    return lines.join(QLatin1Char('\n'));
}

QString suggestedFileName(const QString& number, const QDate& checkedOn)
{
    return FileChoice::suggestedName({QStringLiteral("Справка"), number}, checkedOn, QStringLiteral("pdf"));
}
} // namespace CheckReports
