/*
 * Joins the name search's table to its list and passes a picked hit on. When the adapter has
 * rebuilt the table, the dates are rewritten first and the link then fills the list items, whose
 * Text1 supplies the number for picked().
 */
#include "search/NameSearchPage.h"

#include "platform/binding/BindSourceDB.h"
#include "platform/binding/LinkFillControlToField.h"
#include "platform/binding/RestResponseDataSetAdapter.h"
#include "platform/listview/ListView.h"
#include "platform/table/MemTable.h"
#include "platform/widgets/Edit.h"
#include "search/ResultDates.h"
#include "search/ResultListLayout.h"
#include "search/StatusColoring.h"

#include <QTabWidget>

void NameSearchPage::buildResultList()
{
    FDMemTable1->setColumns(ResultListLayout::tableColumns());
    ListView1->setItemLayout(ResultListLayout::itemLayout());

    LinkFillControlToField1 = std::make_unique<LinkFillControlToField>();
    LinkFillControlToField1->setDataSource(BindSourceDB1.get());
    LinkFillControlToField1->setControl(ListView1);
    LinkFillControlToField1->setAutoFill(true);
    LinkFillControlToField1->setFillDisplayFieldName(ResultListLayout::displayFieldName());
    LinkFillControlToField1->setFillExpressions(ResultListLayout::fillExpressions());
    // The table's dates become Minsk days before the link fills the list from it.
    connect(RESTResponseDataSetAdapter.get(), &RestResponseDataSetAdapter::rebuilt, this,
            [this] { showMinskDays(*FDMemTable1); });
    // Qt calls slots in the order they were connected, so this has to stay below the connect
    // above; attached earlier, the link would fill the list with the raw stamps.
    LinkFillControlToField1->attachTo(RESTResponseDataSetAdapter.get());
}

// The member hides the free function of the same name, hence the leading :: in the call.
void NameSearchPage::colorStatuses()
{
    ::colorStatuses(*ListView1);
}

void NameSearchPage::ListView1ItemClick(QObject* /*Sender*/, int AItem)
{
    // The window shows the number lookup and looks the hit's number up.
    emit picked(ListView1->objectText(AItem, QStringLiteral("Text1")));
}
