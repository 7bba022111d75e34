/*
 * Builds the monitor's setup from default settings, an optional environment override and the
 * program's settings file.
 */
#include "MonitorSetup.h"

#include "registers/SettingsFile.h"
#include "storage/StoreLocations.h"

#include <QSettings>

MonitorSetup MonitorSetup::load()
{
    MonitorSetup setup;
    setup.settings = Settings::defaults();
    const QString base = qEnvironmentVariable("VECTRIS_MONITOR_BASE").trimmed();
    // A value of spaces alone is empty after trimming, so the default bases stay.
    if (!base.isEmpty()) {
        setup.settings.taxPortalBase = base;
        setup.settings.stateRegisterBase = base;
        setup.settings.procurementBase = base;
        setup.settings.licenceBase = base;
    }
    const auto stored = SettingsFile::open();
    setup.location = StoreLocations::load(*stored);
    setup.options = PassOptions::fromSettingsFile();
    return setup;
}
