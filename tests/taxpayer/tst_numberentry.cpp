/*
 * Drives the number field of a real window with keys, input method commits, pastes, drops and
 * Enter, and checks what is left in the field, whether the lookup button is enabled and which
 * request reaches a loopback server. The tests that send keys show their own TTabbedForm, wait
 * until it is exposed and focus Edit1 before the first event. What the button does depends on how
 * text gets in: text set by code leaves it disabled, so the tests that start from a given text
 * begin from a known state. cleanUp() alone calls the digit filter directly, without a window.
 */
#include "app/TabbedTemplate.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ValueLabel.h"
#include "taxpayer/NumberCleanUp.h"
#include "tests/support/ErrorBoxCatcher.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"
#include "tests/support/TestMain.h"
#include "tests/support/Typing.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>

// Keys are written as one character each, or as a name in angle brackets.
class NumberEntryTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot
    // it is named after, which then runs once per row.
    void keyFilter_data();
    void keyFilter();
    void codeAssignedTextIsCutAndLeavesButton();
    void enterStartsTheLookup_data();
    void enterStartsTheLookup();
    void severalCharactersAtOnceAreFiltered_data();
    void severalCharactersAtOnceAreFiltered();
    void checkDigitHint_data();
    void checkDigitHint();
    void numberKeepsClearOfTheButton();
    void pasteThenLookup();
    void pastedTextIsCleanedBeforeTheLimit_data();
    void pastedTextIsCleanedBeforeTheLimit();
    void cleanUp_data();
    void cleanUp();
};

namespace
{
// Sends one entry of a key list to the field itself, not to whichever widget has the focus. That
// matters after Tab: one row presses Tab, Backspace, Tab and expects the Backspace to shorten the
// number although the focus may have moved on.
void press(QWidget* field, const QString& key)
{
    // Built once, on the first call. Only keys without a modifier fit in here; ShiftLeft and
    // SelectAll need one and have branches of their own below.
    static const QHash<QString, Qt::Key> named{{"<BS>", Qt::Key_Backspace}, {"<Del>", Qt::Key_Delete},
                                               {"<Left>", Qt::Key_Left},    {"<Right>", Qt::Key_Right},
                                               {"<Home>", Qt::Key_Home},    {"<End>", Qt::Key_End},
                                               {"<Shift>", Qt::Key_Shift},  {"<Enter>", Qt::Key_Return},
                                               {"<Tab>", Qt::Key_Tab},      {"<Backtab>", Qt::Key_Backtab}};
    // A name found neither here nor in the branches below reaches typeText() as ordinary text, so
    // a misspelt one is not reported at this point.
    if (named.contains(key))
        QTest::keyClick(field, named.value(key));
    else if (key == "<ShiftLeft>")
        QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
    else if (key == "<SelectAll>")
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    else
        typeText(field, key);
}
} // namespace

// The rows pin down a rule that looks at the field before the key acts: with eight characters a
// key enables the button, with fewer it disables it, and with nine and nothing selected it leaves
// the button as it was. Which key it is does not matter, so Shift, Left or a dropped letter counts
// as well.
void NumberEntryTest::keyFilter_data()
{
    QTest::addColumn<QString>("start"); // the field's text set by code before the keys
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("text");    // the field afterwards
    QTest::addColumn<QString>("enabled"); // the button after each key: 1 enabled, 0 disabled

    // The ninth digit is the first key that finds eight characters, so the flag turns to 1 only
    // with it.
    QTest::newRow("nine digits") << "" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"} << "123456789"
                                 << "000000001";
    QTest::newRow("tenth digit dropped, button kept")
        << "" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"} << "123456789"
        << "0000000011";
    // The Backspace finds nine characters and leaves the button as the ninth digit set it,
    // enabled, although only eight remain.
    QTest::newRow("backspace after the ninth digit")
        << "" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "<BS>"} << "12345678"
        << "0000000011";
    QTest::newRow("key at eight characters enables") << "12345678" << QStringList{"<Left>"} << "12345678"
                                                     << "1";
    QTest::newRow("shift at eight characters enables") << "12345678" << QStringList{"<Shift>"} << "12345678"
                                                       << "1";
    // The first Backspace finds eight characters and enables; the second finds seven and disables.
    QTest::newRow("backspace at eight characters enables") << "12345678" << QStringList{"<BS>", "<BS>"} << "123456"
                                                           << "10";
    // The start text is set by code, so the button is still disabled at nine characters. The three
    // Backspaces find nine, eight and seven characters, which gives 0, 1, 0; the 9 then finds six,
    // which gives 0 and the text 1234569.
    QTest::newRow("digit at seven characters disables")
        << "123456789" << QStringList{"<BS>", "<BS>", "<BS>", "9"} << "1234569"
        << "0100";
    // The last key is a digit to Unicode but not one of 0 to 9, so it has to be dropped just like
    // the Cyrillic letter before it.
    QTest::newRow("letters, blanks and signs not inserted") << "" << QStringList{"a", " ", "-", "Я", "1", "٣"} << "1"
                                                            << "000000";
    // Selected text counts as already gone: the 5 has no characters left beside it, not nine, so
    // the button stays disabled.
    QTest::newRow("digit replaces a selection of all nine characters")
        << "123456789" << QStringList{"<SelectAll>", "5"} << "5"
        << "00";
    // With one of the nine characters selected eight remain, so the 0 counts as a ninth digit and
    // enables the button.
    QTest::newRow("digit replaces one selected of nine characters, the ninth digit again")
        << "123456789" << QStringList{"<ShiftLeft>", "0"} << "123456780"
        << "01";
    // The dropped x must not touch the selection. If it cleared it, the 7 would meet a full field
    // and be dropped as a tenth digit, leaving 123456789.
    QTest::newRow("letter over a selection at nine characters dropped, selection kept")
        << "123456789" << QStringList{"<SelectAll>", "x", "7"} << "7"
        << "000";
    // Home and Delete both find nine characters, so the button stays disabled as it was after the
    // text was set by code.
    QTest::newRow("delete works at nine characters") << "123456789" << QStringList{"<Home>", "<Del>"} << "23456789"
                                                     << "00";
    QTest::newRow("tab at eight characters enables") << "12345678" << QStringList{"<Tab>"} << "12345678"
                                                     << "1";
    QTest::newRow("backtab at eight characters enables") << "12345678" << QStringList{"<Backtab>"} << "12345678"
                                                         << "1";
    // Tab and Backspace find eight characters and enable; the second Tab finds seven and disables.
    QTest::newRow("tab at seven characters disables")
        << "12345678" << QStringList{"<Tab>", "<BS>", "<Tab>"} << "1234567"
        << "110";
    QTest::newRow("letter at eight characters enables but is dropped") << "12345678" << QStringList{"x"} << "12345678"
                                                                       << "1";
}

// Checks the button after each key but the text only once, at the end. A check of the button at
// the end alone would miss a wrong state that a later key puts right.
void NumberEntryTest::keyFilter()
{
    QFETCH(QString, start);
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    QFETCH(QString, enabled);
    // One flag per key, or enabled.at(i) below would run past the end of the string.
    QCOMPARE(keys.size(), enabled.size());

    TTabbedForm window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.lookupPage()->Edit1->setFocus();
    window.lookupPage()->Edit1->setText(start);
    // The rows count on the cursor standing behind the last digit with nothing selected, since
    // Backspace and typed digits act there.
    window.lookupPage()->Edit1->end(false);
    // Text set by code leaves the button disabled even at eight or nine characters, so the first
    // flag of a row can come only from its first key.
    QVERIFY(!window.lookupPage()->EditButton1->isEnabled());

    for (int i = 0; i < keys.size(); ++i) {
        press(window.lookupPage()->Edit1, keys.at(i));
        QVERIFY2(window.lookupPage()->EditButton1->isEnabled() == (enabled.at(i) == QLatin1Char('1')),
                 qPrintable(QStringLiteral("after key %1 (%2)").arg(i + 1).arg(keys.at(i))));
    }
    QCOMPARE(window.lookupPage()->Edit1->text(), text);
}

// Thirteen digits set by code are cut to the first nine, yet the button stays disabled: the length
// of the text alone does not enable it. This holds in a window that has not been shown.
void NumberEntryTest::codeAssignedTextIsCutAndLeavesButton()
{
    TTabbedForm window;
    window.lookupPage()->Edit1->setText(QStringLiteral("1234567890123"));
    QCOMPARE(window.lookupPage()->Edit1->text(), QStringLiteral("123456789"));
    QVERIFY(!window.lookupPage()->EditButton1->isEnabled());
}

// Enter does what a click on the button does, when the button is enabled: the key filter runs first, so
// Enter with eight characters enables the button and starts the lookup, as any key then would.
void NumberEntryTest::enterStartsTheLookup_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("target"); // empty: no request

    QTest::newRow("nine digits, Return") << "190000017" << int(Qt::Key_Return)
                                         << QByteArray("/grp/getData?unp=190000017");
    QTest::newRow("nine digits, keypad Enter")
        << "190000017" << int(Qt::Key_Enter) << QByteArray("/grp/getData?unp=190000017");
    // The eighth digit is typed at seven characters and leaves the button disabled. Return then
    // finds eight, enables it and sends the eight digits as they are.
    QTest::newRow("eight digits") << "19000001" << int(Qt::Key_Return) << QByteArray("/grp/getData?unp=19000001");
    // Return finds seven characters, so the button stays disabled and nothing may be sent.
    QTest::newRow("seven digits") << "1900000" << int(Qt::Key_Return) << QByteArray();
    QTest::newRow("empty field") << "" << int(Qt::Key_Return) << QByteArray();
}

// The number is typed with keys instead of setText(), because the button gets its state from the
// keys.
void NumberEntryTest::enterStartsTheLookup()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QByteArray, target);

    // Declared before the window and therefore destroyed after it, so the server is there for as
    // long as the window may use it.
    LoopbackServer server;
    // The answer names 190000017 whatever was typed. In the row with eight digits this shows that
    // VUNP is filled from the answer and not from the field.
    server.on("/grp/getData",
              LoopbackServer::text("<ROWSET><ROW><VUNP>190000017</VUNP></ROW></ROWSET>", "text/xml; charset=utf-8"));
    TTabbedForm window(loopbackSettings(server));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Watches for message boxes from here on; one that appears in a row without a request fails
    // the test too.
    ErrorBoxCatcher catcher(&window);
    window.lookupPage()->Edit1->setFocus();
    QTest::keyClicks(window.lookupPage()->Edit1, typed);
    // Enter on the keypad comes with KeypadModifier and Return without it, so each is sent the way
    // a real keyboard would send it.
    QTest::keyClick(window.lookupPage()->Edit1, Qt::Key(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    // A request that must not be sent needs time to arrive, or the rows with an empty target would
    // pass too early.
    QTest::qWait(50);

    // The web views may already be loading their pages from the same server; only the lookup counts.
    QList<QByteArray> lookups;
    for (const RecordedRequest& request : server.requests())
        if (request.target.startsWith("/grp/getData"))
            lookups.append(request.target);
    if (target.isEmpty()) {
        QVERIFY(lookups.isEmpty());
    } else {
        // Comparing the whole list also catches a lookup that was sent twice.
        QCOMPARE(lookups, QList<QByteArray>{target});
        QCOMPARE(window.lookupPage()->VUNP->text(), QStringLiteral("190000017"));
    }
    QVERIFY(catcher.boxes().isEmpty());
}

// An input method's commit and a key that carries several characters bring text without a key press
// per character; it is filtered as if typed, one character at a time.
void NumberEntryTest::severalCharactersAtOnceAreFiltered_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("inputMethod"); // else one key event carrying the text
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("enabled");

    // The letter after 12 is Cyrillic. It drops out together with the blank and the dash, and the
    // five digits that remain are too few for the button.
    QTest::newRow("commit with letters and blanks") << "" << true << "12а3 4-5"
                                                    << "12345" << false;
    QTest::newRow("commit of other scripts' digits") << "" << true << "١٢٣"
                                                     << "" << false;
    // The 8 finds seven characters, the 9 finds eight and enables the button, exactly as two typed
    // digits would.
    QTest::newRow("commit reaching the ninth digit") << "1234567" << true << "89"
                                                     << "123456789" << true;
    // After the 9 the field is full: the 0 and the 1 are dropped and the button keeps its state.
    QTest::newRow("commit past the ninth digit") << "1234567" << true << "8901"
                                                 << "123456789" << true;
    QTest::newRow("key carrying digits and letters") << "" << false << "1x2y3"
                                                     << "123" << false;
    // The z between the digits is dropped without ending the run, so the 9 still becomes the ninth
    // digit.
    QTest::newRow("key carrying the eighth and ninth digits") << "1234567" << false << "8z9"
                                                              << "123456789" << true;
}

// All characters arrive in one event, so only its outcome can be checked, not the button's state
// between two characters.
void NumberEntryTest::severalCharactersAtOnceAreFiltered()
{
    QFETCH(QString, start);
    QFETCH(bool, inputMethod);
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(bool, enabled);

    TTabbedForm window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.lookupPage()->Edit1->setFocus();
    window.lookupPage()->Edit1->setText(start);
    window.lookupPage()->Edit1->end(false);
    if (inputMethod) {
        // An input method first shows its text as a composition and then commits it. The
        // composition is not part of text(), so the field must end up with the filtered text once,
        // not twice.
        QInputMethodEvent composing(text, {});
        QCoreApplication::sendEvent(window.lookupPage()->Edit1, &composing);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(window.lookupPage()->Edit1, &commit);
    } else {
        // One key click carries the whole text. Key_unknown names no character, which leaves the
        // text as the only thing to filter.
        QTest::sendKeyEvent(QTest::KeyAction::Click, window.lookupPage()->Edit1, Qt::Key_unknown, text, Qt::NoModifier);
    }
    QCOMPARE(window.lookupPage()->Edit1->text(), field);
    QCOMPARE(window.lookupPage()->EditButton1->isEnabled(), enabled);
}

// Nine digits whose check digit fails are marked, without moving anything and without holding the
// lookup back.
void NumberEntryTest::checkDigitHint_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("hint");
    // With the weights 29, 23, 19, 17, 13, 7, 5 and 3 the first eight digits add up to 29 + 85 +
    // 104 + 14 + 15 + 9 = 256, and 256 mod 11 = 3, which is the ninth digit.
    QTest::newRow("valid number") << "100582333" << false;
    QTest::newRow("last digit wrong") << "100582334" << true;
    // 29 + 3 = 32 and 32 mod 11 = 10, which no single digit can match, so the number is marked
    // whatever it ends in.
    QTest::newRow("remainder 10") << "100000010" << true;
    // A number that is not complete yet is not judged, so nobody is warned in the middle of
    // typing.
    QTest::newRow("eight digits") << "10058233" << false;
}

void NumberEntryTest::checkDigitHint()
{
    QFETCH(QString, typed);
    QFETCH(bool, hint);

    LoopbackServer server;
    server.on("/grp/getData",
              LoopbackServer::text("<ROWSET><ROW><VUNP>100582334</VUNP></ROW></ROWSET>", "text/xml; charset=utf-8"));
    TTabbedForm window(loopbackSettings(server));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Taken while the field is empty and unmarked. A hint that took up room through a margin or a
    // new layout would show as a difference in the comparisons below.
    const QRect fieldBefore = window.lookupPage()->Edit1->geometry();
    const QRect buttonBefore = window.lookupPage()->EditButton1->geometry();
    const QMargins marginsBefore = window.lookupPage()->Edit1->textMargins();
    window.lookupPage()->Edit1->setFocus();
    QTest::keyClicks(window.lookupPage()->Edit1, typed);

    // An invalid colour stands for no outline, so validity alone tells whether the field is
    // marked.
    QCOMPARE(window.lookupPage()->Edit1->outlineColor().isValid(), hint);
    QCOMPARE(window.lookupPage()->Edit1->toolTip(),
             hint ? QStringLiteral("Неверный УНП: не сходится контрольная цифра") : QString());
    QCOMPARE(window.lookupPage()->Edit1->geometry(), fieldBefore);
    QCOMPARE(window.lookupPage()->EditButton1->geometry(), buttonBefore);
    QCOMPARE(window.lookupPage()->Edit1->textMargins(), marginsBefore);
    // The button goes by the count of typed digits and not by the check digit: a marked number of
    // nine digits leaves it enabled.
    QCOMPARE(window.lookupPage()->EditButton1->isEnabled(), typed.size() == 9);

    // Only a hint: the lookup runs as ever, and a corrected number drops the hint.
    ErrorBoxCatcher catcher(&window);
    // The row with eight digits leaves the button disabled; enabling it by hand lets all rows go
    // through the same click.
    window.lookupPage()->EditButton1->setEnabled(true);
    QTest::mouseClick(window.lookupPage()->EditButton1, Qt::LeftButton);
    // Read right after the click without waiting, so the request must have reached the server
    // before mouseClick() returns.
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.requests().first().target, "/grp/getData?unp=" + typed.toLatin1());
    // Set by code and not typed: the hint has to follow the text, whichever way it changes.
    window.lookupPage()->Edit1->setText(QStringLiteral("100582333"));
    QVERIFY(!window.lookupPage()->Edit1->outlineColor().isValid());
    QVERIFY(window.lookupPage()->Edit1->toolTip().isEmpty());
}

// Nine of the widest digits stay whole to the left of the button: nothing scrolls, nothing runs under it.
void NumberEntryTest::numberKeepsClearOfTheButton()
{
    TTabbedForm window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QFontMetrics metrics(window.lookupPage()->Edit1->font());
    QChar widest = QLatin1Char('0');
    // horizontalAdvance() gives whole pixels, so nine digits are measured at a time to let
    // fractions of a pixel add up. The strict comparison keeps 0 when all digits are equally wide.
    for (char c = '0'; c <= '9'; ++c) {
        if (metrics.horizontalAdvance(QString(9, QLatin1Char(c))) > metrics.horizontalAdvance(QString(9, widest)))
            widest = QLatin1Char(c);
    }
    // The cursor's x in the field's own coordinates. It marks where the text begins while the
    // field is empty, and where it ends once the cursor stands behind the last digit.
    const auto cursorX = [&] {
        return window.lookupPage()->Edit1->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    window.lookupPage()->Edit1->setFocus();
    // Has to be read before the text is set, while the cursor still stands where the first digit
    // will go.
    const int textStart = cursorX();
    window.lookupPage()->Edit1->setText(QString(9, widest));
    window.lookupPage()->Edit1->end(false);
    // Text too long for the field would scroll to keep the cursor in view, and the distance from
    // textStart would then come out shorter than the nine digits.
    const int textEnd = cursorX();
    QCOMPARE(textEnd - textStart, metrics.horizontalAdvance(QString(9, widest))); // not scrolled
    QVERIFY2(textEnd <= window.lookupPage()->EditButton1->x(),
             qPrintable(QStringLiteral("text ends at %1, button starts at %2")
                            .arg(textEnd)
                            .arg(window.lookupPage()->EditButton1->x())));
    QVERIFY(window.lookupPage()->Edit1->font().bold());
    // QFontInfo names the family really in use, which can differ from the one asked for. The log
    // line helps to explain widths that differ between machines.
    qInfo("number font: %s, %d px, stretch %d", qPrintable(QFontInfo(window.lookupPage()->Edit1->font()).family()),
          window.lookupPage()->Edit1->font().pixelSize(), window.lookupPage()->Edit1->font().stretch());
}

// Follows a copied number all the way: paste, filter, button, Return, request and shown answer.
// The button is not enabled by hand here, so the paste alone has to do it; Return finds nine
// characters and would leave a disabled button disabled.
void NumberEntryTest::pasteThenLookup()
{
    LoopbackServer server;
    server.on("/grp/getData",
              LoopbackServer::text("<ROWSET><ROW><VUNP>190000017</VUNP></ROW></ROWSET>", "text/xml; charset=utf-8"));
    TTabbedForm window(loopbackSettings(server));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.lookupPage()->Edit1->setFocus();
    // Thirteen characters, nine of them digits. Cut to nine characters before the cleaning, only
    // 190000 would be left.
    QGuiApplication::clipboard()->setText(QStringLiteral(" 19-000 0017 "));
    QTest::keyClick(window.lookupPage()->Edit1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(window.lookupPage()->Edit1->text(), QStringLiteral("190000017"));
    QVERIFY(window.lookupPage()->EditButton1->isEnabled()); // nine digits pasted

    ErrorBoxCatcher catcher(&window);
    QTest::keyClick(window.lookupPage()->Edit1, Qt::Key_Return);
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.requests().first().target, QByteArray("/grp/getData?unp=190000017"));
    QCOMPARE(window.lookupPage()->VUNP->text(), QStringLiteral("190000017"));
    QVERIFY(catcher.boxes().isEmpty());
}

// Pasted and dropped text keeps its digits only, and only then is cut to nine: blanks, dashes and words
// copied along with a number do not push its last digits out.
void NumberEntryTest::pastedTextIsCleanedBeforeTheLimit_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("start"); // all of it selected before the paste
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("blanks around and between") << "Ctrl+V"
                                               << ""
                                               << " 191 000 030 "
                                               << "191000030" << true;
    // The first nine characters hold only the digits 191, so a cut before the cleaning would lose
    // the other six.
    QTest::newRow("words and signs") << "Ctrl+V"
                                     << ""
                                     << "УНП: 191-000-030."
                                     << "191000030" << true;
    // The nine selected digits must count as gone, or the field would be full and take nothing
    // from the paste.
    QTest::newRow("over a selected number") << "Ctrl+V"
                                            << "190000017"
                                            << "191 000 030"
                                            << "191000030" << true;
    // Ten digits in nineteen characters: the blanks go first, and only then is the 0 cut off as
    // the tenth digit.
    QTest::newRow("more than nine digits") << "Ctrl+V"
                                           << ""
                                           << "1 2 3 4 5 6 7 8 9 0"
                                           << "123456789" << true;
    // A paste that leaves six digits must not enable the button, just as six typed digits do not.
    QTest::newRow("fewer than nine digits") << "Ctrl+V"
                                            << ""
                                            << "191 000"
                                            << "191000" << false;
    QTest::newRow("no digits") << "Ctrl+V"
                               << ""
                               << "нет"
                               << "" << false;
    QTest::newRow("Shift+Insert") << "Shift+Insert"
                                  << ""
                                  << " 191 000 030 "
                                  << "191000030" << true;
    QTest::newRow("context menu") << "menu"
                                  << ""
                                  << " 191 000 030 "
                                  << "191000030" << true;
    QTest::newRow("dropped") << "drop"
                             << ""
                             << " 191 000 030 "
                             << "191000030" << true;
}

// The branches differ only in how the text gets to the field. The checks at the end are shared, so
// each way in has to pass the same filter and the same limit.
void NumberEntryTest::pastedTextIsCleanedBeforeTheLimit()
{
    QFETCH(QString, way);
    QFETCH(QString, start);
    QFETCH(QString, pasted);
    QFETCH(QString, text);
    QFETCH(bool, enabled);

    TTabbedForm window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Edit* field = window.lookupPage()->Edit1;
    field->setFocus();
    field->setText(start);
    // Makes the paste replace the start text; with an empty start there is nothing to select.
    field->selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    if (way == QLatin1String("Ctrl+V")) {
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    } else if (way == QLatin1String("Shift+Insert")) {
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (way == QLatin1String("menu")) {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(field, &event);
        // The menu is found as the active popup, which may appear only after the event has been
        // handled, hence the retries.
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* paste = nullptr;
        // The entry's text can carry its shortcut behind the name, so only the beginning is
        // compared. Calling tr() through QLineEdit looks the name up in the same translation
        // context as the field's own menu.
        for (QAction* action : menu->actions())
            if (action->text().startsWith(QLineEdit::tr("&Paste")))
                paste = action;
        // Without a matching entry paste is still null, and the test has to stop before trigger().
        QVERIFY(paste);
        paste->trigger();
        // Triggering the action from code does not close the popup, which would go on taking the
        // input.
        menu->close();
    } else {
        // The drop takes its text from here and not from the clipboard. Both events only point to
        // the data, so it has to outlive them; sendEvent() returns after the event has been
        // handled.
        QMimeData data;
        data.setText(pasted);
        // A drop goes where the drag entered.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &drop);
    }
    QCOMPARE(field->text(), text);
    QCOMPARE(window.lookupPage()->EditButton1->isEnabled(), enabled);
}

// None of these rows has more than nine digits: they test the filter alone, while the cut to nine
// is covered by the pastes above.
void NumberEntryTest::cleanUp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digits");
    QTest::newRow("digits") << "190000017"
                            << "190000017";
    QTest::newRow("blanks and signs") << " 19-000/00 17 "
                                      << "190000017";
    // QChar::isDigit() would accept the first three characters, so the filter has to test for 0 to
    // 9 itself.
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

// The class with Q_OBJECT is defined in this .cpp, so the output of moc is included below, after
// the definition it refers to.
VECTRIS_TEST_MAIN(NumberEntryTest)
#include "tst_numberentry.moc"
