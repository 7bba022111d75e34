#pragma once

#include "registers/BarredSupplierIndex.h"
#include "storage/BarredCopyWorker.h"

#include <QDateTime>
#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

class BarredSupplierDownload;
class RegisterService;

// The program's copy of the register of barred suppliers, as the dossier and the list check read it:
// kept in the program's database, taken anew at most once a day (the kept copy's time decides) unless
// asked to. The database is read and written on a thread of its own (BarredCopyWorker); the download runs
// through the program's one RegisterService. A failed download keeps the copy of before.
class BarredCopy : public QObject
{
    Q_OBJECT

public:
    // A copy younger than this is not taken again unless forced.
    static constexpr qint64 MaxAgeSeconds = 24 * 60 * 60;
    using Clock = std::function<QDateTime()>;

    // Without a locator, the location the user chose for the watch list, from the settings file.
    explicit BarredCopy(std::shared_ptr<RegisterService> service, BarredCopyWorker::Locator locator = {},
                        QObject* parent = nullptr);
    ~BarredCopy() override;

    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Makes the copy at hand: the one in memory or in the database when young enough, else a new download
    // (always one when `force`). ready() answers, once the copy is in index(); a request made meanwhile
    // is answered by the same ready().
    void request(bool force = false);
    bool isBusy() const { return m_step != Step::Idle; }

    // The copy at hand; its copy() is empty when none could be had.
    const BarredSupplierIndex& index() const { return m_index; }
    // Why the last download or the database failed, in Russian; empty when all went well.
    const QString& problem() const { return m_problem; }
    // How many downloads were started, for the tests.
    int downloads() const { return m_downloads; }

signals:
    void ready();

private:
    enum class Step
    {
        Idle,
        Reading,
        Downloading,
        Storing,
    };

    bool isFresh(const BarredSupplierCopy& copy) const;
    void download();
    void copyRead(const BarredSupplierCopy& copy);
    void downloaded();
    void downloadFailed(const QString& reason);
    void workerFailed(const QString& message);
    void finish();

    QThread m_thread;
    BarredCopyWorker* m_worker = nullptr; // lives on m_thread, deleted once it has ended
    BarredSupplierDownload* m_download = nullptr;
    Clock m_clock;
    Step m_step = Step::Idle;
    bool m_forceAgain = false;
    bool m_downloadedThisRun = false;
    int m_downloads = 0;
    BarredSupplierIndex m_index;
    QString m_problem;
};
