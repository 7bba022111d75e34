#pragma once

#include <QString>

// The three base addresses (scheme and host) of the services and pages the program shows.
// They are fixed when the program is built; tests point a window at a loopback server instead.
struct Settings
{
    QString taxPortalBase;
    QString stateRegisterBase;
    QString startPageBase;

    static Settings defaults();
};
