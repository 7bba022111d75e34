#pragma once

#include <QString>
#include <QStringList>

struct StoreLocation;

// How the connection to a team's PostgreSQL server is protected: libpq's sslmode and the certificates
// that go with it. A list and its password crossing an office network are read by anyone on the way
// unless encrypted, and sent to an impostor unless the server's certificate is checked.
namespace StoreTls
{
// libpq's modes the program offers, the strongest first.
const QStringList& modes();
// The mode in force: the one chosen; else verify-full when a root certificate is given; else require
// for any server but this computer, and libpq's own prefer for this computer.
QString mode(const StoreLocation& location);
// The server is this computer: no host (libpq's socket), a socket folder, localhost or a loopback address.
bool isThisComputer(const QString& host);
// The server's certificate is checked against the root certificate (verify-ca, verify-full).
bool checksServer(const StoreLocation& location);
// Nothing is encrypted: only by the user's explicit choice.
bool unencrypted(const StoreLocation& location);
// libpq's options, as QSqlDatabase::setConnectOptions takes them for QPSQL ("sslmode=require;..."). Throws
// std::runtime_error, in Russian, for a path the driver cannot pass (one with ";").
QString connectOptions(const StoreLocation& location);
// libpq's refusal of a connection for its encryption or certificates, as a Russian sentence without
// ": " (what follows that is the details); empty when the refusal is of another kind.
QString refusal(const QString& libpqText, const StoreLocation& location);
} // namespace StoreTls
