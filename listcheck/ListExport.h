#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The result table written to a file, its first line stamped with the date and time of the check.
// Files are written atomically: a failure leaves the old file or none, never half of a new one.
// Both throw std::runtime_error with a message for the user.
namespace ListExport
{
struct Table
{
    QDateTime checkedAt;
    QStringList headers;
    QList<QStringList> rows;
};

// The stamp line's text: "Проверка списка от 16.12.2026 09:40:12".
QString stamp(const QDateTime& checkedAt);

// UTF-8 with a byte order mark, fields separated by ";", so that Excel opens it in Cyrillic.
QByteArray csvBytes(const Table& table);
void toCsv(const QString& path, const Table& table);

// An XLSX workbook with one sheet: the stamp, the headers, the rows, every cell a text. (libxlsxwriter
// cannot share a process with QuaZip: both export minizip's zipOpen3 and the like, with different
// meanings, and whichever loads first takes the other's calls.)
void toXlsx(const QString& path, const Table& table);
} // namespace ListExport
