#pragma once

#include <QObject>

class ListChecker;
class QAction;
class QSortFilterProxyModel;
class QTableView;

// Which report a row's command asks for.
enum class ReportKind
{
    SavePdf,
    Print
};

// The check report's commands for the chosen row of the list: "Справка (PDF)" and "Печать" in the
// table's context menu. A row whose number is wrong (never sent) has nothing to report on.
class RowReportActions : public QObject
{
    Q_OBJECT

public:
    RowReportActions(QTableView& table, QSortFilterProxyModel& proxy, const ListChecker& checker);

    QAction* pdfAction() const { return m_pdf; }
    QAction* printAction() const { return m_print; }

signals:
    void reportRequested(const QString& number, ReportKind kind);

private:
    // The chosen row's index in the checker's rows, or -1.
    int chosenRow() const;
    void updateEnabled();
    void request(ReportKind kind);

    QTableView& m_table;
    QSortFilterProxyModel& m_proxy;
    const ListChecker& m_checker;
    QAction* m_pdf = nullptr;
    QAction* m_print = nullptr;
};
