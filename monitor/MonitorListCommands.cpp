/*
 * Carries out the list commands as single runs over the watch store. A command opens the store
 * with openStore() and makes its store calls through guarded(); these turn exceptions into null or
 * false and tell the cause on `err`, so that the command has only to return 2. Typed arguments
 * pass through numbersIn() and files through readFile(), and both yield plain number strings.
 * Results go to `out`, while notices, skipped arguments and missing numbers go to `err` and leave
 * the exit code at 0.
 */
#include "MonitorListCommands.h"

#include "lists/ListExport.h"
#include "lists/ListFileRead.h"
#include "lists/ListReader.h"
#include "registers/TaxpayerNumber.h"
#include "watchstore/SnapshotChanges.h"
#include "watchstore/WatchStore.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <memory>

namespace
{
std::unique_ptr<WatchStore> openStore(const MonitorSetup& setup, QTextStream& err)
{
    try {
        QString notice;
        auto store = WatchStore::open(setup.location, &notice);
        if (!notice.isEmpty())
            err << notice << Qt::endl;
        // A notice does not stop the command; only an exception gives null, and its cause has been
        // told by then.
        return store;
    } catch (const std::exception& error) {
        err << QStringLiteral("Не удалось открыть список контрагентов: ") << QString::fromUtf8(error.what())
            << Qt::endl;
        return nullptr;
    }
}

// Runs a call of the store; a failure is told and gives false.
template <typename Call>
bool guarded(QTextStream& err, Call call)
{
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        err << QString::fromUtf8(error.what()) << Qt::endl;
        return false;
    }
}

// The numbers in a parameter, read as the window reads typed or pasted text ("УНП:191000043", "191 000
// 043"); a parameter with none is named in `skipped` with why.
QStringList numbersIn(const QString& argument, QStringList& skipped)
{
    // One argument may hold several numbers. Parts that were passed over are reported only when no
    // number at all was found.
    const ListContents contents = ListReader::fromText(argument);
    QStringList numbers;
    for (const ListEntry& entry : contents.entries)
        numbers.append(entry.number);
    if (numbers.isEmpty()) {
        QString why = contents.passedOver.isEmpty() ? QStringLiteral("нет девяти цифр подряд")
                                                    : contents.passedOver.first().reason;
        // What looks like a file's name is most likely one that is not there.
        const QString suffix = QFileInfo(argument).suffix();
        // A slash, a backslash or a letter in the suffix makes the argument look like a path.
        // "clients.csv" has the suffix "csv" and is told as a missing file; "12.5" has the suffix
        // "5", with no letter, and keeps the reason found above.
        if (argument.contains(QLatin1Char('/')) || argument.contains(QLatin1Char('\\'))
            || std::any_of(suffix.cbegin(), suffix.cend(), [](QChar c) { return c.isLetter(); }))
            why = QStringLiteral("такого файла нет");
        skipped.append(QStringLiteral("«%1» — %2").arg(argument.trimmed(), why));
    }
    return numbers;
}

QString checkedText(const WatchEntry& entry)
{
    // An entry that has not been checked gives an empty cell, not a placeholder.
    return entry.lastChecked.isValid() ? entry.lastChecked.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                                       : QString();
}

QString verdictText(const WatchEntry& entry)
{
    return entry.lastVerdict ? Verdicts::text(*entry.lastVerdict) : Verdicts::text(Verdict::NotChecked);
}

// The numbers in one file, read as the window reads a list file.
bool readFile(const QString& path, QStringList& numbers, QTextStream& err)
{
    // The file is read asynchronously, and the loop holds this function until the callback comes.
    // quit() ends only a running loop, so the callback has to arrive after start() has returned.
    QEventLoop loop;
    QObject receiver;
    bool read = false;
    ListFileRead::start(path, &receiver, [&](const ListContents& contents, const QString& error) {
        if (!error.isEmpty()) {
            err << error << Qt::endl;
        } else {
            for (const ListEntry& entry : contents.entries)
                numbers.append(entry.number);
            // Set even when the file held no numbers: an empty list is not a read failure.
            read = true;
        }
        loop.quit();
    });
    loop.exec();
    return read;
}
} // namespace

namespace MonitorListCommands
{
int list(const MonitorSetup& setup, QTextStream& out, QTextStream& err)
{
    const auto store = openStore(setup, err);
    QList<WatchEntry> entries;
    // The order matters: `||` stops at a null store, so the lambda dereferences it only when it is
    // open.
    if (!store || !guarded(err, [&] { entries = store->entries(); }))
        return 2;
    // On the error stream, so that a script reading the rows gets none.
    if (entries.isEmpty())
        err << QStringLiteral("Список «Мои контрагенты» пуст. Добавить номера: vectris-monitor add УНП|ФАЙЛ")
            << Qt::endl;
    for (const WatchEntry& entry : entries) {
        // Changes can span several lines; joining them with "; " keeps one entry on one row.
        out << entry.number << '\t' << entry.name << '\t' << verdictText(entry) << '\t' << checkedText(entry) << '\t'
            << SnapshotChanges::text(entry.changes).replace(QLatin1Char('\n'), QStringLiteral("; ")) << '\n';
    }
    // The rows end in '\n', which does not flush, unlike Qt::endl in the other commands.
    out.flush();
    return 0;
}

int add(const MonitorSetup& setup, const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QStringList given;
    QStringList skipped;
    for (const QString& argument : arguments) {
        // An existing file wins over a number: where a file is named 191000043, that argument is
        // read as the file.
        if (QFileInfo(argument).isFile()) {
            // The store is not open yet, so one unreadable file ends the command with nothing
            // added, not even the numbers from arguments before it.
            if (!readFile(argument, given, err))
                return 2;
        } else {
            given.append(numbersIn(argument, skipped));
        }
    }
    QStringList valid;
    for (const QString& number : std::as_const(given)) {
        // Numbers from files and from typed text meet the same test here.
        if (TaxpayerNumber::hasValidCheckDigit(number))
            valid.append(number);
        else
            skipped.append(QStringLiteral("%1 — %2").arg(number, Verdicts::text(Verdict::InvalidNumber)));
    }
    const auto store = openStore(setup, err);
    int added = 0;
    if (!store || !guarded(err, [&] { added = store->add(valid); }))
        return 2;
    // Repeats are not removed from `valid`, and whatever add() does not count as added is told as
    // already listed.
    out << QStringLiteral("Добавлено в список: %1 (уже были в нём: %2).").arg(added).arg(valid.size() - added)
        << Qt::endl;
    if (!skipped.isEmpty())
        err << QStringLiteral("Пропущены (не УНП): ") << skipped.join(QStringLiteral("; ")) << Qt::endl;
    return 0;
}

int remove(const MonitorSetup& setup, const QStringList& numbers, QTextStream& out, QTextStream& err)
{
    const auto store = openStore(setup, err);
    QList<WatchEntry> entries;
    if (!store || !guarded(err, [&] { entries = store->entries(); }))
        return 2;
    // A set, so a number given twice is looked up once. Check digits are not tested here; a number
    // that is not listed ends up among the missing ones.
    QSet<QString> asked;
    QStringList skipped;
    for (const QString& argument : numbers) {
        for (const QString& number : numbersIn(argument, skipped))
            asked.insert(number);
    }
    if (!skipped.isEmpty())
        err << QStringLiteral("Пропущены (не УНП): ") << skipped.join(QStringLiteral("; ")) << Qt::endl;
    QList<qint64> ids;
    for (const WatchEntry& entry : std::as_const(entries)) {
        // remove() is true only if the number was in the set, so one call both picks the entry and
        // strikes the number off. With A and B asked and only A listed, A's id is collected and B
        // is left to be told as missing.
        if (asked.remove(entry.number))
            ids.append(entry.id);
    }
    if (!guarded(err, [&] { store->remove(ids); }))
        return 2;
    out << QStringLiteral("Удалено из списка: %1.").arg(ids.size()) << Qt::endl;
    if (!asked.isEmpty()) {
        QStringList missing(asked.cbegin(), asked.cend());
        // The order of a QSet is unspecified and can differ between runs; sorting makes the
        // message stable.
        missing.sort();
        err << QStringLiteral("Нет в списке: ") << missing.join(QStringLiteral(", ")) << Qt::endl;
    }
    return 0;
}

int exportTo(const MonitorSetup& setup, const QString& suffix, const QString& path, QTextStream& out, QTextStream& err)
{
    const auto store = openStore(setup, err);
    QList<WatchEntry> entries;
    if (!store || !guarded(err, [&] { entries = store->entries(); }))
        return 2;
    ListExport::Table table;
    table.title = QStringLiteral("Мои контрагенты");
    table.checkedAt = QDateTime::currentDateTime();
    table.headers = {QStringLiteral("УНП"),     QStringLiteral("Наименование"), QStringLiteral("Примечание"),
                     QStringLiteral("Вердикт"), QStringLiteral("Проверен"),     QStringLiteral("Что изменилось")};
    table.kinds = {ListExport::ColumnKind::Number};
    for (const WatchEntry& entry : std::as_const(entries)) {
        // The cells follow the order of the six headers above, so a new column has to be added in
        // both places.
        table.rows.append({entry.number, entry.name, entry.note, verdictText(entry), checkedText(entry),
                           SnapshotChanges::text(entry.changes)});
    }
    const QString file = ListExport::withSuffix(path, suffix);
    try {
        // The suffix is not validated: anything but "xlsx" is written as CSV.
        if (suffix == QStringLiteral("xlsx"))
            ListExport::toXlsx(file, table);
        else
            ListExport::toCsv(file, table);
    } catch (const std::exception& error) {
        err << QStringLiteral("Список не сохранён: ") << QString::fromUtf8(error.what()) << Qt::endl;
        return 2;
    }
    out << QStringLiteral("Список сохранён: %1 (%2 строк).").arg(file).arg(entries.size()) << Qt::endl;
    return 0;
}
} // namespace MonitorListCommands
