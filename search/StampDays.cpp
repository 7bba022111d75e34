/*
 * Remembers the day found for a date stamp in an open-addressed hash table. Entries lie in
 * m_entries in order of arrival and m_slots holds their numbers, so growing rebuilds only the
 * slots. Lookup and insertion probe alike: from the hash's low bits on to the next slot, wrapping
 * at the end, until the stamp or a free slot turns up.
 */
#include "search/StampDays.h"

#include <algorithm>

namespace
{
// Stamps are short and differ in a few digits: a multiply-and-add over the characters, mixed so that
// the low bits, which pick the slot, depend on all of them. Cheaper than Qt's seeded hash of texts.
std::size_t hashOf(QStringView stamp)
{
    std::uint64_t hash = 0;
    for (const QChar c : stamp)
        hash = hash * 131 + c.unicode();
    hash *= 0x9E3779B97F4A7C15ULL;
    return std::size_t(hash ^ (hash >> 32));
}
} // namespace

// The result points into m_entries, so a later keep() that adds an entry may leave it dangling.
const TextArena::Span* StampDays::find(QStringView stamp) const
{
    if (m_slots.empty() || stamp.size() > LongestStamp)
        return nullptr;
    const std::size_t hash = hashOf(stamp);
    // The slot count is 64 or a doubling of it, so size - 1 works as a bit mask for the index.
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash & mask; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        const Entry& entry = m_entries[m_slots[slot] - 1];
        if (entry.hash == hash && QStringView(entry.text, entry.length) == stamp)
            return &entry.day;
    }
    return nullptr;
}

void StampDays::keep(QStringView stamp, TextArena::Span day)
{
    if (stamp.size() > LongestStamp)
        return;
    // Growing must come before slotOf(), whose pointer into m_slots it would invalidate. With 64
    // slots the 33rd entry gives 66 > 64 and doubles the table; the free slots this leaves are
    // what ends a probe for an unknown stamp.
    if ((m_entries.size() + 1) * 2 > m_slots.size())
        grow();
    const std::size_t hash = hashOf(stamp);
    std::uint32_t* slot = slotOf(stamp, hash);
    if (*slot != 0) {
        m_entries[*slot - 1].day = day;
        return;
    }
    Entry entry;
    entry.hash = hash;
    entry.day = day;
    entry.length = int(stamp.size());
    std::copy(stamp.utf16(), stamp.utf16() + stamp.size(), entry.text);
    m_entries.push_back(entry);
    *slot = std::uint32_t(m_entries.size());
}

std::uint32_t* StampDays::slotOf(QStringView stamp, std::size_t hash)
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = hash & mask;
    for (; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        const Entry& entry = m_entries[m_slots[slot] - 1];
        if (entry.hash == hash && QStringView(entry.text, entry.length) == stamp)
            break;
    }
    return &m_slots[slot];
}

void StampDays::grow()
{
    m_slots.assign(std::max<std::size_t>(64, m_slots.size() * 2), 0);
    const std::size_t mask = m_slots.size() - 1;
    // The stored hashes are enough to place the entries again; no two entries share a stamp, so no
    // text is compared.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        std::size_t slot = m_entries[i].hash & mask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = std::uint32_t(i + 1);
    }
}
