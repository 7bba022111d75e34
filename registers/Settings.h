#pragma once

#include "platform/rest/RestTimeouts.h"

#include <QString>

// When a dossier's facts count as a warning or a good sign (DossierSigns).
struct DossierThresholds
{
    // Registered less than this many months ago: a young entity.
    int youngMonths = 12;
    // This many seat changes and renames or more within changesMonths: a restless one.
    int changesCount = 2;
    int changesMonths = 12;
    // Registered more than this many years ago: a long-standing one.
    int oldYears = 10;
    // Taken off the register of barred suppliers less than this many years ago: a warning.
    int barredYears = 3;
};

// The base addresses (scheme and host) of the services and pages the program shows, how many
// requests go to one host at once and how long an answer is kept.
// They are fixed when the program is built; tests point a window at a loopback server instead.
struct Settings
{
    QString taxPortalBase;
    QString stateRegisterBase;
    QString startPageBase;
    // The state procurement system (its register of barred suppliers) and the licence register.
    QString procurementBase;
    QString licenceBase;
    // What every reset of the request sets restores; the program keeps the defaults, tests that wait
    // for a time-out shorten them.
    RestTimeouts requestTimeouts;
    // How many requests the program keeps in flight to one service host at most, whatever asks them.
    int requestsPerHost = 4;
    // How long an answer of a register is taken again instead of asking anew (RegisterService).
    int answerCacheSeconds = 300;
    // The program takes them from its settings file where the user has set them (app/StoredSettings).
    DossierThresholds dossierThresholds;
    // Who checks and signs the check reports, named on their signature line; empty by default.
    QString reportCheckedBy;

    static Settings defaults();
};
