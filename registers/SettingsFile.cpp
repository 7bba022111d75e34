#include "registers/SettingsFile.h"

namespace SettingsFile
{
std::unique_ptr<QSettings> open()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vectris"),
                                       QStringLiteral("vectris"));
}
} // namespace SettingsFile
