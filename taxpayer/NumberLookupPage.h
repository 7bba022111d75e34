#pragma once

#include "registers/LookupRecord.h"
#include "registers/ServiceAddresses.h"
#include "registers/Settings.h"
#include "taxpayer/LookupPage.h"

#include <QList>
#include <QWidget>

#include <memory>

class BindSourceDB;
class Edit;
class HttpBasicAuthenticator;
class MemTable;
class Memo;
class QAbstractButton;
class QAction;
class QFrame;
class QLabel;
class QTabWidget;
class RequestSets;
class RestClient;
class RestRequest;
class RestResponse;
class RestResponseDataSetAdapter;
class ValueLabel;
class WebBrowser;

// The lookup by taxpayer number: the number bar, the taxpayer register's record on "Налоговая" and the
// extract and debtor pages, with the taxpayer register's request set. It is the outer tab "Поиск по УНП"
// of the main window; its controls and handlers carry their layout names.
class NumberLookupPage : public QWidget
{
    Q_OBJECT

public:
    NumberLookupPage(const Settings& settings, RequestSets& requestSets, QWidget* parent = nullptr);
    ~NumberLookupPage() override;

    // Puts the number into the field and looks it up as the field's button does; a failure is shown in
    // the error box. True when the lookup showed a record.
    bool lookUp(const QString& number);
    // The last lookup that showed a record; invalid once a new lookup has begun, until it shows one.
    const LookupRecord& lastRecord() const { return m_lastRecord; }
    // The extract and debtor pages, in the order of their tabs.
    QList<LookupPage> pages() const;
    // Commands the record's context menu offers after a value's own copy commands.
    void addRecordAction(QAction* action);

    // Number bar
    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    Edit* Edit1 = nullptr;
    QAbstractButton* EditButton1 = nullptr;

    // Inner tabs
    QTabWidget* TabControl2 = nullptr;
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

    // Taxpayer-register request set
    std::unique_ptr<RestClient> RESTClient1;
    std::unique_ptr<RestResponse> RESTResponse1;
    std::unique_ptr<RestRequest> RESTRequest1;
    std::unique_ptr<HttpBasicAuthenticator> HTTPBasicAuthenticator1;
    std::unique_ptr<MemTable> FDMemTable2;
    std::unique_ptr<RestResponseDataSetAdapter> RESTResponseDataSetAdapter1;
    std::unique_ptr<BindSourceDB> BindSourceDB2;

    // Handlers
    void Edit1KeyDown(QObject* Sender, quint16& Key, QChar& KeyChar, Qt::KeyboardModifiers Shift);
    void EditButton1Click(QObject* Sender);
    void RESTRequest1AfterExecute(QObject* Sender);
    void RESTRequest1HTTPProtocolError(QObject* Sender);

    // Fixed once the window has been made (FormCreate): the number's caption, the button's glyph, the
    // extract page's address prefix and the start page.
    void setUp();
    QString extractPagePrefix() const { return m_extractPagePrefix; }
    // Lets go of what the request set's adapter holds, as the window does when it closes.
    void detachAdapter();

signals:
    // A lookup has shown its record (true), or a new lookup has begun and cleared it (false).
    void recordShown(bool shown);

private:
    void buildPage();
    void buildRequestSet();
    void resetRequestSet();
    void buildNumberBar();
    void buildTaxpayerRecord();
    void buildWebPages();
    void bindEvents();
    void watchForRecordMenu(QWidget* widget);
    void showRecordMenu(QWidget* widget, const QPoint& position);

    void cleanNumberField();
    void awaitWebPages();
    void updateWebPages();
    void dropWebPages();
    void hideDebtorTab();
    QStringList shownValues() const;

    Settings m_settings;
    ServiceAddresses m_addresses;
    RequestSets& m_requestSets;
    QString m_extractPagePrefix;
    LookupRecord m_lastRecord;
    QList<QAction*> m_recordActions;
};
