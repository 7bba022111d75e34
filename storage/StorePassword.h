#pragma once

#include "storage/StoreLocation.h"

#include <QString>

class QSettings;

// The password of a team's PostgreSQL database: in the system's keychain, never in the settings file.
// Where no keychain answers, PostgreSQL's own password file keeps it (PgPassFile), and the user is told.
// Every call may wait for the keychain.
namespace StorePassword
{
// The keychain's service name (ProgramFiles decides it), and the entry of a location: "PostgreSQL
// user@host:port/database".
QString keychainService();
QString keyOf(const StoreLocation& location);

// "хранилище паролей недоступно" with the keychain's reason, as a user is told a read that failed.
QString unavailable(const QString& keychainError);

// Keeps the password the user gave for the location; an empty one removes what the keychain kept, so
// the password file is read. Returns what to tell the user; empty when the keychain took it.
// A keychain that did not answer in time keeps nothing and is told (`unanswered`): it is there, only locked,
// so the password does not go to the file.
QString keep(const StoreLocation& location, const QString& password, bool* unanswered = nullptr);

// The location's password from the keychain; empty when none is kept there, and also when the keychain
// could not be read: then `failure` says why (and is emptied otherwise).
QString find(const StoreLocation& location, QString* failure = nullptr);

// A password that an earlier version wrote into the settings file goes where keep() puts it and leaves
// the file. Returns what to tell the user; empty when there was none or the keychain took it.
QString moveOutOf(QSettings& settings);
} // namespace StorePassword
