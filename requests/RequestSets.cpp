/*
 * Builds the window's two REST request sets and puts both back to their defaults. Within a set the
 * client, response, request and authenticator are handed to each other as raw pointers while the
 * window's unique_ptrs own them, so buildRequestSets has to run before the first reset. The first
 * set's adapter gets no response here, because NameSearchAnswer::handOver gives it parsed JSON
 * directly; the second set's adapter is linked to its response.
 */
#include "app/TabbedTemplate.h"

#include "platform/binding/BindSourceDB.h"
#include "platform/binding/RestResponseDataSetAdapter.h"
#include "platform/rest/HttpBasicAuthenticator.h"
#include "platform/rest/RestClient.h"
#include "platform/rest/RestRequest.h"
#include "platform/rest/RestResponse.h"
#include "platform/table/MemTable.h"

// The two request sets with the links the layout makes; no reset changes these.
void TTabbedForm::buildRequestSets()
{
    RESTClient = std::make_unique<RestClient>(m_settings.requestTimeouts);
    RESTResponse = std::make_unique<RestResponse>();
    RESTRequest = std::make_unique<RestRequest>(RESTClient.get(), RESTResponse.get(), /*autoCreateParams=*/true);
    HTTPBasic_Tarquen = std::make_unique<HttpBasicAuthenticator>();
    RESTClient->setAuthenticator(HTTPBasic_Tarquen.get());
    FDMemTable1 = std::make_unique<MemTable>();
    RESTResponseDataSetAdapter = std::make_unique<RestResponseDataSetAdapter>();
    RESTResponseDataSetAdapter->setDataset(FDMemTable1.get());
    // The result list needs fields of a nested object as columns of their own, named parent.child,
    // such as nsi00219.vnsostk.
    RESTResponseDataSetAdapter->setNestedElements(true);
    RESTResponseDataSetAdapter->setNestedElementsDepth(2);
    BindSourceDB1 = std::make_unique<BindSourceDB>(FDMemTable1.get());

    RESTClient1 = std::make_unique<RestClient>(m_settings.requestTimeouts);
    RESTResponse1 = std::make_unique<RestResponse>();
    RESTRequest1 = std::make_unique<RestRequest>(RESTClient1.get(), RESTResponse1.get(), /*autoCreateParams=*/false);
    HTTPBasicAuthenticator1 = std::make_unique<HttpBasicAuthenticator>();
    RESTClient1->setAuthenticator(HTTPBasicAuthenticator1.get());
    FDMemTable2 = std::make_unique<MemTable>();
    RESTResponseDataSetAdapter1 = std::make_unique<RestResponseDataSetAdapter>();
    RESTResponseDataSetAdapter1->setDataset(FDMemTable2.get());
    RESTResponseDataSetAdapter1->setResponse(RESTResponse1.get());
    RESTResponseDataSetAdapter1->setAutoUpdate(false);
    BindSourceDB2 = std::make_unique<BindSourceDB>(nullptr);
}

void TTabbedForm::ResetRESTComponentsToDefaults()
{
    RESTClient->ResetToDefaults();
    RESTRequest->ResetToDefaults();
    RESTResponse->ResetToDefaults();
    RESTResponseDataSetAdapter->ResetToDefaults();

    RESTClient1->ResetToDefaults();
    RESTRequest1->ResetToDefaults();
    RESTResponse1->ResetToDefaults();
    RESTResponseDataSetAdapter1->ResetToDefaults();

    // This cuts the link made in buildRequestSets, so after a reset the adapter has no response
    // until one is set again.
    RESTResponseDataSetAdapter1->setResponse(nullptr);
}
