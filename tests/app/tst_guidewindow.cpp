/*
 * Checks how the user's guide is reached and left: by F1 from the main window and from other
 * windows, by the header's button, and by Esc, along with the pictures and the contents links
 * inside it. The tests run against the fixture's main window, made active before keys are sent,
 * and most get the guide from pressF1(), which sends the key and looks among that window's direct
 * children. Esc hides the guide without destroying it, so a later F1 can be compared by pointer
 * with the first. The last test works a modal dialog from a timer while the click that opened it
 * is still blocked.
 */
#include "app/GuideWindow.h"
#include "app/TabbedTemplate.h"
#include "dossier/DossierWindow.h"
#include "listcheck/ListCheckWindow.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"
#include "watchlist/WatchListWindow.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

// F1 in the main window opens the user's guide, compiled into the program with its pictures.
class GuideWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void f1OpensTheGuideOnce();
    void picturesLoad_data();
    void picturesLoad();
    void contentsLinksReachTheirHeadings();
    void headerCommandOpensTheGuide();
    void escClosesTheGuide();
    void f1InEveryWindow_data();
    void f1InEveryWindow();
    void f1OverADialog();

private:
    GuideWindow* pressF1();

    // Started in init() and stopped in cleanup(), which Qt Test runs around each test function and
    // each of its data rows.
    WindowFixture m_fixture;
};

namespace
{
const QString Title = QStringLiteral("Вектрис Беларусь: руководство пользователя");

// Walks the blocks in document order and keeps those whose level is exactly the one asked for. A
// plain paragraph has level 0, so it does not turn up among headings of level 1 or 2.
QStringList headings(const QTextDocument& document, int level)
{
    QStringList texts;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == level)
            texts << block.text();
    }
    return texts;
}
} // namespace

void GuideWindowTest::init()
{
    QVERIFY(m_fixture.start());
    // A virtual display without a window manager activates only the window that asks.
    m_fixture.window().activateWindow();
    // A window shortcut in Qt fires only in the active window, so no key is sent before the
    // activation has come through.
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture.window()));
}

void GuideWindowTest::cleanup()
{
    m_fixture.stop();
}

// Looks for the guide straight after the key, with no wait, so the guide has to be created while
// the key is handled. Only direct children count: a guide that belongs to a dialog is not
// returned, and the result is null if there is none.
GuideWindow* GuideWindowTest::pressF1()
{
    QTest::keyClick(&m_fixture.window(), Qt::Key_F1);
    return m_fixture.window().findChild<GuideWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

void GuideWindowTest::f1OpensTheGuideOnce()
{
    QVERIFY(m_fixture.window().findChild<GuideWindow*>() == nullptr);
    GuideWindow* guide = pressF1();
    QVERIFY(guide != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(guide));
    QCOMPARE(guide->browser()->source(), GuideWindow::source());
    // Comparing with a list of one also fails if the guide has a second top-level heading.
    QCOMPARE(headings(*guide->browser()->document(), 1), QStringList{Title});
    QVERIFY(headings(*guide->browser()->document(), 2).contains(QStringLiteral("Что означают вердикты")));

    // Asked again from the main window, the same guide comes to the front.
    m_fixture.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture.window()));
    QCOMPARE(pressF1(), guide);
    // The equal pointer shows that the guide was reused; the count catches another one made beside
    // it, which a search for a single child could miss.
    QCOMPARE(m_fixture.window().findChildren<GuideWindow*>().size(), 1);
}

void GuideWindowTest::picturesLoad_data()
{
    // The row "dossier" becomes guide/dossier.png, the name the guide's text uses. The resource
    // prefix goes before that, so the file is looked for at :/guide/guide/dossier.png.
    QTest::addColumn<QString>("name");
    for (const char* name : {"number-lookup", "name-search", "list-check", "dossier", "check-report",
                             "watch-list-first-day", "watch-list-changes", "dossier-liquidation", "dossier-registers"})
        QTest::newRow(name) << QStringLiteral("guide/%1.png").arg(QLatin1String(name));
}

// Each picture the guide names is among the program's resources and shows, no wider than the window.
void GuideWindowTest::picturesLoad()
{
    QFETCH(QString, name);
    GuideWindow* guide = pressF1();
    QVERIFY(guide != nullptr);
    QVERIFY2(guide->pictureNames().contains(name), qPrintable(guide->pictureNames().join(QLatin1Char(' '))));
    QVERIFY(QFile::exists(QStringLiteral(":/guide/") + name));
    const QImage picture = guide->picture(name);
    // A file can exist and still not decode, so the image is checked apart from the file.
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() >= 300 && picture.height() >= 200);
    // idealWidth() is the width that the laid-out text really takes, so a picture left too wide
    // shows up here. The comparison allows 100 pixels of slack.
    QVERIFY(guide->browser()->document()->idealWidth() < guide->width() + 100);
}

// The contents' links, written for the repository's Markdown viewer, lead to headings here too.
void GuideWindowTest::contentsLinksReachTheirHeadings()
{
    GuideWindow* guide = pressF1();
    QVERIFY(guide != nullptr);
    QSet<QString> anchors;
    QStringList links;
    // One pass gathers both sides, the anchors and the links that point inside the document. A
    // link may stand before its heading, so nothing is compared until the whole text has been
    // read.
    for (QTextBlock block = guide->browser()->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            for (const QString& anchor : format.anchorNames())
                anchors.insert(anchor);
            // Links to other places are passed over. The leading # is cut off, because anchor
            // names are stored without it.
            if (format.anchorHref().startsWith(QLatin1Char('#')))
                links << format.anchorHref().mid(1);
        }
    }
    // Without a lower bound the loop below would pass on a guide that has no links at all.
    QVERIFY(links.size() >= 10);
    for (const QString& link : links)
        QVERIFY2(anchors.contains(link), qPrintable(link));
}

// "Руководство (F1)" is the last of the header's commands, at its right end.
void GuideWindowTest::headerCommandOpensTheGuide()
{
    TTabbedForm& window = m_fixture.window();
    QToolButton* button = window.GuideButton;
    QVERIFY(button != nullptr);
    QCOMPARE(button->accessibleName(), QStringLiteral("Руководство (F1)"));
    // The button's last pixel column, width - 1, must fall on the toolbar's last column. The check
    // is retried because the layout may settle after the window is shown.
    QTRY_COMPARE(button->mapTo(window.HeaderToolBar, QPoint(button->width() - 1, 0)).x(),
                 window.HeaderToolBar->width() - 1);
    QVERIFY(button->mapTo(window.HeaderToolBar, QPoint(0, 0)).x()
            > window.ReportButton->mapTo(window.HeaderToolBar, QPoint(0, 0)).x());
    // The five commands stay clear of the title in the window's designed width.
    QCOMPARE(window.width(), 745);
    // The caption is taken as centred in its label, so it ends half its width right of the centre:
    // a centre at 370 and a text of 100 pixels give 420.
    const int titleRight = window.ToolBarLabel->geometry().center().x()
                           + window.ToolBarLabel->fontMetrics().horizontalAdvance(window.ToolBarLabel->text()) / 2;
    QVERIFY2(window.headerActions()->parentWidget()->x() > titleRight,
             qPrintable(QStringLiteral("%1 %2").arg(window.headerActions()->parentWidget()->x()).arg(titleRight)));
    // A wider window has room for the command's whole name.
    QCOMPARE(button->text(), QStringLiteral("?\n(F1)"));
    window.resize(1000, window.height());
    // The caption changes in answer to the resize, so it is polled and not read once.
    QTRY_COMPARE(button->text(), QStringLiteral("Руководство\n(F1)"));
    QTRY_VERIFY(window.headerActions()->parentWidget()->x() > titleRight);
    button->click();
    auto* guide = window.findChild<GuideWindow*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(guide != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(guide));
}

void GuideWindowTest::escClosesTheGuide()
{
    GuideWindow* guide = pressF1();
    QVERIFY(guide != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(guide));
    guide->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(guide));
    // The key goes to the text view inside the guide, so this also shows that the view does not
    // keep Esc to itself.
    QTest::keyClick(guide->browser(), Qt::Key_Escape);
    QVERIFY(!guide->isVisible());
    // Asked again, it comes back.
    m_fixture.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture.window()));
    QCOMPARE(pressF1(), guide);
    QVERIFY(guide->isVisible());
}

void GuideWindowTest::f1InEveryWindow_data()
{
    // The value picks a branch in the test; "guide" matches none of the comparisons there and
    // takes the last else.
    QTest::addColumn<QString>("window");
    QTest::newRow("list check") << "list check";
    QTest::newRow("watch list") << "watch list";
    QTest::newRow("dossier") << "dossier";
    QTest::newRow("guide") << "guide";
}

// F1 in any window of the program opens the one guide, which comes to the front.
void GuideWindowTest::f1InEveryWindow()
{
    QFETCH(QString, window);
    TTabbedForm& form = m_fixture.window();
    QWidget* opened = nullptr;
    if (window == QLatin1String("list check")) {
        form.findChild<QToolButton*>(QStringLiteral("ListCheckButton"))->click();
        opened = form.findChild<ListCheckWindow*>(QString(), Qt::FindDirectChildrenOnly);
    } else if (window == QLatin1String("watch list")) {
        opened = form.openWatchList();
    } else if (window == QLatin1String("dossier")) {
        form.openDossier(QStringLiteral("191000015"));
        opened = form.dossierWindow(QStringLiteral("191000015"));
    } else {
        // Here the guide is itself the window under test: this F1 opens it, and the one sent below
        // must not make a second.
        opened = pressF1();
    }
    QVERIFY(opened != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(opened));
    opened->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(opened));
    // focusWidget() is null when no child of the window has taken the focus; the key then goes to
    // the window itself.
    QWidget* focused = opened->focusWidget() != nullptr ? opened->focusWidget() : opened;
    QTest::keyClick(focused, Qt::Key_F1);
    // The search starts at the main window whichever window took the key, so a guide parented to
    // that other window would leave the count at 0.
    const QList<GuideWindow*> guides = form.findChildren<GuideWindow*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(guides.size(), 1);
    QVERIFY(QTest::qWaitForWindowExposed(guides.first()));
    QVERIFY(guides.first()->isVisible());
}

// A dialog that blocks the other windows (the watch list's "Хранилище…") opens a guide of its own, which
// it does not block; Esc closes the guide and leaves the dialog.
void GuideWindowTest::f1OverADialog()
{
    WatchListWindow* list = m_fixture.window().openWatchList();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QPushButton* storage = nullptr;
    for (QPushButton* button : list->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Хранилище…"))
            storage = button;
    }
    QVERIFY(storage != nullptr);
    GuideWindow* guide = nullptr;
    bool dialogStayed = false;
    int ticks = 0;
    QTimer driver;
    driver.setInterval(20);
    // Runs inside the dialog's event loop. The guide pointer carries the state from tick to tick:
    // null means that F1 is still to be sent, a visible guide gets Esc, and a hidden one means
    // that the dialog can be checked and closed.
    connect(&driver, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        // At 20 ms a tick, 500 ticks are about ten seconds with the dialog up. Rejecting the
        // dialog is what lets the blocked click return.
        if (++ticks > 500) { // a guide that never comes or never goes fails the test, not hangs it
            driver.stop();
            dialog->reject();
            return;
        }
        if (guide == nullptr) {
            QTest::keyClick(dialog, Qt::Key_F1);
            guide = dialog->findChild<GuideWindow*>(QString(), Qt::FindDirectChildrenOnly);
            // Closing the dialog ends the click below, and the pointer, still null, then fails the
            // check that follows it.
            if (guide == nullptr) {
                dialog->reject();
                return;
            }
            return;
        }
        if (guide->isVisible()) {
            QTest::keyClick(guide->browser(), Qt::Key_Escape);
            return;
        }
        // Read before reject(), which hides the dialog.
        dialogStayed = dialog->isVisible();
        driver.stop();
        dialog->reject();
    });
    // The timer has to run before the click, which does not return while the dialog is open.
    driver.start();
    storage->click();
    QVERIFY(guide != nullptr);
    QVERIFY(dialogStayed);
}

VECTRIS_TEST_MAIN(GuideWindowTest)
#include "tst_guidewindow.moc"
