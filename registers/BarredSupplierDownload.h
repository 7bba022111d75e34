#pragma once

#include "registers/BarredSupplier.h"
#include "registers/ServiceCall.h"

#include <QList>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

class RegisterCalls;
class RegisterService;

// Takes a copy of the whole register of barred suppliers, page by page, through the program's one
// RegisterService as batch work. The first page alone says how many there are; the rest are then asked
// a few at a time, the service keeping them within its limit per host. Where the copy is kept is not
// this class's business: copy() is a plain value for a store to take.
class BarredSupplierDownload : public QObject
{
    Q_OBJECT

public:
    static constexpr int PageSize = 40;
    // More pages than this is no register of a few thousand rows: the download fails.
    static constexpr int MaxPages = 10000;

    explicit BarredSupplierDownload(std::shared_ptr<RegisterService> service, QObject* parent = nullptr,
                                    int pageSize = PageSize);
    ~BarredSupplierDownload() override;

    // Starts anew; a download still running is cancelled first.
    void start();
    // Ends what is still asked; nothing more is heard of this run.
    void cancel();

    bool isRunning() const { return m_running; }
    // The copy of the last download that finished; empty before.
    const BarredSupplierCopy& copy() const { return m_copy; }
    int pagesDone() const { return m_pagesDone; }
    // -1 until the first page has said.
    int pageCount() const { return m_pageCount; }

signals:
    void progress(int pagesDone, int pageCount);
    // copy() holds the register as it was.
    void finished();
    // A page could not be had or read; the copy of before stays.
    void failed(const QString& reason);

private:
    void ask(int page);
    void answered(int page, const ServiceAnswer& answer);
    void askMore();
    void fail(const QString& reason);
    void complete();

    RegisterCalls* m_calls = nullptr;
    int m_pageSize;
    bool m_running = false;
    int m_pageCount = -1;
    int m_nextPage = 0;
    int m_inFlight = 0;
    int m_pagesDone = 0;
    bool m_lastSeen = false; // a page without totalPages came short: it was the last
    QDateTime m_firstAnsweredAt;
    std::vector<std::optional<QList<BarredSupplier>>> m_pages;
    BarredSupplierCopy m_copy;
};
