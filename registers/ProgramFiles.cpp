/*
 * Decides where the program's settings, database, lock and run record live and under what name its
 * secrets are kept. The data paths are built on one root that does not depend on which program is
 * running, so several programs reach the same files. The functions only compute paths; none of
 * them creates a folder.
 */
#include "registers/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace
{
const QString databaseName = QStringLiteral("watch-list.sqlite");

// Qt's application data folder less the running program's own names, which Qt adds: the folder that
// holds every program's (~/.local/share, %APPDATA%, or Qt's test folder in its test mode).
QString dataRoot()
{
    QString path = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    // Application name first, then organisation, because Qt puts them in the order
    // organisation/application and only the end of the path is cut: "/data/Org/App" becomes
    // "/data/Org", then "/data".
    for (const QString& name : {QCoreApplication::applicationName(), QCoreApplication::organizationName()}) {
        if (!name.isEmpty() && path.endsWith(QLatin1Char('/') + name))
            path.chop(name.size() + 1);
    }
    return path.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) : path;
}
} // namespace

namespace ProgramFiles
{
// The settings, the data folder and the keychain service all take this text, so changing it would
// leave everything stored so far out of reach.
QString organisation()
{
    return QStringLiteral("Vectris");
}

QString program()
{
    return QStringLiteral("vectris");
}

std::unique_ptr<QSettings> openSettings()
{
    // The names are passed explicitly, so the file is the same whatever the running application
    // calls itself.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, organisation(), program());
}

QString settingsFile()
{
    return openSettings()->fileName();
}

QString dataFolder()
{
    return QDir(dataRoot()).filePath(organisation());
}

QString databaseFile()
{
    return QDir(dataFolder()).filePath(databaseName);
}

QString passLockFile(const QString& databaseFile)
{
    // Derived from the database path given, so each database has its own lock beside it.
    return databaseFile + QStringLiteral(".pass.lock");
}

QString monitorRecordFile()
{
    return QDir(dataFolder()).filePath(QStringLiteral("monitor-last-run.json"));
}

QString formerMonitorDatabaseFile()
{
    return QDir(dataRoot()).filePath(QStringLiteral("vectris-monitor/") + databaseName);
}

QString keychainService()
{
    return organisation();
}
} // namespace ProgramFiles
