#pragma once

#include <QSettings>

#include <memory>

// The settings file the user may edit: ~/.config/Vectris/vectris.ini on Linux, the same under %APPDATA%
// on Windows (ProgramFiles decides it). It holds the dossier's thresholds and where the watch list lives.
namespace SettingsFile
{
std::unique_ptr<QSettings> open();
} // namespace SettingsFile
