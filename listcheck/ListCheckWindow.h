#pragma once

#include "listcheck/RowReportActions.h"
#include "lists/ListReader.h"
#include "registers/Settings.h"

#include <QWidget>

#include <memory>

class BarredCopy;
class ListChecker;
class RegisterService;
class ListCheckModel;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QTimer;

// "Проверка списка": a window of its own in which a whole list of numbers is checked against both
// registers while the main window stays usable. The list comes from the text box, the clipboard, a
// dropped file or an opened one.
class ListCheckWindow : public QWidget
{
    Q_OBJECT

public:
    // The calls go through `registers`, the program's one service; a service of its own when none. With
    // the program's copy of the register of barred suppliers, its column says what the copy holds.
    explicit ListCheckWindow(const Settings& settings, QWidget* parent = nullptr,
                             std::shared_ptr<RegisterService> registers = {}, BarredCopy* barredCopy = nullptr);
    ~ListCheckWindow() override;

    // The window's parts, for the tests and the screenshots.
    QPlainTextEdit* input() const { return m_input; }
    QTableView* table() const { return m_table; }
    QComboBox* verdictFilter() const { return m_filter; }
    QProgressBar* progress() const { return m_progress; }
    QLabel* counts() const { return m_counts; }
    // What the last file gave beside its numbers: the sheet and column read, formulas without a value.
    QLabel* readNotes() const { return m_readNotes; }
    // How many numbers the list holds and what was passed over; for the text box, shown as it is typed.
    QLabel* foundNotes() const { return m_found; }
    // The status line: "Сохранено: … · открыть папку".
    QLabel* statusLine() const { return m_status; }
    QPushButton* checkButton() const { return m_check; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* retryButton() const { return m_retry; }
    ListChecker& checker() const { return *m_checker; }
    // "Справка (PDF)" and "Печать" for the chosen row, from the table's context menu.
    RowReportActions& rowReports() const { return *m_rowReports; }

    // Each reports bad input in a message box and leaves the list as it was; checkText() then gives false.
    bool checkText(const QString& text);
    // Reads the file on a worker thread; the check starts, or the box shows, once it has been read.
    void checkFile(const QString& path);
    bool isReading() const { return m_reading; }
    void pasteFromClipboard();
    void exportTo(const QString& path); // by the suffix: .xlsx or else CSV
    // Stops a running check at once and hides the window, without asking: the main window is closing.
    void stopAndClose();

signals:
    // A double-click on a row: the main window looks the number up.
    void numberOpened(const QString& number);
    // A report asked for from a row: the main window looks the number up and makes it.
    void reportRequested(const QString& number, ReportKind kind);
    // "Досье" from a row: the main window opens the number's dossier.
    void dossierRequested(const QString& number);
    // "Добавить в мои контрагенты" from the chosen rows.
    void watchRequested(const QStringList& numbers);

protected:
    // Closing the window (also with Esc) while a check runs asks whether to stop it; the check stops, or
    // the window stays.
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildLayout();
    void fitToScreen();
    void startCheck(const ListContents& contents);
    void fileRead(const ListContents& contents, const QString& error);
    void showReadNotes(const ListContents& contents);
    void previewInput();
    void showRowDetails();
    void chooseFile();
    void chooseExport(const QString& suffix);
    void applyFilter();
    void updateProgress();
    void updateButtons();
    void warn(const QString& text, const QString& details = QString());

    ListChecker* m_checker = nullptr;
    ListCheckModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QPlainTextEdit* m_input = nullptr;
    QTableView* m_table = nullptr;
    RowReportActions* m_rowReports = nullptr;
    QComboBox* m_filter = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_counts = nullptr;
    QLabel* m_readNotes = nullptr;
    QLabel* m_found = nullptr;
    QLabel* m_status = nullptr;
    QTimer* m_preview = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_retry = nullptr;
    QPushButton* m_exportCsv = nullptr;
    QPushButton* m_exportXlsx = nullptr;
    bool m_reading = false;
};
