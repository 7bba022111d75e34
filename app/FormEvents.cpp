#include "app/TabbedTemplate.h"

#include "search/NameSearchPage.h"
#include "taxpayer/NumberLookupPage.h"

void TTabbedForm::FormCreate(QObject* /*Sender*/)
{
    TabItem2->setUp();
    TabItem3->setUp();
    ResetRESTComponentsToDefaults();
}

void TTabbedForm::FormClose(QObject* /*Sender*/, TCloseAction& /*Action*/)
{
    TabItem3->detachAdapter();
    TabItem2->detachAdapter();
}
