#include "report/LookupReport.h"

#include "report/PageTexts.h"
#include "report/ShownLookup.h"

#include <QTimer>

#include <memory>

namespace LookupReport
{
QList<ReportSource> sources(const ShownLookup& lookup)
{
    const LookupRecord record = lookup.record();
    QList<ReportSource> result = {
        ReportSource{QStringLiteral("Государственный реестр плательщиков (иных обязанных лиц) МНС"), record.address,
                     record.status, record.answeredAt},
    };
    for (const ShownPage& page : lookup.pages())
        result.append(ReportSource{page.sourceName, page.address, page.status, page.loadEndedAt});
    return result;
}

void make(ShownLookup& lookup, const std::function<void(const CheckReport&)>& done)
{
    const LookupRecord record = lookup.record();
    const QList<ReportSource> loads = sources(lookup);
    PageTexts::read(lookup, &lookup, [record, loads, done](const QList<ReportPage>& pages) {
        done(CheckReports::forNumber(record.number, record.values, pages, loads, record.answeredAt));
    });
}

void whenPagesEnded(ShownLookup& lookup, std::chrono::milliseconds limit, const std::function<void()>& done)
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
    const auto check = [&lookup, finish] {
        for (const ShownPage& page : lookup.pages()) {
            if (page.load == ShownPage::Load::Loading)
                return;
        }
        finish();
    };
    QObject::connect(&lookup, &ShownLookup::pageLoadChanged, wait, check);
    QTimer::singleShot(limit, wait, finish);
    // Pages that have already ended are not waited for, but done still comes from the event loop.
    QTimer::singleShot(0, wait, check);
}
} // namespace LookupReport
