#include "app/TabbedTemplate.h"

#include "platform/binding/BindSourceDB.h"
#include "platform/binding/LinkFillControlToField.h"
#include "platform/binding/RestResponseDataSetAdapter.h"
#include "platform/listview/ListView.h"
#include "platform/table/MemTable.h"
#include "platform/widgets/Edit.h"
#include "search/ResultListLayout.h"
#include "search/StatusColoring.h"

#include <QTabWidget>

void TTabbedForm::buildResultList()
{
    FDMemTable1->setColumns(ResultListLayout::tableColumns());
    ListView1->setItemLayout(ResultListLayout::itemLayout());

    LinkFillControlToField1 = std::make_unique<LinkFillControlToField>();
    LinkFillControlToField1->setDataSource(BindSourceDB1.get());
    LinkFillControlToField1->setControl(ListView1);
    LinkFillControlToField1->setAutoFill(true);
    LinkFillControlToField1->setFillDisplayFieldName(ResultListLayout::displayFieldName());
    LinkFillControlToField1->setFillExpressions(ResultListLayout::fillExpressions());
    LinkFillControlToField1->attachTo(RESTResponseDataSetAdapter.get());
}

void TTabbedForm::colorStatuses()
{
    ::colorStatuses(*ListView1);
}

void TTabbedForm::ListView1ItemClick(QObject* Sender, int AItem)
{
    Edit1->setText(ListView1->objectText(AItem, QStringLiteral("Text1")));
    TabControl1->setCurrentIndex(0);
    EditButton1Click(Sender);
}
