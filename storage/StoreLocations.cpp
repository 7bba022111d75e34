/*
 * Carries a StoreLocation to and from the settings and turns one into a line of text for the user.
 * load and save spell out the same keys separately, so a key renamed in one must be renamed in the
 * other. The password is the exception: load reads it but save deletes it, so
 * StorePassword::moveOutOf has to run before the first save, or a password still in the settings
 * is lost.
 */
#include "storage/StoreLocations.h"

#include "storage/StoreTls.h"

#include <QSettings>

namespace StoreLocations
{
StoreLocation load(QSettings& settings)
{
    // Groups nest, so the caller must have none open: otherwise these keys and the full
    // "watchList/password" that StorePassword uses would name other entries.
    settings.beginGroup(QStringLiteral("watchList"));
    StoreLocation location;
    // Anything but exactly "postgres", a missing key included, means SQLite.
    location.kind = settings.value(QStringLiteral("kind")).toString() == QLatin1String("postgres")
                        ? StoreLocation::Kind::Postgres
                        : StoreLocation::Kind::Sqlite;
    location.sqliteFile = settings.value(QStringLiteral("file")).toString();
    location.host = settings.value(QStringLiteral("host")).toString();
    location.port = settings.value(QStringLiteral("port"), 5432).toInt();
    location.user = settings.value(QStringLiteral("user")).toString();
    // Only an earlier version wrote it here; StorePassword moves it out.
    location.password = settings.value(QStringLiteral("password")).toString();
    location.database = settings.value(QStringLiteral("database")).toString();
    // Trimmed, so a value of blanks alone counts as not set, which is also how StoreTls treats it.
    location.sslMode = settings.value(QStringLiteral("sslmode")).toString().trimmed();
    location.sslRootCert = settings.value(QStringLiteral("sslrootcert")).toString().trimmed();
    location.sslCert = settings.value(QStringLiteral("sslcert")).toString().trimmed();
    location.sslKey = settings.value(QStringLiteral("sslkey")).toString().trimmed();
    settings.endGroup();
    return location;
}

void save(QSettings& settings, const StoreLocation& location)
{
    settings.beginGroup(QStringLiteral("watchList"));
    settings.setValue(QStringLiteral("kind"), location.kind == StoreLocation::Kind::Postgres
                                                  ? QStringLiteral("postgres")
                                                  : QStringLiteral("sqlite"));
    settings.setValue(QStringLiteral("file"), location.sqliteFile);
    settings.setValue(QStringLiteral("host"), location.host);
    settings.setValue(QStringLiteral("port"), location.port);
    settings.setValue(QStringLiteral("user"), location.user);
    // The password goes to the keychain (StorePassword), never into this file.
    settings.remove(QStringLiteral("password"));
    settings.setValue(QStringLiteral("database"), location.database);
    // Empty ones are left out, so that the file shows only what was chosen.
    const auto keep = [&settings](const QString& key, const QString& value) {
        // Removing also clears what an earlier save wrote; merely skipping an empty value would
        // let the old one come back at the next load.
        if (value.isEmpty())
            settings.remove(key);
        else
            settings.setValue(key, value);
    };
    keep(QStringLiteral("sslmode"), location.sslMode);
    keep(QStringLiteral("sslrootcert"), location.sslRootCert);
    keep(QStringLiteral("sslcert"), location.sslCert);
    keep(QStringLiteral("sslkey"), location.sslKey);
    settings.endGroup();
}

QString describe(const StoreLocation& location)
{
    // A single arg call fills all five places in one pass, so a "%3" inside a user name stays as
    // typed.
    if (location.kind == StoreLocation::Kind::Postgres)
        return QStringLiteral("PostgreSQL: %1@%2:%3/%4%5")
            .arg(location.user, location.host, QString::number(location.port), location.database,
                 StoreTls::unencrypted(location) ? QStringLiteral(", без шифрования") : QString());
    return QStringLiteral("SQLite: ")
           + (location.sqliteFile.isEmpty() ? QStringLiteral("файл программы") : location.sqliteFile);
}
} // namespace StoreLocations
