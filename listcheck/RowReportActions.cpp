/*
 * Puts four commands into a table's context menu and turns each into a signal that carries
 * registration numbers, leaving the work to whoever is connected. The view shows a sorted or
 * filtered proxy while the verdicts sit in the checker's rows, so each command maps the view's
 * index to the source before it reads a row. `updateEnabled` follows the current row and the
 * proxy's changes, and each command tests its rows again when it is triggered.
 */
#include "listcheck/RowReportActions.h"

#include "listcheck/ListChecker.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <algorithm>

// The table needs its model before this runs: the connection below is to the selection model of
// that moment, and a later `setModel` would bring a new one. The table is the parent of this
// object and of the actions, so they are deleted with it.
RowReportActions::RowReportActions(QTableView& table, QSortFilterProxyModel& proxy, const ListChecker& checker)
    : QObject(&table)
    , m_table(table)
    , m_proxy(proxy)
    , m_checker(checker)
{
    m_pdf = new QAction(QStringLiteral("Справка (PDF)"), &table);
    m_print = new QAction(QStringLiteral("Печать"), &table);
    connect(m_pdf, &QAction::triggered, this, [this] { request(ReportKind::SavePdf); });
    connect(m_print, &QAction::triggered, this, [this] { request(ReportKind::Print); });
    m_dossier = new QAction(QStringLiteral("Досье"), &table);
    connect(m_dossier, &QAction::triggered, this, &RowReportActions::requestDossier);
    m_watch = new QAction(QStringLiteral("Добавить в мои контрагенты"), &table);
    connect(m_watch, &QAction::triggered, this, &RowReportActions::requestWatch);
    table.addAction(m_pdf);
    table.addAction(m_print);
    table.addAction(m_dossier);
    table.addAction(m_watch);
    table.setContextMenuPolicy(Qt::ActionsContextMenu);

    // A right-click chooses the row under it before the menu opens; a row's verdict changes as it is checked.
    connect(table.selectionModel(), &QItemSelectionModel::currentChanged, this, &RowReportActions::updateEnabled);
    connect(&proxy, &QAbstractItemModel::dataChanged, this, &RowReportActions::updateEnabled);
    connect(&proxy, &QAbstractItemModel::modelReset, this, &RowReportActions::updateEnabled);
    connect(&proxy, &QAbstractItemModel::layoutChanged, this, &RowReportActions::updateEnabled);
    connect(&proxy, &QAbstractItemModel::rowsRemoved, this, &RowReportActions::updateEnabled);
    updateEnabled();
}

int RowReportActions::chosenRow() const
{
    // The current index counts rows as shown; the checker's rows are in source order. With no
    // current row the mapping gives an invalid index, hence -1. The size test keeps the index
    // inside the checker's rows should the model have more.
    const QModelIndex source = m_proxy.mapToSource(m_table.currentIndex());
    if (!source.isValid() || source.row() >= int(m_checker.rows().size()))
        return -1;
    return source.row();
}

void RowReportActions::updateEnabled()
{
    const int row = chosenRow();
    // The test for -1 comes first, so the rows are not indexed without a chosen row.
    const bool enabled = row >= 0 && m_checker.rows()[row].verdict != Verdict::InvalidNumber;
    m_pdf->setEnabled(enabled);
    m_print->setEnabled(enabled);
    m_dossier->setEnabled(enabled);
    m_watch->setEnabled(enabled);
}

void RowReportActions::request(ReportKind kind)
{
    const int row = chosenRow();
    if (row < 0 || m_checker.rows()[row].verdict == Verdict::InvalidNumber)
        return;
    emit reportRequested(m_checker.rows()[row].number, kind);
}

void RowReportActions::requestDossier()
{
    const int row = chosenRow();
    if (row >= 0 && m_checker.rows()[row].verdict != Verdict::InvalidNumber)
        emit dossierRequested(m_checker.rows()[row].number);
}

void RowReportActions::requestWatch()
{
    QList<int> rows;
    // `selectedRows` gives only rows selected over their whole width; without one, the current row
    // stands in.
    for (const QModelIndex& index : m_table.selectionModel()->selectedRows())
        rows.append(index.row());
    if (rows.isEmpty() && m_table.currentIndex().isValid())
        rows.append(m_table.currentIndex().row());
    // The selection comes in no promised order. Sorting the proxy's rows, before they are mapped,
    // gives the order seen on the screen.
    std::sort(rows.begin(), rows.end());
    QStringList numbers;
    for (const int proxyRow : rows) {
        const QModelIndex source = m_proxy.mapToSource(m_proxy.index(proxyRow, 0));
        if (!source.isValid() || source.row() >= int(m_checker.rows().size()))
            continue;
        const CheckRow& checked = m_checker.rows()[source.row()];
        // A number that stands in several chosen rows is sent once, at its first place.
        if (checked.verdict != Verdict::InvalidNumber && !numbers.contains(checked.number))
            numbers.append(checked.number);
    }
    if (!numbers.isEmpty())
        emit watchRequested(numbers);
}
