#include "taxpayer/NumberLookupPage.h"

#include "platform/widgets/Edit.h"
#include "platform/widgets/ValueLabel.h"
#include "platform/widgets/WebBrowser.h"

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

void NumberLookupPage::buildWebPages()
{
    WebBrowser1 = new WebBrowser(m_addresses.startPage(), TI1);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    fillingLayout(TI1)->addWidget(WebBrowser1);
    WebBrowser3 = new WebBrowser(QString(), TI4);
    WebBrowser3->setObjectName(QStringLiteral("WebBrowser3"));
    fillingLayout(TI4)->addWidget(WebBrowser3);
}

void NumberLookupPage::updateWebPages()
{
    // Without a number in the record there is no debtor page to show; the tab stays hidden from then on.
    if (VUNP->value() == QLatin1String("-") || VUNP->value() == QLatin1String("VUNP"))
        hideDebtorTab();
    WebBrowser1->setURL(m_extractPagePrefix + Edit1->text());
    WebBrowser3->setURL(m_addresses.debtorPage(Edit1->text()));
}

// A new lookup has begun: the pages of the number before go at once, and the views say that new ones are
// coming.
void NumberLookupPage::awaitWebPages()
{
    WebBrowser1->dropPageForNewAddress();
    WebBrowser3->dropPageForNewAddress();
}

void NumberLookupPage::dropWebPages()
{
    WebBrowser1->dropPage();
    WebBrowser3->dropPage();
}

void NumberLookupPage::hideDebtorTab()
{
    // A tab bar moves the selection off a tab that it hides. The page update leaves the selection where
    // it is, so while "Долги" is selected only its page goes; the tab follows once another one is chosen.
    if (TabControl2->currentWidget() != TI4) {
        TabControl2->setTabVisible(TabControl2->indexOf(TI4), false);
        return;
    }
    if (!WebBrowser3->isVisibleTo(TI4)) // already waiting for another tab
        return;
    WebBrowser3->hide();
    connect(
        TabControl2, &QTabWidget::currentChanged, this,
        [this] { TabControl2->setTabVisible(TabControl2->indexOf(TI4), false); }, Qt::SingleShotConnection);
}
