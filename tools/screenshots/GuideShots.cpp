/*
 * Drives one main window against a loopback server in this process and saves what it shows as PNG
 * files. take() sets up the server and the window, then goes through the lookup, the report, the
 * name search, the list check, the dossiers and the watch list. The sample day is the state these
 * steps share: it starts at 1, watchList() leaves it at 2, and the last dossier is taken there.
 * Once the window is up, a failed step does not stop the later ones; it only turns the exit code
 * to 1.
 */
#include "tools/screenshots/GuideShots.h"

#include "app/TabbedTemplate.h"
#include "dossier/DossierWindow.h"
#include "listcheck/ListChecker.h"
#include "listcheck/ListCheckWindow.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/WebBrowser.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"
#include "tools/screenshots/ShotHelpers.h"
#include "tools/standin/SampleDays.h"
#include "tools/standin/SampleRegisters.h"
#include "tools/standin/SampleRoutes.h"
#include "watchlist/WatchListWindow.h"

#include <QAbstractButton>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

using namespace ShotHelpers;

namespace
{
// The six sample partners and four of the list check's: on day 2 one of the samples goes into
// liquidation, another moves, and one of the list's is renamed.
QStringList watchedNumbers()
{
    QStringList numbers;
    for (const SampleRegisters::Entity& entity : SampleRegisters::entities(1))
        numbers << entity.number;
    return numbers + SampleRegisters::listNumbers(4);
}

bool listCheck(TTabbedForm& window, const QDir& folder)
{
    // Found by its object name: if that changes in the form, this returns false and take() ends
    // with 1.
    auto* button = window.findChild<QAbstractButton*>(QStringLiteral("ListCheckButton"));
    if (button == nullptr)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    auto* list = window.findChild<ListCheckWindow*>();
    QStringList numbers = SampleRegisters::listNumbers(24);
    // Each insert shifts what follows. The number put in last, at index 1, pushes the two before
    // it from 3 and 6 to 4 and 7.
    numbers.insert(3, QStringLiteral("191000011"));
    numbers.insert(6, SampleRegisters::notFoundNumber());
    numbers.insert(1, QStringLiteral("191000030"));
    list->input()->setPlainText(numbers.join(QLatin1Char('\n')));
    QTest::mouseClick(list->checkButton(), Qt::LeftButton);
    const bool finished = QTest::qWaitFor([list] { return !list->checker().isRunning(); }, PageTimeoutMs);
    // Saved even when the wait has run out, but the result is then still false.
    const bool saved = save(*list, folder, QStringLiteral("list-check.png"));
    list->hide();
    return finished && saved;
}

// True only when the dossier loaded in time and each picture asked for was written. Without an
// endName there is one picture.
bool dossier(TTabbedForm& window, const QString& number, const QDir& folder, const QString& name,
             const QString& endName = QString())
{
    window.openDossier(number);
    DossierWindow* shown = window.dossierWindow(number);
    if (shown == nullptr)
        return false;
    const bool loaded = QTest::qWaitFor([shown] { return shown->isLoaded(); }, PageTimeoutMs);
    bool saved = save(*shown, folder, name);
    // Its end too, when named: the licences and the register of barred suppliers.
    if (!endName.isEmpty())
        saved = saveScrolledToEnd(*shown, folder, endName) && saved;
    shown->close();
    return loaded && saved;
}

// Day 1 checked, then day 2 checked: what changed, with the liquidated partner's timeline beside it.
bool watchList(TTabbedForm& window, const QDir& folder)
{
    WatchListWindow* watch = window.openWatchList();
    watch->resize(1180, 640);
    watch->addNumbers(watchedNumbers());
    bool ok = checkWatchList(window);
    // The call stands left of && so that an earlier failure cannot skip it: the later pictures are
    // taken all the same.
    ok = chooseWatchedNumber(*watch, SampleDays::movedNumber()) && ok;
    ok = save(*watch, folder, QStringLiteral("watch-list-first-day.png")) && ok;
    // The day moves on only after checkWatchList() has waited for the first check to be stored.
    // Done earlier, day 1 might not be on record and the second check would have nothing to differ
    // from.
    SampleDays::setDay(2);
    ok = checkWatchList(window) && ok;
    ok = chooseWatchedNumber(*watch, SampleDays::liquidatingNumber()) && ok;
    ok = save(*watch, folder, QStringLiteral("watch-list-changes.png")) && ok;
    watch->hide();
    return ok;
}
} // namespace

namespace GuideShots
{
int take(const QString& path)
{
    const QDir folder(path);
    // mkpath(".") makes the folder itself with any missing parents, and succeeds when it is
    // already there.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "vectris-screenshots: cannot create %s\n", qPrintable(path));
        return 1;
    }
    // The day belongs to the whole process, so it is set before the server can answer anything.
    SampleDays::setDay(1);
    // Declared before the window and so destroyed after it: the window has its server for as long
    // as it lives.
    LoopbackServer server;
    installSampleRegisters(server);
    TTabbedForm window(loopbackSettings(server));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    bool ok = lookUp(window, QStringLiteral("191000015"));
    window.lookupPage()->TabControl2->setCurrentWidget(window.lookupPage()->TI3);
    ok = save(window, folder, QStringLiteral("number-lookup.png")) && ok;
    window.lookupPage()->TabControl2->setCurrentWidget(window.lookupPage()->TI1);
    // Waiting for the number in the address keeps a page that was in the view before from passing
    // for this one.
    ok = waitForPage(window.lookupPage()->WebBrowser1, QStringLiteral("QR.jsp?N=191000015")) && ok;
    window.lookupPage()->TabControl2->setCurrentWidget(window.lookupPage()->TI4);
    ok = waitForPage(window.lookupPage()->WebBrowser3, QStringLiteral("unp=191000015")) && ok;
    ok = saveReportPage(window, folder, QStringLiteral("check-report.png")) && ok;
    window.lookupPage()->TabControl2->setCurrentWidget(window.lookupPage()->TI3);

    window.TabControl1->setCurrentWidget(window.TabItem3);
    window.searchPage()->Edit2->setText(QStringLiteral("Ромашка"));
    QTest::mouseClick(window.searchPage()->EditButton2, Qt::LeftButton);
    ok = save(window, folder, QStringLiteral("name-search.png")) && ok;
    window.TabControl1->setCurrentWidget(window.TabItem2);

    ok = listCheck(window, folder) && ok;
    ok = dossier(window, QStringLiteral("191000015"), folder, QStringLiteral("dossier.png"),
                 QStringLiteral("dossier-registers.png"))
         && ok;
    ok = watchList(window, folder) && ok;
    // Has to follow watchList(), which leaves the day at 2: moveOn() adds the decision on
    // liquidation only from that day.
    ok = dossier(window, SampleDays::liquidatingNumber(), folder, QStringLiteral("dossier-liquidation.png")) && ok;
    SampleDays::setDay(1);
    if (!ok)
        std::fprintf(stderr, "vectris-screenshots: a guide picture did not load in time or was not written\n");
    return ok ? 0 : 1;
}
} // namespace GuideShots
