/*
 * Leaves the choice of file to ProgramFiles; the caller owns the returned QSettings.
 */
#include "registers/SettingsFile.h"

#include "registers/ProgramFiles.h"

namespace SettingsFile
{
std::unique_ptr<QSettings> open()
{
    return ProgramFiles::openSettings();
}
} // namespace SettingsFile
