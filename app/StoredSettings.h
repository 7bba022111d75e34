#pragma once

#include "registers/Settings.h"

class QSettings;

// What the user may set in the program's settings file: the thresholds of a dossier's signs and who signs
// the check reports. The rest of Settings is fixed when the program is built.
namespace StoredSettings
{
// Keys under "dossier/": youngMonths, changesCount, changesMonths, oldYears. A key that is missing, or
// whose value is no whole number from 1 to 100, leaves its default. "report/checkedBy": the name on the
// report's signature line, blanks run together; missing, none.
Settings applied(Settings settings, const QSettings& stored);
} // namespace StoredSettings
