#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractProxyModel;

// The result table written to a file, its first line stamped with the date, time and time zone of the
// check. Files are written atomically: a failure leaves the old file or none, never half of a new one.
// Both throw std::runtime_error with a message for the user.
namespace ListExport
{
// What a column holds, for a workbook's cells; a text that does not fit its kind stays a text.
enum class ColumnKind
{
    Text,
    Number, // digits alone: a number cell shown without a fraction
    Date    // "dd.MM.yyyy" or "yyyy-MM-dd": a date cell shown as "ДД.ММ.ГГГГ"
};

struct Table
{
    QString title = QStringLiteral("Проверка списка"); // the stamp's first words and the sheet's name
    QDateTime checkedAt;
    QString filter; // the verdict filter in force; empty when every row is written
    QStringList headers;
    QList<ColumnKind> kinds; // by column; a column not listed holds text
    QList<QStringList> rows;
};

// The path a save dialog gave with the suffix ("xlsx", "csv") added unless it ends so already: the
// button pressed decides the format, whatever name is typed.
QString withSuffix(const QString& path, const QString& suffix);
// The save dialog's choice for the format of the suffix ("xlsx", else CSV).
QString saveDialogFilter(const QString& suffix);

// The rows a sorted or filtered view shows, in its order: each row's texts by column, taken from the
// row of the view's source model it stands for.
QList<QStringList> shownRows(const QAbstractProxyModel& view, int columnCount,
                             const std::function<QString(int sourceRow, int column)>& textOf);
// Writes the table as a workbook when the path ends in ".xlsx", else as CSV.
void save(const QString& path, const Table& table);

// The stamp line's text: "<title> от 16.12.2026 09:40:12 UTC+03:00", and ", фильтр: ..." with
// a filter.
QString stamp(const Table& table);

// UTF-8 with a byte order mark, fields separated by ";", so that Excel opens it in Cyrillic; a field
// with ";", ",", a tab, a quote or a line break is quoted, so that no spreadsheet's split shifts a row.
QByteArray csvBytes(const Table& table);
void toCsv(const QString& path, const Table& table);

// An XLSX workbook with one sheet: the stamp, the headers (frozen, with a filter), the rows, each cell
// of its column's kind, and the document's title and creator. Written by the program itself: libxlsxwriter
// cannot share a process with QuaZip, as both export minizip's zipOpen3 and the like with different
// meanings, and whichever loads first takes the other's calls.
QByteArray xlsxBytes(const Table& table);
void toXlsx(const QString& path, const Table& table);
} // namespace ListExport
