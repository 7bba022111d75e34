#include "app/TabbedTemplate.h"
#include "dossier/DossierWindow.h"
#include "listcheck/ListCheckWindow.h"
#include "platform/widgets/Edit.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"
#include "watchlist/WatchListWindow.h"

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

// The program by keyboard alone: where the focus starts, where Tab takes it, and the header's commands
// by key from anywhere in the main window, a text field included.
class KeyboardTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void focusStartsInTheNumberField();
    void headerKeys_data();
    void headerKeys();
    void keysAreInTheTooltips_data();
    void keysAreInTheTooltips();
    void tabFollowsTheEye();

private:
    WindowFixture m_fixture;
};

namespace
{
const QString Number = QStringLiteral("191000015");
const QByteArray Answer = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROWSET><ROW><VUNP>191000015</VUNP>"
                          "<VNAIMK>ООО Ромашка</VNAIMK><VNAIMP>Общество Ромашка</VNAIMP><VPADRES>г. Минск</VPADRES>"
                          "<DREG>2003-02-13</DREG><NMNS>104</NMNS><VMNS>Инспекция</VMNS><VKODS>Действующий</VKODS>"
                          "<DLIKV></DLIKV><VLIKV></VLIKV></ROW></ROWSET>";

// Where a widget's top left corner is on the screen.
QPoint placeOf(const QWidget* widget)
{
    return widget->mapToGlobal(QPoint(0, 0));
}

// Whether b comes after a for an eye reading the window: below it, or beside it on the same band.
bool readsAfter(const QWidget* a, const QWidget* b)
{
    const QRect first(placeOf(a), a->size());
    const QRect second(placeOf(b), b->size());
    if (second.top() >= first.bottom())
        return true;
    if (first.top() >= second.bottom())
        return false;
    return second.left() >= first.left();
}
} // namespace

void KeyboardTest::init()
{
    QVERIFY(m_fixture.start());
    m_fixture.server().on("/grp/getData", LoopbackServer::text(Answer, "text/xml; charset=utf-8"));
    m_fixture.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture.window()));
}

void KeyboardTest::cleanup()
{
    m_fixture.stop();
}

// The number is what a new window asks for first: its field has the focus, so typing goes there.
void KeyboardTest::focusStartsInTheNumberField()
{
    QCOMPARE(QApplication::focusWidget(), m_fixture.window().lookupPage()->Edit1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("191"));
    QCOMPARE(m_fixture.window().lookupPage()->Edit1->text(), QStringLiteral("191"));
}

void KeyboardTest::headerKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("window");
    QTest::newRow("Ctrl+L") << int(Qt::Key_L) << "list check";
    QTest::newRow("Ctrl+K") << int(Qt::Key_K) << "watch list";
    QTest::newRow("Ctrl+D") << int(Qt::Key_D) << "dossier";
}

// Each of the header's windows opens by its key from the number field, whose own editing keys (Ctrl+K
// and Ctrl+D delete text on X11) give way: the typed number stays.
void KeyboardTest::headerKeys()
{
    QFETCH(int, key);
    QFETCH(QString, window);
    TTabbedForm& form = m_fixture.window();
    m_fixture.lookUp(Number);
    QVERIFY2(form.DossierButton->isEnabled(), qPrintable(m_fixture.boxes().texts().join(QLatin1Char('\n'))));
    Edit* field = form.lookupPage()->Edit1;
    field->setFocus();
    field->setCursorPosition(0);
    QTest::keyClick(field, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(field->text(), Number);
    QWidget* opened = nullptr;
    if (window == QLatin1String("list check"))
        opened = form.findChild<ListCheckWindow*>(QString(), Qt::FindDirectChildrenOnly);
    else if (window == QLatin1String("watch list"))
        opened = form.findChild<WatchListWindow*>(QString(), Qt::FindDirectChildrenOnly);
    else
        opened = form.dossierWindow(Number);
    QVERIFY(opened != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(opened));
}

void KeyboardTest::keysAreInTheTooltips_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("key");
    QTest::newRow("list check") << "ListCheckButton"
                                << "Ctrl+L";
    QTest::newRow("watch list") << "WatchListButton"
                                << "Ctrl+K";
    QTest::newRow("dossier") << "DossierButton"
                             << "Ctrl+D";
    QTest::newRow("report PDF") << "ReportButton"
                                << "Ctrl+S";
    QTest::newRow("report print") << "ReportButton"
                                  << "Ctrl+P";
    QTest::newRow("guide") << "GuideButton"
                           << "F1";
}

void KeyboardTest::keysAreInTheTooltips()
{
    QFETCH(QString, button);
    QFETCH(QString, key);
    auto* command = m_fixture.window().findChild<QToolButton*>(button);
    QVERIFY(command != nullptr);
    QVERIFY2(command->toolTip().contains(key), qPrintable(command->toolTip()));
}

// Tab goes from the number field on through the page as an eye reads it, top to bottom and left to
// right, comes round to the header's commands and the tabs, and back to the field.
void KeyboardTest::tabFollowsTheEye()
{
    TTabbedForm& form = m_fixture.window();
    m_fixture.lookUp(Number);
    form.lookupPage()->Edit1->setFocus();
    QList<QWidget*> visited{QApplication::focusWidget()};
    QStringList names{visited.first()->objectName()};
    for (int step = 0; step < 40; ++step) {
        QTest::keyClick(visited.last(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        QVERIFY2(now != nullptr, qPrintable(names.join(QStringLiteral(" → "))));
        if (now == visited.first())
            break;
        QVERIFY2(!visited.contains(now), qPrintable(names.join(QStringLiteral(" → "))));
        visited << now;
        names << (now->objectName().isEmpty() ? QString::fromLatin1(now->metaObject()->className())
                                              : now->objectName());
    }
    QCOMPARE(QApplication::focusWidget(), visited.first());
    qInfo("%s", qPrintable(names.join(QStringLiteral(" → "))));
    // Once round: the order turns back to the top of the window only once, the step from the last back
    // to the field counted.
    int turns = 0;
    for (int i = 1; i <= visited.size(); ++i) {
        if (!readsAfter(visited.at(i - 1), visited.at(i % visited.size())))
            ++turns;
    }
    QVERIFY2(turns <= 1, qPrintable(names.join(QStringLiteral(" → "))));
    QVERIFY(visited.contains(form.GuideButton));
    QVERIFY(visited.contains(form.TabControl1->tabBar()));
}

VECTRIS_TEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
