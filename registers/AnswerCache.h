#pragma once

#include "registers/ServiceCall.h"

#include <QHash>
#include <QString>

#include <deque>

// The register service's answers kept for a moment, so that the same call asked again soon is answered
// without asking. Bounded both ways: an answer older than its lifetime is gone with the next one kept,
// asked for or not, and past maxCount the oldest goes first. Every answer lives equally long, so the
// order in which they were kept is the order in which they expire. Times are a steady clock's
// milliseconds, given by the caller.
class AnswerCache
{
public:
    AnswerCache(qint64 lifetimeMs, int maxCount);

    bool isOn() const { return m_lifetimeMs > 0 && m_maxCount > 0; }
    // Keeps the answer under `key`, in place of any kept before.
    void put(const QString& key, const ServiceAnswer& answer, qint64 nowMs);
    // The answer kept under `key` and still young enough; null otherwise.
    const ServiceAnswer* find(const QString& key, qint64 nowMs);
    int size() const { return int(m_kept.size()); }

private:
    struct Kept
    {
        ServiceAnswer answer;
        qint64 keptAt = 0;
        quint64 serial = 0;
    };
    struct Place
    {
        QString key;
        quint64 serial = 0;
    };

    bool expired(const Kept& kept, qint64 nowMs) const { return nowMs - kept.keptAt >= m_lifetimeMs; }
    void prune(qint64 nowMs);
    void compact();

    qint64 m_lifetimeMs;
    int m_maxCount;
    quint64 m_nextSerial = 1;
    QHash<QString, Kept> m_kept;
    // The keys in the order they were kept; a key kept again leaves its old place behind, passed over.
    std::deque<Place> m_order;
};
