/*
 * Checks the main window from its start to its close, and two functions that need no window: the
 * text an error is shown with and the visual style for a system version. Each window test builds
 * its own TTabbedForm, shows it and waits until it is exposed before measuring or clicking. The
 * web engine starts after the first paint and a lookup's error arrives later than the click, so
 * both are awaited with retrying checks. An ErrorBoxCatcher attached to the window records the
 * message boxes, and the tests read its list.
 */
#include "app/TabbedTemplate.h"
#include "app/VisualStyle.h"
#include "platform/rest/RestClient.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ErrorDisplay.h"
#include "platform/widgets/ValueLabel.h"
#include "platform/widgets/WebBrowser.h"
#include "tests/support/ErrorBoxCatcher.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"
#include "tests/support/RefusedPort.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

#include <stdexcept>

class ShellTest : public QObject
{
    Q_OBJECT

private slots:
    void errorText_data();
    void errorText();
    void visualStyle_data();
    void visualStyle();
    void startedWindow();
    void windowStaysWhileTheEngineStarts();
    void outerTabsShareTheWidth_data();
    void outerTabsShareTheWidth();
    void errorLeavesEarlierChangesAndWindowUsable();
    void closingEndsWithoutQuestion();
};

namespace
{
// Makes an exception that carries another one and hands it back as a pointer, so that nothing is
// thrown at the caller.
std::exception_ptr nested(const std::string& outer, const std::string& inner)
{
    try {
        try {
            throw std::runtime_error(inner);
        } catch (...) {
            // Attaches the exception being handled at this moment, so it must stay inside the
            // handler; elsewhere the outer error would carry nothing.
            std::throw_with_nested(std::runtime_error(outer));
        }
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

// The message is composed inside the handler, while the exception is alive. The pointer must not
// be null, and an exception not derived from std::exception would pass on to the caller.
QString displayed(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return ErrorDisplay::withFullStop(ErrorDisplay::messageOf(e));
    }
    return {};
}
} // namespace

// The rows fix the rule for the ending. A full stop, an exclamation mark or a closing parenthesis
// is left alone; the other endings here get a full stop, even a question mark, so "Why?" becomes
// "Why?.".
void ShellTest::errorText_data()
{
    QTest::addColumn<QString>("outer");
    QTest::addColumn<QString>("inner"); // empty: no inner error
    QTest::addColumn<QString>("shown");

    QTest::newRow("letter gets a full stop") << "Connection lost"
                                             << ""
                                             << "Connection lost.";
    QTest::newRow("digit gets a full stop") << "Error 5"
                                            << ""
                                            << "Error 5.";
    QTest::newRow("colon gets a full stop") << "Invalid URL:"
                                            << ""
                                            << "Invalid URL:.";
    QTest::newRow("question mark gets a full stop") << "Why?"
                                                    << ""
                                                    << "Why?.";
    QTest::newRow("full stop stays single") << "Готово."
                                            << ""
                                            << "Готово.";
    QTest::newRow("exclamation mark") << "Stop!"
                                      << ""
                                      << "Stop!";
    QTest::newRow("closing parenthesis") << "(see above)"
                                         << ""
                                         << "(see above)";
    QTest::newRow("Cyrillic letter") << "Ошибка"
                                     << ""
                                     << "Ошибка.";
    // The inner message replaces the outer one whole; the two are not joined.
    QTest::newRow("inner message wins") << "REST request failed: x"
                                        << "Error sending data: (7) Couldn't connect"
                                        << "Error sending data: (7) Couldn't connect.";
    QTest::newRow("inner with full stop") << "outer"
                                          << "inner."
                                          << "inner.";
}

void ShellTest::errorText()
{
    QFETCH(QString, outer);
    QFETCH(QString, inner);
    QFETCH(QString, shown);
    // An empty inner column gives a plain exception with nothing nested in it, so both kinds go
    // through the same display code.
    const std::exception_ptr error = inner.isEmpty() ? std::make_exception_ptr(std::runtime_error(outer.toStdString()))
                                                     : nested(outer.toStdString(), inner.toStdString());
    QCOMPARE(displayed(error), shown);
}

void ShellTest::visualStyle_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("style");
    QTest::newRow("Windows 10") << 10 << 0 << int(VisualStyle::Windows10);
    // Windows 11 still has the major version 10, so these two numbers cannot tell it from Windows
    // 10 and the row repeats the input above.
    QTest::newRow("Windows 11 reports 10") << 10 << 0 << int(VisualStyle::Windows10);
    QTest::newRow("Windows 8.1") << 6 << 3 << int(VisualStyle::Windows8);
    QTest::newRow("Windows 8") << 6 << 2 << int(VisualStyle::Windows8);
    QTest::newRow("Windows 7") << 6 << 1 << int(VisualStyle::Windows7);
    QTest::newRow("Vista") << 6 << 0 << int(VisualStyle::Windows7);
    // 7.0 lies between the 6.x versions and 10, and takes the style of 6.2 and 6.3, not that of
    // Windows 10.
    QTest::newRow("major 7") << 7 << 0 << int(VisualStyle::Windows8);
}

void ShellTest::visualStyle()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, style);
    QCOMPARE(int(visualStyleFor(major, minor)), style);
}

void ShellTest::startedWindow()
{
    TTabbedForm window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.windowTitle(), QStringLiteral("Вектрис Беларусь"));
    QCOMPARE(window.size(), QSize(745, 682));
    QCOMPARE(window.ToolBarLabel->text(), QStringLiteral("Вектрис"));
    QVERIFY(!window.Image1->pixmap().isNull());
    QCOMPARE(window.TabControl1->count(), 2);
    QCOMPARE(window.TabControl1->tabText(0), QStringLiteral("Поиск по УНП"));
    QCOMPARE(window.TabControl1->tabText(1), QStringLiteral("Поиск по наименованию"));
    QCOMPARE(window.TabControl1->currentIndex(), 0);
    QCOMPARE(window.lookupPage()->TabControl2->currentWidget(), window.lookupPage()->TI1);
    QCOMPARE(window.lookupPage()->Label1->text(), QStringLiteral("УНП (9 цифр)"));
    const QString magnifier = QString::fromUtf16(u"\U0001F50E");
    // The character lies beyond U+FFFF, so UTF-16 stores it as a pair of units and the string's
    // size is 2 for one visible sign.
    QCOMPARE(magnifier.size(), 2);
    QCOMPARE(window.lookupPage()->EditButton1->text(), magnifier);
    QCOMPARE(window.searchPage()->EditButton2->text(), magnifier);
    QCOMPARE(window.lookupPage()->WebBrowser1->URL(), QStringLiteral("qrc:/mj/disclaimer.html"));
    // The start page loads, in the engine that starts after the window's first paint.
    QCOMPARE(window.lookupPage()->WebBrowser1->loadState(), WebBrowser::LoadState::Loading);
    // The view comes into being later than the window, so it has to be waited for, while the state
    // checked above is already Loading.
    QTRY_VERIFY(window.lookupPage()->WebBrowser1->view() != nullptr);
    // updateWebPages() puts the number straight after its prefix, so the prefix has to end with
    // "N=".
    QCOMPARE(window.lookupPage()->extractPagePrefix(), Settings::defaults().stateRegisterBase + "/egrn/QR.jsp?N=");
    QCOMPARE(window.searchPage()->nameSearchPrefix(),
             Settings::defaults().stateRegisterBase + "/api/v2/egr/getShortInfoByRegName/");
    QVERIFY(window.searchPage()->RESTClient->BaseURL().isEmpty()); // reset at start
}

namespace
{
// Counts the times a window's native window is made anew or destroyed.
class NativeWindowChanges : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends PlatformSurface to a QWindow when its native surface is created or about to be
        // destroyed, and WinIdChange to a widget whose native handle changes. The filter therefore
        // goes on both the window and its handle.
        if (event->type() == QEvent::PlatformSurface || event->type() == QEvent::WinIdChange)
            ++count;
        // The base class returns false, so the event still reaches its receiver and counting
        // changes nothing.
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

// The engine starts after the window's first paint and draws into the window's own painting: the shown
// window keeps its native window, rather than vanishing while Qt switches it to OpenGL.
void ShellTest::windowStaysWhileTheEngineStarts()
{
    TTabbedForm window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWindow* handle = window.windowHandle();
    // winId() creates a native window if there is none yet, so it is read before the counting
    // starts.
    const WId id = window.winId();
    NativeWindowChanges changes;
    window.installEventFilter(&changes);
    handle->installEventFilter(&changes);

    // The engine has to start and load a page, which may take longer than the five seconds that
    // the plain retrying check allows.
    QTRY_COMPARE_WITH_TIMEOUT(window.lookupPage()->WebBrowser1->loadState(), WebBrowser::LoadState::Loaded, 30000);
    // The count also catches a window that was destroyed and made again in between, even if the
    // comparisons below came out equal.
    QCOMPARE(changes.count, 0);
    QCOMPARE(window.windowHandle(), handle);
    QCOMPARE(window.winId(), id);
    QVERIFY(handle->isExposed());
}

void ShellTest::outerTabsShareTheWidth_data()
{
    // The two tabs together are two pixels narrower than the window: 371 + 372 = 743 for 745, and
    // 499 + 499 = 998 for 1000. When that sum is odd, the second tab gets the extra pixel.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("designed width") << 745 << 371 << 372;
    QTest::newRow("wider") << 1000 << 499 << 499;
    QTest::newRow("narrower") << 600 << 299 << 299;
}

// The two headers share the width between them, whatever their captions.
void ShellTest::outerTabsShareTheWidth()
{
    QFETCH(int, width);
    QFETCH(int, first);
    QFETCH(int, second);
    TTabbedForm window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(width, 682);
    QTRY_COMPARE(window.width(), width);
    const QTabBar* bar = window.TabControl1->tabBar();
    // Retried until the tab bar has followed the resize; the checks after it can then read the
    // settled layout directly.
    QTRY_COMPARE(bar->tabRect(0).width(), first);
    QCOMPARE(bar->tabRect(1).width(), second);
    QCOMPARE(bar->tabRect(0).height(), 49);
    // right() is the last column inside the rectangle, so tabs that touch pass and tabs that
    // overlap by one pixel fail.
    QVERIFY(bar->tabRect(1).left() > bar->tabRect(0).right());
}

void ShellTest::errorLeavesEarlierChangesAndWindowUsable()
{
    Settings settings = Settings::defaults();
    // The lookup goes to an address that refuses the connection, so it fails while sending, before
    // any answer.
    settings.taxPortalBase = refusingBaseUrl();
    TTabbedForm window(settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The space and the hyphen are there to be removed: the field must read "12345" afterwards,
    // although the request itself failed.
    window.lookupPage()->Edit1->setText(QStringLiteral("12 34-5"));
    // Stands for the result of an earlier lookup, which the new one must replace with "-" before
    // its request fails.
    window.lookupPage()->VUNP->setText(QStringLiteral("100000000"));
    ErrorBoxCatcher catcher(&window);
    // A disabled button ignores clicks, and the number typed here has fewer than nine digits.
    window.lookupPage()->EditButton1->setEnabled(true);
    QTest::mouseClick(window.lookupPage()->EditButton1, Qt::LeftButton);
    QTRY_COMPARE(catcher.boxes().size(), 1);

    const ErrorBoxCatcher::Box box = catcher.boxes().first();
    QCOMPARE(box.title, QStringLiteral("Error"));
    QCOMPARE(box.icon, int(QMessageBox::Critical));
    QCOMPARE(box.buttons, int(QMessageBox::Ok));
    QVERIFY(box.ownedByWindow);
    // Only the start and the end are compared, since the words between them come from the network
    // library. The 7 is curl's code for a connection that could not be made.
    QVERIFY2(box.text.startsWith(QStringLiteral("Error sending data: (7) ")), qPrintable(box.text));
    QVERIFY(box.text.endsWith(QLatin1Char('.')));
    // What the lookup changed before the failure stays changed.
    QCOMPARE(window.lookupPage()->Edit1->text(), QStringLiteral("12345"));
    QCOMPARE(window.lookupPage()->VUNP->text(), QStringLiteral("-"));

    // The window takes the next action at once.
    QTest::mouseClick(window.lookupPage()->EditButton1, Qt::LeftButton);
    // A second box can come only from a second lookup, so the first failure left the button
    // enabled and the page ready.
    QTRY_COMPARE(catcher.boxes().size(), 2);
}

void ShellTest::closingEndsWithoutQuestion()
{
    TTabbedForm window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ErrorBoxCatcher catcher(&window);
    // close() returns true only if the window accepted the close event. The catcher is already
    // attached, so a question asked on the way would be in its list.
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    QVERIFY(catcher.boxes().isEmpty());
}

VECTRIS_TEST_MAIN(ShellTest)
#include "tst_shell.moc"
