/*
 * Holds the one table of the taxpayer record's elements with their Russian captions and derives
 * the name list and the caption list from it, so all three keep the same order. The table and the
 * name list are built on first use and then shared by reference, while captions() builds a new
 * list on each call.
 */
#include "registers/TaxpayerFields.h"

namespace TaxpayerFields
{
const QList<TaxpayerField>& all()
{
    // Count in the header is a separate constant, so adding or removing a row here means changing
    // it too.
    static const QList<TaxpayerField> fields = {
        {QStringLiteral("VUNP"), QStringLiteral("УНП плательщика: ")},
        {QStringLiteral("VNAIMK"), QStringLiteral("краткое наименование плательщика: ")},
        {QStringLiteral("VNAIMP"), QStringLiteral("полное наименование плательщика: ")},
        {QStringLiteral("VPADRES"), QStringLiteral("юридический адрес плательщика: ")},
        {QStringLiteral("DREG"), QStringLiteral("дата постановки на учет: ")},
        {QStringLiteral("NMNS"), QStringLiteral("код инспекции МНС: ")},
        {QStringLiteral("VMNS"), QStringLiteral("наименование инспекции МНС: ")},
        {QStringLiteral("VKODS"), QStringLiteral("состояние плательщика: ")},
        {QStringLiteral("DLIKV"), QStringLiteral("дата изменения состояния плательщика: ")},
        {QStringLiteral("VLIKV"), QStringLiteral("основание изменения состояния плательщика: ")},
    };
    return fields;
}

const QStringList& elementNames()
{
    static const QStringList names = [] {
        QStringList result;
        for (const TaxpayerField& field : all())
            result << field.element;
        return result;
    }();
    return names;
}

QStringList captions()
{
    QStringList result;
    for (const TaxpayerField& field : all())
        result << field.caption;
    return result;
}
} // namespace TaxpayerFields
