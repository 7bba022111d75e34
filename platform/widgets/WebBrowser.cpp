#include "platform/widgets/WebBrowser.h"

#include "platform/widgets/WebEngine.h"

#include <QEvent>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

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
    // Until the engine reports on the new load, what the view showed before no longer counts.
    setLoadState(LoadState::Loading);
    m_loadingAddress = m_url;
    if (m_view)
        WebEngine::instance()->load(m_view, QUrl(m_url));
    else if (window()->isVisible())
        startEngine();
    else
        startEngineAfterFirstPaint(); // loads the address current then
}

void WebBrowser::startEngineAfterFirstPaint()
{
    if (m_awaitedWindow)
        return;
    // The window's native window exists once it is shown; its first exposure is watched from then on.
    m_awaitedWindow = window();
    m_awaitedWindow->installEventFilter(this);
}

bool WebBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (m_awaitedWindow && watched == m_awaitedWindow && event->type() == QEvent::Show) {
        if (QWindow* handle = m_awaitedWindow->windowHandle())
            handle->installEventFilter(this);
    } else if (m_awaitedWindow && watched == m_awaitedWindow->windowHandle() && event->type() == QEvent::Expose
               && m_awaitedWindow->windowHandle()->isExposed()) {
        m_awaitedWindow->removeEventFilter(this);
        watched->removeEventFilter(this);
        m_awaitedWindow = nullptr;
        // The window paints while it handles this event; the engine starts once that is done.
        WebEngine::startInSteps(this, [this] {
            if (!m_view)
                startEngine();
        });
    }
    return QWidget::eventFilter(watched, event);
}

void WebBrowser::startEngine()
{
    WebEngine* engine = WebEngine::instance();
    if (!engine) {
        track({WebEngine::LoadProgress::Stage::Failed, 0});
        return;
    }
    const WebEngine::View view =
        engine->createView(this, [this](const WebEngine::LoadProgress& progress) { track(progress); });
    m_view = view.engineView;
    layout()->addWidget(view.widget);
    engine->load(m_view, QUrl(m_loadingAddress));
}

void WebBrowser::readPlainText(QObject* context, std::function<void(const QString&)> done) const
{
    if (m_view)
        WebEngine::instance()->readPlainText(m_view, context, std::move(done));
}

void WebBrowser::track(const WebEngine::LoadProgress& progress)
{
    if (progress.stage == WebEngine::LoadProgress::Stage::Started) {
        setLoadState(LoadState::Loading);
        return;
    }
    m_loadEndedAt = QDateTime::currentDateTime();
    m_httpStatus = progress.httpStatus;
    setLoadState(progress.stage == WebEngine::LoadProgress::Stage::Succeeded ? LoadState::Loaded : LoadState::Failed);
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
