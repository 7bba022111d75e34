#pragma once

#include "app/Settings.h"
#include "platform/widgets/ValueLabel.h"
#include "taxpayer/LookupAnswer.h"

#include <QWidget>

#include <memory>

class QBoxLayout;
class QLabel;
class Memo;
class QAbstractButton;
class QTabWidget;
class QFrame;
class QToolButton;

class Edit;
class WebBrowser;
class ListView;
class RestClient;
class RestRequest;
class RestResponse;
class HttpBasicAuthenticator;
class RestResponseDataSetAdapter;
class MemTable;
class BindSourceDB;
class LinkFillControlToField;
class ReportActions;

// What the window does once its close event has run; the handler leaves it as it is.
enum class TCloseAction
{
    caNone,
    caHide,
    caFree,
    caMinimize
};

// The main window. It owns every component of the program, named as in its layout, and every handler.
// The handlers' bodies live with the part of the program they belong to (app/, requests/, taxpayer/,
// search/). The constructor builds all components and ends by running FormCreate, so a new window is
// in its started state.
class TTabbedForm : public QWidget
{
    Q_OBJECT

public:
    explicit TTabbedForm(const Settings& settings = Settings::defaults(), QWidget* parent = nullptr);
    ~TTabbedForm() override;

    const Settings& settings() const { return m_settings; }

    // Frame
    QFrame* HeaderToolBar = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* ToolBarLabel = nullptr;
    QTabWidget* TabControl1 = nullptr;
    QWidget* TabItem2 = nullptr;
    QWidget* TabItem3 = nullptr;
    QTabWidget* TabControl2 = nullptr;

    // Number bar
    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    Edit* Edit1 = nullptr;
    QAbstractButton* EditButton1 = nullptr;

    // Inner tabs
    QWidget* TI1 = nullptr;
    QWidget* TI3 = nullptr;
    QWidget* TI4 = nullptr;
    WebBrowser* WebBrowser1 = nullptr;
    WebBrowser* WebBrowser3 = nullptr;

    // Taxpayer record
    QFrame* Taxpanel = nullptr;
    QFrame* Panel5 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QFrame* Panel8 = nullptr;
    QFrame* Panel9 = nullptr;
    QFrame* Panel10 = nullptr;
    QFrame* Panel11 = nullptr;
    QFrame* Panel12 = nullptr;
    QFrame* Panel13 = nullptr;
    QFrame* Panel14 = nullptr;
    QFrame* Panel17 = nullptr;
    QFrame* Panel16 = nullptr;
    QFrame* Panel15 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label19 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label15 = nullptr;
    ValueLabel* VUNP = nullptr;
    ValueLabel* VNAIMK = nullptr;
    ValueLabel* VNAIMP = nullptr;
    ValueLabel* VPADRES = nullptr;
    ValueLabel* DREG = nullptr;
    ValueLabel* NMNS = nullptr;
    ValueLabel* VMNS = nullptr;
    ValueLabel* VKODS = nullptr;
    ValueLabel* DLIKV = nullptr;
    ValueLabel* VLIKV = nullptr;
    Memo* Memo2 = nullptr;

    // Name query and result list
    QFrame* Panel2 = nullptr;
    QLabel* Label2 = nullptr;
    Edit* Edit2 = nullptr;
    QAbstractButton* EditButton2 = nullptr;
    QLabel* Label3 = nullptr;
    Memo* Memo1 = nullptr;
    ListView* ListView1 = nullptr;

    // Name-search request set
    std::unique_ptr<RestClient> RESTClient;
    std::unique_ptr<RestResponse> RESTResponse;
    std::unique_ptr<RestRequest> RESTRequest;
    std::unique_ptr<HttpBasicAuthenticator> HTTPBasic_Tarquen;
    std::unique_ptr<MemTable> FDMemTable1;
    std::unique_ptr<RestResponseDataSetAdapter> RESTResponseDataSetAdapter;
    std::unique_ptr<BindSourceDB> BindSourceDB1;
    std::unique_ptr<LinkFillControlToField> LinkFillControlToField1;

    // Taxpayer-register request set
    std::unique_ptr<RestClient> RESTClient1;
    std::unique_ptr<RestResponse> RESTResponse1;
    std::unique_ptr<RestRequest> RESTRequest1;
    std::unique_ptr<HttpBasicAuthenticator> HTTPBasicAuthenticator1;
    std::unique_ptr<MemTable> FDMemTable2;
    std::unique_ptr<RestResponseDataSetAdapter> RESTResponseDataSetAdapter1;
    std::unique_ptr<BindSourceDB> BindSourceDB2;

    // Handlers
    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void ResetRESTComponentsToDefaults();
    void Edit1KeyDown(QObject* Sender, quint16& Key, QChar& KeyChar, Qt::KeyboardModifiers Shift);
    void EditButton1Click(QObject* Sender);
    void RESTRequest1AfterExecute(QObject* Sender);
    void RESTRequest1HTTPProtocolError(QObject* Sender);
    void EditButton2Click(QObject* Sender);
    void RESTRequestAfterExecute(QObject* Sender);
    void ListView1ItemClick(QObject* Sender, int AItem);

    // Address prefixes fixed by FormCreate.
    QString extractPagePrefix() const { return m_extractPagePrefix; }
    QString nameSearchPrefix() const { return m_nameSearchPrefix; }

    // Check report: the header's button with its menu, and what the last number lookup was answered.
    QToolButton* ReportButton = nullptr;
    ReportActions* reportActions() const { return m_reportActions; }
    const LookupAnswer& lookupAnswer() const { return m_lookupAnswer; }
    // The commands beyond the window's own (list check, report) line up here, at the header's right end.
    QBoxLayout* headerActions() const { return m_headerActionsLayout; }

signals:
    // A number lookup has shown its record (true), or a new lookup has begun and cleared it (false).
    void recordShown(bool shown);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Builders, each defined beside the handlers of its part of the window.
    void buildFrame();
    void buildNumberBar();
    void buildTaxpayerRecord();
    void buildWebPages();
    void buildNameSearch();
    void buildResultList();
    void buildRequestSets();
    void bindEvents();
    void buildReport();
    void placeHeaderActions();

    void cleanNumberField();
    void updateWebPages();
    void hideDebtorTab();
    void colorStatuses();

    Settings m_settings;
    QString m_extractPagePrefix;
    QString m_nameSearchPrefix;
    bool m_closed = false;
    LookupAnswer m_lookupAnswer;
    ReportActions* m_reportActions = nullptr;
    QWidget* m_headerActions = nullptr;
    QBoxLayout* m_headerActionsLayout = nullptr;
};
