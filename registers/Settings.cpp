/*
 * Fills the five base addresses, the per-host limit and the cache lifetime from macros fixed at
 * build time. Time-outs, dossier thresholds and the report's signer keep the initialisers of the
 * struct.
 */
#include "registers/Settings.h"

Settings Settings::defaults()
{
    Settings settings;
    settings.taxPortalBase = QStringLiteral(VECTRIS_TAX_PORTAL_BASE);
    settings.stateRegisterBase = QStringLiteral(VECTRIS_STATE_REGISTER_BASE);
    settings.startPageBase = QStringLiteral(VECTRIS_START_PAGE_BASE);
    settings.procurementBase = QStringLiteral(VECTRIS_PROCUREMENT_BASE);
    settings.licenceBase = QStringLiteral(VECTRIS_LICENCE_BASE);
    settings.requestsPerHost = VECTRIS_REQUESTS_PER_HOST;
    settings.answerCacheSeconds = VECTRIS_ANSWER_CACHE_SECONDS;
    return settings;
}
