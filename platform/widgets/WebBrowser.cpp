#include "platform/widgets/WebBrowser.h"

#include "platform/widgets/WebEngine.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace
{
const QString loadingNotice = QStringLiteral("Загрузка…");

// The engine gives addresses back in its own form: "http://host" gains its "/".
bool sameAddress(const QUrl& a, const QUrl& b)
{
    const auto options = QUrl::StripTrailingSlash | QUrl::NormalizePathSegments;
    return a.adjusted(options) == b.adjusted(options);
}
} // namespace

WebBrowser::WebBrowser(const QString& initialAddress, QWidget* parent)
    : QWidget(parent)
    , m_url(initialAddress.trimmed())
{
    m_layers = new QStackedLayout(this);
    m_layers->setContentsMargins(0, 0, 0, 0);
    // The notice: a line of text on the page's white, with a running bar while a page loads.
    m_notice = new QWidget(this);
    m_notice->setObjectName(QStringLiteral("PageNotice"));
    m_notice->setAutoFillBackground(true);
    m_notice->setBackgroundRole(QPalette::Base);
    auto* noticeLayout = new QVBoxLayout(m_notice);
    noticeLayout->addStretch(1);
    m_noticeText = new QLabel(m_notice);
    m_noticeText->setAlignment(Qt::AlignCenter);
    m_noticeText->setForegroundRole(QPalette::PlaceholderText);
    QFont font = m_noticeText->font();
    font.setPointSizeF(font.pointSizeF() * 1.25);
    m_noticeText->setFont(font);
    noticeLayout->addWidget(m_noticeText);
    m_loadingBar = new QProgressBar(m_notice);
    m_loadingBar->setRange(0, 0);
    m_loadingBar->setTextVisible(false);
    m_loadingBar->setFixedSize(200, 8);
    noticeLayout->addWidget(m_loadingBar, 0, Qt::AlignHCenter);
    noticeLayout->addStretch(1);
    m_layers->addWidget(m_notice);
    showNotice(QString());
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

void WebBrowser::dropPageForNewAddress()
{
    drop(loadingNotice);
}

void WebBrowser::dropPage()
{
    drop(QStringLiteral("Страница не загружена"));
}

void WebBrowser::drop(const QString& notice)
{
    m_url.clear();
    m_loadingAddress.clear();
    m_loadStarted = false;
    ++m_pageSerial;
    m_loadEndedAt = QDateTime();
    m_httpStatus = 0;
    showNotice(notice);
    // The engine's view goes with its page and its loads, so that nothing of them is reported any more,
    // and the next address loads anew even when only its fragment differs (a page kept would only move
    // to its fragment, without a load). The next address makes a new view.
    if (m_viewWidget) {
        m_layers->removeWidget(m_viewWidget);
        m_viewWidget->deleteLater();
        m_viewWidget = nullptr;
        m_view = nullptr;
    }
    setLoadState(LoadState::NotLoaded);
}

QString WebBrowser::notice() const
{
    return m_layers->currentWidget() == m_notice ? m_noticeText->text() : QString();
}

void WebBrowser::showNotice(const QString& notice)
{
    m_noticeText->setText(notice);
    // The bar runs only while a page is on its way; it stops with the notice out of sight.
    m_loadingBar->setVisible(notice == loadingNotice);
    m_layers->setCurrentWidget(m_notice);
}

void WebBrowser::load()
{
    if (m_url.isEmpty())
        return;
    // Until the engine reports on the new load, what the view showed before no longer counts, and the
    // page it shows stays out of sight until the new one has loaded.
    setLoadState(LoadState::Loading);
    m_loadingAddress = m_url;
    m_loadStarted = false;
    ++m_pageSerial;
    showNotice(loadingNotice);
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
        if (!m_loadingAddress.isEmpty())
            track({WebEngine::LoadProgress::Stage::Failed, 0, QUrl(m_loadingAddress)});
        return;
    }
    const WebEngine::View view =
        engine->createView(this, [this](const WebEngine::LoadProgress& progress) { track(progress); });
    m_view = view.engineView;
    m_viewWidget = view.widget;
    m_layers->addWidget(m_viewWidget); // behind the notice until a page has loaded
    if (!m_loadingAddress.isEmpty())
        engine->load(m_view, QUrl(m_loadingAddress));
}

void WebBrowser::readPlainText(QObject* context, std::function<void(const QString&)> done) const
{
    if (m_view)
        WebEngine::instance()->readPlainText(m_view, context, std::move(done));
}

void WebBrowser::track(const WebEngine::LoadProgress& progress)
{
    if (!isCurrentLoad(progress))
        return;
    if (progress.stage == WebEngine::LoadProgress::Stage::Started) {
        setLoadState(LoadState::Loading);
        return;
    }
    m_loadEndedAt = QDateTime::currentDateTime();
    m_httpStatus = progress.httpStatus;
    const bool loaded = progress.stage == WebEngine::LoadProgress::Stage::Succeeded;
    if (loaded)
        m_layers->setCurrentWidget(m_viewWidget);
    else
        showNotice(QStringLiteral("Страница не загружена"));
    setLoadState(loaded ? LoadState::Loaded : LoadState::Failed);
}

// The engine reports on every load, also on those asked for before the last one, which may end after the
// last one was asked for; only the last one counts.
bool WebBrowser::isCurrentLoad(const WebEngine::LoadProgress& progress)
{
    if (m_loadingAddress.isEmpty())
        return false;
    const bool asked = sameAddress(progress.address, QUrl(m_loadingAddress));
    if (progress.stage == WebEngine::LoadProgress::Stage::Started) {
        m_loadStarted = m_loadStarted || asked;
        return asked;
    }
    // A redirected load ends at another address than it started from.
    return asked || m_loadStarted;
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
