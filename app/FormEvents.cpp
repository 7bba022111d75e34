#include "app/TabbedTemplate.h"

#include "platform/binding/RestResponseDataSetAdapter.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/WebBrowser.h"

#include <QAbstractButton>
#include <QLabel>

namespace
{
const QString magnifier = QStringLiteral("\U0001F50E");
}

void TTabbedForm::FormCreate(QObject* /*Sender*/)
{
    m_extractPagePrefix = m_settings.stateRegisterBase + QStringLiteral("/egrn/QR.jsp?N=");
    WebBrowser1->Navigate();
    m_nameSearchPrefix = m_settings.stateRegisterBase + QStringLiteral("/api/v2/egr/getShortInfoByRegName/");
    EditButton1->setText(magnifier);
    EditButton2->setText(magnifier);
    Label1->setText(QStringLiteral("УНП (9 цифр)"));
    WebBrowser1->Navigate();
    ResetRESTComponentsToDefaults();
}

void TTabbedForm::FormClose(QObject* /*Sender*/, TCloseAction& /*Action*/)
{
    RESTResponseDataSetAdapter->setResponseJSON(nullptr);
    RESTResponseDataSetAdapter1->setResponseJSON(nullptr);
    RESTResponseDataSetAdapter->setResponse(nullptr);
    RESTResponseDataSetAdapter1->setResponse(nullptr);
}
