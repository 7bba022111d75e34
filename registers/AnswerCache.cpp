/*
 * Answers sit in a hash, while a queue of key and serial pairs remembers the order in which they
 * were kept. Both put and find prune from the front of that queue, so no timer is needed, but the
 * times passed in must not run backwards.
 */
#include "registers/AnswerCache.h"

#include <algorithm>
#include <vector>

AnswerCache::AnswerCache(qint64 lifetimeMs, int maxCount)
    : m_lifetimeMs(std::max<qint64>(0, lifetimeMs))
    , m_maxCount(std::max(0, maxCount))
{
}

void AnswerCache::put(const QString& key, const ServiceAnswer& answer, qint64 nowMs)
{
    if (!isOn())
        return;
    const quint64 serial = m_nextSerial++;
    m_kept.insert(key, Kept{answer, nowMs, serial});
    m_order.push_back({key, serial});
    // Pruned after the insert, so the new answer counts: with room for two, keeping a third drops
    // the first.
    prune(nowMs);
    // Places left behind by keys kept again are passed over only at the front: a key asked over and
    // over must not grow the line without bound.
    if (m_order.size() > 2 * size_t(m_kept.size()) + 16)
        compact();
}

// The pointer aims into the hash: use it before the next put or find, which may erase or move the
// entry.
const ServiceAnswer* AnswerCache::find(const QString& key, qint64 nowMs)
{
    prune(nowMs);
    const auto entry = m_kept.find(key);
    return entry == m_kept.end() ? nullptr : &entry->answer;
}

void AnswerCache::prune(qint64 nowMs)
{
    while (!m_order.empty()) {
        const Place& oldest = m_order.front();
        const auto entry = m_kept.constFind(oldest.key);
        // A key kept as serial 1 and again as 3 has two places; the first no longer matches and
        // goes without touching the answer.
        const bool current = entry != m_kept.cend() && entry->serial == oldest.serial;
        if (current && !expired(*entry, nowMs) && m_kept.size() <= m_maxCount)
            return;
        if (current)
            m_kept.erase(entry);
        m_order.pop_front();
    }
}

void AnswerCache::compact()
{
    std::vector<Place> places;
    places.reserve(size_t(m_kept.size()));
    for (auto entry = m_kept.cbegin(); entry != m_kept.cend(); ++entry)
        places.push_back({entry.key(), entry->serial});
    // The hash has no order, so the serials restore the one prune relies on.
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.serial < b.serial; });
    m_order.assign(places.begin(), places.end());
}
