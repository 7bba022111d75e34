#include "app/GuideWindow.h"
#include "app/TabbedTemplate.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"

#include <QFile>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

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

private:
    GuideWindow* pressF1();

    WindowFixture m_fixture;
};

namespace
{
const QString Title = QStringLiteral("Вектрис Беларусь: руководство пользователя");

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
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture.window()));
}

void GuideWindowTest::cleanup()
{
    m_fixture.stop();
}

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
    QCOMPARE(headings(*guide->browser()->document(), 1), QStringList{Title});
    QVERIFY(headings(*guide->browser()->document(), 2).contains(QStringLiteral("Что означают вердикты")));

    // Asked again from the main window, the same guide comes to the front.
    m_fixture.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture.window()));
    QCOMPARE(pressF1(), guide);
    QCOMPARE(m_fixture.window().findChildren<GuideWindow*>().size(), 1);
}

void GuideWindowTest::picturesLoad_data()
{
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
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() >= 300 && picture.height() >= 200);
    QVERIFY(guide->browser()->document()->idealWidth() < guide->width() + 100);
}

// The contents' links, written for the repository's Markdown viewer, lead to headings here too.
void GuideWindowTest::contentsLinksReachTheirHeadings()
{
    GuideWindow* guide = pressF1();
    QVERIFY(guide != nullptr);
    QSet<QString> anchors;
    QStringList links;
    for (QTextBlock block = guide->browser()->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            for (const QString& anchor : format.anchorNames())
                anchors.insert(anchor);
            if (format.anchorHref().startsWith(QLatin1Char('#')))
                links << format.anchorHref().mid(1);
        }
    }
    QVERIFY(links.size() >= 10);
    for (const QString& link : links)
        QVERIFY2(anchors.contains(link), qPrintable(link));
}

VECTRIS_TEST_MAIN(GuideWindowTest)
#include "tst_guidewindow.moc"
