#pragma once

#include "platform/net/RequestPriority.h"
#include "registers/RegisterService.h"

#include <QDate>
#include <QObject>

#include <memory>

// One feature's calls through the program's RegisterService: made at the feature's priority, cancelled
// together without touching anyone else's, and told when the last has been answered. Lives on the
// service's thread; destroying it cancels its calls.
class RegisterCalls : public QObject
{
    Q_OBJECT

public:
    using Done = RegisterService::Done;

    // Whether an answer kept from a moment ago will do, or the register is asked anew.
    enum class Freshness
    {
        KeptWillDo,
        AskAnew,
    };

    RegisterCalls(std::shared_ptr<RegisterService> service, RequestPriority priority, QObject* parent = nullptr);
    ~RegisterCalls() override;

    RegisterService& service() const { return *m_service; }
    RequestPriority priority() const { return m_priority; }
    int requestsPerHost() const { return m_service->requestsPerHost(); }

    // The taxpayer register's record of the number; `done` gets the answer on this object's thread,
    // never before this returns.
    void taxpayerRecord(const QString& number, Done done, Freshness freshness = Freshness::KeptWillDo);
    // One of the state register's calls by number (asked once more when the first answer is an empty 200).
    void registerCall(RegisterCall call, const QString& number, Done done, Freshness freshness = Freshness::KeptWillDo);

    // The state register's journal of every entity on one day (JournalDayReader reads it).
    void journalDay(const QDate& day, Done done, Freshness freshness = Freshness::KeptWillDo);

    // The licence register's licences of a number.
    void licences(const QString& number, Done done, Freshness freshness = Freshness::KeptWillDo);
    // One page (from 0) of the register of barred suppliers.
    void barredSuppliersPage(int page, int size, Done done, Freshness freshness = Freshness::KeptWillDo);

    // Drops this caller's calls; none of them is heard of again. A call that nobody else waits for ends.
    void cancelAll();
    // No call of this caller is waiting for its answer.
    bool isIdle() const { return m_pending == 0; }

signals:
    // The last call has been heard of, and none is left.
    void idle();

private:
    friend class RegisterService;

    // One GET of the address.
    void get(const QString& address, Done done, Freshness freshness);

    std::shared_ptr<RegisterService> m_service;
    RequestPriority m_priority;
    quint64 m_generation = 0; // set by the service; a new one at every cancel
    int m_pending = 0;
};
