#pragma once

#include "registers/Settings.h"
#include "tests/support/LoopbackServer.h"

// Settings that point a window at the loopback server for every service and its pages.
inline Settings loopbackSettings(const LoopbackServer& server)
{
    Settings settings = Settings::defaults();
    settings.taxPortalBase = server.baseUrl();
    settings.stateRegisterBase = server.baseUrl();
    settings.procurementBase = server.baseUrl();
    settings.licenceBase = server.baseUrl();
    return settings;
}
