#pragma once

#include "platform/rest/RestTimeouts.h"

#include <QString>

// The three base addresses (scheme and host) of the services and pages the program shows, and how many
// requests a list check keeps in flight.
// They are fixed when the program is built; tests point a window at a loopback server instead.
struct Settings
{
    QString taxPortalBase;
    QString stateRegisterBase;
    QString startPageBase;
    // What every reset of the request sets restores; the program keeps the defaults, tests that wait
    // for a time-out shorten them.
    RestTimeouts requestTimeouts;
    // How many requests a list check keeps in flight at most.
    int listCheckRequestsInFlight = 4;

    static Settings defaults();
};
