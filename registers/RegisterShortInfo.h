#pragma once

#include "registers/RegisterRows.h"

struct Partner;

#include <QByteArray>
#include <QString>

// The state register's short card of one registration number, from its row in force.
struct RegisterInfo
{
    bool found = false;
    QString number;     // ngrn
    QString name;       // vnaim
    QString shortName;  // vn
    QString from;       // dfrom, as the register stamps it
    QString to;         // dto
    QString statusCode; // nsi00219.nksost
    QString statusText; // nsi00219.vnsostk
};

namespace RegisterShortInfo
{
// The card of a row; found.
RegisterInfo fromRow(const RegisterRow& row);

// The short card a partner's facts make: its card's state and dates ("yyyy-MM-dd") and its current names.
RegisterInfo of(const Partner& partner);

// Reads an answer of status below 500 (RegisterRowReader::read): not found when nothing is registered.
// Throws std::runtime_error for another status or a body that is no such JSON.
RegisterInfo read(int status, const QByteArray& body);
} // namespace RegisterShortInfo
