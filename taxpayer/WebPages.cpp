#include "app/TabbedTemplate.h"

#include "platform/widgets/Edit.h"
#include "platform/widgets/WebBrowser.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
QVBoxLayout* fillingLayout(QWidget* tab)
{
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}
} // namespace

void TTabbedForm::buildWebPages()
{
    WebBrowser1 = new WebBrowser(m_settings.startPageBase + QStringLiteral("/mj/disclaimer.html"), TI1);
    fillingLayout(TI1)->addWidget(WebBrowser1);
    WebBrowser3 = new WebBrowser(QString(), TI4);
    fillingLayout(TI4)->addWidget(WebBrowser3);
}

void TTabbedForm::updateWebPages()
{
    // Without a number in the record there is no debtor page to show; the tab stays hidden from then on.
    if (VUNP->text() == QLatin1String("-") || VUNP->text() == QLatin1String("VUNP"))
        TabControl2->setTabVisible(TabControl2->indexOf(TI4), false);
    WebBrowser1->setURL(m_extractPagePrefix + Edit1->text());
    WebBrowser3->setURL(m_settings.taxPortalBase + QStringLiteral("/debtor/#!ul;unp=") + Edit1->text());
}
