#include "app/ApplicationIcon.h"
#include "app/TabbedTemplate.h"
#include "app/VisualStyle.h"
#include "dossier/DossierWindow.h"
#include "listcheck/ListChecker.h"
#include "listcheck/ListCheckWindow.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/WebBrowser.h"
#include "registers/ProgramFiles.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"
#include "tools/screenshots/GuideShots.h"
#include "tools/screenshots/ShotHelpers.h"
#include "tools/standin/SampleDays.h"
#include "tools/standin/SampleRegisters.h"
#include "tools/standin/SampleRoutes.h"
#include "watchlist/WatchListWindow.h"
#include "watchstore/WatchList.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QWebEngineView>

#include <cstdio>

// Takes the screenshots of docs/ against the stand-in registers, served in this process.
// Usage: vectris-screenshots [folder]; the folder is "docs" when none is given.
//        vectris-screenshots --small-screen file.png: the whole screen with the window fitted to it.
//        vectris-screenshots --list-check file.png: the whole screen with the list check window on it.
//        vectris-screenshots --guide folder: the pictures of the user's guide (GuideShots).
using namespace ShotHelpers;

namespace
{
// The whole screen, as the user sees it, with the window made as low as the screen: the picture of the
// window on a small laptop screen (scripts/screenshots.sh runs it at 1366 × 768 and 125 %).
int smallScreen(const QString& path)
{
    LoopbackServer server;
    installSampleRegisters(server);
    TTabbedForm window(loopbackSettings(server));
    QScreen* screen = QGuiApplication::primaryScreen();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.setGeometry(QRect(QPoint(100, 0), window.size().boundedTo(screen->availableGeometry().size())));
    window.lookupPage()->Edit1->setFocus();
    QTest::keyClicks(window.lookupPage()->Edit1, QStringLiteral("191000015"));
    QTest::keyClick(window.lookupPage()->Edit1, Qt::Key_Return);
    window.lookupPage()->TabControl2->setCurrentWidget(window.lookupPage()->TI3);
    QTest::qWait(1000);
    const bool saved = screen->grabWindow(0).save(path, "PNG");
    std::printf("%s %s (screen %dx%d at %.2f)\n", saved ? "wrote" : "could not write", qPrintable(path),
                screen->geometry().width(), screen->geometry().height(), screen->devicePixelRatio());
    return saved ? 0 : 1;
}

// The whole screen with the list check window as it opens, a list checked in it: every state of the
// stand-in, a wrong check digit, a number the registers fail on, and lines passed over.
int listCheckScreen(const QString& path)
{
    LoopbackServer server;
    installSampleRegisters(server);
    server.on("/grp/getData", [](const RecordedRequest& request) {
        const SampleRegisters::Entity* entity =
            SampleRegisters::answeredEntity(QString::fromLatin1(request.query().mid(4))); // "unp="
        if (!entity || request.query().endsWith("191000069"))
            return LoopbackServer::status(500, "Internal Server Error");
        return LoopbackServer::text(SampleRegisters::taxpayerAnswer(*entity), "text/xml; charset=UTF-8");
    });
    TTabbedForm window(loopbackSettings(server));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    auto* listButton = window.findChild<QAbstractButton*>(QStringLiteral("ListCheckButton"));
    if (!listButton)
        return 1;
    QTest::mouseClick(listButton, Qt::LeftButton);
    auto* list = window.findChild<ListCheckWindow*>();
    QStringList lines = SampleRegisters::listNumbers(12);
    lines << QStringLiteral("191000011") << QStringLiteral("191000015 191 000 030") << QStringLiteral("заказ 123")
          << QStringLiteral("тел. +375 29 123-45-67") << QStringLiteral("191000069");
    list->input()->setPlainText(lines.join(QLatin1Char('\n')));
    QTest::mouseClick(list->checkButton(), Qt::LeftButton);
    if (!QTest::qWaitFor([list] { return !list->checker().isRunning(); }, PageTimeoutMs))
        return 1;
    QTest::qWait(800);
    QScreen* screen = QGuiApplication::primaryScreen();
    const bool saved = screen->grabWindow(0).save(path, "PNG");
    std::printf("%s %s (screen %dx%d at %.2f)\n", saved ? "wrote" : "could not write", qPrintable(path),
                screen->geometry().width(), screen->geometry().height(), screen->devicePixelRatio());
    return saved ? 0 : 1;
}

// "Мои контрагенты" after two checks: between them the stand-in moved on to its second day, when one
// partner went into liquidation, another moved and a third was renamed.
bool saveWatchList(TTabbedForm& window, const QDir& folder)
{
    WatchListWindow* watch = window.openWatchList();
    watch->resize(1180, 640);
    QStringList numbers = {QStringLiteral("191000015"), QStringLiteral("191000028"), QStringLiteral("191000030"),
                           QStringLiteral("191000043"), QStringLiteral("191000056"), QStringLiteral("191000069")};
    numbers += SampleRegisters::listNumbers(4);
    watch->addNumbers(numbers);
    bool ok = checkWatchList(window);
    SampleDays::setDay(2);
    ok = checkWatchList(window) && ok;
    SampleDays::setDay(1);
    ok = chooseWatchedNumber(*watch, SampleDays::liquidatingNumber()) && ok;
    return save(*watch, folder, QStringLiteral("watch-list.png")) && ok;
}
} // namespace

int main(int argc, char** argv)
{
    // The watch list of the pictures lives in Qt's test folder, made anew each time, never the user's.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setWindowIcon(ApplicationIcon::icon());
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Belarus));
    applyVisualStyle();
    QDir(ProgramFiles::dataFolder()).removeRecursively();

    if (argc > 2 && qstrcmp(argv[1], "--small-screen") == 0)
        return smallScreen(QString::fromLocal8Bit(argv[2]));
    if (argc > 2 && qstrcmp(argv[1], "--guide") == 0)
        return GuideShots::take(QString::fromLocal8Bit(argv[2]));
    if (argc > 2 && qstrcmp(argv[1], "--list-check") == 0)
        return listCheckScreen(QString::fromLocal8Bit(argv[2]));
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs"));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "vectris-screenshots: cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }

    LoopbackServer server;
    installSampleRegisters(server);
    TTabbedForm window(loopbackSettings(server));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "vectris-screenshots: the window did not appear\n");
        return 1;
    }

    bool ok = waitForPage(window.lookupPage()->WebBrowser1, QStringLiteral("disclaimer.html"));
    ok = save(window, folder, QStringLiteral("start-window.png")) && ok;

    // Typed key by key: the number field's key filter enables its button at the ninth digit.
    window.lookupPage()->Edit1->setFocus();
    QTest::keyClicks(window.lookupPage()->Edit1, QStringLiteral("191000015"));
    QTest::mouseClick(window.lookupPage()->EditButton1, Qt::LeftButton);
    window.lookupPage()->TabControl2->setCurrentWidget(window.lookupPage()->TI3);
    ok = save(window, folder, QStringLiteral("number-lookup.png")) && ok;

    window.lookupPage()->TabControl2->setCurrentWidget(window.lookupPage()->TI1);
    ok = waitForPage(window.lookupPage()->WebBrowser1, QStringLiteral("QR.jsp?N=191000015")) && ok;
    ok = save(window, folder, QStringLiteral("register-extract.png")) && ok;

    window.lookupPage()->TabControl2->setCurrentWidget(window.lookupPage()->TI4);
    ok = waitForPage(window.lookupPage()->WebBrowser3, QStringLiteral("unp=191000015")) && ok;
    ok = save(window, folder, QStringLiteral("debtor-page.png")) && ok;
    ok = saveReportPage(window, folder, QStringLiteral("check-report.png")) && ok;

    window.TabControl1->setCurrentWidget(window.TabItem3);
    window.searchPage()->Edit2->setText(QStringLiteral("Ромашка"));
    QTest::mouseClick(window.searchPage()->EditButton2, Qt::LeftButton);
    ok = save(window, folder, QStringLiteral("name-search.png")) && ok;

    // The list check, finished: numbers of the stand-in with every status, one with a wrong check digit
    // and one that neither register knows.
    auto* listButton = window.findChild<QAbstractButton*>(QStringLiteral("ListCheckButton"));
    if (listButton != nullptr) {
        QTest::mouseClick(listButton, Qt::LeftButton);
        auto* list = window.findChild<ListCheckWindow*>();
        QStringList numbers = SampleRegisters::listNumbers(40);
        numbers.insert(3, QStringLiteral("191000011"));
        numbers.insert(6, SampleRegisters::notFoundNumber());
        list->input()->setPlainText(numbers.join(QLatin1Char('\n')));
        QTest::mouseClick(list->checkButton(), Qt::LeftButton);
        ok = QTest::qWaitFor([list] { return !list->checker().isRunning(); }, PageTimeoutMs) && ok;
        ok = save(*list, folder, QStringLiteral("list-check.png")) && ok;
    } else {
        ok = false;
    }

    // The dossier of the first sample, every section of the stand-in answered.
    window.openDossier(QStringLiteral("191000015"));
    DossierWindow* dossier = window.dossierWindow(QStringLiteral("191000015"));
    ok = dossier != nullptr && QTest::qWaitFor([dossier] { return dossier->isLoaded(); }, PageTimeoutMs) && ok;
    ok = dossier != nullptr && save(*dossier, folder, QStringLiteral("dossier.png")) && ok;
    // Its end: the licences and the register of barred suppliers.
    ok = dossier != nullptr && saveScrolledToEnd(*dossier, folder, QStringLiteral("dossier-registers.png")) && ok;

    ok = saveWatchList(window, folder) && ok;

    if (!ok)
        std::fprintf(stderr, "vectris-screenshots: a page did not load in time or a picture was not written\n");
    return ok ? 0 : 1;
}
