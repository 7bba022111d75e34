#pragma once

#include "registers/Dossier.h"
#include "registers/Settings.h"
#include "requests/RequestSets.h"
#include "search/NameSearchPage.h"
#include "taxpayer/NumberLookupPage.h"

#include <QWidget>

#include <memory>
#include <optional>

class BarredCopy;
class DossierWindow;
class QBoxLayout;
class QFrame;
class QLabel;
class QTabWidget;
class QToolButton;
class RegisterService;
class ReportActions;
class WatchList;
class WatchListWindow;

// What the window does once its close event has run; the handler leaves it as it is.
enum class TCloseAction
{
    caNone,
    caHide,
    caFree,
    caMinimize
};

// The main window: the header with the program's picture and title, and the outer tabs that hold the
// two pages, the number lookup (TabItem2) and the name search (TabItem3). It composes them: a pick in
// the search page is looked up by the lookup page. Commands beyond the pages' own (the list check, the
// report) line up at the header's right end. The constructor ends by running FormCreate, so a new
// window is in its started state.
class TTabbedForm : public QWidget
{
    Q_OBJECT

public:
    explicit TTabbedForm(const Settings& settings = Settings::defaults(), QWidget* parent = nullptr);
    ~TTabbedForm() override;

    const Settings& settings() const { return m_settings; }
    // The program's one way to the registers, handed to the list check, the watch list and the dossiers;
    // made on the first need, which is after the window's first paint unless something asks sooner.
    const std::shared_ptr<RegisterService>& registers() const;

    // Frame
    QFrame* HeaderToolBar = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* ToolBarLabel = nullptr;
    QTabWidget* TabControl1 = nullptr;
    NumberLookupPage* TabItem2 = nullptr;
    NameSearchPage* TabItem3 = nullptr;

    NumberLookupPage* lookupPage() const { return TabItem2; }
    NameSearchPage* searchPage() const { return TabItem3; }

    // Handlers
    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void ResetRESTComponentsToDefaults() { m_requestSets.ResetRESTComponentsToDefaults(); }

    // Shows the number lookup in front and looks the number up there.
    void showLookup(const QString& number);

    // The header's report button and its commands.
    QToolButton* ReportButton = nullptr;
    ReportActions* reportActions() const { return m_reportActions; }
    // "Мои контрагенты" and the number of changes not yet seen.
    QToolButton* WatchListButton = nullptr;
    // Made, with its store still closed, on the first need; the store opens after the first paint.
    WatchList* watchList();
    // Shows the watch list's window, made on the first call.
    WatchListWindow* openWatchList();

    // "Руководство (F1)", the last of the header's commands: the user's guide.
    QToolButton* GuideButton = nullptr;
    // The header's "Досье", enabled while the lookup shows a record.
    QToolButton* DossierButton = nullptr;
    // Opens the number's dossier in a window of its own, or brings its window to the front.
    void openDossier(const QString& number);
    DossierWindow* dossierWindow(const QString& number) const;
    // The number's dossier when its window has loaded every section.
    std::optional<Dossier> loadedDossier(const QString& number) const;
    // The commands beyond the window's own line up here, at the header's right end.
    QBoxLayout* headerActions() const { return m_headerActionsLayout; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFrame();
    void buildPages();
    void buildHeaderCommands();
    void buildKeys();
    void placeHeaderActions();
    void openListCheck();
    void buildWatchListCommand();
    void openWatchStoreAfterFirstPaint();
    void showUnseenChanges(int count);
    void watchNumbers(const QStringList& numbers);
    // The copy of the register of barred suppliers that the dossiers and the list check share.
    BarredCopy* barredCopy();

    Settings m_settings;
    mutable std::shared_ptr<RegisterService> m_registers;
    BarredCopy* m_barredCopy = nullptr;
    RequestSets m_requestSets;
    bool m_closed = false;
    ReportActions* m_reportActions = nullptr;
    QWidget* m_headerActions = nullptr;
    QBoxLayout* m_headerActionsLayout = nullptr;
    WatchList* m_watchList = nullptr;
    bool m_watchStoreRequested = false;
};
