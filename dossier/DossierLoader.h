#pragma once

#include "registers/Dossier.h"
#include "registers/ServiceAddresses.h"
#include "registers/Settings.h"

#include <QObject>

#include <memory>

class BarredCopy;
class RegisterCalls;
class RegisterService;

// Loads one number's dossier: the state register's calls of a dossier, the taxpayer register's record and
// the licence register's licences, all asked at once through the program's RegisterService (made from the
// settings when none is given), before batch work and after a lookup. The first load takes answers kept
// from a moment ago (a watch check's); every later one asks anew. The answers are read on this object's
// thread as they come. Destroying the loader ends its calls still running, and no one else's. Given the
// program's copy of the register of barred suppliers, the number is looked up in it too (the copy taken
// anew on a load after the first).
class DossierLoader : public QObject
{
    Q_OBJECT

public:
    DossierLoader(const Settings& settings, const QString& number, QObject* parent = nullptr,
                  std::shared_ptr<RegisterService> registers = {}, BarredCopy* barredCopy = nullptr);
    ~DossierLoader() override;

    // How many calls a load makes.
    static int callCount();
    // How many answers a load takes: the calls, and the copy's where it has one.
    int answerCount() const { return callCount() + (m_barredCopy ? 1 : 0); }

    const Dossier& dossier() const { return m_dossier; }
    bool isRunning() const { return m_running; }
    RegisterCalls& calls() const { return *m_calls; }

    // Asks every call (anew, but for the first load); a run still going is cancelled first.
    void start();
    // Ends what is still asked; its sections stay waiting and are not heard of again.
    void cancel();

signals:
    // A section took an answer.
    void sectionChanged(SectionKind kind);
    // Every call has been answered, or the run was cancelled.
    void finished();

private:
    void takeBarredCopy();
    void finishWhenAllAnswered();
    void finish();

    RegisterCalls* m_calls = nullptr;
    BarredCopy* m_barredCopy = nullptr;
    bool m_awaitingCopy = false;
    Dossier m_dossier;
    bool m_running = false;
    bool m_loadedOnce = false;
};
