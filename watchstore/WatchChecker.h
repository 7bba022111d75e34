#pragma once

#include "registers/LicenceAnswer.h"
#include "registers/Partner.h"
#include "registers/ServiceAddresses.h"
#include "registers/Settings.h"
#include "registers/StateRegisterClient.h"
#include "registers/TaxRegisterClient.h"
#include "watchstore/Snapshot.h"

#include <QDateTime>
#include <QHash>
#include <QObject>

#include <memory>

class BarredCopy;
class RegisterCalls;
class RegisterService;

// A number to check and the entry it belongs to.
struct WatchTarget
{
    qint64 id = 0;
    QString number;
};

// Checks watched numbers as batch work of the program's RegisterService (made from the settings when
// none is given), as the list check does: every call asked anew, Retry-After waited for. Each number's
// snapshot is handed over as soon as its last answer has come, so a check cut off keeps what was done.
// Given the program's copy of the register of barred suppliers, a run asks it once and every number's
// barring is looked up in it, no request made per number; a snapshot waits for the copy (which always
// comes, empty when none could be had) so that the barring is known where it can be.
class WatchChecker : public QObject
{
    Q_OBJECT

public:
    explicit WatchChecker(const Settings& settings, QObject* parent = nullptr,
                          std::shared_ptr<RegisterService> registers = {}, BarredCopy* barredCopy = nullptr);
    ~WatchChecker() override;

    // Adds the numbers to the run (a number already being checked is not asked twice).
    void check(const QList<WatchTarget>& targets);
    // Ends the calls at once; the numbers not yet done are not heard of again, but those answered in full
    // are handed over first, as when the copy of the register of barred suppliers is not yet at hand.
    void cancel();

    bool isRunning() const { return !m_pending.isEmpty(); }
    // Whether the entry is in the run and not yet done.
    bool isChecking(qint64 id) const { return m_pending.contains(id); }
    int done() const { return m_done; }
    // Numbers answered in full that wait for the copy of the register of barred suppliers.
    int waitingForCopy() const;
    int total() const { return m_total; }
    int maxInFlight() const;

signals:
    void checked(qint64 id, const QDateTime& checkedAt, const Snapshot& snapshot);
    void progressChanged(int done, int total);
    void runningChanged(bool running);

private:
    struct Pending
    {
        int waitingFor = 0;
        Partner partner; // each answer taken as it comes
        LicenceAnswer licences;
    };

    void answered(qint64 id);
    void copyReady();
    Snapshot snapshotOf(const Pending& pending, bool withBarring) const;
    void handOver(qint64 id);

    RegisterCalls* m_calls = nullptr;
    BarredCopy* m_barredCopy = nullptr;
    bool m_copyAtHand = false; // this run's copy has come
    QHash<qint64, Pending> m_pending;
    int m_done = 0;
    int m_total = 0;
};
