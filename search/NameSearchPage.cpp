/*
 * Runs the name search as a page of its own: it builds the request set and the controls, sends the
 * typed name and fills the result list. A click or Enter leads to EditButton2Click, which resets
 * the shared request sets and executes the request; during Execute, RESTRequestAfterExecute stores
 * the answer in Memo1. The click handler then parses Memo1 into the adapter, whose rebuild refills
 * the list, and colors the statuses last. setUp has to run before the first search, since it sets
 * the address prefix.
 */
#include "search/NameSearchPage.h"

#include "platform/binding/BindSourceDB.h"
#include "platform/binding/LinkFillControlToField.h"
#include "platform/binding/RestResponseDataSetAdapter.h"
#include "platform/listview/ListView.h"
#include "platform/rest/HttpBasicAuthenticator.h"
#include "platform/rest/RestClient.h"
#include "platform/rest/RestRequest.h"
#include "platform/rest/RestResponse.h"
#include "platform/table/MemTable.h"
#include "platform/widgets/BusyCursor.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ErrorDisplay.h"
#include "platform/widgets/Memo.h"
#include "registers/ServiceAddresses.h"
#include "requests/RequestSets.h"
#include "search/NameSearchAnswer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>
#include <stdexcept>

namespace
{
const char* const searchErrorMessage = "Сервер Минюста выдал ошибку при обработке запроса. Поиск осуществляется "
                                       "только по коммерческим юрлицам, либо сервер недоступен.";
// The character lies beyond the 16-bit range, so this QString has a size of 2, not 1.
const QString magnifier = QStringLiteral("\U0001F50E");
} // namespace

NameSearchPage::NameSearchPage(const Settings& settings, RequestSets& requestSets, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_requestSets(requestSets)
{
    setObjectName(QStringLiteral("TabItem3"));
    // The order matters: buildNameSearch ends in buildResultList, which uses the table, adapter
    // and bind source made here, and bindEvents needs both the controls and the request.
    buildRequestSet();
    buildNameSearch();
    bindEvents();
}

// Defaulted here and not in the header, where the types held by the unique_ptrs are only forward
// declared and could not be deleted.
NameSearchPage::~NameSearchPage() = default;

// The name search's request set with the links the layout makes; no reset changes these.
void NameSearchPage::buildRequestSet()
{
    RESTClient = std::make_unique<RestClient>(m_settings.requestTimeouts);
    RESTResponse = std::make_unique<RestResponse>();
    RESTRequest = std::make_unique<RestRequest>(RESTClient.get(), RESTResponse.get(), /*autoCreateParams=*/true);
    HTTPBasic_Tarquen = std::make_unique<HttpBasicAuthenticator>();
    RESTClient->setAuthenticator(HTTPBasic_Tarquen.get());
    FDMemTable1 = std::make_unique<MemTable>();
    RESTResponseDataSetAdapter = std::make_unique<RestResponseDataSetAdapter>();
    RESTResponseDataSetAdapter->setDataset(FDMemTable1.get());
    // With nesting on, fields such as nsi00219.vnsostk can reach the table's columns of that name.
    RESTResponseDataSetAdapter->setNestedElements(true);
    RESTResponseDataSetAdapter->setNestedElementsDepth(2);
    BindSourceDB1 = std::make_unique<BindSourceDB>(FDMemTable1.get());
    // The lambda holds this page, and RequestSets has no way to remove a reset, so the resets must
    // not be run once the page is gone.
    m_requestSets.add([this] { resetRequestSet(); });
}

void NameSearchPage::resetRequestSet()
{
    // Touches this page's set alone; a search calls it through RequestSets, together with the
    // resets the other pages have added.
    RESTClient->ResetToDefaults();
    RESTRequest->ResetToDefaults();
    RESTResponse->ResetToDefaults();
    RESTResponseDataSetAdapter->ResetToDefaults();
}

void NameSearchPage::bindEvents()
{
    // The handlers report failure by throwing, and an exception must not escape from a slot into
    // Qt's event loop, so each user action goes through runGuarded.
    connect(EditButton2, &QAbstractButton::clicked, this,
            [this] { ErrorDisplay::runGuarded(this, [this] { EditButton2Click(EditButton2); }); });
    // Enter starts what the field's button starts, when the button is enabled; the button takes no focus.
    connect(Edit2, &QLineEdit::returnPressed, this, [this] {
        if (EditButton2->isEnabled())
            ErrorDisplay::runGuarded(this, [this] { EditButton2Click(EditButton2); });
    });
    connect(ListView1, &ListView::itemClicked, this, [this](int item) {
        ErrorDisplay::runGuarded(this, [this, item] { ListView1ItemClick(ListView1, item); });
    });
    // The request's event runs inside Execute, within the handler that called it.
    RESTRequest->OnAfterExecute = [this] { RESTRequestAfterExecute(nullptr); };
    RESTRequest->OnWait = BusyCursor::show;
}

void NameSearchPage::setUp()
{
    // Worked out once from the page's own copy of the settings, so later changes to the caller's
    // settings do not reach it.
    m_nameSearchPrefix = ServiceAddresses(m_settings).nameSearchPrefix();
    EditButton2->setText(magnifier);
}

void NameSearchPage::detachAdapter()
{
    // Clears the JSON holder that handOver set, as well as the response link.
    RESTResponseDataSetAdapter->setResponseJSON(nullptr);
    RESTResponseDataSetAdapter->setResponse(nullptr);
}

void NameSearchPage::buildNameSearch()
{
    auto* tabLayout = new QVBoxLayout(this);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->setSpacing(0);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(57);
    auto* barLayout = new QHBoxLayout(Panel2);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    Label2 = new QLabel(QStringLiteral("Наименование юрлица"), Panel2);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setContentsMargins(8, 0, 8, 0);
    // The stretch of 1 gives the label whatever width the fixed 229 of the edit leaves over.
    barLayout->addWidget(Label2, 1);
    Edit2 = new Edit(Panel2);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setFixedSize(229, 57);
    Edit2->setPlaceholderText(QStringLiteral("Ромашка"));
    Edit2->setMaxLength(std::numeric_limits<int>::max()); // no limit on the name
    QFont nameFont = Edit2->font();
    nameFont.setPixelSize(16);
    nameFont.setBold(true);
    Edit2->setFont(nameFont);
    EditButton2 = Edit2->addEditButton(48, 53);
    EditButton2->setObjectName(QStringLiteral("EditButton2"));
    // This caption stands until setUp replaces it with the magnifier.
    EditButton2->setText(QStringLiteral(">>"));
    Label2->setBuddy(Edit2);
    barLayout->addWidget(Edit2);
    tabLayout->addWidget(Panel2);

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFixedHeight(8);
    tabLayout->addWidget(Label3);

    // Memo1 gets no place in the layout; it serves as the store between RESTRequestAfterExecute
    // and the hand-over.
    Memo1 = new Memo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));

    ListView1 = new ListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    tabLayout->addWidget(ListView1, 1);
    // Has to follow the creation of ListView1, which it gives an item layout and links to the
    // table.
    buildResultList();
}

void NameSearchPage::EditButton2Click(QObject* /*Sender*/)
{
    // Comes first, because a reset after the lines below could undo the address, resource and
    // credentials they set.
    m_requestSets.ResetRESTComponentsToDefaults();
    RESTClient->setBaseURL(m_nameSearchPrefix);
    RESTClient->setAuthenticator(HTTPBasic_Tarquen.get());
    // The name is passed on as typed, neither trimmed nor checked for being empty.
    RESTRequest->setResource(Edit2->text());
    HTTPBasic_Tarquen->setUsername(QString());
    HTTPBasic_Tarquen->setPassword(QString());
    RESTRequest->Execute();

    // Memo1 was filled while Execute ran. If its text is not exactly one JSON value, the adapter
    // is given nothing and the search ends with the error.
    if (!NameSearchAnswer::handOver(*Memo1, *RESTResponseDataSetAdapter))
        throw std::runtime_error(searchErrorMessage);
    // Has to wait for the hand-over, whose rebuild refills the list; coloring done earlier would
    // work on the previous hits.
    colorStatuses();
}

void NameSearchPage::RESTRequestAfterExecute(QObject* /*Sender*/)
{
    // On failure Memo1 still holds its earlier text, so the throw is needed to keep that text from
    // being handed over as this search's answer.
    if (!NameSearchAnswer::keepFormatted(*RESTResponse, *Memo1)) {
        Label3->setVisible(true);
        throw std::runtime_error(searchErrorMessage);
    }
    Label3->setVisible(false);
}
