#include "report/LookupReport.h"

#include "platform/widgets/WebBrowser.h"
#include "report/PageTexts.h"
#include "taxpayer/NumberLookupPage.h"

#include <QTimer>

#include <memory>

namespace
{
bool isLoading(const WebBrowser& browser)
{
    return browser.loadState() == WebBrowser::LoadState::Loading;
}
} // namespace

namespace LookupReport
{
QList<ReportSource> sources(const NumberLookupPage& lookup)
{
    const LookupRecord& record = lookup.lastRecord();
    QList<ReportSource> result = {
        ReportSource{QStringLiteral("Государственный реестр плательщиков (иных обязанных лиц) МНС"), record.address,
                     record.status, record.answeredAt},
    };
    for (const LookupPage& page : lookup.pages())
        result.append(ReportSource{page.sourceName, page.browser->URL(), page.browser->httpStatus(),
                                   page.browser->loadEndedAt()});
    return result;
}

void make(NumberLookupPage& lookup, const std::function<void(const CheckReport&)>& done)
{
    QList<PageTexts::View> views;
    for (const LookupPage& page : lookup.pages())
        views.append({page.title, page.browser});
    const LookupRecord record = lookup.lastRecord();
    const QList<ReportSource> loads = sources(lookup);
    PageTexts::read(views, &lookup, [record, loads, done](const QList<ReportPage>& pages) {
        done(CheckReports::forNumber(record.number, record.values, pages, loads, record.answeredAt));
    });
}

void whenPagesEnded(NumberLookupPage& lookup, std::chrono::milliseconds limit, const std::function<void()>& done)
{
    // The wait's connections and timers live in a context of their own, dropped when the wait ends; the
    // pages and the limit may both end it within one turn of the loop, and only the first counts.
    auto* wait = new QObject(&lookup);
    const auto ended = std::make_shared<bool>(false);
    const auto finish = [wait, ended, done] {
        if (*ended)
            return;
        *ended = true;
        wait->deleteLater();
        done();
    };
    const QList<LookupPage> pages = lookup.pages();
    const auto check = [pages, finish] {
        for (const LookupPage& page : pages) {
            if (isLoading(*page.browser))
                return;
        }
        finish();
    };
    for (const LookupPage& page : pages)
        QObject::connect(page.browser, &WebBrowser::loadStateChanged, wait, check);
    QTimer::singleShot(limit, wait, finish);
    // Pages that have already ended are not waited for, but done still comes from the event loop.
    QTimer::singleShot(0, wait, check);
}
} // namespace LookupReport
