#include "report/PageTexts.h"

#include "platform/widgets/WebBrowser.h"

#include <QPointer>
#include <QTimer>

PageTexts::PageTexts(int count, QObject* parent, Done done)
    : QObject(parent)
    , m_pages(count)
    , m_done(std::move(done))
{
}

void PageTexts::read(const QList<View>& views, QObject* parent, Done done)
{
    auto* reader = new PageTexts(views.size(), parent, std::move(done));
    for (int i = 0; i < views.size(); ++i) {
        const View& view = views.at(i);
        ReportPage& page = reader->m_pages[i];
        page.title = view.title;
        WebBrowser* browser = view.browser;
        if (!browser || !browser->view() || browser->loadState() != WebBrowser::LoadState::Loaded)
            continue;
        page.loaded = true;
        ++reader->m_pending;
        // A text that comes once the view has been given another page is not this page's.
        const QPointer<WebBrowser> guard(browser);
        const int serial = browser->pageSerial();
        browser->readPlainText(reader, [reader, i, guard, serial](const QString& text) {
            reader->take(i, guard && guard->pageSerial() == serial ? std::optional<QString>(text) : std::nullopt);
        });
    }
    // Passed on from the event loop even when no view has anything to read, as a read that waits would be.
    QTimer::singleShot(0, reader, [reader] { reader->finishIfComplete(); });
}

void PageTexts::take(int index, const std::optional<QString>& text)
{
    m_pages[index].loaded = text.has_value();
    m_pages[index].text = text.value_or(QString());
    --m_pending;
    // Passed on from the event loop rather than from inside the engine's callback, since what follows
    // may open a modal dialog.
    QMetaObject::invokeMethod(this, &PageTexts::finishIfComplete, Qt::QueuedConnection);
}

void PageTexts::finishIfComplete()
{
    if (m_pending > 0 || !m_done)
        return;
    const Done done = std::move(m_done);
    m_done = nullptr;
    deleteLater();
    done(m_pages);
}
