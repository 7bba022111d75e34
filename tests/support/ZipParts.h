/*
 * Builds zip packages in memory from pairs of part name and content, and on top of that a small
 * two-sheet workbook around the caller's cells. The workbook's parts refer to each other by
 * relationship ids, so names, ids and targets must be changed together.
 */
#pragma once

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QPair>

// A zip package of the given parts, in memory: hand-made workbooks for the readers' tests. An
// OpenDocument package stores its first part (its kind) uncompressed, as office programs write it.
inline QByteArray zipParts(const QList<QPair<QString, QByteArray>>& parts, bool firstStored = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    // Any failure to open the package or a part gives an empty array, which the caller can test
    // for.
    if (!zip.open(QuaZip::mdCreate))
        return {};
    for (const auto& part : parts) {
        QuaZipFile file(&zip);
        // Compares addresses, not content: the loop variable refers into the list itself, so only
        // the first element matches, even if a later part is equal to it.
        const bool stored = firstStored && &part == &parts.constFirst();
        // The last 0 is the zip method for "stored"; the one before it is the checksum argument.
        // Without them the part is deflated.
        const bool opened = stored ? file.open(QIODevice::WriteOnly, QuaZipNewInfo(part.first), nullptr, 0, 0)
                                   : file.open(QIODevice::WriteOnly, QuaZipNewInfo(part.first));
        if (!opened)
            return {};
        file.write(part.second);
        file.close();
    }
    // Closing writes the central directory, without which the bytes are no readable zip.
    zip.close();
    return bytes;
}

// A workbook whose first sheet has the given cells XML (the inside of <sheetData>) and shared strings.
inline QByteArray workbookWith(const QByteArray& sheetData, const QList<QByteArray>& strings = {})
{
    QByteArray shared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
                        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // Texts go in unescaped, so the caller must escape "&" and "<". Cells refer to them by
    // position, counted from 0.
    for (const QByteArray& text : strings)
        shared += "<si><t>" + text + "</t></si>";
    shared += "</sst>";
    // The first sheet is deliberately not in sheet1.xml: it has rId7, which leads to sheet2.xml,
    // where the caller's cells are. A reader that goes by file name finds 600032395 from the
    // second sheet instead.
    return zipParts({
        {"xl/workbook.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"Первый\" sheetId=\"1\" r:id=\"rId7\"/><sheet name=\"Второй\" sheetId=\"2\" r:id=\"rId1\"/>"
         "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "worksheet\" Target=\"worksheets/sheet2.xml\"/>"
         "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>600032395</v></c></row>"
                                     "</sheetData></worksheet>"},
        {"xl/worksheets/sheet2.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                                     "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                                         + sheetData + "</sheetData></worksheet>"},
        {"xl/sharedStrings.xml", shared},
    });
}
