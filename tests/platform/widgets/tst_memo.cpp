// The memo's line breaks: every break reads as CR LF and none ends the text, whether the text came as
// UTF-16 or as UTF-8, which the memo keeps as it came (sharing it) when its breaks are CR LF already.
#include "platform/widgets/Memo.h"

#include <QTest>

class TestMemo : public QObject
{
    Q_OBJECT

private slots:
    void lineBreaks_data();
    void lineBreaks();
    void addedLinesFollowUtf8Text();
};

void TestMemo::lineBreaks_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("one line") << QStringLiteral("Ромашка") << QStringLiteral("Ромашка");
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QStringLiteral("a\r\nb");
    QTest::newRow("LF") << QStringLiteral("a\nb") << QStringLiteral("a\r\nb");
    QTest::newRow("CR") << QStringLiteral("a\rb") << QStringLiteral("a\r\nb");
    QTest::newRow("LF CR") << QStringLiteral("a\n\rb") << QStringLiteral("a\r\n\r\nb");
    QTest::newRow("break at the end") << QStringLiteral("a\r\n") << QStringLiteral("a");
    QTest::newRow("only a break") << QStringLiteral("\r\n") << QString();
    QTest::newRow("tab and form feed stay") << QStringLiteral("a\tb\fc") << QStringLiteral("a\tb\fc");
    // Breaks at every place of an eight-byte block, the blocks that the UTF-8 check skips.
    const QString indent(QStringLiteral("        "));
    for (int at = 0; at < 9; ++at) {
        const QString lead = QString(at, QLatin1Char('x'));
        QTest::addRow("CR LF after %d bytes", at)
            << lead + "\r\n" + indent + "\"Ромашка\"\r\n}" << lead + "\r\n" + indent + "\"Ромашка\"\r\n}";
        QTest::addRow("lone LF after %d bytes", at)
            << indent + lead + "\n" + indent + "1" << indent + lead + "\r\n" + indent + "1";
        QTest::addRow("lone CR after %d bytes", at)
            << indent + lead + "\r" + indent + "1" << indent + lead + "\r\n" + indent + "1";
    }
}

void TestMemo::lineBreaks()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);

    Memo fromText;
    fromText.setText(given);
    QCOMPARE(fromText.text(), expected);

    Memo fromUtf8;
    fromUtf8.setTextUtf8(given.toUtf8());
    QCOMPARE(fromUtf8.text(), expected);
    QCOMPARE(fromUtf8.textUtf8(), expected.toUtf8());

    // Sharing takes exactly the texts that need no rewriting, and then costs no copy.
    Memo shared;
    shared.setText(QStringLiteral("earlier"));
    const QByteArray bytes = given.toUtf8();
    const bool kept = given == expected;
    QCOMPARE(shared.shareTextUtf8(bytes), kept);
    QCOMPARE(shared.text(), kept ? expected : QStringLiteral("earlier"));
    if (kept && !bytes.isEmpty())
        QCOMPARE(shared.textUtf8().constData(), bytes.constData());
}

void TestMemo::addedLinesFollowUtf8Text()
{
    Memo memo;
    memo.setTextUtf8(QByteArray("\xEF\xBB\xBF[\r\n    \"\xEF\xBB\xBF\xD0\xAF\"\r\n]"));
    memo.addLine(QStringLiteral("конец"));
    // A U+FEFF in the text, leading or not, is a character, not a byte order mark.
    QCOMPARE(memo.text(), QStringLiteral("\uFEFF[\r\n    \"\uFEFFЯ\"\r\n]\r\nконец"));
}

QTEST_MAIN(TestMemo)
#include "tst_memo.moc"
