#pragma once

#include "registers/Settings.h"
#include "tests/support/LoopbackServer.h"

// Settings that point a window at the loopback server for both services and their pages.
inline Settings loopbackSettings(const LoopbackServer& server)
{
    Settings settings = Settings::defaults();
    settings.taxPortalBase = server.baseUrl();
    settings.stateRegisterBase = server.baseUrl();
    return settings;
}
