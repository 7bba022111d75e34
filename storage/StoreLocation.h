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
};
