#pragma once

#include "listcheck/CheckRow.h"
#include "listcheck/ListReader.h"
#include "listcheck/ServiceCall.h"

#include <QDateTime>
#include <QObject>
#include <QThreadPool>

#include <deque>
#include <vector>

// Checks a list of numbers against both registers. Requests run on a pool of worker threads, at most
// maxInFlight at a time; their answers come back to this object's thread by queued calls, so the
// user-interface thread never waits for a service.
class ListChecker : public QObject
{
    Q_OBJECT

public:
    struct Bases
    {
        QString taxPortal;
        QString stateRegister;
    };

    // How often an answer 429 or 503 with Retry-After is tried again, and the longest wait it may ask.
    static constexpr int MaxRetries = 3;
    static constexpr int MaxRetryDelayMs = 60000;

    explicit ListChecker(const Bases& bases, int maxInFlight = 4, QObject* parent = nullptr);
    // Waits for the requests still running.
    ~ListChecker() override;

    // A new list: every row pending, or "неверный УНП" when its check digit is wrong. Cancels a run.
    void setEntries(const QList<ListEntry>& entries);
    const std::vector<CheckRow>& rows() const { return m_rows; }

    void start();
    // Rows already checked stay; the others read "не проверен".
    void cancel();
    // Runs the failed and unchecked rows again, each only against the register that did not answer.
    void retryFailed();

    bool isRunning() const { return m_running; }
    int maxInFlight() const { return m_maxInFlight; }
    // When the last run ended, for the stamp of an export.
    QDateTime checkedAt() const { return m_checkedAt; }

signals:
    void rowChanged(int row);
    void rowsReset();
    void runningChanged(bool running);

private:
    enum class Service
    {
        Tax,
        StateRegister,
    };
    struct Job
    {
        int row = 0;
        Service service = Service::Tax;
        int retries = 0;
    };

    void queueRow(int row);
    void pump();
    void submit(const Job& job);
    void answered(const Job& job, quint64 generation, const ServiceAnswer& answer);
    bool retryLater(const Job& job, const ServiceAnswer& answer);
    void record(const Job& job, const ServiceAnswer& answer);
    void finishRow(int row);
    void finishRun();
    QString addressFor(const Job& job) const;

    Bases m_bases;
    int m_maxInFlight;
    std::vector<CheckRow> m_rows;
    std::deque<Job> m_queue;
    int m_inFlight = 0;       // submitted in this run and not yet answered
    int m_waiting = 0;        // waiting for a Retry-After to pass
    quint64 m_generation = 0; // answers of a cancelled run carry an older one and are dropped
    bool m_running = false;
    QDateTime m_checkedAt;
    QThreadPool m_pool;
};
