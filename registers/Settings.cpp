#include "registers/Settings.h"

Settings Settings::defaults()
{
    Settings settings;
    settings.taxPortalBase = QStringLiteral(VECTRIS_TAX_PORTAL_BASE);
    settings.stateRegisterBase = QStringLiteral(VECTRIS_STATE_REGISTER_BASE);
    settings.startPageBase = QStringLiteral(VECTRIS_START_PAGE_BASE);
    settings.listCheckRequestsInFlight = VECTRIS_LIST_CHECK_IN_FLIGHT;
    return settings;
}
