#include "fuzz/targets/FuzzTargets.h"

#include "registers/JournalDay.h"

#include <iterator>

namespace
{
const int statuses[] = {200, 204, 400, 404, 429, 500, 0};
} // namespace

namespace FuzzTargets
{
void journalDay(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return;
    ServiceAnswer answer;
    answer.status = statuses[data[0] % std::size(statuses)];
    answer.statusText = QStringLiteral("HTTP/1.1 %1").arg(answer.status);
    if (answer.status == 0)
        answer.failure = QStringLiteral("no answer");
    answer.body = QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const QDate day(2026, 3, 5);

    const JournalDay read = JournalDayReader::read(day, answer);
    FUZZ_CHECK(read.day == day);
    // A day not trusted names no numbers to go by, except one whose answer may be cut short.
    FUZZ_CHECK(read.trusted() || read.numbers.isEmpty() || read.rows >= JournalDay::rowLimit);
    FUZZ_CHECK(!read.trusted() || answer.status == 200 || answer.status == 204);
    FUZZ_CHECK(read.numbers.size() <= read.rows);
    // A day trusted is one whose every row named its entity: rows, then numbers.
    FUZZ_CHECK(!read.trusted() || read.rows == 0 || !read.numbers.isEmpty());
    for (const QString& number : read.numbers) {
        FUZZ_CHECK(!number.isEmpty() && number.size() <= 12);
        for (const QChar c : number)
            FUZZ_CHECK(c.isDigit());
    }
}
} // namespace FuzzTargets
