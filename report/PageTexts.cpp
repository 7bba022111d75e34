#include "report/PageTexts.h"

#include "report/ShownLookup.h"

#include <QPointer>
#include <QTimer>

namespace
{
// Whether the view at index still shows the page it showed when its serial was taken.
bool stillShows(const ShownLookup* lookup, int index, int serial)
{
    if (!lookup)
        return false;
    const QList<ShownPage> pages = lookup->pages();
    return index < pages.size() && pages.at(index).serial == serial;
}
} // namespace

PageTexts::PageTexts(int count, QObject* parent, Done done)
    : QObject(parent)
    , m_pages(count)
    , m_done(std::move(done))
{
}

void PageTexts::read(const ShownLookup& lookup, QObject* parent, Done done)
{
    const QList<ShownPage> shown = lookup.pages();
    auto* reader = new PageTexts(shown.size(), parent, std::move(done));
    for (int i = 0; i < shown.size(); ++i) {
        const ShownPage& view = shown.at(i);
        ReportPage& page = reader->m_pages[i];
        page.title = view.title;
        if (!view.readable || view.load != ShownPage::Load::Loaded)
            continue;
        page.loaded = true;
        ++reader->m_pending;
        // A text that comes once the view has been given another page is not this page's.
        const QPointer<const ShownLookup> guard(&lookup);
        const int serial = view.serial;
        lookup.readText(i, reader, [reader, i, guard, serial](const QString& text) {
            reader->take(i, stillShows(guard, i, serial) ? std::optional<QString>(text) : std::nullopt);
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
