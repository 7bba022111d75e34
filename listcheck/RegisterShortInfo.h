#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

// The state register's short information for one registration number, read as one hit of the name
// search: the object alone or the first element of an array, its members taken by name.
struct RegisterInfo
{
    bool found = false;
    QString number;     // ngrn
    QString name;       // vnaim
    QString shortName;  // vn
    QString from;       // dfrom
    QString to;         // dto
    QString statusCode; // nsi00219.nksost
    QString statusText; // nsi00219.vnsostk
};

namespace RegisterShortInfo
{
// Reads an answer of status below 500. An empty body, an empty array, null, 204, 400 and 404 mean
// "not in the register". Throws std::runtime_error for another status or a body that is no such JSON.
RegisterInfo read(int status, const QByteArray& body);
} // namespace RegisterShortInfo
