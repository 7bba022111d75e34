/*
 * Lays out the window's name-search tab and carries a search from the typed name to the colored
 * result list. EditButton2Click resets the request sets, sends the request and then takes the
 * answer from Memo1, not from the response. RESTRequestAfterExecute is what puts the answer there,
 * so it has to have run by the time Execute returns.
 */
#include "app/TabbedTemplate.h"

#include "platform/binding/RestResponseDataSetAdapter.h"
#include "platform/listview/ListView.h"
#include "platform/rest/HttpBasicAuthenticator.h"
#include "platform/rest/RestClient.h"
#include "platform/rest/RestRequest.h"
#include "platform/rest/RestResponse.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/Memo.h"
#include "search/NameSearchAnswer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>
#include <stdexcept>

namespace
{
// One text serves two failures: an answer without JSON, and a memo text that does not parse back.
const char* const searchErrorMessage = "Сервер Минюста выдал ошибку при обработке запроса. Поиск осуществляется "
                                       "только по коммерческим юрлицам, либо сервер недоступен.";
}

void TTabbedForm::buildNameSearch()
{
    auto* tabLayout = new QVBoxLayout(TabItem3);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->setSpacing(0);

    Panel2 = new QFrame(TabItem3);
    Panel2->setFixedHeight(57);
    auto* barLayout = new QHBoxLayout(Panel2);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    Label2 = new QLabel(QStringLiteral("Наименование юрлица"), Panel2);
    Label2->setContentsMargins(8, 0, 8, 0);
    barLayout->addWidget(Label2, 1);
    Edit2 = new Edit(Panel2);
    Edit2->setFixedSize(229, 57);
    Edit2->setPlaceholderText(QStringLiteral("Ромашка"));
    Edit2->setMaxLength(std::numeric_limits<int>::max()); // no limit on the name
    QFont nameFont = Edit2->font();
    nameFont.setPixelSize(16);
    nameFont.setBold(true);
    Edit2->setFont(nameFont);
    EditButton2 = Edit2->addEditButton(48, 53);
    EditButton2->setText(QStringLiteral(">>"));
    Label2->setBuddy(Edit2);
    barLayout->addWidget(Edit2);
    tabLayout->addWidget(Panel2);

    Label3 = new QLabel(TabItem3);
    Label3->setFixedHeight(8);
    tabLayout->addWidget(Label3);

    // Memo1 is added to no layout; its part is to hold the answer's text between the request and
    // the hand-over.
    Memo1 = new Memo(TabItem3);

    ListView1 = new ListView(TabItem3);
    tabLayout->addWidget(ListView1, 1);
    buildResultList();
}

void TTabbedForm::EditButton2Click(QObject* /*Sender*/)
{
    ResetRESTComponentsToDefaults();
    RESTClient->setBaseURL(m_nameSearchPrefix);
    RESTClient->setAuthenticator(HTTPBasic_Tarquen.get());
    RESTRequest->setResource(Edit2->text());
    HTTPBasic_Tarquen->setUsername(QString());
    HTTPBasic_Tarquen->setPassword(QString());
    RESTRequest->Execute();

    // On false the adapter has been given nothing, and the throw also skips the coloring.
    if (!NameSearchAnswer::handOver(*Memo1, *RESTResponseDataSetAdapter))
        throw std::runtime_error(searchErrorMessage);
    colorStatuses();
}

void TTabbedForm::RESTRequestAfterExecute(QObject* /*Sender*/)
{
    // A failed check leaves the memo's earlier text in place, so without the throw the click
    // handler would go on to hand over an older answer.
    if (!NameSearchAnswer::keepFormatted(*RESTResponse, *Memo1)) {
        Label3->setVisible(true);
        throw std::runtime_error(searchErrorMessage);
    }
    Label3->setVisible(false);
}
