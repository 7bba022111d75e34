#include "registers/RegisterShortInfo.h"

namespace RegisterShortInfo
{
RegisterInfo fromRow(const RegisterRow& row)
{
    RegisterInfo info;
    info.found = true;
    info.number = row.text(QStringLiteral("ngrn"));
    info.name = row.text(QStringLiteral("vnaim"));
    info.shortName = row.text(QStringLiteral("vn"));
    info.from = row.text(QStringLiteral("dfrom"));
    info.to = row.text(QStringLiteral("dto"));
    info.statusCode = row.text(QStringLiteral("nsi00219.nksost"));
    info.statusText = row.text(QStringLiteral("nsi00219.vnsostk"));
    return info;
}

RegisterInfo read(int status, const QByteArray& body)
{
    const RegisterRows rows = RegisterRowReader::read(status, body);
    const int current = RegisterRowReader::currentIndex(rows.rows);
    return current < 0 ? RegisterInfo() : fromRow(rows.rows.at(current));
}
} // namespace RegisterShortInfo
