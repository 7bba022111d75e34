#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

// The text of a PDF as pdftotext reads it; empty when it cannot be read.
inline QString pdfText(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, "-"});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of each page of a PDF, first page first; empty when it cannot be read.
inline QStringList pdfPages(const QString& path)
{
    QStringList pages = pdfText(path).split(QLatin1Char('\f'));
    pages.removeLast(); // pdftotext ends every page with a form feed
    return pages;
}

// What pdfinfo says of a PDF: its fields ("Author" → "Вектрис Беларусь"), and anything it wrote on its
// error output, where a damaged file shows.
struct PdfInfoReading
{
    QMap<QString, QString> fields;
    QString errors;
};

inline PdfInfoReading pdfInfo(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path});
    PdfInfoReading reading;
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        reading.errors = QStringLiteral("pdfinfo failed: ") + QString::fromUtf8(process.readAllStandardError());
        return reading;
    }
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            reading.fields.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    reading.errors = QString::fromUtf8(process.readAllStandardError());
    return reading;
}
