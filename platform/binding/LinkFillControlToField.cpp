/*
 * Copies the rows of an open table into a list control, one item per row. Names of columns and
 * objects are resolved to indexes once per fill, and the row loop then works with indexes alone.
 * An attached adapter starts a refill through its rebuilt signal.
 */
#include "platform/binding/LinkFillControlToField.h"

#include "platform/binding/BindSourceDB.h"
#include "platform/binding/FillTarget.h"
#include "platform/binding/RestResponseDataSetAdapter.h"
#include "platform/table/MemTable.h"

#include <QVector>

LinkFillControlToField::LinkFillControlToField(QObject* parent)
    : QObject(parent)
{
}

void LinkFillControlToField::refill()
{
    if (!m_control)
        return;
    m_control->beginFill();
    // With no source, no table or a closed one, the fill still runs from beginFill() to endFill(),
    // so old items do not stay.
    const MemTable* table = m_source ? m_source->DataSet() : nullptr;
    if (table && table->isOpen()) {
        struct Target
        {
            int column;
            int object;
        };
        QVector<Target> targets;
        for (const FillExpression& expression : m_expressions) {
            const int column = table->columnIndex(expression.sourceMemberName);
            const int object = m_control->objectIndex(expression.controlMemberName);
            // An expression with an unknown column or object is dropped here, before the rows, so
            // the others still work.
            if (column >= 0 && object >= 0)
                targets.append({column, object});
        }
        const int displayColumn = table->columnIndex(m_displayField);
        m_control->reserveItems(table->rowCount());
        // The list shares the table's buffer of texts instead of copying them.
        m_control->shareTexts(table->texts());
        for (int row = 0; row < table->rowCount(); ++row) {
            const int item = m_control->addItem(table->span(row, displayColumn));
            for (const Target& target : std::as_const(targets))
                m_control->setObjectTextAt(item, target.object, table->span(row, target.column));
        }
    }
    m_control->endFill();
}

void LinkFillControlToField::attachTo(RestResponseDataSetAdapter* adapter)
{
    // Each call adds a connection; attaching the same adapter twice would refill twice per
    // rebuild.
    connect(adapter, &RestResponseDataSetAdapter::rebuilt, this, &LinkFillControlToField::tableRebuilt);
}

void LinkFillControlToField::tableRebuilt()
{
    // Checked at each signal, so switching AutoFill on takes effect at the next rebuild and fills
    // nothing by itself.
    if (m_autoFill)
        refill();
}
