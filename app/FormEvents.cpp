#include "app/TabbedTemplate.h"

#include "platform/widgets/Edit.h"
#include "search/NameSearchPage.h"
#include "taxpayer/NumberLookupPage.h"

void TTabbedForm::FormCreate(QObject* /*Sender*/)
{
    TabItem2->setUp();
    TabItem3->setUp();
    ResetRESTComponentsToDefaults();
    // The number is what a new window asks for first: typing goes to its field at once.
    TabItem2->Edit1->setFocus();
}

void TTabbedForm::FormClose(QObject* /*Sender*/, TCloseAction& /*Action*/)
{
    TabItem3->detachAdapter();
    TabItem2->detachAdapter();
}
