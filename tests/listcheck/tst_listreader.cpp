#include "listcheck/ListReader.h"
#include "platform/table/CsvSplitter.h"
#include "platform/table/XlsxSheetReader.h"
#include "tests/support/ZipParts.h"

#include <QTemporaryDir>
#include <QTest>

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

QString describe(const QList<ListEntry>& list)
{
    QStringList parts;
    for (const ListEntry& entry : list)
        parts << entry.number + QLatin1Char('@') + entry.place;
    return parts.join(QStringLiteral(", "));
}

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
        QTest::newRow("one per line") << "100582333\n600032395\r\n491038130"
                                      << entries({{"100582333", "строка 1"},
                                                  {"600032395", "строка 2"},
                                                  {"491038130", "строка 3"}});
        QTest::newRow("repeated once") << "100582333 100582333\n100582333" << entries({{"100582333", "строка 1"}});
        QTest::newRow("inside words and punctuation")
            << "ООО «Поставщик», УНП:100582333; счёт №12\tУНП 600032395."
            << entries({{"100582333", "строка 1"}, {"600032395", "строка 1"}});
        QTest::newRow("longer and shorter runs skipped")
            << "1005823331 10058233 BY20ALFA30122465290010270000" << QList<ListEntry>();
        QTest::newRow("blank lines count") << "\n\r\n\r100582333" << entries({{"100582333", "строка 4"}});
        QTest::newRow("empty") << "" << QList<ListEntry>();
        QTest::newRow("invalid check digit kept") << "100582334" << entries({{"100582334", "строка 1"}});
    }

    void text()
    {
        QFETCH(QString, text);
        QFETCH(QList<ListEntry>, expected);
        const QList<ListEntry> found = ListReader::fromText(text);
        QCOMPARE(describe(found), describe(expected));
    }

    void csv_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<ListEntry>>("expected");
        const QList<ListEntry> twoCells = entries({{"100582333", "B2"}, {"600032395", "A3"}});
        QTest::newRow("semicolons") << QByteArray("Имя;УНП\nА;100582333\n600032395;x\n") << twoCells;
        QTest::newRow("commas") << QByteArray("Имя,УНП\r\nА,100582333\r\n600032395,x\r\n") << twoCells;
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFИмя;УНП\nА;100582333\n600032395;x") << twoCells;
        QTest::newRow("windows-1251") << QByteArray("\xC8\xEC\xFF;\xD3\xCD\xCF\n\xC0;100582333\n600032395;x")
                                      << twoCells;
        QTest::newRow("quoted field with separator and break")
            << QByteArray("Имя;УНП\n\"ООО \"\"А\"\"; 1\n2\";100582333\n600032395;x") << twoCells;
        QTest::newRow("digits split by separator") << QByteArray("10058;2333") << QList<ListEntry>();
    }

    void csv()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<ListEntry>, expected);
        if (expected.isEmpty()) {
            QVERIFY(readError(bytes, QStringLiteral("список.csv")).contains(QStringLiteral("нет ни одного")));
            return;
        }
        QCOMPARE(describe(ListReader::fromFile(bytes, QStringLiteral("список.csv"))), describe(expected));
    }

    void windows1251Text()
    {
        // "УНП 100582333" in windows-1251, as a .txt.
        const QList<ListEntry> found = ListReader::fromFile("\xD3\xCD\xCF 100582333", QStringLiteral("a.txt"));
        QCOMPARE(describe(found), QStringLiteral("100582333@строка 1"));
        QCOMPARE(ListReader::decodedText("\xD3\xCD\xCF", QStringLiteral("a.txt")), QStringLiteral("УНП"));
    }

    void utf16Text()
    {
        QByteArray bytes("\xFF\xFE", 2);
        const QString text = QStringLiteral("УНП\t100582333\r\n");
        bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        QCOMPARE(describe(ListReader::fromFile(bytes, QStringLiteral("a.txt"))), QStringLiteral("100582333@строка 1"));
    }

    void workbook_data()
    {
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<QList<ListEntry>>("expected");
        QTest::newRow("numbers and shared strings")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
                          "<row r=\"2\"><c r=\"A2\"><v>100582333</v></c><c r=\"C2\" t=\"s\"><v>2</v></c></row>"
                          "<row r=\"5\"><c r=\"AB5\" t=\"inlineStr\"><is><t>УНП 491038130</t></is></c></row>")
            << entries({{"100582333", "A2"}, {"600032395", "C2"}, {"491038130", "AB5"}});
        QTest::newRow("number written with exponent")
            << QByteArray("<row r=\"3\"><c r=\"D3\" s=\"1\"><v>1.00582333E8</v></c></row>")
            << entries({{"100582333", "D3"}});
        QTest::newRow("rows and cells without references")
            << QByteArray("<row><c><v>1</v></c><c><v>100582333</v></c></row><row><c><v>600032395</v></c></row>")
            << entries({{"100582333", "B1"}, {"600032395", "A2"}});
        QTest::newRow("formula with a cached text")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"str\"><f>B1</f><v>100582333</v></c></row>")
            << entries({{"100582333", "A1"}});
    }

    void workbook()
    {
        QFETCH(QByteArray, sheetData);
        QFETCH(QList<ListEntry>, expected);
        const QByteArray bytes = workbookWith(sheetData, {"Имя", "УНП", "600032395"});
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(describe(ListReader::fromFile(bytes, QStringLiteral("книга.xlsx"))), describe(expected));
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString broken = QStringLiteral("Файл «книга.xlsx» повреждён или не является книгой Excel (XLSX).");
        QTest::newRow("no numbers") << QByteArray("только слова") << "a.txt"
                                    << "В файле «a.txt» нет ни одного девятизначного номера.";
        QTest::newRow("binary") << QByteArray("\x7F"
                                              "ELF\x02\x01\x01\x00\x00\x00 100582333",
                                              20)
                                << "a.bin"
                                << "Файл «a.bin» не похож на текст, CSV или книгу Excel (XLSX): в нём двоичные данные.";
        QTest::newRow("not a zip") << QByteArray("100582333") << "книга.xlsx" << broken;
        QTest::newRow("cut zip") << workbookWith("<row><c><v>100582333</v></c></row>").left(200) << "книга.xlsx"
                                 << broken;
        QTest::newRow("zip without workbook") << zipParts({{"a.txt", "100582333"}}) << "книга.xlsx" << broken;
        QTest::newRow("entity declaration")
            << zipParts({{"xl/workbook.xml", "<!DOCTYPE w [<!ENTITY e \"100582333\">]><workbook><sheets/></workbook>"},
                         {"xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>"}})
            << "книга.xlsx" << broken;
        QTest::newRow("shared string out of range")
            << workbookWith("<row><c t=\"s\"><v>9</v></c></row>") << "книга.xlsx" << broken;
        QTest::newRow("malformed sheet") << workbookWith("<row><c><v>100582333</c></row>") << "книга.xlsx" << broken;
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
            QFAIL("a missing file was read");
        } catch (const ListReadError& error) {
            QVERIFY2(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Не удалось прочитать файл «нет.txt»")),
                     error.what());
        }
        const QString large = dir.filePath(QStringLiteral("большой.txt"));
        QFile file(large);
        QVERIFY(file.open(QIODevice::WriteOnly));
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
        QTest::newRow("A1") << 1 << 1 << "A1";
        QTest::newRow("Z9") << 9 << 26 << "Z9";
        QTest::newRow("AA10") << 10 << 27 << "AA10";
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
        QTest::newRow("semicolon") << "a,b;c"
                                   << ";";
        QTest::newRow("comma") << "a,b\nc;d"
                               << ",";
        QTest::newRow("tab") << "a\tb,c"
                             << "\t";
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

QTEST_GUILESS_MAIN(ListReaderTest)
#include "tst_listreader.moc"
