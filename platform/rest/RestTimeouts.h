#pragma once

// The time-outs of a request set's client, in milliseconds, as its reset restores them. The program
// keeps these values; a test hands shorter ones to the clients it makes.
struct RestTimeouts
{
    int connect = 30000; // name resolution and connection, each
    int read = 30000;    // the answer
    int send = 60000;    // writing the request
};
