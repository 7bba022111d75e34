#include "platform/net/HopClock.h"

HopClock::HopClock(const HttpTimeouts& timeouts, Clock::time_point start)
    : m_timeouts(timeouts)
    , m_stepStart(start)
    , m_lastData(start)
{
}

void HopClock::enter(Step step, Clock::time_point at)
{
    if (step <= m_step)
        return;
    m_step = step;
    m_stepStart = at;
}

void HopClock::socketOpened(Clock::time_point at)
{
    // A second address of the same name (IPv6, then IPv4) does not restart the connecting time.
    enter(Step::Connecting, at);
}

void HopClock::connected(Clock::time_point at)
{
    enter(Step::Sending, at);
}

void HopClock::requestWritten(Clock::time_point at)
{
    enter(Step::Waiting, at);
}

void HopClock::headersComplete(Clock::time_point at)
{
    enter(Step::Reading, at);
    m_lastData = at;
}

void HopClock::dataArrived(Clock::time_point at)
{
    // Header lines that trickle in do not put off the response time-out; only the body's bytes do.
    m_lastData = at;
}

bool HopClock::expired(Clock::time_point now) const
{
    int limitMs = 0;
    Clock::time_point since = m_stepStart;
    switch (m_step) {
    case Step::Resolving:
        limitMs = m_timeouts.resolveMs;
        break;
    case Step::Connecting:
        limitMs = m_timeouts.connectMs;
        break;
    case Step::Sending:
        limitMs = m_timeouts.sendMs;
        break;
    case Step::Waiting:
        limitMs = m_timeouts.responseMs;
        break;
    case Step::Reading:
        limitMs = m_timeouts.responseMs;
        since = m_lastData;
        break;
    }
    return limitMs > 0 && now - since >= std::chrono::milliseconds(limitMs);
}
