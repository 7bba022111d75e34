/*
 * Checks what ListExport makes of a finished list check: the stamp line, the CSV bytes, the file
 * name suffix and the XLSX workbook. Functions ending in _data fill a table of rows, and Qt Test
 * runs the function of the same name once per row. The stamp and CSV tests build small tables of
 * their own, while the workbook tests export exportSample(). The workbook is written to a
 * temporary file and read back by a Python script, whose JSON answer is compared with the expected
 * cells and sheet settings. The workbook tests therefore need /usr/bin/python3 with openpyxl
 * installed.
 */
#include "tests/listcheck/ExportSample.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace
{
// The offset is fixed at 3 * 3600 = 10800 seconds, so the expected "UTC+03:00" does not depend on
// the time zone of the machine that runs the tests.
const QDateTime CheckedAt(QDate(2026, 12, 16), QTime(9, 40, 12), Qt::OffsetFromUTC, 3 * 3600);

// What openpyxl, a reader of its own, makes of the workbook.
QJsonObject readByOpenpyxl(const QByteArray& workbook, QString& error)
{
    // The directory and the workbook in it are deleted when this goes out of scope, so Python has
    // to finish before the function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("итог.xlsx"));
    QFile file(path);
    // Comparing the written size catches a short write as well as the -1 of a failed one.
    if (!file.open(QIODevice::WriteOnly) || file.write(workbook) != workbook.size()) {
        error = QStringLiteral("cannot write ") + path;
        return {};
    }
    // Closing flushes QFile's buffer; otherwise the other process could find an incomplete
    // workbook.
    file.close();
    QProcess python;
    // The arguments go to the process as a list, without a shell, so the Cyrillic path needs no
    // quoting.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VECTRIS_LIST_TEST_DIR "/read_export.py"), path});
    // The wait also returns false when Python cannot be started, so a missing interpreter takes
    // the same path as a run longer than 60 seconds.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        error = QStringLiteral("openpyxl (python3-openpyxl, scripts/install-deps.sh) could not read it: ")
                + QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    // Output that is not a JSON object gives an empty object and leaves the error empty.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}
} // namespace

class ListExportTest : public QObject
{
    Q_OBJECT

private slots:
    void stamp_data()
    {
        QTest::addColumn<QDateTime>("checkedAt");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("Minsk") << CheckedAt << QString() << "Проверка списка от 16.12.2026 09:40:12 UTC+03:00";
        // -(5 * 3600 + 1800) is -19800 seconds, or UTC-05:30: the half hour must keep its minutes
        // and the sign must stand once in front. The time is given without seconds and is still
        // printed as 23:05:00.
        QTest::newRow("behind UTC") << QDateTime(QDate(2026, 1, 2), QTime(23, 5), Qt::OffsetFromUTC, -(5 * 3600 + 1800))
                                    << QString() << "Проверка списка от 02.01.2026 23:05:00 UTC-05:30";
        // UTC itself is written with a zero offset, in the same form as other zones.
        QTest::newRow("UTC") << QDateTime(QDate(2026, 1, 2), QTime(0, 0), Qt::UTC) << QString()
                             << "Проверка списка от 02.01.2026 00:00:00 UTC+00:00";
        // A filter is added after a comma; the rows with an empty filter show that the comma then
        // goes too.
        QTest::newRow("filter") << CheckedAt << "исключён / ликвидирован"
                                << "Проверка списка от 16.12.2026 09:40:12 UTC+03:00, фильтр: исключён / ликвидирован";
    }

    void stamp()
    {
        QFETCH(QDateTime, checkedAt);
        QFETCH(QString, filter);
        QFETCH(QString, stamp);
        // Headers and rows stay empty, since the stamp is made from the time and the filter.
        ListExport::Table table;
        table.checkedAt = checkedAt;
        table.filter = filter;
        QCOMPARE(ListExport::stamp(table), stamp);
    }

    void csvFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "ООО Альфа"
                               << "ООО Альфа";
        // Fields are separated by semicolons, yet a comma or a tab also brings quotes, so a
        // program that splits at those keeps the field whole.
        QTest::newRow("comma") << "Дом, милый дом"
                               << "\"Дом, милый дом\"";
        QTest::newRow("tab") << "a\tb"
                             << "\"a\tb\"";
        QTest::newRow("semicolon") << "a;b"
                                   << "\"a;b\"";
        // Inner quotes are doubled first and the field is then wrapped: ООО "А" becomes "ООО
        // ""А""".
        QTest::newRow("quote") << "ООО \"А\""
                               << "\"ООО \"\"А\"\"\"";
        QTest::newRow("line break") << "a\nb"
                                    << "\"a\nb\"";
        // The apostrophe keeps a spreadsheet from calculating the text as a formula. It does not
        // bring quotes with it.
        QTest::newRow("formula") << "=1+2"
                                 << "'=1+2";
    }

    void csvFields()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        ListExport::Table table;
        table.checkedAt = CheckedAt;
        // The tested text goes into the first of two columns, so the comparison also covers the
        // separator that follows it.
        table.headers = QStringList{QStringLiteral("Имя"), QStringLiteral("УНП")};
        table.rows = {{text, QStringLiteral("100582333")}};
        const QByteArray bytes = ListExport::csvBytes(table);
        // Excel recognises UTF-8 in a CSV by this byte order mark; without it Cyrillic may be read
        // in the system's code page.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // The stamp stands alone on the first line, without semicolons to fill it up to the column
        // count. Lines end in CR LF, the last one included.
        const QString expected = QStringLiteral("Проверка списка от 16.12.2026 09:40:12 UTC+03:00\r\nИмя;УНП\r\n")
                                 + field + QStringLiteral(";100582333\r\n");
        QCOMPARE(QString::fromUtf8(bytes.mid(3)), expected);
    }

    void withSuffix_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("result");
        QTest::newRow("typed without suffix") << "/tmp/итог"
                                              << "xlsx"
                                              << "/tmp/итог.xlsx";
        // The suffix is matched without regard to case, and the path keeps the spelling the user
        // typed.
        QTest::newRow("suffix in capitals") << "/tmp/итог.XLSX"
                                            << "xlsx"
                                            << "/tmp/итог.XLSX";
        // A different suffix is kept as part of the name, not replaced.
        QTest::newRow("the other format's suffix") << "/tmp/итог.csv"
                                                   << "xlsx"
                                                   << "/tmp/итог.csv.xlsx";
        QTest::newRow("csv") << "/tmp/итог"
                             << "csv"
                             << "/tmp/итог.csv";
        // What follows a dot counts as a suffix only if it is the wanted one, so "2026" stays in
        // the name.
        QTest::newRow("a dot in the name") << "/tmp/итог.2026"
                                           << "csv"
                                           << "/tmp/итог.2026.csv";
    }

    void withSuffix()
    {
        QFETCH(QString, path);
        QFETCH(QString, suffix);
        QFETCH(QString, result);
        QCOMPARE(ListExport::withSuffix(path, suffix), result);
    }

    void xlsxCells_data()
    {
        // The type is the Python type name the script reports, and the format is the cell's number
        // format.
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("format");
        const QString stamp = QStringLiteral("Проверка списка от 16.12.2026 09:40:12 UTC+03:00");
        QTest::newRow("stamp") << "A1"
                               << "str" << stamp << "General";
        QTest::newRow("header") << "E2"
                                << "str"
                                << "Дата МНС"
                                << "General";
        // The number is stored as a number; the format "0" shows it as plain digits.
        QTest::newRow("number") << "A3"
                                << "int"
                                << "100582333"
                                << "0";
        QTest::newRow("day of the tax register") << "E3"
                                                 << "datetime"
                                                 << "2024-02-01T00:00:00"
                                                 << "DD.MM.YYYY";
        QTest::newRow("day of the state register") << "G3"
                                                   << "datetime"
                                                   << "2015-03-31T00:00:00"
                                                   << "DD.MM.YYYY";
        QTest::newRow("text with separators") << "C3"
                                              << "str"
                                              << "Дом, милый дом"
                                              << "General";
        // For an empty cell the value and format are not compared, so they are left blank here.
        QTest::newRow("empty name") << "C4"
                                    << "NoneType" << QString() << QString();
        QTest::newRow("empty date") << "E4"
                                    << "NoneType" << QString() << QString();
        // As a number 012345678 would turn into 12345678, so it has to be stored as text.
        QTest::newRow("leading zero stays text") << "A5"
                                                 << "str"
                                                 << "012345678"
                                                 << "General";
        // A date column may hold words: this cell stays a string and takes the General format.
        QTest::newRow("no date") << "E5"
                                 << "str"
                                 << "нет данных"
                                 << "General";
    }

    void xlsxCells()
    {
        QFETCH(QString, cell);
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, format);
        QString error;
        // The workbook is exported and Python started anew for each data row.
        const QJsonObject book = readByOpenpyxl(ListExport::xlsxBytes(exportSample()), error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject cells = book.value(QStringLiteral("cells")).toObject();
        // An empty cell must be missing from the script's answer altogether, not present with an
        // empty value.
        if (type == u"NoneType") {
            QVERIFY2(!cells.contains(cell), qPrintable(cell));
            return;
        }
        const QJsonObject read = cells.value(cell).toObject();
        QCOMPARE(read.value(QStringLiteral("type")).toString(), type);
        const QJsonValue readValue = read.value(QStringLiteral("value"));
        // JSON numbers arrive as doubles, and QString::number would print 100582333 as
        // 1.00582e+08; going through qint64 keeps all the digits.
        QCOMPARE(readValue.isDouble() ? QString::number(qint64(readValue.toDouble())) : readValue.toString(), value);
        QCOMPARE(read.value(QStringLiteral("format")).toString(), format);
    }

    void xlsxSheet()
    {
        QString error;
        const QJsonObject book = readByOpenpyxl(ListExport::xlsxBytes(exportSample()), error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(book.value(QStringLiteral("sheet")).toString(), QStringLiteral("Проверка списка"));
        // Freezing at A3 keeps rows 1 and 2, the stamp and the headers, in view while the list
        // scrolls.
        QCOMPARE(book.value(QStringLiteral("freeze")).toString(), QStringLiteral("A3"));
        // The filter starts at the header row, below the stamp, and spans eleven columns and the
        // four rows 3 to 6.
        QCOMPARE(book.value(QStringLiteral("filter")).toString(), QStringLiteral("A2:K6"));
        QCOMPARE(book.value(QStringLiteral("title")).toString(),
                 QStringLiteral("Проверка списка от 16.12.2026 09:40:12 UTC+03:00"));
        QCOMPARE(book.value(QStringLiteral("creator")).toString(), QStringLiteral("Вектрис Беларусь"));
        // Every header fits with its filter's button: about a character per unit of width.
        const QJsonObject widths = book.value(QStringLiteral("widths")).toObject();
        const QStringList headers = ListCheckModel::headers();
        for (int column = 0; column < headers.size(); ++column) {
            // One letter is enough up to column Z; a table of more than 26 columns would need two.
            const QString letter = QString(QChar(u'A' + column));
            // "Дата МНС" has 8 characters and so needs a width of at least 11. A column without a
            // width reads as 0 and fails.
            QVERIFY2(widths.value(letter).toDouble() >= headers[column].size() + 3,
                     qPrintable(letter + QLatin1Char(' ') + QString::number(widths.value(letter).toDouble())));
        }
    }
};

// No test needs a window, so the program runs on a core application and works without a display.
QTEST_GUILESS_MAIN(ListExportTest)
#include "tst_listexport.moc"
