#include "app/Pictures.h"
#include "app/TabbedTemplate.h"
#include "app/VisualStyle.h"
#include "listcheck/ListChecker.h"
#include "listcheck/ListCheckWindow.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/WebBrowser.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSettings.h"
#include "tools/standin/SampleRegisters.h"
#include "tools/standin/SampleRoutes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWebEngineView>

#include <cstdio>

// Takes the screenshots of docs/ against the stand-in registers, served in this process.
// Usage: vectris-screenshots [folder]; the folder is "docs" when none is given.
namespace
{
constexpr int PageTimeoutMs = 30000;

// Waits until the view has finished loading an address that contains the text, then lets it paint.
bool waitForPage(WebBrowser* browser, const QString& addressPart)
{
    const bool loaded = QTest::qWaitFor(
        [&] {
            QWebEngineView* view = browser->view();
            return view && view->url().toString().contains(addressPart) && !view->page()->isLoading();
        },
        PageTimeoutMs);
    QTest::qWait(1500);
    return loaded;
}

bool save(QWidget& window, const QDir& folder, const QString& name)
{
    QTest::qWait(300);
    const QString path = folder.filePath(name);
    const bool saved = window.grab().save(path, "PNG");
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setWindowIcon(Pictures::applicationIcon());
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Belarus));
    applyVisualStyle();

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

    bool ok = waitForPage(window.WebBrowser1, QStringLiteral("disclaimer.html"));
    ok = save(window, folder, QStringLiteral("start-window.png")) && ok;

    // Typed key by key: the number field's key filter enables its button at the ninth digit.
    window.Edit1->setFocus();
    QTest::keyClicks(window.Edit1, QStringLiteral("191000011"));
    QTest::mouseClick(window.EditButton1, Qt::LeftButton);
    window.TabControl2->setCurrentWidget(window.TI3);
    ok = save(window, folder, QStringLiteral("number-lookup.png")) && ok;

    window.TabControl2->setCurrentWidget(window.TI1);
    ok = waitForPage(window.WebBrowser1, QStringLiteral("QR.jsp?N=191000011")) && ok;
    ok = save(window, folder, QStringLiteral("register-extract.png")) && ok;

    window.TabControl2->setCurrentWidget(window.TI4);
    ok = waitForPage(window.WebBrowser3, QStringLiteral("unp=191000011")) && ok;
    ok = save(window, folder, QStringLiteral("debtor-page.png")) && ok;

    window.TabControl1->setCurrentWidget(window.TabItem3);
    window.Edit2->setText(QStringLiteral("Ромашка"));
    QTest::mouseClick(window.EditButton2, Qt::LeftButton);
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

    if (!ok)
        std::fprintf(stderr, "vectris-screenshots: a page did not load in time or a picture was not written\n");
    return ok ? 0 : 1;
}
