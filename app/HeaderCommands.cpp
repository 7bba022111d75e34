#include "app/TabbedTemplate.h"

#include "app/GuideWindow.h"
#include "app/ProgramKeys.h"

#include "dossier/DossierWindow.h"
#include "listcheck/ListCheckWindow.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ErrorDisplay.h"
#include "platform/widgets/WebBrowser.h"
#include "report/ReportActions.h"
#include "report/ShownLookup.h"
#include "storage/BarredCopy.h"
#include "taxpayer/NumberLookupPage.h"

#include <QAbstractButton>
#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace
{
ShownPage::Load loadOf(WebBrowser::LoadState state)
{
    switch (state) {
    case WebBrowser::LoadState::Loading:
        return ShownPage::Load::Loading;
    case WebBrowser::LoadState::Loaded:
        return ShownPage::Load::Loaded;
    case WebBrowser::LoadState::Failed:
        return ShownPage::Load::Failed;
    case WebBrowser::LoadState::NotLoaded:
        break;
    }
    return ShownPage::Load::NotLoaded;
}

ShownPage shownPage(const LookupPage& page)
{
    const WebBrowser& browser = *page.browser;
    return {page.title,
            page.sourceName,
            browser.URL(),
            browser.httpStatus(),
            browser.loadEndedAt(),
            loadOf(browser.loadState()),
            browser.view() != nullptr,
            browser.pageSerial()};
}

// What the report is handed of the lookup page: plain data read from it when asked, and its word when
// the record or a page's load changes. It goes with the page.
ShownLookup* handOver(NumberLookupPage& lookup)
{
    const auto pages = [&lookup] {
        QList<ShownPage> result;
        for (const LookupPage& page : lookup.pages())
            result.append(shownPage(page));
        return result;
    };
    const auto readText = [&lookup](int index, QObject* context, ShownLookup::TextDone done) {
        const QList<LookupPage> pages = lookup.pages();
        if (index >= 0 && index < pages.size())
            pages.at(index).browser->readPlainText(context, std::move(done));
    };
    auto* shown = new ShownLookup([&lookup] { return lookup.lastRecord(); }, pages, readText, &lookup);
    QObject::connect(&lookup, &NumberLookupPage::recordShown, shown, &ShownLookup::recordShown);
    for (const LookupPage& page : lookup.pages())
        QObject::connect(page.browser, &WebBrowser::loadStateChanged, shown, &ShownLookup::pageLoadChanged);
    return shown;
}
} // namespace

// The commands at the header's right end: "Мои контрагенты", the watch list; "Проверка списка", which
// opens the list check's window; "Досье" of the lookup's record; "Справка ▾", the check report of that
// record, and "Руководство (F1)", the user's guide, last. Each tooltip names its key (buildKeys).
void TTabbedForm::buildHeaderCommands()
{
    buildWatchListCommand();

    auto* listCheck = new QToolButton(HeaderToolBar);
    listCheck->setObjectName(QStringLiteral("ListCheckButton"));
    // Two lines, as "Мои контрагенты", so that four commands fit beside the title of the narrowest window.
    listCheck->setText(QStringLiteral("Проверка\nсписка"));
    listCheck->setAccessibleName(QStringLiteral("Проверка списка"));
    listCheck->setToolTip(QStringLiteral("Проверить сразу целый список контрагентов (Ctrl+L)"));
    listCheck->setAutoRaise(true);
    listCheck->setFixedHeight(44);
    m_headerActionsLayout->addWidget(listCheck);
    connect(listCheck, &QAbstractButton::clicked, this,
            [this] { ErrorDisplay::runGuarded(this, [this] { openListCheck(); }); });

    DossierButton = new QToolButton(HeaderToolBar);
    DossierButton->setObjectName(QStringLiteral("DossierButton"));
    DossierButton->setText(QStringLiteral("Досье"));
    DossierButton->setToolTip(QStringLiteral("История, контакты и признаки контрагента по обоим реестрам (Ctrl+D)"));
    DossierButton->setAutoRaise(true);
    DossierButton->setFixedHeight(44);
    DossierButton->setEnabled(false);
    m_headerActionsLayout->addWidget(DossierButton);
    connect(TabItem2, &NumberLookupPage::recordShown, DossierButton, &QWidget::setEnabled);
    connect(DossierButton, &QAbstractButton::clicked, this, [this] {
        ErrorDisplay::runGuarded(this, [this] {
            if (TabItem2->lastRecord().isValid())
                openDossier(TabItem2->lastRecord().number);
        });
    });

    m_reportActions = new ReportActions(*handOver(*TabItem2), HeaderToolBar);
    TabItem2->addRecordAction(m_reportActions->copyAction());
    ReportButton = m_reportActions->button();
    m_headerActionsLayout->addWidget(ReportButton);
    // The report takes the sections and signs of the number's dossier where one has been loaded.
    m_reportActions->setDossierSource([this](const QString& number) { return loadedDossier(number); },
                                      m_settings.dossierThresholds);
    m_reportActions->setCheckedBy(m_settings.reportCheckedBy);

    // Two lines, as the others, so that the five commands fit beside the title of the narrowest window.
    GuideButton = new QToolButton(HeaderToolBar);
    GuideButton->setObjectName(QStringLiteral("GuideButton"));
    GuideButton->setText(QStringLiteral("Руководство\n(F1)"));
    GuideButton->setAccessibleName(QStringLiteral("Руководство (F1)"));
    GuideButton->setToolTip(QStringLiteral("Руководство пользователя (F1, в любом окне программы)"));
    GuideButton->setAutoRaise(true);
    GuideButton->setFixedHeight(44);
    m_headerActionsLayout->addWidget(GuideButton);
    connect(GuideButton, &QAbstractButton::clicked, this, [this] { GuideWindow::open(this); });
}

// The header's commands by key, from anywhere in this window, its text fields included; F1 in every
// window. The keys are named in the commands' tooltips and in the guide.
void TTabbedForm::buildKeys()
{
    auto* keys = new ProgramKeys(*this);
    const auto click = [](QAbstractButton* button) { return [button] { button->click(); }; };
    const auto trigger = [](QAction* action) {
        return [action] {
            if (action->isEnabled())
                action->trigger();
        };
    };
    keys->addWindowKey(QKeySequence(Qt::CTRL | Qt::Key_L),
                       click(findChild<QToolButton*>(QStringLiteral("ListCheckButton"))));
    keys->addWindowKey(QKeySequence(Qt::CTRL | Qt::Key_K), click(WatchListButton));
    keys->addWindowKey(QKeySequence(Qt::CTRL | Qt::Key_D), click(DossierButton));
    keys->addWindowKey(m_reportActions->pdfAction()->shortcut(), trigger(m_reportActions->pdfAction()));
    keys->addWindowKey(m_reportActions->printAction()->shortcut(), trigger(m_reportActions->printAction()));

    // Tab as the eye reads: the header's commands, the outer tabs, the number field, then the lookup's
    // tabs below it (the page makes its tabs before the field), and round to the header.
    setTabOrder(TabControl1->tabBar(), TabItem2->Edit1);
}

// One window per number, made on the first request and kept with the main window: asking again brings
// it to the front.
void TTabbedForm::openDossier(const QString& number)
{
    DossierWindow* window = dossierWindow(number);
    if (window == nullptr)
        window = new DossierWindow(m_settings, number, this, registers(), barredCopy());
    window->bringUp();
}

BarredCopy* TTabbedForm::barredCopy()
{
    if (m_barredCopy == nullptr)
        m_barredCopy = new BarredCopy(registers(), {}, this);
    return m_barredCopy;
}

DossierWindow* TTabbedForm::dossierWindow(const QString& number) const
{
    for (DossierWindow* window : findChildren<DossierWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (window->number() == number)
            return window;
    }
    return nullptr;
}

std::optional<Dossier> TTabbedForm::loadedDossier(const QString& number) const
{
    const DossierWindow* window = dossierWindow(number);
    if (window == nullptr || !window->isLoaded())
        return std::nullopt;
    return window->dossier();
}

// The list check's window is made on the first click and lives as long as the main window. A
// double-click on one of its rows looks that number up here; its rows' "Справка (PDF)" and "Печать" look
// the number up the same way and then make the report, once the pages have loaded.
void TTabbedForm::openListCheck()
{
    auto* window = findChild<ListCheckWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (window == nullptr) {
        window = new ListCheckWindow(m_settings, this, registers(), barredCopy());
        connect(window, &ListCheckWindow::numberOpened, this, &TTabbedForm::showLookup);
        connect(window, &ListCheckWindow::watchRequested, this, &TTabbedForm::watchNumbers);
        connect(window, &ListCheckWindow::dossierRequested, this,
                [this](const QString& number) { ErrorDisplay::runGuarded(this, [&] { openDossier(number); }); });
        connect(window, &ListCheckWindow::reportRequested, this, [this](const QString& number, ReportKind kind) {
            showLookup(number);
            m_reportActions->reportWhenPagesEnded(kind == ReportKind::SavePdf ? ReportActions::Kind::SavePdf
                                                                              : ReportActions::Kind::Print);
        });
    }
    window->show();
    window->raise();
    window->activateWindow();
}
