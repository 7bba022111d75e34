#include "app/TabbedTemplate.h"

#include "app/ApplicationIcon.h"
#include "dossier/DossierWindow.h"
#include "listcheck/ListCheckWindow.h"
#include "platform/widgets/ErrorDisplay.h"
#include "platform/widgets/FullSizeTabWidget.h"
#include "platform/widgets/Pictures.h"
#include "platform/widgets/ScreenFit.h"
#include "registers/RegisterService.h"
#include "search/NameSearchPage.h"
#include "taxpayer/NumberLookupPage.h"
#include "watchstore/WatchList.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// The room beside a header command's text: the style's own margins would push five commands over the
// title of the narrowest window.
constexpr int CommandMargin = 8;
} // namespace

TTabbedForm::TTabbedForm(const Settings& settings, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
{
    buildFrame();
    buildPages();
    buildHeaderCommands();
    buildKeys();
    FormCreate(this);
    // The form's own size and place, inside what the screen's panels leave.
    ScreenFit::fit(*this, QSize(745, 682), QPoint(100, 0));
}

TTabbedForm::~TTabbedForm()
{
    // A window destroyed without being closed still lets go of the last search's answer first.
    if (!m_closed) {
        TCloseAction action = TCloseAction::caFree;
        FormClose(this, action);
    }
}

const std::shared_ptr<RegisterService>& TTabbedForm::registers() const
{
    if (!m_registers)
        m_registers = std::make_shared<RegisterService>(m_settings);
    return m_registers;
}

void TTabbedForm::buildFrame()
{
    setObjectName(QStringLiteral("TabbedForm"));
    setWindowTitle(QStringLiteral("Вектрис Беларусь"));
    setWindowIcon(ApplicationIcon::icon());
    resize(745, 682);

    auto* windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->setSpacing(0);

    HeaderToolBar = new QFrame(this);
    HeaderToolBar->setObjectName(QStringLiteral("HeaderToolBar"));
    HeaderToolBar->setFixedHeight(44);
    HeaderToolBar->setAutoFillBackground(true);
    HeaderToolBar->setBackgroundRole(QPalette::Button);
    auto* headerLayout = new QHBoxLayout(HeaderToolBar);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);

    Image1 = new QLabel(HeaderToolBar);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(50, 44);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(Pictures::fitted(QStringLiteral(":/images/logo.svg"), QSize(50, 44), devicePixelRatioF()));
    headerLayout->addWidget(Image1);

    ToolBarLabel = new QLabel(QStringLiteral("Вектрис"), HeaderToolBar);
    ToolBarLabel->setObjectName(QStringLiteral("ToolBarLabel"));
    ToolBarLabel->setAlignment(Qt::AlignCenter);
    QFont toolBarFont = ToolBarLabel->font();
    toolBarFont.setPointSizeF(toolBarFont.pointSizeF() * 1.3);
    toolBarFont.setBold(true);
    ToolBarLabel->setFont(toolBarFont);
    headerLayout->addWidget(ToolBarLabel, 1);

    // Commands beyond the window's own sit over the right end of the title's free room, outside the
    // header's layout, so the picture and the title stay where they are.
    m_headerActions = new QWidget(HeaderToolBar);
    m_headerActionsLayout = new QHBoxLayout(m_headerActions);
    m_headerActionsLayout->setContentsMargins(0, 0, 0, 0);
    m_headerActionsLayout->setSpacing(0);
    HeaderToolBar->installEventFilter(this);
    m_headerActions->installEventFilter(this);

    windowLayout->addWidget(HeaderToolBar);

    TabControl1 = new FullSizeTabWidget(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { height: 49px; }"));
    windowLayout->addWidget(TabControl1, 1);
}

void TTabbedForm::buildPages()
{
    TabItem2 = new NumberLookupPage(m_settings, m_requestSets);
    TabItem3 = new NameSearchPage(m_settings, m_requestSets);
    TabControl1->addTab(TabItem2, QStringLiteral("Поиск по УНП"));
    TabControl1->addTab(TabItem3, QStringLiteral("Поиск по наименованию"));
    TabControl1->setCurrentIndex(0);
    // A pick in the result list is looked up as a typed number is.
    connect(TabItem3, &NameSearchPage::picked, this, [this](const QString& number) {
        TabControl1->setCurrentIndex(0);
        TabItem2->lookUp(number);
    });
}

void TTabbedForm::showLookup(const QString& number)
{
    TabControl1->setCurrentIndex(0);
    activateWindow();
    raise();
    TabItem2->lookUp(number);
}

bool TTabbedForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == HeaderToolBar && event->type() == QEvent::Paint)
        openWatchStoreAfterFirstPaint();
    const bool headerResized = watched == HeaderToolBar && event->type() == QEvent::Resize;
    const bool actionsChanged = watched == m_headerActions && event->type() == QEvent::LayoutRequest;
    if (headerResized || actionsChanged)
        placeHeaderActions();
    return QWidget::eventFilter(watched, event);
}

void TTabbedForm::placeHeaderActions()
{
    // The guide's command keeps its key alone where its whole name would reach over the title, and steps
    // aside where even that would (F1 still opens the guide).
    if (GuideButton != nullptr) {
        const QFontMetrics metrics = GuideButton->fontMetrics();
        const int titleRight = ToolBarLabel->geometry().center().x()
                               + ToolBarLabel->fontMetrics().horizontalAdvance(ToolBarLabel->text()) / 2;
        const int others = m_headerActions->sizeHint().width() - (GuideButton->isHidden() ? 0 : GuideButton->width());
        const int room = HeaderToolBar->width() - others - titleRight;
        const bool whole = room > metrics.horizontalAdvance(QStringLiteral("Руководство")) + CommandMargin;
        const bool key = room > metrics.horizontalAdvance(QStringLiteral("(F1)")) + CommandMargin;
        const QString text = whole ? QStringLiteral("Руководство\n(F1)") : QStringLiteral("?\n(F1)");
        if (GuideButton->text() != text)
            GuideButton->setText(text);
        if (GuideButton->isVisibleTo(this) != (whole || key))
            GuideButton->setVisible(whole || key);
    }
    // Each command as wide as its longest line and a little room: the style's own margins would push
    // four commands over the title of the narrowest window.
    for (auto* button : m_headerActions->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        int width = 0;
        for (const QString& line : button->text().split(QLatin1Char('\n')))
            width = std::max(width, button->fontMetrics().horizontalAdvance(line));
        if (button->width() != width + CommandMargin)
            button->setFixedWidth(width + CommandMargin);
    }
    const int width = m_headerActions->sizeHint().width();
    m_headerActions->setGeometry(HeaderToolBar->width() - width, 0, width, HeaderToolBar->height());
    m_headerActions->raise();
}

void TTabbedForm::closeEvent(QCloseEvent* event)
{
    TCloseAction action = TCloseAction::caFree;
    ErrorDisplay::runGuarded(this, [&] { FormClose(this, action); });
    m_closed = true;
    // The program ends with its main window: a list check still running stops at once, its window goes.
    for (ListCheckWindow* listCheck : findChildren<ListCheckWindow*>(QString(), Qt::FindDirectChildrenOnly))
        listCheck->stopAndClose();
    if (m_watchList != nullptr)
        m_watchList->cancel();
    // Dossiers end what they still wait for as they close.
    for (DossierWindow* dossier : findChildren<DossierWindow*>(QString(), Qt::FindDirectChildrenOnly))
        dossier->close();
    event->accept();
}
