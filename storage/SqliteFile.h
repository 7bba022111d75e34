#pragma once

#include <QString>

class QSqlError;

// The SQLite file on disk: where it is by default, whether it can be a database at all, and moving a
// damaged one aside so that nothing in it is lost or overwritten.
namespace SqliteFile
{
// "watch-list.sqlite" in the program's data folder (ProgramFiles), which is made if missing.
QString defaultPath();

// False for a file that is there, is not empty and does not start with SQLite's header.
bool mayBeDatabase(const QString& path);

// Whether a failed statement says the file is damaged or is not a database (rather than, say, locked).
bool isDamage(const QSqlError& error);

// Renames the file, with its write-ahead log and shared-memory index, to
// "<file>.damaged-yyyy-MM-dd-HHmm" (a number added if that is taken); gives the new name. Throws when
// it cannot be moved.
QString moveAside(const QString& path);

// Moves the file with its write-ahead log and rollback journal to `target`, where neither the file nor
// any of its companions may be; the shared-memory index is left to be made anew. False, with nothing
// moved, when that cannot be done.
bool moveTo(const QString& path, const QString& target);
} // namespace SqliteFile
