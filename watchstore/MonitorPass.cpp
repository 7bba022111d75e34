#include "watchstore/MonitorPass.h"

#include "registers/MinskDay.h"
#include "registers/RegisterCalls.h"
#include "registers/SettingsFile.h"
#include "watchstore/MailDigest.h"
#include "watchstore/SnapshotChanges.h"
#include "watchstore/WatchCalls.h"
#include "watchstore/WatchChecker.h"

#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QStringList>
#include <QThreadPool>

#include <algorithm>

MonitorPass::MonitorPass(WatchStore& store, const Settings& settings, const PassOptions& options,
                         std::shared_ptr<RegisterService> registers, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_options(options)
{
    qRegisterMetaType<PassResult>();
    qRegisterMetaType<PassCheck>();
    qRegisterMetaType<JournalDay>();
    if (!registers)
        registers = std::make_shared<RegisterService>(settings);
    m_calls = new RegisterCalls(registers, RequestPriority::Background, this);
    m_checker = new WatchChecker(settings, this, registers);
    connect(m_checker, &WatchChecker::checked, this, &MonitorPass::wasChecked);
    connect(m_checker, &WatchChecker::progressChanged, this, &MonitorPass::progressChanged);
    if (!m_options.today.isValid())
        m_options.today = lastWholeDay(QDateTime::currentMSecsSinceEpoch());
    m_options.fullCheckDays = std::max(1, m_options.fullCheckDays);
    m_options.maxDaysBack = std::max(1, m_options.maxDaysBack);
}

MonitorPass::~MonitorPass() = default;

QDate MonitorPass::lastWholeDay(qint64 utcMsecs)
{
    return MinskDay::ofUtcMsecs(utcMsecs).addDays(-1);
}

bool MonitorPass::isDue(const WatchEntry& entry, const QDate& today, int fullCheckDays)
{
    // Never checked, or its last check failed: what it was to find is still to be found.
    if (!entry.lastChecked.isValid() || entry.lastFailed)
        return true;
    const QDate checkedOn = MinskDay::ofUtcMsecs(entry.lastChecked.toMSecsSinceEpoch());
    // A pass missed, or a number added on a day not its own: its last check is too old.
    if (checkedOn.daysTo(today) >= fullCheckDays)
        return true;
    // Its own day in every fullCheckDays, so that each pass takes its share rather than all at once.
    return checkedOn < today && entry.id % fullCheckDays == today.toJulianDay() % fullCheckDays;
}

bool MonitorPass::isPassDue(const PassState& state, const QDate& today, int passHours)
{
    if (state.underWay.isValid() || !state.passedThrough.isValid())
        return true;
    // The store keeps days, not hours: a pass counts as made at the end of its day.
    return state.passedThrough.daysTo(today) * 24 >= std::max(1, passHours);
}

QString MonitorPass::wholeListWhy(const PassState& state, const QDate& today, const QList<QDate>& untrustedDays,
                                  const QList<WatchEntry>& entries, const QHash<qint64, CheckReason>& reasons,
                                  int fullCheckDays)
{
    const QString format = QStringLiteral("dd.MM.yyyy");
    if (state.underWay.isValid())
        return QStringLiteral("Продолжается прерванная ежедневная проверка за %1").arg(state.underWay.toString(format));
    const QString all = QStringLiteral("Проверяются все номера: ");
    if (!reasons.isEmpty() && std::all_of(reasons.cbegin(), reasons.cend(), [](CheckReason reason) {
            return reason == CheckReason::Asked;
        }))
        return all + QStringLiteral("так попросили (check --full)");
    if (!untrustedDays.isEmpty()) {
        QStringList days;
        for (const QDate& day : untrustedDays)
            days.append(day.toString(format));
        return all
               + QStringLiteral("журнал ЕГР за %1 не удалось получить целиком").arg(days.join(QStringLiteral(", ")));
    }
    if (!reasons.isEmpty() && std::all_of(reasons.cbegin(), reasons.cend(), [](CheckReason reason) {
            return reason == CheckReason::Events;
        }))
        return all + QStringLiteral("у каждого есть события в журнале ЕГР");
    if (std::none_of(entries.cbegin(), entries.cend(),
                     [](const WatchEntry& entry) { return entry.lastChecked.isValid(); }))
        return all + QStringLiteral("ни один ещё не проверялся");
    if (!state.passedThrough.isValid())
        return all + QStringLiteral("ежедневной проверки ещё не было");
    const qint64 daysAgo = state.passedThrough.daysTo(today);
    if (daysAgo >= fullCheckDays) {
        return all
               + QStringLiteral("последняя ежедневная проверка была %1 дн. назад, за %2")
                     .arg(daysAgo)
                     .arg(state.passedThrough.toString(format));
    }
    return all + QStringLiteral("каждому подошёл срок полной проверки или у него есть события в журнале ЕГР");
}

PassOptions PassOptions::fromSettingsFile()
{
    PassOptions options;
    const auto stored = SettingsFile::open();
    const auto read = [&](const QString& key, int low, int high, int& value) {
        bool ok = false;
        const int given = stored->value(QStringLiteral("monitor/") + key).toString().trimmed().toInt(&ok);
        if (ok && given >= low && given <= high)
            value = given;
    };
    read(QStringLiteral("fullCheckDays"), 1, 365, options.fullCheckDays);
    read(QStringLiteral("passHours"), 1, 24 * 365, options.passHours);
    return options;
}

void MonitorPass::start()
{
    m_result = PassResult();
    m_result.day = m_options.today;
    m_ended = false;
    m_cancelled = false;
    m_daysAsked = 0;
    PassState& state = m_state;
    try {
        state = m_store.passState();
        m_entries = m_store.entries();
    } catch (const std::exception& error) {
        end(QString::fromUtf8(error.what()));
        return;
    }
    m_result.watched = int(m_entries.size());
    if (state.underWay.isValid()) {
        // A pass was cut off: its list is what is left to do, whatever the journal says now.
        m_result.resumed = true;
        m_result.day = state.underWay;
        const QSet<qint64> pending(state.pending.cbegin(), state.pending.cend());
        QList<WatchTarget> targets;
        QHash<qint64, CheckReason> reasons;
        for (const WatchEntry& entry : std::as_const(m_entries)) {
            if (pending.contains(entry.id)) {
                targets.append({entry.id, entry.number});
                reasons.insert(entry.id, CheckReason::Resumed);
            }
        }
        checkTargets(targets, reasons);
        return;
    }
    // The first pass ever asks only its own day's journal: the numbers never checked are checked in full
    // anyway.
    QDate from = state.passedThrough.isValid() ? state.passedThrough.addDays(1) : m_options.today;
    from = std::max(from, m_options.today.addDays(1 - m_options.maxDaysBack));
    // A second pass on one day asks that day again: its journal may have grown since.
    from = std::min(from, m_options.today);
    askJournal(from);
}

void MonitorPass::askJournal(const QDate& from)
{
    m_days.clear();
    m_daysAsked = int(from.daysTo(m_options.today)) + 1;
    m_result.journalDays = m_daysAsked;
    for (QDate day = from; day <= m_options.today; day = day.addDays(1)) {
        m_calls->journalDay(
            day, [this, day](const ServiceAnswer& answer) { dayRead(JournalDayReader::read(day, answer)); },
            RegisterCalls::Freshness::AskAnew);
    }
}

void MonitorPass::dayRead(const JournalDay& day)
{
    m_days.append(day);
    emit journalRead(day);
    if (int(m_days.size()) == m_daysAsked)
        choose();
}

void MonitorPass::choose()
{
    std::sort(m_days.begin(), m_days.end(), [](const JournalDay& a, const JournalDay& b) { return a.day < b.day; });
    QSet<QString> withEvents;
    for (const JournalDay& day : std::as_const(m_days)) {
        withEvents.unite(day.numbers);
        if (!day.trusted())
            m_result.untrustedDays.append(day.day);
    }
    // A register that gave no answer at all, not even an error, was not reached.
    const bool reached =
        std::any_of(m_days.cbegin(), m_days.cend(), [](const JournalDay& day) { return day.answered; });
    if (!reached) {
        end(QStringLiteral("ЕГР не ответил: %1").arg(m_days.isEmpty() ? QString() : m_days.first().distrust));
        return;
    }
    // The list as it is now: entries may have been taken off while the journal was on its way.
    try {
        m_entries = m_store.entries();
    } catch (const std::exception& error) {
        end(QString::fromUtf8(error.what()));
        return;
    }
    m_result.watched = int(m_entries.size());
    const bool checkAll = !m_result.untrustedDays.isEmpty();
    QList<WatchTarget> targets;
    QHash<qint64, CheckReason> reasons;
    for (const WatchEntry& entry : std::as_const(m_entries)) {
        std::optional<CheckReason> reason;
        if (withEvents.contains(entry.number))
            reason = CheckReason::Events;
        else if (checkAll)
            reason = CheckReason::Untrusted;
        else if (m_options.everyNumber)
            reason = CheckReason::Asked;
        else if (isDue(entry, m_options.today, m_options.fullCheckDays))
            reason = CheckReason::Due;
        if (reason) {
            targets.append({entry.id, entry.number});
            reasons.insert(entry.id, *reason);
        }
    }
    QList<qint64> ids;
    for (const WatchTarget& target : std::as_const(targets))
        ids.append(target.id);
    try {
        m_store.beginPass(m_options.today, ids);
    } catch (const std::exception& error) {
        end(QString::fromUtf8(error.what()));
        return;
    }
    checkTargets(targets, reasons);
}

void MonitorPass::checkTargets(const QList<WatchTarget>& targets, const QHash<qint64, CheckReason>& reasons)
{
    m_reasons = reasons;
    if (targets.isEmpty()) {
        end();
        return;
    }
    if (targets.size() == m_entries.size()) {
        emit wholeList(wholeListWhy(m_state, m_options.today, m_result.untrustedDays, m_entries, reasons,
                                    m_options.fullCheckDays));
    }
    m_checker->check(targets);
}

// Stored as the window stores a check: its changes against the entry's last snapshot that answered.
void MonitorPass::wasChecked(qint64 id, const QDateTime& checkedAt, const Snapshot& snapshot)
{
    if (m_ended)
        return;
    PassCheck check;
    check.id = id;
    check.reason = m_reasons.value(id, CheckReason::Due);
    check.failure = snapshot.failure;
    check.name = snapshot.name.isEmpty() ? snapshot.taxName : snapshot.name;
    for (const WatchEntry& entry : std::as_const(m_entries)) {
        if (entry.id == id) {
            check.number = entry.number;
            if (check.name.isEmpty())
                check.name = entry.name;
        }
    }
    try {
        Snapshot stored = snapshot;
        if (!stored.failed()) {
            check.verdict = WatchCalls::verdictOf(stored);
            Snapshot last;
            if (m_store.lastSnapshot(id, &last)) {
                stored.keepUnknownFrom(last);
                check.changes = SnapshotChanges::between(last, stored);
            }
        }
        m_store.storeCheck(id, checkedAt, stored, check.verdict, check.changes);
    } catch (const std::exception& error) {
        // Taken off the list while it was checked: nothing to store, the rest goes on.
        if (!isWatched(id)) {
            if (!m_checker->isRunning())
                end();
            return;
        }
        m_checker->cancel();
        end(QString::fromUtf8(error.what()));
        return;
    }
    m_result.checks.append(check);
    emit checked(check);
    if (!m_checker->isRunning())
        end();
}

bool MonitorPass::isWatched(qint64 id) const
{
    try {
        const QList<WatchEntry> entries = m_store.entries();
        return std::any_of(entries.cbegin(), entries.cend(), [id](const WatchEntry& entry) { return entry.id == id; });
    } catch (const std::exception&) {
        return true; // the store fails as a whole: that is what the pass tells
    }
}

void MonitorPass::cancel()
{
    m_cancelled = true;
    m_calls->cancelAll();
    m_checker->cancel();
}

void MonitorPass::end(const QString& failure)
{
    if (std::exchange(m_ended, true))
        return;
    m_result.failure = failure;
    if (failure.isEmpty()) {
        try {
            m_store.finishPass(m_result.day);
        } catch (const std::exception& error) {
            m_result.failure = QString::fromUtf8(error.what());
        }
    }
    if (m_result.ran())
        mailOutbox();
    else
        emit finished(m_result);
}

// The digest's outbox by mail where the settings file asks for it, whoever made the pass: this pass's
// news and those of earlier ones that the server refused or a pass cut off left behind.
void MonitorPass::mailOutbox()
{
    DigestOutbox outbox;
    MailSettings mail;
    try {
        outbox = m_store.digestOutbox();
        if (!outbox.isEmpty()) {
            mail = MailSettings::load(*SettingsFile::open());
            // News nobody asked to have mailed are not kept for a mail set up some day later.
            if (!mail.isConfigured())
                m_store.clearDigestOutbox(outbox.throughId);
        }
    } catch (const std::exception& error) {
        m_result.mailFailure = QString::fromUtf8(error.what());
        emit finished(m_result);
        return;
    }
    if (outbox.isEmpty() || !mail.isConfigured()) {
        emit finished(m_result);
        return;
    }
    // The keychain too may keep a caller waiting: asked where the mail is sent.
    const auto send = [mail, outbox] {
        MailSettings withPassword = mail;
        const QString keychainFailure = withPassword.takePassword();
        if (!keychainFailure.isEmpty())
            return MailDigest::notSent(mail, keychainFailure);
        return MailDigest::send(withPassword, outbox.changes, outbox.firstDay, outbox.lastDay);
    };
    if (!m_options.mailAside) {
        mailed(send(), outbox.throughId);
        return;
    }
    // The store's thread goes on with the window's work meanwhile; the answer comes back to it through a
    // relay of its own, which outlives the pass if the pass is ended first.
    auto* relay = new QObject;
    QPointer<MonitorPass> self(this);
    QThreadPool::globalInstance()->start([send, relay, self, throughId = outbox.throughId] {
        const QString failure = send();
        QMetaObject::invokeMethod(relay, [relay, self, failure, throughId] {
            if (self)
                self->mailed(failure, throughId);
            relay->deleteLater();
        });
    });
}

void MonitorPass::mailed(const QString& failure, qint64 throughId)
{
    // A pass ended meanwhile may have lost its store: the news stay, and go with the next digest again.
    if (m_cancelled)
        return;
    m_result.mailFailure = failure;
    if (failure.isEmpty()) {
        try {
            m_store.clearDigestOutbox(throughId);
        } catch (const std::exception& error) {
            m_result.mailFailure = QString::fromUtf8(error.what());
        }
    }
    emit finished(m_result);
}
