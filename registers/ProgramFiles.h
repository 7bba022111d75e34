#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// Where the program keeps its files, for every program of it alike: the window, vectris-monitor, the
// packaging and the guide name the same ones. They follow from the organisation's and the program's
// names, never from the name of the program that runs (vectris-monitor's would give it a list of its own
// that the window never sees):
//   settings          ~/.config/Vectris/vectris.ini            (%APPDATA%\Vectris\vectris.ini)
//   data folder       ~/.local/share/Vectris/                  (%APPDATA%\Vectris\)
//   the list          <data folder>/watch-list.sqlite, and beside it <file>.pass.lock while a pass runs
//   monitor's record  <data folder>/monitor-last-run.json
//   keychain          service "Vectris"
namespace ProgramFiles
{
// "Vectris": the settings' and data's folder, and the keychain's service.
QString organisation();
// "vectris": the settings file's name.
QString program();

// The settings file the user may edit, and its path.
std::unique_ptr<QSettings> openSettings();
QString settingsFile();

// The user's application data folder of the program (not made here).
QString dataFolder();
// The list's SQLite file where the settings name none.
QString databaseFile();
// The lock that keeps one pass at a time on an SQLite list, beside its file.
QString passLockFile(const QString& databaseFile);
// What vectris-monitor's last run did, for `vectris-monitor status`.
QString monitorRecordFile();
// The list vectris-monitor kept apart before it shared the window's (its own data folder).
QString formerMonitorDatabaseFile();

// The service under which the keychain keeps the program's secrets.
QString keychainService();
} // namespace ProgramFiles
