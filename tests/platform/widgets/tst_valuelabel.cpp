/*
 * Checks a label that holds a value of any length but shows no more than a prefix of it. The limit
 * is ValueLabel::shownLength, and the tests sit at that length, one above it and far above it.
 * They tell three things apart: the text on show, the value behind it, and what a copied selection
 * puts on the clipboard.
 */
#include "platform/widgets/ValueLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>

class ValueLabelTest : public QObject
{
    Q_OBJECT

private slots:
    void shortValueShownWhole();
    void longValueShownAsPrefix_data();
    void longValueShownAsPrefix();
    void textIsTheValue();
    void copying_data();
    void copying();
    void megabytesShowAtOnce();
};

namespace
{
// Ends a shown prefix; it is one character, so a cut text is shownLength + 1 long.
const QChar ellipsis(0x2026);

// Gives exactly length characters of numbered words, so that different stretches differ and a copy
// from a wrong offset is noticed. A length of 10 gives "слово0 сло": two words make 14 characters
// and the rest is cut off.
QString longValue(int length)
{
    QString value;
    value.reserve(length);
    for (int i = 0; value.size() < length; ++i)
        value += QStringLiteral("слово%1 ").arg(i);
    value.truncate(length);
    return value;
}
} // namespace

void ValueLabelTest::shortValueShownWhole()
{
    ValueLabel label(QStringLiteral("ООО \"Ромашка\""));
    QCOMPARE(label.shownText(), QStringLiteral("ООО \"Ромашка\""));
    QVERIFY(!label.isCut());
    // The bound is inclusive: a value of exactly shownLength is shown whole, without the ellipsis.
    const QString exact = longValue(ValueLabel::shownLength);
    label.setValue(exact);
    QCOMPARE(label.shownText(), exact);
    QVERIFY(!label.isCut());
}

void ValueLabelTest::longValueShownAsPrefix_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    const QString value = longValue(ValueLabel::shownLength + 1);
    QTest::newRow("one character over") << value << value.left(ValueLabel::shownLength) + ellipsis;
    // A character outside the basic plane is never cut in half.
    QString astral = longValue(ValueLabel::shownLength - 1) + QString::fromUtf16(u"\U0001F50E") + "x";
    // The surrogate pair takes the positions shownLength - 1 and shownLength, so a plain cut would
    // keep its first half only. The prefix ends before the pair, one character shorter than usual.
    QTest::newRow("pair across the bound") << astral << astral.left(ValueLabel::shownLength - 1) + ellipsis;
}

void ValueLabelTest::longValueShownAsPrefix()
{
    QFETCH(QString, value);
    QFETCH(QString, shown);
    // The braces matter: with QString() this line would declare a function.
    ValueLabel label(QString{});
    label.setValue(value);
    QCOMPARE(label.shownText(), shown);
    QCOMPARE(label.value(), value);
    QVERIFY(label.isCut());
}

void ValueLabelTest::textIsTheValue()
{
    ValueLabel label(QStringLiteral("-"));
    const QString value = longValue(3 * ValueLabel::shownLength);
    label.setText(value);
    QCOMPARE(label.value(), value);
    QCOMPARE(label.text(), value);
    QCOMPARE(label.property("value").toString(), value);
    // The cast reaches QLabel's own text(), which holds just the prefix and the ellipsis.
    QCOMPARE(static_cast<QLabel&>(label).text().size(), ValueLabel::shownLength + 1);
}

void ValueLabelTest::copying_data()
{
    QTest::addColumn<int>("valueLength");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length"); // -1: to the end of what is shown
    QTest::addColumn<int>("copiedFrom");
    QTest::addColumn<int>("copiedLength"); // -1: to the end of the value

    // The fixed numbers in the rows need a shownLength above 500 to select something inside the
    // prefix.
    const int cut = 3 * ValueLabel::shownLength;
    QTest::newRow("all of a cut value") << cut << 0 << -1 << 0 << -1;
    // A selection that reaches the end of what is shown stands for the rest of the value, so the
    // copy runs on past the cut and has no ellipsis in it.
    QTest::newRow("from the middle to the end") << cut << 500 << -1 << 500 << -1;
    QTest::newRow("a part that ends before the cut") << cut << 10 << 20 << 10 << 20;
    QTest::newRow("all of a short value") << 100 << 0 << -1 << 0 << -1;
}

void ValueLabelTest::copying()
{
    QFETCH(int, valueLength);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, copiedFrom);
    QFETCH(int, copiedLength);

    const QString value = longValue(valueLength);
    ValueLabel label(value);
    label.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label.setWordWrap(true);
    label.resize(300, 100);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    label.setFocus();
    // Otherwise text left by an earlier row could pass for this row's copy.
    QGuiApplication::clipboard()->clear();

    const int shownSize = label.shownText().size();
    // The shown size counts the ellipsis, so -1 selects that too.
    label.setSelection(start, length < 0 ? shownSize - start : length);
    QTest::keyClick(&label, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), value.mid(copiedFrom, copiedLength));
}

// The wrapped label once took 19 s for a value of 2.3 million characters and took no input meanwhile;
// the bound here is far above what a prefix costs and far below that.
void ValueLabelTest::megabytesShowAtOnce()
{
    const QString value = longValue(4 * 1024 * 1024);
    QWidget window;
    window.resize(600, 200);
    auto* label = new ValueLabel(QStringLiteral("-"), &window);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setGeometry(0, 0, 600, 64);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Starts after the window is exposed, so only the change of value is timed, not the showing.
    QElapsedTimer timer;
    timer.start();
    label->setValue(value);
    // Asks for the size hint, which lays out the wrapped text; the repaint and the event loop
    // below then bring in the painting and whatever was posted.
    label->adjustSize();
    label->setGeometry(0, 0, 600, 64);
    label->repaint();
    QCoreApplication::processEvents();
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    QCOMPARE(label->value().size(), value.size());
}

QTEST_MAIN(ValueLabelTest)
#include "tst_valuelabel.moc"
