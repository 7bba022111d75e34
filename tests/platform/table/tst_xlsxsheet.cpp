/*
 * Builds workbooks in memory and checks what comes out of them. The first two tests share
 * sample(), which describes one sheet: one test reads its cells back through the reader, the other
 * searches the XML of single package parts for expected pieces. The third test zips two small
 * parts by hand, so that the reader meets relationships the test controls, and the last one checks
 * which input makes the reader throw. No file on disk is touched.
 */
#include "platform/table/XlsxSheetReader.h"
#include "platform/table/XlsxSheetWriter.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>

#include <QTest>
#include <QTimeZone>

#include <stdexcept>

using XlsxSheetWriter::Cell;

// The table layer's workbook writer and reader against each other: typed cells come back as a general
// cell shows them, and the package holds the formats, the frozen rows and the filter it was asked for.
class TestXlsxSheet : public QObject
{
    Q_OBJECT

private slots:
    void typedCellsReadBack();
    void stylesAndView();
    void sheetsInOrderWithVisibility();
    void notAWorkbook();
};

namespace
{
// A sheet of three rows and three columns whose values each have a counterpart in the tests, so a
// change here needs the same change in the expected lists of typedCellsReadBack() and
// stylesAndView().
XlsxSheetWriter::Sheet sample()
{
    XlsxSheetWriter::Sheet sheet;
    // The colon and both brackets become underscores in the workbook, which gives "Cells_ _all_";
    // the space stays, so the filter's range quotes the name.
    sheet.name = QStringLiteral("Cells: [all]");
    sheet.title = QStringLiteral("A title");
    sheet.creator = QStringLiteral("A program");
    // Given in UTC, so the time in docProps/core.xml is the same 09:40 in whatever zone the test
    // runs.
    sheet.created = QDateTime(QDate(2026, 12, 16), QTime(9, 40), QTimeZone::utc());
    sheet.frozenRows = 1;
    // Rows and columns count from one: this is A1:C3, the header and both rows below it.
    sheet.autoFilter = {1, 1, 3, 3};
    sheet.columnWidths = {10, 12, 14};
    sheet.rows.append({Cell::textCell(QStringLiteral("Name"), true), Cell::textCell(QStringLiteral("Count"), true),
                       Cell::textCell(QStringLiteral("Day"), true)});
    // The format "0" is expected in the styles as numFmtId 1, while the date brings the custom
    // format 164.
    sheet.rows.append({Cell::textCell(QStringLiteral(" text\x01 ")), Cell::numberCell(290000042, QStringLiteral("0")),
                       Cell::dateCell(QDate(2026, 1, 2))});
    // The blank leaves no cell behind, so A3 is missing from what is read, while the empty text
    // comes back as C3 with nothing after the equals sign.
    sheet.rows.append({Cell::blank(), Cell::numberCell(2.5), Cell::textCell(QString())});
    return sheet;
}

// Opens the package anew for each call, so the checks don't depend on the order in which parts are
// read.
QByteArray part(const QByteArray& workbook, const QString& name)
{
    ZipXml::Package package(workbook);
    return package.part(name);
}
} // namespace

void TestXlsxSheet::typedCellsReadBack()
{
    const std::vector<XlsxCell> cells = XlsxSheetReader::readFirstSheet(XlsxSheetWriter::workbook(sample()));
    QStringList read;
    for (const XlsxCell& cell : cells)
        read << XlsxCell::reference(cell.row, cell.column) + QLatin1Char('=') + cell.text;
    // The control character is dropped; 02.01.2026 is day 46024; an empty text is a cell without text.
    QCOMPARE(read, QStringList({QStringLiteral("A1=Name"), QStringLiteral("B1=Count"), QStringLiteral("C1=Day"),
                                QStringLiteral("A2= text "), QStringLiteral("B2=290000042"), QStringLiteral("C2=46024"),
                                QStringLiteral("B3=2.5"), QStringLiteral("C3=")}));
}

void TestXlsxSheet::stylesAndView()
{
    const QByteArray workbook = XlsxSheetWriter::workbook(sample());
    // Each part with a piece of its XML.
    const QList<QPair<QString, QByteArray>> expected{
        {QStringLiteral("xl/styles.xml"), "<numFmt numFmtId=\"164\" formatCode=\"DD.MM.YYYY\"/>"},
        {QStringLiteral("xl/styles.xml"), "<cellXfs count=\"4\">"},
        {QStringLiteral("xl/styles.xml"), "<xf numFmtId=\"1\" fontId=\"0\""},
        {QStringLiteral("xl/worksheets/sheet1.xml"), "ySplit=\"1\" topLeftCell=\"A2\""},
        {QStringLiteral("xl/worksheets/sheet1.xml"), "<autoFilter ref=\"A1:C3\"/>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), "<col min=\"3\" max=\"3\" width=\"14\" customWidth=\"1\"/>"},
        {QStringLiteral("xl/workbook.xml"), "name=\"Cells_ _all_\""},
        {QStringLiteral("xl/workbook.xml"), "'Cells_ _all_'!$A$1:$C$3"},
        {QStringLiteral("docProps/core.xml"), "<dc:title>A title</dc:title>"},
        {QStringLiteral("docProps/core.xml"), "<dc:creator>A program</dc:creator>"},
        {QStringLiteral("docProps/core.xml"), "2026-12-16T09:40:00Z"},
        {QStringLiteral("docProps/app.xml"), "<Application>A program</Application>"}};
    // The message names the part and the missing piece, because the line of the check is the same
    // for the whole list.
    for (const auto& [name, piece] : expected)
        QVERIFY2(part(workbook, name).contains(piece), qPrintable(name + QLatin1Char(' ') + QString::fromUtf8(piece)));
}

// Covers how a sheet's r:id leads to a part: rId2 has a relationship, rId1 and rId3 have none.
void TestXlsxSheet::sheetsInOrderWithVisibility()
{
    QByteArray bytes;
    {
        // The inner block ends the lives of the zip and its buffer before the bytes are read;
        // closing the zip is what writes its central directory, without which the package can't be
        // opened.
        QBuffer buffer(&bytes);
        QuaZip zip(&buffer);
        QVERIFY(zip.open(QuaZip::mdCreate));
        QuaZipFile file(&zip);
        QVERIFY(file.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("xl/workbook.xml"))));
        file.write("<workbook xmlns:r=\"r\"><sheets><sheet name=\"a\" state=\"hidden\" r:id=\"rId1\"/>"
                   "<sheet name=\"b\" r:id=\"rId2\"/><sheet name=\"c\" r:id=\"rId3\"/></sheets></workbook>");
        // A zip takes one open entry at a time, so this one has to close before the next is
        // opened.
        file.close();
        QVERIFY(file.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("xl/_rels/workbook.xml.rels"))));
        file.write("<Relationships><Relationship Id=\"rId2\" Target=\"worksheets/b.xml\"/>"
                   "<Relationship Id=\"rId9\" Type=\"x/sharedStrings\" Target=\"/strings.xml\"/></Relationships>");
        file.close();
        zip.close();
    }
    ZipXml::Package package(bytes);
    const XlsxWorkbookParts all = XlsxSheetReader::workbookParts(package);
    QCOMPARE(all.sheets.size(), size_t(3));
    QVERIFY(all.sheets[0].hidden);
    QCOMPARE(all.sheets[1].part, QStringLiteral("xl/worksheets/b.xml"));
    // Sheet c refers to rId3, which no relationship defines, so it falls back to the usual path of
    // a first sheet.
    QCOMPARE(all.sheets[2].part, QStringLiteral("xl/worksheets/sheet1.xml"));
    // A target with a leading slash counts from the package root and loses the slash. The
    // relationship is known by its Type, since no sheet refers to rId9.
    QCOMPARE(all.sharedStrings, QStringLiteral("strings.xml"));
    const XlsxWorkbookParts visible =
        XlsxSheetReader::workbookParts(package, [](const XlsxSheetEntry& sheet) { return !sheet.hidden; });
    QCOMPARE(visible.sheets.size(), size_t(2));
    QCOMPARE(visible.sheets[1].name, QStringLiteral("b"));
}

void TestXlsxSheet::notAWorkbook()
{
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, XlsxSheetReader::readFirstSheet(QByteArray("no zip")));
    // A cell of type "s" holds an index into the shared strings. The list has one entry, so only
    // index 0 is valid and 3 must throw rather than read past the end.
    XlsxRawCell cell;
    cell.type = QStringLiteral("s");
    cell.value = QStringLiteral("3");
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, XlsxSheetReader::cellText(cell, {QStringLiteral("one")}));
}

QTEST_GUILESS_MAIN(TestXlsxSheet)
#include "tst_xlsxsheet.moc"
