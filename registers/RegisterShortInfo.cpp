/*
 * Builds the same short card from two sources: a register answer, through its row in force, or a
 * partner's facts already gathered. A card that is not found has all its texts empty.
 */
#include "registers/RegisterShortInfo.h"

#include "registers/Partner.h"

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
    // Dates stay as the register wrote them, whereas of() writes ISO dates, so the two cards'
    // texts need not match for the same day.
    info.to = row.text(QStringLiteral("dto"));
    info.statusCode = row.text(QStringLiteral("nsi00219.nksost"));
    info.statusText = row.text(QStringLiteral("nsi00219.vnsostk"));
    return info;
}

RegisterInfo of(const Partner& partner)
{
    RegisterInfo info;
    const EntityCard& card = partner.card;
    if (!card.found)
        return info;
    info.found = true;
    info.number = card.number;
    info.from = card.registered.isValid() ? card.registered.toString(Qt::ISODate) : QString();
    info.to = card.excluded.isValid() ? card.excluded.toString(Qt::ISODate) : QString();
    info.statusCode = card.stateCode;
    info.statusText = card.stateText;
    // The first name marked current wins; without one both names stay empty though the card is
    // found.
    for (const EntityName& name : partner.names) {
        if (name.current) {
            info.name = name.full;
            info.shortName = name.shortName;
            break;
        }
    }
    return info;
}

RegisterInfo read(int status, const QByteArray& body)
{
    const RegisterRows rows = RegisterRowReader::read(status, body);
    // -1 means no rows, which gives the default card with found false.
    const int current = RegisterRowReader::currentIndex(rows.rows);
    return current < 0 ? RegisterInfo() : fromRow(rows.rows.at(current));
}
} // namespace RegisterShortInfo
