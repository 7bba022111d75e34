#include "app/TabbedTemplate.h"

#include "app/BusyCursor.h"
#include "app/ErrorDisplay.h"
#include "app/Pictures.h"
#include "listcheck/ListCheckEntry.h"
#include "platform/binding/BindSourceDB.h"
#include "platform/binding/LinkFillControlToField.h"
#include "platform/binding/RestResponseDataSetAdapter.h"
#include "platform/listview/ListView.h"
#include "platform/rest/HttpBasicAuthenticator.h"
#include "platform/rest/RestClient.h"
#include "platform/rest/RestRequest.h"
#include "platform/rest/RestResponse.h"
#include "platform/table/MemTable.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/FullSizeTabWidget.h"
#include "platform/widgets/WebBrowser.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TTabbedForm::TTabbedForm(const Settings& settings, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
{
    buildFrame();
    buildRequestSets();
    buildNumberBar();
    buildTaxpayerRecord();
    buildWebPages();
    buildNameSearch();
    bindEvents();
    buildReport();
    FormCreate(this);
}

TTabbedForm::~TTabbedForm()
{
    // A window destroyed without being closed still lets go of the last search's answer first.
    if (!m_closed) {
        TCloseAction action = TCloseAction::caFree;
        FormClose(this, action);
    }
}

void TTabbedForm::buildFrame()
{
    setObjectName(QStringLiteral("TabbedForm"));
    setWindowTitle(QStringLiteral("Вектрис Беларусь"));
    setWindowIcon(Pictures::applicationIcon());
    resize(745, 682);
    move(100, 0);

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
    Image1->setFixedSize(50, 44);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(Pictures::fitted(QStringLiteral(":/images/logo.svg"), QSize(50, 44), devicePixelRatioF()));
    headerLayout->addWidget(Image1);

    ToolBarLabel = new QLabel(QStringLiteral("Вектрис"), HeaderToolBar);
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
    ListCheckEntry::addTo(*this, *m_headerActionsLayout);

    windowLayout->addWidget(HeaderToolBar);

    TabControl1 = new FullSizeTabWidget(this);
    TabControl1->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { height: 49px; }"));
    TabItem2 = new QWidget;
    TabItem3 = new QWidget;
    TabControl1->addTab(TabItem2, QStringLiteral("Поиск по УНП"));
    TabControl1->addTab(TabItem3, QStringLiteral("Поиск по наименованию"));
    TabControl1->setCurrentIndex(0);
    windowLayout->addWidget(TabControl1, 1);

    auto* numberTabLayout = new QVBoxLayout(TabItem2);
    numberTabLayout->setContentsMargins(0, 0, 0, 0);
    numberTabLayout->setSpacing(0);

    TabControl2 = new QTabWidget(TabItem2);
    TabControl2->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { height: 49px; padding: 0 12px; }"));
    TI1 = new QWidget;
    TI3 = new QWidget;
    TI4 = new QWidget;
    TabControl2->addTab(TI1, QStringLiteral("ЕГР-краткая"));
    TabControl2->addTab(TI3, QStringLiteral("Налоговая"));
    TabControl2->addTab(TI4, QStringLiteral("Долги"));
    TabControl2->setCurrentIndex(0);
}

void TTabbedForm::bindEvents()
{
    Edit1->OnKeyDown = [this](quint16& key, QChar& keyChar, Qt::KeyboardModifiers shift) {
        ErrorDisplay::runGuarded(this, [&] { Edit1KeyDown(Edit1, key, keyChar, shift); });
    };
    connect(EditButton1, &QAbstractButton::clicked, this,
            [this] { ErrorDisplay::runGuarded(this, [this] { EditButton1Click(EditButton1); }); });
    connect(EditButton2, &QAbstractButton::clicked, this,
            [this] { ErrorDisplay::runGuarded(this, [this] { EditButton2Click(EditButton2); }); });
    // Enter starts what the field's button starts, when the button is enabled; the buttons take no focus.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] {
        if (EditButton1->isEnabled())
            ErrorDisplay::runGuarded(this, [this] { EditButton1Click(EditButton1); });
    });
    connect(Edit2, &QLineEdit::returnPressed, this, [this] {
        if (EditButton2->isEnabled())
            ErrorDisplay::runGuarded(this, [this] { EditButton2Click(EditButton2); });
    });
    connect(ListView1, &ListView::itemClicked, this, [this](int item) {
        ErrorDisplay::runGuarded(this, [this, item] { ListView1ItemClick(ListView1, item); });
    });
    // The request events run inside Execute, within the handler that called it. The requests are not
    // widgets, so the events pass no sender; no handler reads it.
    RESTRequest->OnAfterExecute = [this] { RESTRequestAfterExecute(nullptr); };
    RESTRequest1->OnAfterExecute = [this] { RESTRequest1AfterExecute(nullptr); };
    RESTRequest1->OnHTTPProtocolError = [this] { RESTRequest1HTTPProtocolError(nullptr); };
    RESTRequest->OnWait = BusyCursor::show;
    RESTRequest1->OnWait = BusyCursor::show;
}

bool TTabbedForm::eventFilter(QObject* watched, QEvent* event)
{
    const bool headerResized = watched == HeaderToolBar && event->type() == QEvent::Resize;
    const bool actionsChanged = watched == m_headerActions && event->type() == QEvent::LayoutRequest;
    if (headerResized || actionsChanged)
        placeHeaderActions();
    return QWidget::eventFilter(watched, event);
}

void TTabbedForm::placeHeaderActions()
{
    const int width = m_headerActions->sizeHint().width();
    m_headerActions->setGeometry(HeaderToolBar->width() - width, 0, width, HeaderToolBar->height());
    m_headerActions->raise();
}

void TTabbedForm::closeEvent(QCloseEvent* event)
{
    TCloseAction action = TCloseAction::caFree;
    ErrorDisplay::runGuarded(this, [&] { FormClose(this, action); });
    m_closed = true;
    event->accept();
}
