#pragma once

#include <QString>

// PostgreSQL's own password file, which its client library reads when a connection is given no
// password: PGPASSFILE, else ~/.pgpass (%APPDATA%\postgresql\pgpass.conf on Windows). Lines are
// "host:port:database:user:password", with ":" and "\" escaped by "\".
namespace PgPassFile
{
QString path();

// Puts the password for the four in place of a line for the same four, or adds one; the file readable
// by its owner alone, written whole or not at all. Throws std::runtime_error with the reason in Russian.
void store(const QString& path, const QString& host, int port, const QString& database, const QString& user,
           const QString& password);
} // namespace PgPassFile
