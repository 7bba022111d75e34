// Every window on a 1366 × 768 screen of which a window manager's panel takes 40 pixels, at 100 % and at
// 125 % (run-on-own-display.sh lays the screen and tells the area the panel leaves, as a window manager
// does): each opens inside that area, none is cut below its smallest size, a save in the list check is
// confirmed where it can be seen, and the tables show at least 15 rows at 100 %.
#include "app/GuideWindow.h"
#include "app/TabbedTemplate.h"
#include "dossier/DossierWindow.h"
#include "listcheck/ListChecker.h"
#include "listcheck/ListCheckModel.h"
#include "listcheck/ListCheckWindow.h"
#include "platform/widgets/ScreenFit.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowFixture.h"
#include "watchlist/WatchListWindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <cmath>

namespace
{
constexpr int PanelPixels = 40;

QString text(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3×%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The window's size with the frame a window manager would add (none draws one here).
QSize framed(const QWidget& window)
{
    return window.geometry().marginsAdded(ScreenFit::frameOf(window)).size();
}
} // namespace

class WindowFitTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void thePanelIsThere();
    void place_data();
    void place();
    void windowsOpenInside_data();
    void windowsOpenInside();
    void aSaveIsConfirmedInSight();

private:
    QWidget* open(const QString& kind);

    WindowFixture m_fixture;
};

void WindowFitTest::init()
{
    QVERIFY(m_fixture.start());
}

void WindowFitTest::cleanup()
{
    m_fixture.stop();
}

void WindowFitTest::thePanelIsThere()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal scale = screen->devicePixelRatio();
    QCOMPARE(screen->geometry().size(), QSize(std::lround(1366 / scale), std::lround(768 / scale)));
    QVERIFY(qAbs(screen->availableGeometry().height() - (768 - PanelPixels) / scale) <= 1);
}

void WindowFitTest::place_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("placed");
    const QRect withPanel(0, 0, 1366, 728);
    QTest::newRow("fits, centred") << QSize(1000, 600) << QSize(0, 0) << withPanel << QRect(183, 77, 1000, 600);
    QTest::newRow("too tall") << QSize(1200, 900) << QSize(0, 0) << withPanel << QRect(83, 30, 1200, 694);
    QTest::newRow("panel on top") << QSize(1200, 900) << QSize(0, 0) << QRect(0, 40, 1366, 728)
                                  << QRect(83, 70, 1200, 694);
    QTest::newRow("no smaller than its least")
        << QSize(500, 900) << QSize(300, 800) << withPanel << QRect(433, 30, 500, 800);
}

void WindowFitTest::place()
{
    QFETCH(QSize, wanted);
    QFETCH(QSize, minimum);
    QFETCH(QRect, available);
    QFETCH(QRect, placed);
    QCOMPARE(ScreenFit::place(wanted, minimum, QMargins(4, 30, 4, 4), available), placed);
}

QWidget* WindowFitTest::open(const QString& kind)
{
    TTabbedForm& main = m_fixture.window();
    if (kind == u"main")
        return &main;
    if (kind == u"list check") {
        QTest::mouseClick(main.findChild<QToolButton*>(QStringLiteral("ListCheckButton")), Qt::LeftButton);
        return main.findChild<ListCheckWindow*>();
    }
    if (kind == u"watch list")
        return main.openWatchList();
    if (kind == u"dossier") {
        main.openDossier(QStringLiteral("100582333"));
        return main.dossierWindow(QStringLiteral("100582333"));
    }
    return GuideWindow::open(&main);
}

void WindowFitTest::windowsOpenInside_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"main", "list check", "watch list", "dossier", "guide"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void WindowFitTest::windowsOpenInside()
{
    QFETCH(QString, kind);
    QWidget* window = open(kind);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QRect free = window->screen()->availableGeometry();
    QVERIFY2(free.contains(window->frameGeometry()) && framed(*window).height() <= free.height()
                 && framed(*window).width() <= free.width(),
             qPrintable(text(window->frameGeometry()) + QStringLiteral(" in ") + text(free)));
    // Nothing of it is cut: it is no smaller than its layout's least.
    const QSize least = window->minimumSizeHint();
    QVERIFY2(window->width() >= least.width() && window->height() >= least.height(),
             qPrintable(QStringLiteral("%1×%2 under %3×%4")
                            .arg(window->width())
                            .arg(window->height())
                            .arg(least.width())
                            .arg(least.height())));
    // No title of the list check's columns is cut, its full words in the tooltip, and no column runs
    // past the table's right edge.
    if (kind == u"list check") {
        const QTableView* table = window->findChild<QTableView*>();
        const QHeaderView* header = table->horizontalHeader();
        for (int column = 0; column < ListCheckModel::ColumnCount; ++column) {
            const QString title = ListCheckModel::headers().at(column);
            QVERIFY2(header->sectionSize(column) >= header->fontMetrics().horizontalAdvance(title) + 16,
                     qPrintable(title));
            QVERIFY(!table->model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
        }
        QVERIFY(header->sectionViewportPosition(ListCheckModel::VerdictColumn)
                    + header->sectionSize(ListCheckModel::VerdictColumn)
                <= table->viewport()->width());
        // The name keeps room for some twenty letters.
        QVERIFY(header->sectionSize(ListCheckModel::ShortName)
                >= table->fontMetrics().horizontalAdvance(QString(20, QChar(u'о'))));
    }
    // A table shows at least 15 rows on the screen at 100 %.
    if (window->devicePixelRatioF() == 1.0 && (kind == u"list check" || kind == u"watch list")) {
        const QTableView* table = window->findChild<QTableView*>();
        QVERIFY(table);
        const int rows = table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
        QVERIFY2(rows >= 15, qPrintable(QStringLiteral("%1 rows").arg(rows)));
    }
}

void WindowFitTest::aSaveIsConfirmedInSight()
{
    auto* list = static_cast<ListCheckWindow*>(open(QStringLiteral("list check")));
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QVERIFY(list->checkText(QStringLiteral("100582334")));
    QTRY_VERIFY(!list->checker().isRunning());
    QTemporaryDir dir;
    list->exportTo(dir.filePath(QStringLiteral("итог.xlsx")));
    QLabel* status = list->statusLine();
    QVERIFY(status->text().contains(QStringLiteral("Сохранено")));
    QVERIFY(status->isVisible());
    const QRect line(status->mapToGlobal(QPoint(0, 0)), status->size());
    const QRect free = list->screen()->availableGeometry();
    QVERIFY2(line.height() > 0 && free.contains(line) && list->geometry().contains(line),
             qPrintable(text(line) + QStringLiteral(" in ") + text(free)));
}

VECTRIS_TEST_MAIN(WindowFitTest)
#include "tst_windowfit.moc"
