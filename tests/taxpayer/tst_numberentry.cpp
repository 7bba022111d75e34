#include "app/TabbedTemplate.h"
#include "platform/widgets/Edit.h"
#include "taxpayer/NumberCleanUp.h"
#include "tests/support/ErrorBoxCatcher.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"
#include "tests/support/TestMain.h"
#include "tests/support/Typing.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>

// Keys are written as one character each, or as a name in angle brackets.
class NumberEntryTest : public QObject
{
    Q_OBJECT

private slots:
    void keyFilter_data();
    void keyFilter();
    void codeAssignedTextIsCutAndLeavesButton();
    void enterStartsNoLookup();
    void pasteThenLookup();
    void cleanUp_data();
    void cleanUp();
};

namespace
{
void press(QWidget* field, const QString& key)
{
    static const QHash<QString, Qt::Key> named{{"<BS>", Qt::Key_Backspace}, {"<Del>", Qt::Key_Delete},
                                               {"<Left>", Qt::Key_Left},    {"<Right>", Qt::Key_Right},
                                               {"<Home>", Qt::Key_Home},    {"<End>", Qt::Key_End},
                                               {"<Shift>", Qt::Key_Shift},  {"<Enter>", Qt::Key_Return}};
    if (named.contains(key))
        QTest::keyClick(field, named.value(key));
    else if (key == "<SelectAll>")
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    else
        typeText(field, key);
}
} // namespace

void NumberEntryTest::keyFilter_data()
{
    QTest::addColumn<QString>("start"); // the field's text set by code before the keys
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("text");    // the field afterwards
    QTest::addColumn<QString>("enabled"); // the button after each key: 1 enabled, 0 disabled

    QTest::newRow("nine digits") << "" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"} << "123456789"
                                 << "000000001";
    QTest::newRow("tenth digit dropped, button kept")
        << "" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"} << "123456789"
        << "0000000011";
    QTest::newRow("backspace after the ninth digit")
        << "" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "<BS>"} << "12345678"
        << "0000000011";
    QTest::newRow("key at eight characters enables") << "12345678" << QStringList{"<Left>"} << "12345678"
                                                     << "1";
    QTest::newRow("shift at eight characters enables") << "12345678" << QStringList{"<Shift>"} << "12345678"
                                                       << "1";
    QTest::newRow("backspace at eight characters enables") << "12345678" << QStringList{"<BS>", "<BS>"} << "123456"
                                                           << "10";
    QTest::newRow("digit at seven characters disables")
        << "123456789" << QStringList{"<BS>", "<BS>", "<BS>", "9"} << "1234569"
        << "0100";
    QTest::newRow("letters, blanks and signs not inserted") << "" << QStringList{"a", " ", "-", "Я", "1", "٣"} << "1"
                                                            << "000000";
    QTest::newRow("no typing over a selection at nine characters")
        << "123456789" << QStringList{"<SelectAll>", "5"} << "123456789"
        << "00";
    QTest::newRow("delete works at nine characters") << "123456789" << QStringList{"<Home>", "<Del>"} << "23456789"
                                                     << "00";
    QTest::newRow("letter at eight characters enables but is dropped") << "12345678" << QStringList{"x"} << "12345678"
                                                                       << "1";
}

void NumberEntryTest::keyFilter()
{
    QFETCH(QString, start);
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    QFETCH(QString, enabled);
    QCOMPARE(keys.size(), enabled.size());

    TTabbedForm window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.Edit1->setFocus();
    window.Edit1->setText(start);
    window.Edit1->end(false);
    QVERIFY(!window.EditButton1->isEnabled());

    for (int i = 0; i < keys.size(); ++i) {
        press(window.Edit1, keys.at(i));
        QVERIFY2(window.EditButton1->isEnabled() == (enabled.at(i) == QLatin1Char('1')),
                 qPrintable(QStringLiteral("after key %1 (%2)").arg(i + 1).arg(keys.at(i))));
    }
    QCOMPARE(window.Edit1->text(), text);
}

void NumberEntryTest::codeAssignedTextIsCutAndLeavesButton()
{
    TTabbedForm window;
    window.Edit1->setText(QStringLiteral("1234567890123"));
    QCOMPARE(window.Edit1->text(), QStringLiteral("123456789"));
    QVERIFY(!window.EditButton1->isEnabled());
}

void NumberEntryTest::enterStartsNoLookup()
{
    LoopbackServer server;
    TTabbedForm window(loopbackSettings(server));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.Edit1->setFocus();
    QTest::keyClicks(window.Edit1, QStringLiteral("123456789"));
    QTest::keyClick(window.Edit1, Qt::Key_Return);
    QTest::keyClick(window.Edit1, Qt::Key_Enter);
    QTest::qWait(100);
    QVERIFY(server.requests().isEmpty());
}

void NumberEntryTest::pasteThenLookup()
{
    LoopbackServer server;
    server.on("/grp/getData",
              LoopbackServer::text("<ROWSET><ROW><VUNP>190000017</VUNP></ROW></ROWSET>", "text/xml; charset=utf-8"));
    TTabbedForm window(loopbackSettings(server));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.Edit1->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("19-00 0017"));
    QTest::keyClick(window.Edit1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(window.Edit1->text(), QStringLiteral("19-00 001")); // not filtered, cut to nine
    QVERIFY(!window.EditButton1->isEnabled());                   // the paste key saw an empty field

    ErrorBoxCatcher catcher(&window);
    window.EditButton1->setEnabled(true);
    QTest::mouseClick(window.EditButton1, Qt::LeftButton);
    QCOMPARE(window.Edit1->text(), QStringLiteral("1900001"));
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.requests().first().target, QByteArray("/grp/getData?unp=1900001"));
    QVERIFY(catcher.boxes().isEmpty());
}

void NumberEntryTest::cleanUp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digits");
    QTest::newRow("digits") << "190000017"
                            << "190000017";
    QTest::newRow("blanks and signs") << " 19-000/00 17 "
                                      << "190000017";
    QTest::newRow("other scripts' digits") << "١٢٣4"
                                           << "4";
    QTest::newRow("no digits") << "abc"
                               << "";
    QTest::newRow("empty") << ""
                           << "";
}

void NumberEntryTest::cleanUp()
{
    QFETCH(QString, text);
    QFETCH(QString, digits);
    QCOMPARE(taxpayerNumberDigits(text), digits);
}

VECTRIS_TEST_MAIN(NumberEntryTest)
#include "tst_numberentry.moc"
