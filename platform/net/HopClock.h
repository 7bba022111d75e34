#pragma once

#include "platform/net/HttpTimeouts.h"

#include <chrono>

// The steps of one hop of an exchange and the time each may take. The transport tells it when a step
// begins and asks it, while it waits, whether the step's time is up. Steps only move forward.
class HopClock
{
public:
    using Clock = std::chrono::steady_clock;

    enum class Step
    {
        Resolving,  // looking up the host's name
        Connecting, // the name is known, the connection is being opened
        Sending,    // connected (or a connection reused), the request is going out
        Waiting,    // the request is written, the answer's headers are awaited
        Reading,    // the headers are in, the body arrives
    };

    HopClock(const HttpTimeouts& timeouts, Clock::time_point start);

    void socketOpened(Clock::time_point at);
    void connected(Clock::time_point at);
    void requestWritten(Clock::time_point at);
    void headersComplete(Clock::time_point at);
    // A byte of the answer arrived: while the body arrives, the time-out counts from the last one.
    void dataArrived(Clock::time_point at);

    Step step() const { return m_step; }
    // True when the current step has taken its time-out or longer at `now`. A time-out of zero or
    // less sets no bound.
    bool expired(Clock::time_point now) const;

private:
    void enter(Step step, Clock::time_point at);

    HttpTimeouts m_timeouts;
    Step m_step = Step::Resolving;
    Clock::time_point m_stepStart;
    Clock::time_point m_lastData;
};
