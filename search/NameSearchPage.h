#pragma once

#include "registers/Settings.h"

#include <QWidget>

#include <memory>

class BindSourceDB;
class Edit;
class HttpBasicAuthenticator;
class LinkFillControlToField;
class ListView;
class MemTable;
class Memo;
class QAbstractButton;
class QFrame;
class QLabel;
class RequestSets;
class RestClient;
class RestRequest;
class RestResponse;
class RestResponseDataSetAdapter;

// The search of the state register by name: the name bar, the result list with its table and adapter,
// and the name search's request set. It is the outer tab "Поиск по наименованию" of the main window; its
// controls and handlers carry their layout names. A pick in the list is passed on as picked().
class NameSearchPage : public QWidget
{
    Q_OBJECT

public:
    NameSearchPage(const Settings& settings, RequestSets& requestSets, QWidget* parent = nullptr);
    ~NameSearchPage() override;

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

    // Handlers
    void EditButton2Click(QObject* Sender);
    void RESTRequestAfterExecute(QObject* Sender);
    void ListView1ItemClick(QObject* Sender, int AItem);

    // Fixed once the window has been made (FormCreate): the search's address prefix and the button's glyph.
    void setUp();
    QString nameSearchPrefix() const { return m_nameSearchPrefix; }
    // Lets go of the last search's answer, as the window does when it closes.
    void detachAdapter();

signals:
    // A hit was picked: its registration number.
    void picked(const QString& number);

private:
    void buildRequestSet();
    void resetRequestSet();
    void buildNameSearch();
    void buildResultList();
    void bindEvents();
    void colorStatuses();

    Settings m_settings;
    RequestSets& m_requestSets;
    QString m_nameSearchPrefix;
};
