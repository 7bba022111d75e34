#pragma once

#include "registers/Settings.h"
#include "storage/StoreLocation.h"
#include "watchstore/MonitorPass.h"

// What the monitor runs with: the program's settings file (the window's own, registers/SettingsFile) for
// where the list lives and how the pass chooses ([monitor] fullCheckDays), and the base addresses the
// program was built with, unless VECTRIS_MONITOR_BASE names one base for every service (a test's or a
// demo's loopback server).
struct MonitorSetup
{
    Settings settings;
    StoreLocation location;
    PassOptions options;

    static MonitorSetup load();
};
