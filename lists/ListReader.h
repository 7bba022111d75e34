#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <stdexcept>

// A nine-digit number found in a list, with the place it came from ("строка 3", "B7").
struct ListEntry
{
    QString number;
    QString place;
    // Of a table file, the cells of the number's row under ListContents::columns; empty otherwise.
    QStringList cells = {};

    bool operator==(const ListEntry& other) const { return number == other.number && place == other.place; }
};

// A line or cell with digits in which no number was found: where it stands, its text (shortened), why.
struct PassedOver
{
    QString place;
    QString text;
    QString reason;
};

// What a file gives: its numbers, and for the window what was read and what could not be.
struct ListContents
{
    QList<ListEntry> entries;
    // Whole sentences: the sheet and the column read, the cells whose formulas hold no value.
    QStringList notes;
    // In a sheet read whole, by row; else by line or cell.
    QList<PassedOver> passedOver;
    // Of a table file (XLSX, ODS, CSV), its own columns in their order, each entry's cells under them.
    QStringList columns;
};

// Input that yields no list; the message is a whole sentence for the user.
class ListReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Finds the taxpayer numbers in what the user gives (NumberFinder tells them from phones, amounts and
// the like), in order, each number once, where it first stands. In a sheet or delimited text whose
// header names the column ("УНП"), only that column is read.
namespace ListReader
{
// The largest file that is read.
constexpr qint64 MaxFileBytes = qint64(50) << 20;

// The open dialog's choices: the files a list is read from (and .xls, which gets its own message).
QString openDialogFilter();

// Pasted or typed text, line by line; of cells copied from a spreadsheet (tab-separated) under a header
// that names the number column, that column only. An empty result is no error here.
ListContents fromText(QStringView text);

// The cells of delimited text (";", "," or tab), each with its cell reference.
ListContents fromCsv(QStringView text);

// The bytes of a file: .xlsx or .ods (or such a zip package) as the workbook's first visible sheet, .csv
// as delimited text, anything else as text. Text is UTF-8 (with or without byte order mark), UTF-16
// with its mark, or else windows-1251. Throws ListReadError for a binary file, an Excel 97–2003 book, a
// broken workbook or no number at all.
ListContents fromFile(const QByteArray& bytes, const QString& fileName);

// Reads the file at the path and then as fromFile(); also throws ListReadError for a file over
// MaxFileBytes or one that cannot be read.
ListContents fromPath(const QString& path);

// "строка 1 «заказ 123» — меньше девяти цифр; B4 «тел. 291234567» — телефон": the first `shown` of them,
// then "и ещё N".
QString passedOverText(const QList<PassedOver>& passedOver, int shown = 5);

// Text of a file as fromFile() decodes it; throws ListReadError for a binary file.
QString decodedText(const QByteArray& bytes, const QString& fileName);
} // namespace ListReader
