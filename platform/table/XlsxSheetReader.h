#pragma once

#include <QByteArray>
#include <QString>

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

// Reads the cells of the first worksheet of an XLSX workbook. The package is unzipped with QuaZip and
// its parts read with QXmlStreamReader; a part with a document type declaration is refused, so no
// entity is ever expanded. Throws std::runtime_error for anything that is no readable workbook.
namespace XlsxSheetReader
{
// The largest part that is unpacked; a larger one counts as a broken workbook.
constexpr qint64 MaxPartBytes = qint64(128) << 20;

std::vector<XlsxCell> readFirstSheet(const QByteArray& workbook);
} // namespace XlsxSheetReader
