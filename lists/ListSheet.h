#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One cell of a sheet that holds something.
struct ListCell
{
    int row = 0;    // from 1
    int column = 0; // from 1
    QString text;   // as a spreadsheet shows it in a general cell; whole numbers without ".0"
    // A formula whose result the file does not hold (scripts write them so); its text is empty.
    bool formulaWithoutValue = false;
};

// The sheet a list is read from: the first one the user sees in the workbook.
struct ListSheet
{
    QString name;
    QList<ListCell> cells; // row by row, left to right
};

// Readers of the workbooks a list comes in. Each unzips with QuaZip and reads with QXmlStreamReader,
// refuses a part with a document type declaration, and throws std::runtime_error for anything that is
// no readable workbook.
namespace ListSheets
{
// The first visible worksheet of an XLSX workbook. A formula without a stored result that is a mere
// number or text ("=290000042") counts as that value.
ListSheet firstVisibleXlsx(const QByteArray& workbook);

// The first visible table of an OpenDocument spreadsheet (.ods).
ListSheet firstVisibleOds(const QByteArray& document);

// A formula's constant value: a number or a quoted text, with or without "="; null for anything else.
QString formulaConstant(QStringView formula);

// A number as a general cell shows it: whole numbers without a fraction or exponent.
QString numberText(const QString& value);
} // namespace ListSheets
