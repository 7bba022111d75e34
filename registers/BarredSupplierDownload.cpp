#include "registers/BarredSupplierDownload.h"

#include "registers/BarredSupplierPage.h"
#include "registers/RegisterCalls.h"

#include <QSet>

#include <algorithm>

BarredSupplierDownload::BarredSupplierDownload(std::shared_ptr<RegisterService> service, QObject* parent, int pageSize)
    : QObject(parent)
    , m_calls(new RegisterCalls(std::move(service), RequestPriority::Background, this))
    , m_pageSize(std::max(1, pageSize))
{
}

BarredSupplierDownload::~BarredSupplierDownload()
{
    m_calls->cancelAll();
}

void BarredSupplierDownload::start()
{
    m_calls->cancelAll();
    m_running = true;
    m_pageCount = -1;
    m_nextPage = 0;
    m_inFlight = 0;
    m_pagesDone = 0;
    m_lastSeen = false;
    m_firstAnsweredAt = QDateTime();
    m_pages.clear();
    // The first page alone: it says how many follow.
    ask(m_nextPage++);
}

void BarredSupplierDownload::cancel()
{
    m_calls->cancelAll();
    m_running = false;
    m_inFlight = 0;
    m_pages.clear();
}

void BarredSupplierDownload::ask(int page)
{
    ++m_inFlight;
    if (int(m_pages.size()) <= page)
        m_pages.resize(page + 1);
    // A copy is the register of now, never an answer kept from before.
    m_calls->barredSuppliersPage(
        page, m_pageSize, [this, page](const ServiceAnswer& answer) { answered(page, answer); },
        RegisterCalls::Freshness::AskAnew);
}

void BarredSupplierDownload::answered(int page, const ServiceAnswer& answer)
{
    if (!m_running)
        return;
    --m_inFlight;
    QString reason = ServiceCall::failureOf(answer);
    BarredSupplierPage read;
    if (reason.isEmpty()) {
        try {
            read = BarredSupplierReader::read(answer.status, answer.body);
        } catch (const std::exception& failure) {
            reason = QString::fromUtf8(failure.what());
        }
    }
    if (!reason.isEmpty()) {
        fail(reason);
        return;
    }
    if (page == 0) {
        m_firstAnsweredAt = answer.answeredAt.isValid() ? answer.answeredAt.toUTC() : QDateTime::currentDateTimeUtc();
        m_pageCount = read.totalPages;
        if (m_pageCount > MaxPages) {
            fail(QStringLiteral("реестр говорит о %1 страницах").arg(m_pageCount));
            return;
        }
    }
    // Without totalPages the pages go one after another until one comes short.
    if (m_pageCount < 0 && read.rows.size() < m_pageSize)
        m_lastSeen = true;
    m_pages[page] = std::move(read.rows);
    ++m_pagesDone;
    emit progress(m_pagesDone, m_pageCount);
    askMore();
}

void BarredSupplierDownload::askMore()
{
    if (m_pageCount >= 0) {
        // Twice the host's slots: the service then has the next page at the gate as a slot frees, and the
        // rest of the batch line is not swamped by pages.
        while (m_nextPage < m_pageCount && m_inFlight < 2 * m_calls->requestsPerHost())
            ask(m_nextPage++);
    } else if (!m_lastSeen && m_inFlight == 0) {
        if (m_nextPage >= MaxPages) {
            fail(QStringLiteral("реестр не кончается за %1 страниц").arg(MaxPages));
            return;
        }
        ask(m_nextPage++);
    }
    if (m_inFlight == 0)
        complete();
}

void BarredSupplierDownload::fail(const QString& reason)
{
    cancel();
    emit failed(reason);
}

void BarredSupplierDownload::complete()
{
    BarredSupplierCopy copy;
    copy.takenAt = m_firstAnsweredAt;
    // A row that moved to the next page while the pages were asked comes twice; it is taken once.
    QSet<QString> seen;
    for (const std::optional<QList<BarredSupplier>>& rows : m_pages) {
        if (!rows)
            continue;
        for (const BarredSupplier& row : *rows) {
            if (!row.id.isEmpty()) {
                if (seen.contains(row.id))
                    continue;
                seen.insert(row.id);
            }
            copy.rows.append(row);
        }
    }
    m_copy = std::move(copy);
    m_running = false;
    m_pages.clear();
    emit finished();
}
