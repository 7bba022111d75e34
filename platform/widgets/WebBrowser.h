#pragma once

#include <QDateTime>
#include <QString>
#include <QWidget>

class QWebEngineLoadingInfo;
class QWebEngineView;

// An embedded web view. Setting an address trims blanks, keeps the address exactly as given (a fragment
// stays unencoded) and starts loading it. The browser engine is started with the first page, so a view
// that is never given an address costs nothing.
class WebBrowser : public QWidget
{
    Q_OBJECT

public:
    // Where the view's last load stands.
    enum class LoadState
    {
        NotLoaded, // no page asked for yet
        Loading,
        Loaded,
        Failed // no connection, an error status or a load cut short
    };
    Q_ENUM(LoadState)

    // The view starts with an address that it loads only when asked to (Navigate()).
    explicit WebBrowser(const QString& initialAddress = QString(), QWidget* parent = nullptr);

    QString URL() const { return m_url; }
    void setURL(const QString& address);

    // Loads the current address again.
    void Navigate();
    void Navigate(const QString& address) { setURL(address); }

    // The engine view, once a page has been asked for; null before.
    QWebEngineView* view() const { return m_view; }

    LoadState loadState() const { return m_loadState; }
    // When the last load ended (succeeded or failed); null while a load runs or none has run.
    QDateTime loadEndedAt() const { return m_loadEndedAt; }
    // The HTTP status of the last ended load's answer; 0 when the engine did not tell (no answer at all).
    int httpStatus() const { return m_httpStatus; }

signals:
    void loadStateChanged(WebBrowser::LoadState state);

private:
    void load();
    void track(const QWebEngineLoadingInfo& info);
    void setLoadState(LoadState state);

    QString m_url;
    QWebEngineView* m_view = nullptr;
    LoadState m_loadState = LoadState::NotLoaded;
    QDateTime m_loadEndedAt;
    int m_httpStatus = 0;
};
