#pragma once

// Who waits for a request, which decides its turn for a free slot of its host (HostGate): what the
// user waits for at the window goes first, a window being filled next, batch work last.
enum class RequestPriority
{
    Interactive = 0, // a lookup the window waits for
    Foreground = 1,  // a window filling itself in (a dossier)
    Background = 2,  // batch work (a list check, a watch check)
};
