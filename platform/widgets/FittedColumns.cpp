#include "platform/widgets/FittedColumns.h"

#include <QEvent>
#include <QTableView>

FittedColumns::FittedColumns(QTableView& table)
    : QObject(&table)
    , m_table(table)
{
}

void FittedColumns::watch()
{
    m_table.viewport()->installEventFilter(this);
    fit();
}

bool FittedColumns::eventFilter(QObject* watched, QEvent* event)
{
    // While the table is being destroyed its viewport may still be resized, when the table is no table
    // any more: only a table that still is one is fitted.
    if (event->type() == QEvent::Resize && watched->parent() == &m_table
        && qobject_cast<QTableView*>(watched->parent()) != nullptr)
        fit();
    return QObject::eventFilter(watched, event);
}
