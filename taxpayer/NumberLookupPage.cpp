/*
 * Assembles the lookup page, connects its controls to their handlers and offers the record's
 * context menu. The constructor builds the request set and the tabs first, then the parts that
 * need them, and connects events last, when the field, the button and the request exist. A lookup,
 * whether from the button, Enter or lookUp(), goes through EditButton1Click under
 * ErrorDisplay::runGuarded. Its outcome is left in m_lastRecord, which lookUp() reads. The window
 * calls setUp() once after construction and detachAdapter() when it closes.
 */
#include "taxpayer/NumberLookupPage.h"

#include "platform/binding/BindSourceDB.h"
#include "platform/binding/RestResponseDataSetAdapter.h"
#include "platform/rest/HttpBasicAuthenticator.h"
#include "platform/rest/RestClient.h"
#include "platform/rest/RestRequest.h"
#include "platform/rest/RestResponse.h"
#include "platform/table/MemTable.h"
#include "platform/widgets/BusyCursor.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ErrorDisplay.h"
#include "platform/widgets/ValueLabel.h"
#include "platform/widgets/WebBrowser.h"
#include "requests/RequestSets.h"

#include <QAbstractButton>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
const QString magnifier = QStringLiteral("\U0001F50E");
}

NumberLookupPage::NumberLookupPage(const Settings& settings, RequestSets& requestSets, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_addresses(settings)
    , m_requestSets(requestSets)
{
    // The order matters: buildNumberBar() puts TabControl2 into the layout that buildPage() makes,
    // buildTaxpayerRecord() fills TI3, and the loop below needs the value labels that
    // buildTaxpayerRecord() creates.
    setObjectName(QStringLiteral("TabItem2"));
    buildRequestSet();
    buildPage();
    buildNumberBar();
    buildTaxpayerRecord();
    buildWebPages();
    bindEvents();
    watchForRecordMenu(Taxpanel);
    for (ValueLabel* value : {VUNP, VNAIMK, VNAIMP, VPADRES, DREG, NMNS, VMNS, VKODS, DLIKV, VLIKV})
        watchForRecordMenu(value);
}

// Defined here and not in the header, because the unique_ptr members need the complete request
// types, which the header only declares.
NumberLookupPage::~NumberLookupPage() = default;

// Makes the layout and the tabs but does not join them: buildNumberBar() adds the number bar first
// and TabControl2 under it.
void NumberLookupPage::buildPage()
{
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);

    TabControl2 = new QTabWidget(this);
    TabControl2->setObjectName(QStringLiteral("TabControl2"));
    TabControl2->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { height: 49px; padding: 0 12px; }"));
    // Made without a parent; addTab() hands each of them to TabControl2.
    TI1 = new QWidget;
    TI3 = new QWidget;
    TI4 = new QWidget;
    TI1->setObjectName(QStringLiteral("TI1"));
    TI3->setObjectName(QStringLiteral("TI3"));
    TI4->setObjectName(QStringLiteral("TI4"));
    TabControl2->addTab(TI1, QStringLiteral("ЕГР-краткая"));
    TabControl2->addTab(TI3, QStringLiteral("Налоговая"));
    TabControl2->addTab(TI4, QStringLiteral("Долги"));
    TabControl2->setCurrentIndex(0);
}

// The taxpayer register's request set with the links the layout makes; no reset changes these.
void NumberLookupPage::buildRequestSet()
{
    RESTClient1 = std::make_unique<RestClient>(m_settings.requestTimeouts);
    RESTResponse1 = std::make_unique<RestResponse>();
    // The request gets plain pointers to the client and the response, so both are made before it.
    // The members' declaration order also destroys the request before them.
    RESTRequest1 = std::make_unique<RestRequest>(RESTClient1.get(), RESTResponse1.get(), /*autoCreateParams=*/false);
    HTTPBasicAuthenticator1 = std::make_unique<HttpBasicAuthenticator>();
    RESTClient1->setAuthenticator(HTTPBasicAuthenticator1.get());
    FDMemTable2 = std::make_unique<MemTable>();
    RESTResponseDataSetAdapter1 = std::make_unique<RestResponseDataSetAdapter>();
    RESTResponseDataSetAdapter1->setDataset(FDMemTable2.get());
    RESTResponseDataSetAdapter1->setResponse(RESTResponse1.get());
    // The record's labels are filled from the response text in RESTRequest1AfterExecute, not from
    // FDMemTable2.
    RESTResponseDataSetAdapter1->setAutoUpdate(false);
    BindSourceDB2 = std::make_unique<BindSourceDB>(nullptr);
    m_requestSets.add([this] { resetRequestSet(); });
}

// Leaves the adapter without a response. EditButton1Click sets the address, the authenticator and
// the resource again after it has asked for a reset.
void NumberLookupPage::resetRequestSet()
{
    RESTClient1->ResetToDefaults();
    RESTRequest1->ResetToDefaults();
    RESTResponse1->ResetToDefaults();
    RESTResponseDataSetAdapter1->ResetToDefaults();
    RESTResponseDataSetAdapter1->setResponse(nullptr);
}

void NumberLookupPage::bindEvents()
{
    // The key and its character are passed by reference, so Edit1KeyDown can refuse a character by
    // setting it to null.
    Edit1->OnKeyDown = [this](quint16& key, QChar& keyChar, Qt::KeyboardModifiers shift) {
        ErrorDisplay::runGuarded(this, [&] { Edit1KeyDown(Edit1, key, keyChar, shift); });
    };
    connect(EditButton1, &QAbstractButton::clicked, this,
            [this] { ErrorDisplay::runGuarded(this, [this] { EditButton1Click(EditButton1); }); });
    // Enter starts what the field's button starts, when the button is enabled; the button takes no focus.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] {
        if (EditButton1->isEnabled())
            ErrorDisplay::runGuarded(this, [this] { EditButton1Click(EditButton1); });
    });
    // The request's events run inside Execute, within the handler that called it. The request is not a
    // widget, so the events pass no sender; no handler reads it.
    RESTRequest1->OnAfterExecute = [this] { RESTRequest1AfterExecute(nullptr); };
    RESTRequest1->OnHTTPProtocolError = [this] { RESTRequest1HTTPProtocolError(nullptr); };
    RESTRequest1->OnWait = BusyCursor::show;
}

// Until this runs, extractPagePrefix() is empty and the button still shows the ">>" that
// buildNumberBar() gave it.
void NumberLookupPage::setUp()
{
    m_extractPagePrefix = m_addresses.extractPagePrefix();
    WebBrowser1->Navigate();
    EditButton1->setText(magnifier);
    Label1->setText(QStringLiteral("УНП (9 цифр)"));
    WebBrowser1->Navigate();
}

void NumberLookupPage::detachAdapter()
{
    RESTResponseDataSetAdapter1->setResponseJSON(nullptr);
    RESTResponseDataSetAdapter1->setResponse(nullptr);
}

// Calls the handler directly, so the button's enabled state plays no part. EditButton1Click clears
// m_lastRecord before the request and fills it only after success, so an earlier record cannot
// make a failed lookup return true.
bool NumberLookupPage::lookUp(const QString& number)
{
    Edit1->setText(number);
    ErrorDisplay::runGuarded(this, [this] { EditButton1Click(EditButton1); });
    return m_lastRecord.isValid();
}

// "Налоговая" has no entry: it shows labels, not a web page.
QList<LookupPage> NumberLookupPage::pages() const
{
    return {
        {QStringLiteral("ЕГР-краткая"), QStringLiteral("Страница «ЕГР-краткая»: краткая выписка из ЕГР"), WebBrowser1},
        {QStringLiteral("Долги"), QStringLiteral("Страница «Долги»: сведения о задолженности на портале МНС"),
         WebBrowser3},
    };
}

// Keeps only the pointer, and the menu does not take ownership either, so the action must stay
// alive while the page can show its menu. Actions appear in the order they were added.
void NumberLookupPage::addRecordAction(QAction* action)
{
    m_recordActions.append(action);
}

void NumberLookupPage::watchForRecordMenu(QWidget* widget)
{
    // With this policy the widget emits a signal instead of opening its own menu, which is why
    // showRecordMenu() adds a label's copy commands again.
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget, &QWidget::customContextMenuRequested, this,
            [this, widget](const QPoint& position) { showRecordMenu(widget, position); });
}

void NumberLookupPage::showRecordMenu(QWidget* widget, const QPoint& position)
{
    QMenu menu(widget);
    // A value label's own commands stay in the menu that replaces its own.
    if (auto* label = qobject_cast<ValueLabel*>(widget)) {
        label->addCopyActions(menu);
        if (!m_recordActions.isEmpty())
            menu.addSeparator();
    }
    for (QAction* action : m_recordActions)
        menu.addAction(action);
    // Over Taxpanel itself, with no record actions added, the menu is empty and nothing pops up.
    // The position is in the widget's own coordinates, hence the mapping.
    if (!menu.isEmpty())
        menu.exec(widget->mapToGlobal(position));
}
