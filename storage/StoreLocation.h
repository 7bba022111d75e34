#pragma once

#include <QString>

// Where the program's database is kept (the watch list, and the register copies beside it):
// an SQLite file of the user's own, or a PostgreSQL database a team shares.
struct StoreLocation
{
    enum class Kind
    {
        Sqlite,
        Postgres,
    };
    Kind kind = Kind::Sqlite;
    QString sqliteFile; // empty: the default file in the user's application data folder
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString database;
    // libpq's sslmode, empty for the default (StoreTls::mode); the root certificate the server's must
    // come from; a client certificate and its key, for a server that asks for one.
    QString sslMode;
    QString sslRootCert;
    QString sslCert;
    QString sslKey;
};
