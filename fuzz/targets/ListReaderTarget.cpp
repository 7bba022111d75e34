#include "fuzz/targets/FuzzTargets.h"

#include "lists/ListReader.h"

#include <QSet>

namespace FuzzTargets
{
void listReader(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    static const char* const names[] = {"список.txt", "список.csv", "книга.xlsx", "pasted", "таблица.ods"};
    const QString name = QString::fromUtf8(names[data[0] % 5]);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    QList<ListEntry> entries;
    if (name == u"pasted") {
        entries = ListReader::fromText(QString::fromUtf8(bytes)).entries;
    } else {
        try {
            entries = ListReader::fromFile(bytes, name).entries;
        } catch (const ListReadError&) {
            return; // the message the user sees; anything else thrown ends the fuzzer
        }
        FUZZ_CHECK(!entries.isEmpty());
    }

    // Nine ASCII digits each, every number once, each with its place.
    QSet<QString> seen;
    for (const ListEntry& entry : entries) {
        FUZZ_CHECK(entry.number.size() == 9);
        for (QChar digit : entry.number)
            FUZZ_CHECK(digit >= u'0' && digit <= u'9');
        FUZZ_CHECK(!seen.contains(entry.number));
        seen.insert(entry.number);
        FUZZ_CHECK(!entry.place.isEmpty());
    }
}
} // namespace FuzzTargets
