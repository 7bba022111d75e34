#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// Writes a workbook of one sheet as the smallest package that Excel and LibreOffice open: content
// types, relationships, the document's properties, workbook, styles and the sheet with inline strings.
// Zipped with QuaZip.
namespace XlsxSheetWriter
{
// One cell: a text, a number or a day shown with a number format, or nothing.
struct Cell
{
    enum class Kind
    {
        Blank,
        Text,
        Number,
        Date
    };
    Kind kind = Kind::Blank;
    QString text;
    double number = 0;
    QDate date;
    QString format; // a number format's code ("0", "DD.MM.YYYY"); empty for a general cell
    bool bold = false;

    static Cell blank() { return {}; }
    static Cell textCell(const QString& text, bool bold = false);
    static Cell numberCell(double number, const QString& format = {});
    static Cell dateCell(const QDate& date, const QString& format = QStringLiteral("DD.MM.YYYY"));
};

// A range of cells, rows and columns from 1.
struct Range
{
    int firstRow = 0; // 0: no range
    int firstColumn = 1;
    int lastRow = 0;
    int lastColumn = 0;
};

struct Sheet
{
    QString name;            // cut to what Excel allows; "Sheet1" when empty
    QList<QList<Cell>> rows; // from row 1, each from column 1
    QList<int> columnWidths; // in characters, from column 1
    int frozenRows = 0;      // the rows at the top that stay in view
    Range autoFilter;        // the filter's headers are its first row
    QString title;           // the document's title
    QString creator;         // its creator, last editor and application
    QDateTime created;       // when it was made; none when invalid
};

// Throws std::runtime_error when the package cannot be made.
QByteArray workbook(const Sheet& sheet);
} // namespace XlsxSheetWriter
