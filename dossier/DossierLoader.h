#pragma once

#include "registers/Dossier.h"
#include "registers/ServiceAddresses.h"
#include "registers/Settings.h"

#include <QObject>

class CallScheduler;

// Loads one number's dossier: the state register's calls of a dossier and the taxpayer register's record,
// all asked at once through a CallScheduler that keeps at most the list check's number of requests in
// flight (and waits out a Retry-After). The answers are read on this object's thread as they come.
// Destroying the loader ends the calls still running.
class DossierLoader : public QObject
{
    Q_OBJECT

public:
    DossierLoader(const Settings& settings, const QString& number, QObject* parent = nullptr);
    ~DossierLoader() override;

    const Dossier& dossier() const { return m_dossier; }
    bool isRunning() const { return m_running; }
    CallScheduler& scheduler() const { return *m_scheduler; }

    // Asks every call anew; a run still going is cancelled first.
    void start();
    // Ends what is still asked; its sections stay waiting and are not heard of again.
    void cancel();

signals:
    // A section took an answer.
    void sectionChanged(SectionKind kind);
    // Every call has been answered, or the run was cancelled.
    void finished();

private:
    void finish();

    ServiceAddresses m_addresses;
    RestTimeouts m_timeouts;
    CallScheduler* m_scheduler = nullptr;
    Dossier m_dossier;
    bool m_running = false;
};
