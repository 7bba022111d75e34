#include "registers/Settings.h"

Settings Settings::defaults()
{
    return Settings{QStringLiteral(VECTRIS_TAX_PORTAL_BASE), QStringLiteral(VECTRIS_STATE_REGISTER_BASE),
                    QStringLiteral(VECTRIS_START_PAGE_BASE), RestTimeouts{}, VECTRIS_LIST_CHECK_IN_FLIGHT};
}
