#pragma once

#include "platform/widgets/WebEngine.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QStackedLayout;
class QWebEngineView;

// An embedded web view. Setting an address trims blanks, keeps the address exactly as given (a fragment
// stays unencoded) and starts loading it. The browser engine is started with the first page, so a view
// that is never given an address costs nothing. Starting the engine takes most of a second, so a view
// asked for a page before its window is shown waits for the window's first paint: the window shows at
// once, and the engine starts and the page loads right after. The view reads as loading meanwhile.
// A page is shown only once its load has succeeded: until then, and after a failed load, a notice
// stands in its place ("Загрузка…", "Страница не загружена"), so the page of an earlier address is never
// seen under a new one.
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

    // Drop the page shown and any load under way, and forget the address: the view reads as not loaded.
    // While a new address is being found the notice says that a page is coming; else that none loaded.
    void dropPageForNewAddress();
    void dropPage();

    // The engine view, once a page has been asked for and the window has been painted; null before, and
    // from a dropped page to the next address.
    QWebEngineView* view() const { return m_view; }
    // Hands the text of the page shown to done once the engine has it, unless context is gone by then;
    // nothing happens when no page has been asked for.
    void readPlainText(QObject* context, std::function<void(const QString&)> done) const;

    // The notice that stands in the page's place; empty while the page is shown.
    QString notice() const;
    // Counts the pages the view has been given, loaded or dropped: a text read from the view belongs to
    // the page asked for only when this has not changed meanwhile.
    int pageSerial() const { return m_pageSerial; }

    LoadState loadState() const { return m_loadState; }
    // When the last load ended (succeeded or failed); null while a load runs or none has run.
    QDateTime loadEndedAt() const { return m_loadEndedAt; }
    // The HTTP status of the last ended load's answer; 0 when the engine did not tell (no answer at all).
    int httpStatus() const { return m_httpStatus; }

signals:
    void loadStateChanged(WebBrowser::LoadState state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void startEngineAfterFirstPaint();
    void startEngine();
    void track(const WebEngine::LoadProgress& progress);
    bool isCurrentLoad(const WebEngine::LoadProgress& progress);
    void setLoadState(LoadState state);
    void drop(const QString& notice);
    void showNotice(const QString& notice);

    QString m_url;
    QString m_loadingAddress;   // what the last load asked for, kept for an engine that starts later
    bool m_loadStarted = false; // the engine has reported the start of the last load asked for
    int m_pageSerial = 0;
    QStackedLayout* m_layers = nullptr;
    QWidget* m_notice = nullptr;
    QLabel* m_noticeText = nullptr;
    QProgressBar* m_loadingBar = nullptr;
    QWebEngineView* m_view = nullptr;
    QWidget* m_viewWidget = nullptr;    // the same as m_view
    QWidget* m_awaitedWindow = nullptr; // the window whose first paint the engine waits for
    LoadState m_loadState = LoadState::NotLoaded;
    QDateTime m_loadEndedAt;
    int m_httpStatus = 0;
};
