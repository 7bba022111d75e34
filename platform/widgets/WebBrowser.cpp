#include "platform/widgets/WebBrowser.h"

#include <QUrl>
#include <QVBoxLayout>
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
    }
    m_view->load(QUrl(m_url));
}
