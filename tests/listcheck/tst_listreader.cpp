/*
 * Checks how ListReader finds nine-digit numbers in pasted text, CSV, XLSX and OpenDocument input,
 * and what it says about the rest. Input is mostly built in memory, with some fixture files, and
 * goes through fromText, fromFile or fromPath. The result carries entries with their places,
 * passed-over items with reasons, and notes; failures arrive as ListReadError, whose message is
 * compared as the user would see it. The helpers turn results into strings, so a failed comparison
 * shows readable text. Header recognition, cell references and separator guessing are also tested
 * directly.
 */
#include "lists/ListReader.h"
#include "lists/NumberFinder.h"
#include "platform/table/CsvSplitter.h"
#include "platform/table/XlsxSheetReader.h"
#include "tests/support/ZipParts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// QFETCH and addColumn carry values through QVariant, which needs this list type to be declared as
// a metatype.
Q_DECLARE_METATYPE(QList<ListEntry>)

namespace
{
QList<ListEntry> entries(std::initializer_list<std::pair<const char*, const char*>> list)
{
    QList<ListEntry> result;
    for (const auto& [number, place] : list)
        result.append({QString::fromUtf8(number), QString::fromUtf8(place)});
    return result;
}

// Joins entries as "number@place" in list order, so the order of the numbers and their places are
// compared along with the digits.
QString describe(const QList<ListEntry>& list)
{
    QStringList parts;
    for (const ListEntry& entry : list)
        parts << entry.number + QLatin1Char('@') + entry.place;
    return parts.join(QStringLiteral(", "));
}

// Returns empty bytes if the file cannot be opened; contents() checks for that before reading.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(VECTRIS_LIST_DATA_DIR "/") + QString::fromUtf8(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An OpenDocument package: its kind first and stored, as office programs write it, then the parts.
QByteArray odsPackage(const QList<QPair<QString, QByteArray>>& parts)
{
    return zipParts(QList<QPair<QString, QByteArray>>{{QStringLiteral("mimetype"),
                                                       "application/vnd.oasis.opendocument.spreadsheet"}}
                        + parts,
                    true);
}

// An OpenDocument spreadsheet with the given tables; the style "hidden" hides a table.
QByteArray odsWith(const QByteArray& tables)
{
    // A table picks one of the two styles with table:style-name; the namespaces are declared here
    // so that the rows below need to give only the table markup.
    return odsPackage(
        {{"content.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
          "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:automatic-styles>"
          "<style:style style:name=\"hidden\" style:family=\"table\"><style:table-properties table:display=\"false\"/>"
          "</style:style><style:style style:name=\"shown\" style:family=\"table\">"
          "<style:table-properties table:display=\"true\"/></style:style></office:automatic-styles><office:body>"
          "<office:spreadsheet>"
              + tables + "</office:spreadsheet></office:body></office:document-content>"}});
}

// Returns the message of a failed read, or an empty string when the read succeeds, so comparing
// with an expected message also fails if nothing was thrown.
QString readError(const QByteArray& bytes, const QString& name)
{
    try {
        ListReader::fromFile(bytes, name);
    } catch (const ListReadError& error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}
} // namespace

class ListReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<ListEntry>>("expected");
        // LF and CR LF are mixed in one text; both end a line, and CR LF counts once.
        QTest::newRow("one per line") << "100582333\n600032395\r\n491038130"
                                      << entries({{"100582333", "строка 1"},
                                                  {"600032395", "строка 2"},
                                                  {"491038130", "строка 3"}});
        // A number that occurs again is listed once, with the place of its first occurrence.
        QTest::newRow("repeated once") << "100582333 100582333\n100582333" << entries({{"100582333", "строка 1"}});
        // Both numbers stand on one line, so they share a place; the short "12" beside them is
        // ignored.
        QTest::newRow("inside words and punctuation")
            << "ООО «Поставщик», УНП:100582333; счёт №12\tУНП 600032395."
            << entries({{"100582333", "строка 1"}, {"600032395", "строка 1"}});
        // Nine digits are not cut out of a longer run: ten digits, eight digits and the twenty at
        // the end of the account number all give nothing.
        QTest::newRow("longer and shorter runs skipped")
            << "1005823331 10058233 BY20ALFA30122465290010270000" << QList<ListEntry>();
        QTest::newRow("blank lines count") << "\n\r\n\r100582333" << entries({{"100582333", "строка 4"}});
        QTest::newRow("empty") << "" << QList<ListEntry>();
        // The reader does not judge the check digit; a number that may be mistyped is still
        // listed.
        QTest::newRow("invalid check digit kept") << "100582334" << entries({{"100582334", "строка 1"}});
        // These runs have the right nine digits and are refused for what stands before them: a
        // word for telephone, +375, or a bare plus.
        QTest::newRow("phones") << "тел. 291234567\nТелефон: 291234568\n+375 291234569\n+291234570"
                                << QList<ListEntry>();
        // A comma or dot with digits on its other side makes the run part of a decimal number,
        // whichever side the nine digits are on.
        QTest::newRow("amounts") << "123456789,50 0,123456789 123456789.5" << QList<ListEntry>();
        // The ten-digit code fails by length, while the two nine-digit ones are refused for the
        // label before them.
        QTest::newRow("russian codes") << "ИНН 7701234567 КПП 770101001 БИК 044525225" << QList<ListEntry>();
        // The label ИНН alone does not rule out a number of nine digits.
        QTest::newRow("nine digits called ИНН") << "ИНН 100582333" << entries({{"100582333", "строка 1"}});
        // The last account number contains exactly nine digits between letters, 301224652, so
        // length alone would let it through.
        QTest::newRow("accounts") << "р/с 300000001, счёт № 300000002, BY20ALFA301224652XY0010270000"
                                  << QList<ListEntry>();
        QTest::newRow("contract number") << "договор № 290000079 от 01.02.2024" << QList<ListEntry>();
        // Zeros are refused both as one run and as three groups.
        QTest::newRow("zeros") << "000000000 000 000 000" << QList<ListEntry>();
        // Three groups of three may be joined by a space, a no-break space (U+00A0), a thin space
        // (U+2009), a narrow no-break space (U+202F) or hyphens. The entry holds the bare digits.
        QTest::newRow("digit groups") << QStringLiteral(
            "290 000 118\n290\u00A0000\u00A0131\n290\u2009000\u2009144\n290\u202F000\u202F157\n"
            "УНП 290-000-160.")
                                      << entries({{"290000118", "строка 1"},
                                                  {"290000131", "строка 2"},
                                                  {"290000144", "строка 3"},
                                                  {"290000157", "строка 4"},
                                                  {"290000160", "строка 5"}});
        // Groups are not taken when a further group stands before or after them, when the two
        // separators differ, or when a decimal part follows.
        QTest::newRow("groups of a longer number")
            << "1 290 000 118; 290 000 131 000; 290 000-144; 290 000 157,5" << QList<ListEntry>();
        QTest::newRow("cells pasted under a header")
            << "Список\n№\tНаименование\tУНП\tТелефон\n1\tА\t100582333\t491038130\n2\tБ 600032395\t\t"
            << entries({{"100582333", "строка 3"}});
        // With no header to name a column, both nine-digit cells are taken.
        QTest::newRow("cells pasted without a header")
            << "А\t100582333\t491038130" << entries({{"100582333", "строка 1"}, {"491038130", "строка 1"}});
        // The telephone word spoils just the number right after it. A comma followed by nine more
        // digits separates two numbers, unlike the comma in "123456789,50".
        QTest::newRow("numbers after other ones") << "тел. 291234567, УНП 100582333,600032395"
                                                  << entries({{"100582333", "строка 1"}, {"600032395", "строка 1"}});
        // A complete number next to a grouped one must not be taken for one more of its groups, in
        // either order.
        QTest::newRow("grouped number after a plain one") << "191000015 191 000 030\n191 000 043 191000056"
                                                          << entries({{"191000015", "строка 1"},
                                                                      {"191000030", "строка 1"},
                                                                      {"191000043", "строка 2"},
                                                                      {"191000056", "строка 2"}});
        // Five digits cannot be the leading group of a larger number, so the grouped number after
        // them counts; the single "1" in "1 290 000 118" does spoil it.
        QTest::newRow("grouped number after a longer run")
            << "12345 290 000 118" << entries({{"290000118", "строка 1"}});
    }

    // Lines and cells with digits but no number: where, what and why, in the list's order.
    void passedOver_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("too short") << QByteArray("123\n100582333") << "pasted"
                                   << "строка 1 «123»: меньше девяти цифр";
        QTest::newRow("too long") << QByteArray("1005823331") << "pasted"
                                  << "строка 1 «1005823331»: больше девяти цифр подряд";
        // The line "Иванов" has no digits and is passed by in silence. A telephone written in
        // groups is named as such, not as too few digits.
        QTest::newRow("phone") << QByteArray("Иванов\nтел. 291234567\n+375 29 123-45-67") << "pasted"
                               << "строка 2 «тел. 291234567»: телефон | строка 3 «+375 29 123-45-67»: телефон";
        QTest::newRow("account") << QByteArray("р/с 300000001\nBY20ALFA30122465290010270000") << "pasted"
                                 << "строка 1 «р/с 300000001»: номер счёта | "
                                    "строка 2 «BY20ALFA30122465290010270000»: номер счёта";
        // The second line would be a grouped number without its leading 1; with it, it is reported
        // as an amount.
        QTest::newRow("amounts") << QByteArray("123456789,50\n1 290 000 118") << "pasted"
                                 << "строка 1 «123456789,50»: сумма или дробное число | "
                                    "строка 2 «1 290 000 118»: сумма или дробное число";
        // A line gets one reason, even though the first one also holds the digits of a date.
        QTest::newRow("contract and codes")
            << QByteArray("договор № 290000079 от 01.02.2024\nКПП 770101001") << "pasted"
            << "строка 1 «договор № 290000079 от 01.02.2024»: номер договора или "
               "другой код | строка 2 «КПП 770101001»: номер договора или другой код";
        QTest::newRow("zeros") << QByteArray("000000000") << "pasted"
                               << "строка 1 «000000000»: одни нули";
        // The date's digits go unreported, because the same line gave a number.
        QTest::newRow("words and a number are not reported")
            << QByteArray("Список\nУНП 100582333 от 01.02.2024") << "pasted"
            << "";
        // Under a header the report is per cell of that column: B3 is named by its reference, and
        // the empty B4 is left out.
        QTest::newRow("csv column under a header") << QByteArray("Имя;УНП\nА;100582333\nБ;12345\nВ;\n") << "список.csv"
                                                   << "B3 «12345»: меньше девяти цифр";
        // Without a header the report is per row, with the cells joined by "; ". Row 1 gave a
        // number; in row 3 the ordinal "3" is enough to have it reported.
        QTest::newRow("csv without a header: by row")
            << QByteArray("1;Альфа;100582333\n2;Бета;29 123 45\n3;Гамма\n") << "список.csv"
            << "строка 2 «2; Бета; 29 123 45»: меньше девяти цифр | строка 3 «3; Гамма»: меньше девяти цифр";
        // The text is cut after a whole word, here 39 characters, and an ellipsis is added. The
        // reason still comes from the full text, since the telephone lies in the part cut off.
        QTest::newRow("long text shortened")
            << QByteArray("Поставщик канцелярских товаров и бумаги для офиса, телефон 291234567") << "pasted"
            << "строка 1 «Поставщик канцелярских товаров и бумаги…»: телефон";
    }

    void passedOver()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        ListContents contents;
        // "pasted" is a marker for text from the clipboard; other names go through fromFile, which
        // picks the format.
        if (name == u"pasted") {
            contents = ListReader::fromText(QString::fromUtf8(bytes));
        } else {
            // fromFile throws when it finds no number at all, so the CSV rows of this test each
            // hold at least one. Pasted text has no such need: several of its rows expect reports
            // alone.
            try {
                contents = ListReader::fromFile(bytes, name);
            } catch (const ListReadError& error) {
                QFAIL(error.what());
            }
        }
        QStringList parts;
        for (const PassedOver& item : contents.passedOver)
            parts << QStringLiteral("%1 «%2»: %3").arg(item.place, item.text, item.reason);
        QCOMPARE(parts.join(QStringLiteral(" | ")), expected);
    }

    void text()
    {
        QFETCH(QString, text);
        QFETCH(QList<ListEntry>, expected);
        const QList<ListEntry> found = ListReader::fromText(text).entries;
        QCOMPARE(describe(found), describe(expected));
    }

    void csv_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<ListEntry>>("expected");
        // Places in a CSV are spreadsheet references: the header is row 1, so the two numbers lie
        // in B2 and B3.
        const QList<ListEntry> twoCells = entries({{"100582333", "B2"}, {"600032395", "B3"}});
        QTest::newRow("semicolons") << QByteArray("Имя;УНП\nА;100582333\nx;600032395\n") << twoCells;
        QTest::newRow("commas") << QByteArray("Имя,УНП\r\nА,100582333\r\nx,600032395\r\n") << twoCells;
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFИмя;УНП\nА;100582333\nx;600032395") << twoCells;
        // The same header and name in a single-byte encoding without any mark, so the reader has
        // to recognise it from the bytes.
        QTest::newRow("windows-1251") << QByteArray("\xC8\xEC\xFF;\xD3\xCD\xCF\n\xC0;100582333\nx;600032395")
                                      << twoCells;
        // The quoted field holds doubled quotes, a separator and a line break. If the break ended
        // the row, the first number would not be at B2 nor the second at B3.
        QTest::newRow("quoted field with separator and break")
            << QByteArray("Имя;УНП\n\"ООО \"\"А\"\"; 1\n2\";100582333\nx;600032395") << twoCells;
        // "Номер" does not name the number column, so numbers are taken from both columns, in row
        // order.
        QTest::newRow("no header: every cell")
            << QByteArray("Имя;Номер\nА;100582333\n600032395;x") << entries({{"100582333", "B2"}, {"600032395", "A3"}});
        // The two cells would make nine digits if joined; digits are not gathered across a
        // separator.
        QTest::newRow("digits split by separator") << QByteArray("10058;2333") << QList<ListEntry>();
    }

    void csv()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<ListEntry>, expected);
        // An empty expectation stands for an error, because a file without numbers makes fromFile
        // throw instead of returning an empty list.
        if (expected.isEmpty()) {
            QVERIFY(readError(bytes, QStringLiteral("список.csv")).contains(QStringLiteral("нет ни одного")));
            return;
        }
        QCOMPARE(describe(ListReader::fromFile(bytes, QStringLiteral("список.csv")).entries), describe(expected));
    }

    void windows1251Text()
    {
        // "УНП 100582333" in windows-1251, as a .txt.
        const QList<ListEntry> found = ListReader::fromFile("\xD3\xCD\xCF 100582333", QStringLiteral("a.txt")).entries;
        // A .txt file is placed by line, not by cell reference.
        QCOMPARE(describe(found), QStringLiteral("100582333@строка 1"));
        QCOMPARE(ListReader::decodedText("\xD3\xCD\xCF", QStringLiteral("a.txt")), QStringLiteral("УНП"));
    }

    void utf16Text()
    {
        // The length is given because this is raw data: a little-endian byte order mark, then the
        // UTF-16 text.
        QByteArray bytes("\xFF\xFE", 2);
        const QString text = QStringLiteral("УНП\t100582333\r\n");
        // utf16() gives code units in the byte order of the machine, which matches the mark on a
        // little-endian one. Each unit takes two bytes, hence size() * 2.
        bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        QCOMPARE(describe(ListReader::fromFile(bytes, QStringLiteral("a.txt")).entries),
                 QStringLiteral("100582333@строка 1"));
    }

    void workbook_data()
    {
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<QList<ListEntry>>("expected");
        // Cells with t="s" hold an index into the strings passed by workbook(): 0 is "Имя", 1 is
        // "УНП", 2 is "600032395". The header in B1 has no number under it, so the numbers of
        // columns A, C and AB are all taken.
        QTest::newRow("numbers and shared strings")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
                          "<row r=\"2\"><c r=\"A2\"><v>100582333</v></c><c r=\"C2\" t=\"s\"><v>2</v></c></row>"
                          "<row r=\"5\"><c r=\"AB5\" t=\"inlineStr\"><is><t>УНП 491038130</t></is></c></row>")
            << entries({{"100582333", "A2"}, {"600032395", "C2"}, {"491038130", "AB5"}});
        // A numeric cell has to be read as a value, not as its text: 1.00582333E8 is 100582333.
        QTest::newRow("number written with exponent")
            << QByteArray("<row r=\"3\"><c r=\"D3\" s=\"1\"><v>1.00582333E8</v></c></row>")
            << entries({{"100582333", "D3"}});
        // Without r attributes the position is counted: the second cell of the first row is B1,
        // and the first cell of the next row is A2.
        QTest::newRow("rows and cells without references")
            << QByteArray("<row><c><v>1</v></c><c><v>100582333</v></c></row><row><c><v>600032395</v></c></row>")
            << entries({{"100582333", "B1"}, {"600032395", "A2"}});
        // The stored result in v is used; the formula, a reference to the empty B1, is not worked
        // out.
        QTest::newRow("formula with a cached text")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"str\"><f>B1</f><v>100582333</v></c></row>")
            << entries({{"100582333", "A1"}});
    }

    void workbook()
    {
        QFETCH(QByteArray, sheetData);
        QFETCH(QList<ListEntry>, expected);
        const QByteArray bytes = workbookWith(sheetData, {"Имя", "УНП", "600032395"});
        // Stops here if the workbook could not be built, so that the failure is not taken for one
        // of the reader.
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(describe(ListReader::fromFile(bytes, QStringLiteral("книга.xlsx")).entries), describe(expected));
    }

    void headers_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("names");
        QTest::newRow("УНП") << "УНП" << true;
        // Case, spaces around the word and a closing colon do not matter.
        QTest::newRow("lower case and colon") << " унп: " << true;
        QTest::newRow("Latin") << "UNP" << true;
        QTest::newRow("trailing words") << "УНП контрагента" << true;
        QTest::newRow("slash") << "УНП/UNP" << true;
        QTest::newRow("учётный номер") << "Учётный номер плательщика" << true;
        QTest::newRow("учетный номер") << "учетный номер" << true;
        // The label must be a whole word; a longer word that begins with it does not count.
        QTest::newRow("longer word") << "УНПП" << false;
        // A cell with its own number is data, even if the label stands before it.
        QTest::newRow("a number in it") << "УНП 290000027" << false;
        QTest::newRow("another column") << "Наименование" << false;
        // A long sentence that begins with the label is a title over the table, not a column
        // header.
        QTest::newRow("a title") << "УНП контрагентов, с которыми заключены договоры в этом году" << false;
    }

    void headers()
    {
        QFETCH(QString, header);
        QFETCH(bool, names);
        QCOMPARE(NumberFinder::namesNumberColumn(header), names);
    }

    // What a file gives: the numbers, and the notes the window shows.
    void contents_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("notes");
        // The header limits reading to column B. The telephone column also has nine digits in each
        // row, and 491038130 would be listed if every cell were read.
        QTest::newRow("csv header names the column")
            << QByteArray("Имя;УНП;Телефон\nА;100582333;291234567\nБ;600032395;491038130\n") << "список.csv"
            << "100582333@B2, 600032395@B3"
            << "Прочитан столбец B «УНП».";
        // Nothing stands under the header, so the other cells are read as well; the number is
        // found in B2 and no note claims that a column was read.
        QTest::newRow("csv header over an empty column")
            << QByteArray("УНП;Примечание\n;УНП 100582333\n") << "список.csv"
            << "100582333@B2"
            << "";
        // A text file with the .xls suffix is recognised by its content and read as tab-separated
        // cells.
        QTest::newRow("text saved as xls") << QByteArray("Имя\tУНП\nА\t100582333\n") << "выгрузка.xls"
                                           << "100582333@B2"
                                           << "Прочитан столбец B «УНП».";
        // The common tail of the notes below, which differ in the count and the cells; it begins
        // with a space because it is joined to them.
        const QString formulaNote =
            QStringLiteral(" без сохранённого значения: откройте файл в Excel или LibreOffice и сохраните его.");
        // A formula that is just a literal gives its number without a stored value, as a number in
        // B2 and as a quoted string in B3. B4 needs calculating and B5 shares a formula without
        // text, so both are listed in the note. C5 also lacks a value but lies outside the column
        // read, so the count stays at 2.
        QTest::newRow("xlsx formulas without values")
            << workbookWith("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
                            "<row r=\"2\"><c r=\"B2\"><f>290000042</f><v></v></c></row>"
                            "<row r=\"3\"><c r=\"B3\" t=\"str\"><f>=\"290000055\"</f></c></row>"
                            "<row r=\"4\"><c r=\"B4\"><f>A1+1</f><v></v></c></row>"
                            "<row r=\"5\"><c r=\"B5\"><f t=\"shared\" si=\"0\"/></c>"
                            "<c r=\"C5\"><f>D5</f></c></row>",
                            {"Имя", "УНП"})
            << "книга.xlsx"
            << "290000042@B2, 290000055@B3"
            << "Прочитан лист «Первый», столбец B «УНП». 2 ячейки с формулами" + formulaNote + " Ячейки: B4, B5.";
        // The hidden table is skipped. In the shown one, two repeated cells put the header in C1,
        // and the row repeated three times fills rows 2 to 4, so the number in the row group is
        // C5. C6 is covered by a merged cell and its 600032395 is ignored. C7 joins spaces and a
        // span into one grouped number and leaves out the annotation's digits. C8 has a formula
        // without a value and is noted, while the literal formula in C9 gives its number.
        QTest::newRow("ods") << odsWith("<table:table table:name=\"Скрытый\" table:style-name=\"hidden\">"
                                        "<table:table-row><table:table-cell office:value-type=\"float\" "
                                        "office:value=\"100582333\"/></table:table-row></table:table>"
                                        "<table:table table:name=\"Лист1\" table:style-name=\"shown\">"
                                        "<table:table-column table:number-columns-repeated=\"1024\"/>"
                                        "<table:table-row><table:table-cell table:number-columns-repeated=\"2\"/>"
                                        "<table:table-cell office:value-type=\"string\"><text:p>УНП</text:p>"
                                        "</table:table-cell><table:table-cell table:number-columns-repeated=\"9000\"/>"
                                        "</table:table-row>"
                                        "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell/>"
                                        "</table:table-row><table:table-row-group><table:table-row>"
                                        "<table:covered-table-cell table:number-columns-repeated=\"2\"/>"
                                        "<table:table-cell office:value-type=\"float\" office:value=\"290000001\">"
                                        "<text:p>290 000 001</text:p></table:table-cell></table:table-row>"
                                        "</table:table-row-group><table:table-row><table:table-cell/>"
                                        "<table:table-cell table:number-columns-spanned=\"2\" "
                                        "office:value-type=\"string\"><text:p>x</text:p></table:table-cell>"
                                        "<table:covered-table-cell office:value-type=\"float\" "
                                        "office:value=\"600032395\"/></table:table-row><table:table-row>"
                                        "<table:table-cell table:number-columns-repeated=\"2\"/>"
                                        "<table:table-cell office:value-type=\"string\"><text:p>УНП<text:s/>290"
                                        "<text:s/>000<text:s/><text:span>014</text:span></text:p><office:annotation>"
                                        "<text:p>491038130</text:p></office:annotation></table:table-cell>"
                                        "</table:table-row><table:table-row>"
                                        "<table:table-cell table:number-columns-repeated=\"2\"/>"
                                        "<table:table-cell table:formula=\"of:=[.A1]+1\"/></table:table-row>"
                                        "<table:table-row><table:table-cell table:number-columns-repeated=\"2\"/>"
                                        "<table:table-cell table:formula=\"of:=290000027\"/></table:table-row>"
                                        "</table:table>")
                             << "книга.ods"
                             << "290000001@C5, 290000014@C7, 290000027@C9"
                             << "Прочитан лист «Лист1», столбец C «УНП». 1 ячейка с формулой" + formulaNote
                                    + " Ячейки: C8.";

        // Lists as LibreOffice and openpyxl write them: the numbers are those under "УНП".
        const QString counterparties = QStringLiteral(
            "290000001@C4, 290000014@C5, 290000027@C6, 290000040@C9, 290000053@C11, 290000066@C13, 153001749@C15, "
            "290000092@C16, 290000105@C17, 012345678@C18, 290000118@C19");
        // Three formats share one expected list, so the same table must give the same numbers and
        // places whichever way it was saved. The leading zero of 012345678 has to survive in each.
        // The CSV note names no sheet.
        QTest::newRow("LibreOffice xlsx") << fixture("03_counterparties_libreoffice.xlsx") << "03.xlsx"
                                          << counterparties << "Прочитан лист «Контрагенты», столбец C «УНП».";
        QTest::newRow("LibreOffice ods") << fixture("04_counterparties_libreoffice.ods") << "04.ods" << counterparties
                                         << "Прочитан лист «Контрагенты», столбец C «УНП».";
        QTest::newRow("LibreOffice csv") << fixture("06_counterparties_lo_ru_cp1251_semicolon.csv") << "06.csv"
                                         << counterparties << "Прочитан столбец C «УНП».";
        // The note must name the sheet that was really read, since the first one is hidden.
        QTest::newRow("first sheet hidden") << fixture("14_first_sheet_hidden.xlsx") << "14.xlsx"
                                            << "290000131@A2"
                                            << "Прочитан лист «Архив», столбец A «УНП».";
        // All sixteen numbers from C3 to C18 are found, and no note about formulas without values
        // is expected.
        QTest::newRow("openpyxl formulas")
            << fixture("18_standin_counterparties_openpyxl.xlsx") << "18.xlsx"
            << "290000001@C3, 290000014@C4, 290000027@C5, 290000042@C6, 290000055@C7, 290000068@C8, 290000106@C9, "
               "290000119@C10, 290000070@C11, 290000175@C12, 290000083@C13, 290000188@C14, 290000096@C15, "
               "290000190@C16, 290000002@C17, 290100007@C18"
            << "Прочитан лист «Контрагенты», столбец C «УНП».";
    }

    void contents()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QFETCH(QString, notes);
        // Empty bytes mean that a fixture was not found or a package was not built.
        QVERIFY(!bytes.isEmpty());
        const ListContents contents = ListReader::fromFile(bytes, name);
        QCOMPARE(describe(contents.entries), expected);
        QCOMPARE(contents.notes.join(QLatin1Char(' ')), notes);
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // The text names "книга.xlsx", so the rows that expect it have to pass that file name.
        const QString broken = QStringLiteral("Файл «книга.xlsx» повреждён или не является книгой Excel (XLSX).");
        QTest::newRow("no numbers") << QByteArray("только слова") << "a.txt"
                                    << "В файле «a.txt» нет ни одного девятизначного номера.";
        // When nothing is found, the message itself lists the passed-over lines with their
        // reasons, so the user learns why the file gave no numbers.
        QTest::newRow("digits but no number") << QByteArray("заказ 123\nтел. 291234567") << "a.txt"
                                              << "В файле «a.txt» нет ни одного девятизначного номера. Пропущено: "
                                                 "строка 1 «заказ 123» — меньше девяти цифр; строка 2 «тел. "
                                                 "291234567» — телефон.";
        // The length of 20 is needed because the bytes contain zeros, at which a plain C string
        // would end. The literal is split after \x7F because the E of "ELF" is a hexadecimal digit
        // and would be read into the escape.
        QTest::newRow("binary") << QByteArray("\x7F"
                                              "ELF\x02\x01\x01\x00\x00\x00 100582333",
                                              20)
                                << "a.bin"
                                << "Файл «a.bin» не похож на текст, CSV или книгу Excel (XLSX): в нём двоичные данные.";
        QTest::newRow("not a zip") << QByteArray("100582333") << "книга.xlsx" << broken;
        // A zip archive keeps its directory at the end, so the first 200 bytes alone cannot be
        // opened.
        QTest::newRow("cut zip") << workbookWith("<row><c><v>100582333</v></c></row>").left(200) << "книга.xlsx"
                                 << broken;
        // A sound archive without the workbook parts is refused like a damaged one.
        QTest::newRow("zip without workbook") << zipParts({{"a.txt", "100582333"}}) << "книга.xlsx" << broken;
        // The entity is declared and never used: the declaration alone is enough for the workbook
        // to be refused.
        QTest::newRow("entity declaration")
            << zipParts({{"xl/workbook.xml", "<!DOCTYPE w [<!ENTITY e \"100582333\">]><workbook><sheets/></workbook>"},
                         {"xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>"}})
            << "книга.xlsx" << broken;
        // Index 9 points past the shared strings; the whole file is refused, not just the cell.
        QTest::newRow("shared string out of range")
            << workbookWith("<row><c t=\"s\"><v>9</v></c></row>") << "книга.xlsx" << broken;
        QTest::newRow("malformed sheet") << workbookWith("<row><c><v>100582333</c></row>") << "книга.xlsx" << broken;
        const QString oldExcel = QStringLiteral("Файл «%1» — книга Excel 97–2003 (.xls), её программа не читает: "
                                                "сохраните его в Excel или LibreOffice как .xlsx или .csv и откройте "
                                                "снова.");
        QTest::newRow("Excel 97-2003") << fixture("05_counterparties_libreoffice_biff8.xls") << "05.xls"
                                       << oldExcel.arg(QStringLiteral("05.xls"));
        // The same bytes under a .txt name give the same advice, so the old format is recognised
        // by content and not by suffix.
        QTest::newRow("Excel 97-2003 under another name") << fixture("05_counterparties_libreoffice_biff8.xls")
                                                          << "список.txt" << oldExcel.arg(QStringLiteral("список.txt"));
        // The zeros in the data again require an explicit length: 8 bytes, a space and 9 digits
        // make 18.
        QTest::newRow("binary .xls") << QByteArray("\x09\x08\x10\x00\x00\x06\x05\x00 100582333", 18) << "old.xls"
                                     << oldExcel.arg(QStringLiteral("old.xls"));
        const QString brokenOds = QStringLiteral("Файл «%1» повреждён или не является таблицей OpenDocument (ODS).");
        QTest::newRow("not an ods") << QByteArray("100582333") << "книга.ods"
                                    << brokenOds.arg(QStringLiteral("книга.ods"));
        // The package's own mimetype entry decides: despite the .xlsx name the message speaks of
        // OpenDocument.
        QTest::newRow("ods without content") << odsPackage({{"META-INF/manifest.xml", "<manifest/>"}}) << "книга.xlsx"
                                             << brokenOds.arg(QStringLiteral("книга.xlsx"));
        // With no number found, the notes become part of the message. There is no header here, so
        // it says that all cells were read, and it names the formula cell that may hide a number.
        QTest::newRow("formulas alone")
            << workbookWith("<row r=\"1\"><c r=\"A1\"><f>B1*2</f><v></v></c></row>") << "книга.xlsx"
            << "В файле «книга.xlsx» нет ни одного девятизначного номера. Прочитан лист «Первый», номера из всех "
               "ячеек. 1 ячейка с формулой без сохранённого значения: откройте файл в Excel или LibreOffice и "
               "сохраните его. Ячейки: A1.";
    }

    void badInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QCOMPARE(readError(bytes, name), message);
    }

    void files()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString missing = dir.filePath(QStringLiteral("нет.txt"));
        try {
            ListReader::fromPath(missing);
            // QFAIL returns from the test, so a read that wrongly succeeds does not go on to the
            // next case.
            QFAIL("a missing file was read");
        } catch (const ListReadError& error) {
            // Just the beginning is compared; it names the file without its directory.
            QVERIFY2(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Не удалось прочитать файл «нет.txt»")),
                     error.what());
        }
        const QString large = dir.filePath(QStringLiteral("большой.txt"));
        QFile file(large);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Resizing makes a file one byte over the limit without writing 50 MB of data from memory.
        QVERIFY(file.resize(ListReader::MaxFileBytes + 1));
        file.close();
        try {
            ListReader::fromPath(large);
            QFAIL("a file over the limit was read");
        } catch (const ListReadError& error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("Файл «большой.txt» больше 50 МБ; разделите список на части."));
        }
    }

    void cellReferences_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("reference");
        // Rows and columns count from 1, and the row is passed first, although the column comes
        // first in the reference.
        QTest::newRow("A1") << 1 << 1 << "A1";
        QTest::newRow("Z9") << 9 << 26 << "Z9";
        // Letters have no zero digit: after Z, column 26, comes AA, column 27.
        QTest::newRow("AA10") << 10 << 27 << "AA10";
        // The last cell of an XLSX sheet: X, F and D are 24, 6 and 4, and 24 * 676 + 6 * 26 + 4 =
        // 16384.
        QTest::newRow("XFD1048576") << 1048576 << 16384 << "XFD1048576";
    }

    void cellReferences()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, reference);
        QCOMPARE(XlsxCell::reference(row, column), reference);
    }

    void separators_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        // One comma and one semicolon on the same line: the semicolon wins.
        QTest::newRow("semicolon") << "a,b;c"
                                   << ";";
        // The first line decides; the semicolon on the second is not considered.
        QTest::newRow("comma") << "a,b\nc;d"
                               << ",";
        // A tab is preferred to a comma when each occurs once.
        QTest::newRow("tab") << "a\tb,c"
                             << "\t";
        // Separators inside quotes do not count, or the semicolon would win here.
        QTest::newRow("quoted semicolon") << "\"a;b\",c"
                                          << ",";
    }

    void separators()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QCOMPARE(QString(CsvSplitter::guessSeparator(text)), separator);
    }
};

// The tests need no window, so a core application is enough. The moc output is included below
// because the class with Q_OBJECT is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(ListReaderTest)
#include "tst_listreader.moc"
