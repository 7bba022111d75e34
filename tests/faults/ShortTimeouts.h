#pragma once

#include "platform/rest/RestTimeouts.h"

// Time-outs for a window whose lookups meet a stalled server: the answer time-out is a second and a
// half instead of half a minute.
inline RestTimeouts shortTimeouts()
{
    RestTimeouts timeouts;
    timeouts.read = 1500;
    return timeouts;
}
