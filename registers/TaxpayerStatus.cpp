/*
 * Turns the taxpayer register's text into a TaxRecord, then into one TaxStatus and a colour.
 * read() extracts the values, of() classifies them by state code first and by the status words
 * second, and colorOf() borrows the state register's colour for the same kind of state. A record
 * that was not found is settled before the code or the words are looked at.
 */
#include "registers/TaxpayerStatus.h"

#include "registers/RegisterStates.h"
#include "registers/TaxpayerExtraction.h"

namespace
{
const QString NotGiven = QStringLiteral("-");

// Turns the extraction's "-" placeholder into an empty string, so isEmpty() tells whether a value
// came.
QString given(const QString& value)
{
    return value == NotGiven ? QString() : value;
}

TaxStatus fromText(const QString& text)
{
    const QString status = text.trimmed().toLower();
    if (status.isEmpty())
        return TaxStatus::Unknown;
    // A prefix test, since "недействующий" contains the same letters.
    if (status.startsWith(u"действ"))
        return TaxStatus::Active;
    // "в процессе ликвидации", "в стадии реорганизации", "банкротство" before "ликвидирован".
    if (status.contains(u"процесс") || status.contains(u"стади") || status.contains(u"ликвидац")
        || status.contains(u"реорганиз") || status.contains(u"банкрот"))
        return TaxStatus::InLiquidation;
    // "ликвидирован" gets this far because it contains "ликвидир" but not the "ликвидац" tested
    // above.
    if (status.contains(u"ликвидир") || status.contains(u"исключ") || status.contains(u"прекрат"))
        return TaxStatus::Liquidated;
    return TaxStatus::Unknown;
}
} // namespace

namespace TaxpayerStatus
{
TaxRecord read(int status, const QString& answer)
{
    TaxRecord record;
    if (status >= 300)
        return record;
    QString text = answer;
    // Removed first, so that NULs neither break up a tag nor count towards the length tested next.
    text.remove(QChar(QChar::Null));
    if (text.size() <= 2)
        return record;
    using TaxpayerExtraction::elementValue;
    record.number = given(elementValue(text, QStringLiteral("VUNP")));
    record.shortName =
        given(TaxpayerExtraction::withFirstTwoQuotesDecoded(elementValue(text, QStringLiteral("VNAIMK"))));
    record.statusText = given(elementValue(text, QStringLiteral("VKODS")));
    record.statusChanged = given(elementValue(text, QStringLiteral("DLIKV")));
    record.statusCode = given(elementValue(text, QStringLiteral("CKODSOST")));
    // A change date or a state code alone does not make the record a find.
    record.found = !record.number.isEmpty() || !record.shortName.isEmpty() || !record.statusText.isEmpty();
    return record;
}

TaxStatus of(const TaxRecord& record)
{
    if (!record.found)
        return TaxStatus::NotFound;
    const QString code = record.statusCode.trimmed().toUpper();
    if (code == u"1")
        return TaxStatus::Active;
    if (code == u"M" || code == u"Z")
        return TaxStatus::InLiquidation;
    if (code == u"L")
        return TaxStatus::Liquidated;
    // With no code, or one not listed above, the status words decide.
    return fromText(record.statusText);
}

std::optional<quint32> colorOf(TaxStatus status)
{
    switch (status) {
    case TaxStatus::Active:
        return RegisterStates::colorOf(StateCategory::Active);
    case TaxStatus::InLiquidation:
        return RegisterStates::colorOf(StateCategory::Ending);
    case TaxStatus::Liquidated:
        return RegisterStates::colorOf(StateCategory::Ceased);
    case TaxStatus::NotFound:
    case TaxStatus::Unknown:
        break;
    }
    return std::nullopt;
}
} // namespace TaxpayerStatus
