#pragma once

#include "registers/Dossier.h"
#include "registers/DossierSigns.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One row of the taxpayer record, as the window shows it.
struct ReportField
{
    QString caption; // "УНП плательщика: "
    QString value;
};

// A web page's text as it stood when the report was made.
struct ReportPage
{
    QString title; // the tab's caption, "ЕГР-краткая"
    bool loaded = false;
    QString text; // read only when loaded
};

// One answer the report relies on: what was asked, and how and when the server answered.
struct ReportSource
{
    QString name;
    QString address;
    int status = 0;       // 0: the answer's status is not known
    QDateTime answeredAt; // null: no answer came
};

// Everything a check report says about one taxpayer number. Built from what the window showed, or from
// any other holder of a number's data, and then turned into a document.
struct CheckReport
{
    QString number;
    QDateTime checkedAt; // when the number was checked (the register's answer)
    QDateTime madeAt;    // when the report was made
    QString programName;
    QString programVersion;
    QList<ReportField> fields;
    QList<ReportPage> pages;
    QList<ReportSource> sources;
    // Who checks and signs, as the settings name them; empty leaves the name to be written by hand.
    QString checkedBy;
    // The number's dossier and its signs, when one had been loaded; printed after the rest.
    std::optional<Dossier> dossier;
    QList<DossierSign> signs;
};

namespace CheckReports
{
// The texts the report uses for what is missing.
QString pageNotLoaded(); // "страница не загружена"
QString unknownStatus(); // "неизвестен"
QString noAnswer();      // "ответа нет"

// A report of a number's data with this program's name and version: the ten values in the order of the
// record's rows (TaxpayerFields::captions()), the two pages and the sources. Works without a window, so
// any list of checked numbers can make one for each of them.
CheckReport forNumber(const QString& number, const QStringList& values, const QList<ReportPage>& pages,
                      const QList<ReportSource>& sources, const QDateTime& checkedAt,
                      const QDateTime& madeAt = QDateTime::currentDateTime());

// "dd.MM.yyyy HH:mm:ss UTC+hh:mm", the offset being that of the moment in its own time zone.
QString timeText(const QDateTime& moment);

// The fields as "caption: value" lines, one per field, for the clipboard.
QString fieldLines(const QList<ReportField>& fields);

// "Справка_<number>_<yyyy-MM-dd>.pdf"
QString suggestedFileName(const QString& number, const QDate& checkedOn);
} // namespace CheckReports
