#pragma once

#include "watchlist/StoreUnavailablePage.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QStackedWidget;
class QTableView;
class QTextBrowser;
class WatchList;
class WatchListModel;
struct CheckRecord;
struct WatchEntry;

// "Мои контрагенты": the numbers the user watches, each with its last check and what changed since
// the check before, and the history of the chosen one. A window of its own; the main window stays usable.
class WatchListWindow : public QWidget
{
    Q_OBJECT

public:
    explicit WatchListWindow(WatchList& watchList, QWidget* parent = nullptr);

    // The number the lookup shows, which "Добавить из поиска" adds; empty when it shows none.
    void setShownNumber(const QString& number);
    // Adds the numbers; the status says how many were new once the store has taken them.
    void addNumbers(const QStringList& numbers);
    // Reads a list as the list check does (off the window's thread) and adds its numbers.
    void importFile(const QString& path);
    void exportTo(const QString& path); // by the suffix: .xlsx or else CSV

    // The window's parts, for the tests and the screenshots.
    QTableView* table() const { return m_table; }
    WatchListModel* model() const { return m_model; }
    QTextBrowser* timeline() const { return m_timeline; }
    QLineEdit* numberInput() const { return m_numberInput; }
    QPushButton* addShownButton() const { return m_addShown; }
    QPushButton* checkAllButton() const { return m_checkAll; }
    QPushButton* checkChosenButton() const { return m_checkChosen; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* removeButton() const { return m_remove; }
    QLabel* status() const { return m_status; }
    QLabel* count() const { return m_count; }
    // What shows instead of the list while the store is not open, and why.
    QLabel* unavailable() const { return m_unavailablePage->reason(); }
    bool showsList() const;
    QProgressBar* progress() const { return m_progress; }
    // The ids of the chosen rows.
    QList<qint64> chosenIds() const;

protected:
    void showEvent(QShowEvent* event) override;
    // Closing while a check runs asks first, as the list check does; Esc closes too.
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLayout();
    QWidget* buildCommands();
    QWidget* buildFooter();
    void reload();
    void updateEntries(const QList<WatchEntry>& entries);
    void showTimeline();
    void timelineRead(qint64 id, const QList<CheckRecord>& records);
    void wasAdded(int count, const QStringList& skipped);
    // The list, or why it cannot be shown.
    void showStoreState();
    void removeChosen();
    void chooseImport();
    void chooseExport(const QString& suffix);
    void chooseStore();
    // "Уведомления…": the digest's mail settings, in a dialog that does not block the window.
    void chooseMail();
    void updateButtons();
    void updateChecking();
    // No larger than the screen the window opens on.
    void fitScreen();
    // Tells the user of a damaged file moved aside, once, while the window is shown.
    void showNotice();
    void warn(const QString& text, const QString& details = QString());
    // A failure of the store in plain words, what to do next, and the database's own words behind
    // "Показать подробности".
    void storeFailed(const QString& message);

    WatchList& m_watchList;
    WatchListModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QStackedWidget* m_pages = nullptr;
    StoreUnavailablePage* m_unavailablePage = nullptr;
    QTableView* m_table = nullptr;
    QTextBrowser* m_timeline = nullptr;
    QLineEdit* m_numberInput = nullptr;
    QPushButton* m_addShown = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_checkAll = nullptr;
    QPushButton* m_checkChosen = nullptr;
    QPushButton* m_cancel = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_count = nullptr;
    QString m_shownNumber;
    // The notes of a list file read, told with the numbers it added.
    QString m_readNotes;
    // The user chose another place for the list; told once it opens.
    bool m_storeChosen = false;
    bool m_fitted = false;
};
