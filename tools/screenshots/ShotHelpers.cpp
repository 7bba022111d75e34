/*
 * Steps that drive the program's windows and picture them. The waits keep the event loop turning,
 * so pages and checks go on meanwhile, and those for a result give up after PageTimeoutMs. Failure
 * comes back as false, and the caller decides whether to go on. Widgets are pictured through
 * save(), while the report's page is drawn from a PDF by an outside program.
 */
#include "tools/screenshots/ShotHelpers.h"

#include "app/TabbedTemplate.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/WebBrowser.h"
#include "report/ReportActions.h"
#include "watchlist/WatchListWindow.h"
#include "watchstore/WatchChecker.h"
#include "watchstore/WatchList.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QDir>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include <cstdio>

namespace ShotHelpers
{
bool waitForPage(WebBrowser* browser, const QString& addressPart)
{
    const bool loaded = QTest::qWaitFor(
        [&] {
            QWebEngineView* view = browser->view();
            // Both tests are needed: the address can change while the page is still loading, and
            // isLoading() is also false for the page shown before.
            return view && view->url().toString().contains(addressPart) && !view->page()->isLoading();
        },
        PageTimeoutMs);
    QTest::qWait(1500);
    return loaded;
}

bool save(QWidget& window, const QDir& folder, const QString& name)
{
    // Lets pending layout and painting happen first. grab() then draws the widget itself, so other
    // windows lying over it do not show.
    QTest::qWait(300);
    const QString path = folder.filePath(name);
    const bool saved = window.grab().save(path, "PNG");
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

bool saveScrolledToEnd(QWidget& window, const QDir& folder, const QString& name)
{
    // Takes in nested scroll areas too. Afterwards they go back to the top, not to where they
    // stood before.
    for (QScrollArea* area : window.findChildren<QScrollArea*>())
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    const bool saved = save(window, folder, name);
    for (QScrollArea* area : window.findChildren<QScrollArea*>())
        area->verticalScrollBar()->setValue(0);
    return saved;
}

bool saveReportPage(TTabbedForm& window, const QDir& folder, const QString& name)
{
    // Removes its folder and the PDF on return, so the page has to be drawn before then.
    QTemporaryDir scratch;
    const QString pdf = scratch.filePath(QStringLiteral("report.pdf"));
    ReportActions* actions = window.reportActions();
    actions->setFileNameChooser([&](QWidget*, const QString&) { return pdf; });
    QSignalSpy saved(actions, &ReportActions::reportSaved);
    actions->pdfAction()->trigger();
    // wait() counts only signals that come after it is called, so this relies on reportSaved being
    // emitted after trigger() has returned.
    if (!saved.wait(PageTimeoutMs))
        return false;
    const QString path = folder.filePath(name);
    QString stem = path;
    // The name must end in four characters such as ".png": check-report.png gives check-report,
    // and -singlefile keeps a page number from being added to it.
    stem.chop(4); // pdftoppm adds ".png"
    const int status = QProcess::execute(QStringLiteral("pdftoppm"),
                                         {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                          QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                          QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, stem});
    std::printf("%s %s\n", status == 0 ? "wrote" : "could not write", qPrintable(path));
    // execute() gives a negative status when the program cannot be started or crashes, so that
    // counts as not written too.
    return status == 0;
}

bool lookUp(TTabbedForm& window, const QString& number)
{
    window.TabControl1->setCurrentWidget(window.TabItem2);
    window.lookupPage()->Edit1->setFocus();
    window.lookupPage()->Edit1->clear();
    QTest::keyClicks(window.lookupPage()->Edit1, number);
    QTest::mouseClick(window.lookupPage()->EditButton1, Qt::LeftButton);
    const auto shown = [&] {
        // The number is compared as well, because the record of an earlier lookup may still be
        // there.
        return window.lookupPage()->lastRecord().isValid() && window.lookupPage()->lastRecord().number == number;
    };
    return QTest::qWaitFor(shown, PageTimeoutMs);
}

bool checkWatchList(TTabbedForm& window)
{
    WatchList& list = *window.watchList();
    // The store takes the numbers on its own thread, and then every check.
    if (!QTest::qWaitFor([&] { return list.isOpen() && !list.entries().isEmpty(); }, PageTimeoutMs))
        return false;
    list.check();
    // The checker can be done while its last results are still being stored, so both must have
    // ended.
    return QTest::qWaitFor([&] { return !list.checker().isRunning() && !list.isStoring(); }, PageTimeoutMs);
}

bool chooseWatchedNumber(WatchListWindow& watch, const QString& number)
{
    // Compares the shown text of each cell, so it does not depend on which column holds the
    // number. Row numbers come from the table's own model and fit selectRow() even when sorted.
    const QAbstractItemModel* model = watch.table()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->index(row, column).data().toString() == number) {
                watch.table()->selectRow(row);
                return true;
            }
        }
    }
    return false;
}
} // namespace ShotHelpers
