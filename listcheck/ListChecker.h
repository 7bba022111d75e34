#pragma once

#include "listcheck/CheckRow.h"
#include "lists/ListReader.h"
#include "registers/ServiceAddresses.h"
#include "registers/ServiceCall.h"
#include "registers/Settings.h"

#include <QDateTime>
#include <QObject>

#include <memory>
#include <vector>

class BarredCopy;
class RegisterCalls;
class RegisterService;

// Checks a list of numbers against both registers, as batch work of the program's RegisterService
// (made from the settings when none is given): the calls run on its workers, their answers come back
// to this object's thread, so the user-interface thread never waits for a service. A start or a retry
// asks the registers anew. Given the program's copy of the register of barred suppliers, every number
// is looked up in it too, the copy read once per check and no request made per number; its column fills
// in when the copy comes, which the run does not wait for (barredLookedUp()).
class ListChecker : public QObject
{
    Q_OBJECT

public:
    explicit ListChecker(const Settings& settings, QObject* parent = nullptr,
                         std::shared_ptr<RegisterService> registers = {}, BarredCopy* barredCopy = nullptr);
    // Ends the calls still running at once.
    ~ListChecker() override;

    // A new list: every row pending, or "неверный УНП" when its check digit is wrong. Cancels a run.
    // `columns` are the table file's own columns, whose cells the entries carry.
    void setEntries(const QList<ListEntry>& entries, const QStringList& columns = {});
    const std::vector<CheckRow>& rows() const { return m_rows; }
    const QStringList& columns() const { return m_columns; }

    void start();
    // Rows already checked stay; the others read "не проверен".
    void cancel();
    // Runs the failed and unchecked rows again, each only against the register that did not answer.
    void retryFailed();

    bool isRunning() const { return m_running; }
    // The rows have what the copy of the register of barred suppliers says (none is awaited).
    bool barredLookedUp() const { return !m_awaitingCopy; }
    int maxInFlight() const;
    // When the last run ended, for the stamp of an export.
    QDateTime checkedAt() const { return m_checkedAt; }

signals:
    void rowChanged(int row);
    void rowsReset();
    void runningChanged(bool running);
    // Every row has what the copy of the register of barred suppliers says.
    void barredReady();

private:
    void queueRow(int row);
    void recordTax(int row, const ServiceAnswer& answer);
    void recordRegister(int row, const ServiceAnswer& answer);
    void finishRow(int row);
    void lookUpBarred();
    void finishRun();

    RegisterCalls* m_calls = nullptr;
    BarredCopy* m_barredCopy = nullptr;
    bool m_awaitingCopy = false;
    std::vector<CheckRow> m_rows;
    QStringList m_columns;
    bool m_running = false;
    QDateTime m_checkedAt;
};
