#pragma once

// How long each step of one hop of an exchange may take, in milliseconds. A redirected exchange
// gives every hop the same time again.
struct HttpTimeouts
{
    int resolveMs = 30000;  // looking up the host's name
    int connectMs = 30000;  // opening the connection, once the name is known
    int sendMs = 60000;     // writing the whole request, once connected
    int responseMs = 30000; // from the request written to the end of the answer's headers, and then
                            // the longest pause while the body arrives
};
