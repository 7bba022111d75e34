#pragma once

#include "platform/table/ZipXml.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// One cell of a worksheet that holds a value.
struct XlsxCell
{
    int row = 0;    // from 1
    int column = 0; // from 1
    QString text;   // shared and inline strings as written; a whole number without ".0" or exponent

    // "A1", "AB12".
    static QString reference(int row, int column);
};

// One cell as the worksheet's XML holds it, before its shared string is looked up.
struct XlsxRawCell
{
    int row = 0;    // from 1
    int column = 0; // from 1
    QString type;   // the "t" attribute: "s", "n", "str", "inlineStr", "b", "e" or empty
    int style = 0;  // the "s" attribute: the cell format's index
    QString value;  // the value or the inline string's text
    bool hasValue = false;
    QString formula;
    bool hasFormula = false;
};

// A sheet of a workbook as the workbook lists it.
struct XlsxSheetEntry
{
    QString name;
    bool hidden = false; // "hidden" or "veryHidden"
    QString part = QStringLiteral("xl/worksheets/sheet1.xml");
};

// The parts of a workbook a reader needs: its sheets in workbook order, the shared strings and styles.
struct XlsxWorkbookParts
{
    std::vector<XlsxSheetEntry> sheets;
    QString sharedStrings = QStringLiteral("xl/sharedStrings.xml");
    QString styles = QStringLiteral("xl/styles.xml");
};

// Reads XLSX workbooks. The package is unzipped with QuaZip and its parts read with QXmlStreamReader;
// a part with a document type declaration is refused, so no entity is ever expanded. Everything
// throws std::runtime_error for anything that is no readable workbook.
namespace XlsxSheetReader
{
// The largest part that is unpacked; a larger one counts as a broken workbook.
constexpr qint64 MaxPartBytes = ZipXml::MaxPartBytes;

// The cells of the first worksheet.
std::vector<XlsxCell> readFirstSheet(const QByteArray& workbook);

// The workbook's sheets in order, up to and with the first for which `last` holds (all of them
// without `last`), and the parts they share.
XlsxWorkbookParts workbookParts(ZipXml::Package& package, const std::function<bool(const XlsxSheetEntry&)>& last = {});

// The texts of a shared strings part, by index; rich text runs are joined, phonetic runs left out.
QStringList sharedStrings(const QByteArray& part);

// Every cell of a worksheet part, row by row.
std::vector<XlsxRawCell> rawCells(const QByteArray& part);

// A cell's value as a general cell shows it: its shared string, a number by numberText(), any other
// value as written. Throws for a shared string's index out of range.
QString cellText(const XlsxRawCell& cell, const QStringList& strings);

// A number as a spreadsheet shows it in a general cell: whole numbers without a fraction or exponent.
QString numberText(const QString& value);
} // namespace XlsxSheetReader
