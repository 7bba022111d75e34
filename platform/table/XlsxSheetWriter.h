#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Writes a workbook of one sheet whose cells are texts, as the smallest package that Excel and
// LibreOffice open: content types, relationships, workbook, styles and the sheet with inline strings.
// Rows listed in boldRows use a bold font. Zipped with QuaZip.
namespace XlsxSheetWriter
{
// Throws std::runtime_error when the package cannot be made.
QByteArray workbook(const QString& sheetName, const QList<QStringList>& rows, const QList<int>& boldRows = {},
                    const QList<int>& columnWidths = {});
} // namespace XlsxSheetWriter
