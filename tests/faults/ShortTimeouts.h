#pragma once

#include "platform/rest/RestClient.h"

// Shortens the answer time-out that every reset of the request sets restores, for as long as it
// lives, so that a stalled server fails a lookup in a second instead of half a minute.
class ShortTimeouts
{
public:
    explicit ShortTimeouts(int readMs)
        : m_saved(RestClient::defaultTimeouts())
    {
        RestClient::Timeouts timeouts = m_saved;
        timeouts.read = readMs;
        RestClient::setDefaultTimeouts(timeouts);
    }
    ~ShortTimeouts() { RestClient::setDefaultTimeouts(m_saved); }
    ShortTimeouts(const ShortTimeouts&) = delete;
    ShortTimeouts& operator=(const ShortTimeouts&) = delete;

private:
    RestClient::Timeouts m_saved;
};
