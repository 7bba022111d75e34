#pragma once

#include <QString>
#include <QWidget>

class QWebEngineView;

// An embedded web view. Setting an address trims blanks, keeps the address exactly as given (a fragment
// stays unencoded) and starts loading it. The browser engine is started with the first page, so a view
// that is never given an address costs nothing.
class WebBrowser : public QWidget
{
    Q_OBJECT

public:
    // The view starts with an address that it loads only when asked to (Navigate()).
    explicit WebBrowser(const QString& initialAddress = QString(), QWidget* parent = nullptr);

    QString URL() const { return m_url; }
    void setURL(const QString& address);

    // Loads the current address again.
    void Navigate();
    void Navigate(const QString& address) { setURL(address); }

    // The engine view, once a page has been asked for; null before.
    QWebEngineView* view() const { return m_view; }

private:
    void load();

    QString m_url;
    QWebEngineView* m_view = nullptr;
};
