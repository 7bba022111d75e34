#include "platform/widgets/WebBrowser.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

WebBrowser::WebBrowser(const QString& initialAddress, QWidget* parent)
    : QWidget(parent)
    , m_url(initialAddress.trimmed())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void WebBrowser::setURL(const QString& address)
{
    m_url = address.trimmed();
    load();
}

void WebBrowser::Navigate()
{
    load();
}

void WebBrowser::load()
{
    if (m_url.isEmpty())
        return;
    if (!m_view) {
        m_view = new QWebEngineView(this);
        layout()->addWidget(m_view);
        connect(m_view->page(), &QWebEnginePage::loadingChanged, this, &WebBrowser::track);
    }
    // Until the engine reports on the new load, what the view showed before no longer counts.
    setLoadState(LoadState::Loading);
    m_view->load(QUrl(m_url));
}

void WebBrowser::track(const QWebEngineLoadingInfo& info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        setLoadState(LoadState::Loading);
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadStoppedStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        break;
    }
    m_loadEndedAt = QDateTime::currentDateTime();
    // The engine passes the answer's status in the error fields, on success too; a failure before any
    // answer (no connection) has none.
    m_httpStatus = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain ? info.errorCode() : 0;
    setLoadState(info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ? LoadState::Loaded : LoadState::Failed);
}

void WebBrowser::setLoadState(LoadState state)
{
    if (state == LoadState::Loading) {
        m_loadEndedAt = QDateTime();
        m_httpStatus = 0;
    }
    if (m_loadState == state)
        return;
    m_loadState = state;
    emit loadStateChanged(state);
}
