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

// The commands of the table's context menu for the chosen row of the list: the check report's "Справка
// (PDF)" and "Печать", and "Досье"; "Добавить в мои контрагенты" takes every chosen row. A row whose
// number is wrong (never sent) has nothing to report on and is never added.
class RowReportActions : public QObject
{
    Q_OBJECT

public:
    RowReportActions(QTableView& table, QSortFilterProxyModel& proxy, const ListChecker& checker);

    QAction* pdfAction() const { return m_pdf; }
    QAction* printAction() const { return m_print; }
    QAction* dossierAction() const { return m_dossier; }
    QAction* watchAction() const { return m_watch; }

signals:
    void reportRequested(const QString& number, ReportKind kind);
    void dossierRequested(const QString& number);
    // The valid numbers of the chosen rows, in the table's order.
    void watchRequested(const QStringList& numbers);

private:
    // The chosen row's index in the checker's rows, or -1.
    int chosenRow() const;
    void updateEnabled();
    void request(ReportKind kind);
    void requestDossier();
    void requestWatch();

    QTableView& m_table;
    QSortFilterProxyModel& m_proxy;
    const ListChecker& m_checker;
    QAction* m_pdf = nullptr;
    QAction* m_print = nullptr;
    QAction* m_dossier = nullptr;
    QAction* m_watch = nullptr;
};
