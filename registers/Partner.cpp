/*
 * Answers questions about a partner from its collected facts, with an empty text wherever a fact
 * is lacking.
 */
#include "registers/Partner.h"

#include "registers/TaxpayerFields.h"

QString Partner::currentName() const
{
    for (const EntityName& name : names) {
        if (name.current && !name.full.isEmpty())
            return name.full;
    }
    return QString();
}

QString Partner::taxValue(const QString& element) const
{
    const qsizetype index = TaxpayerFields::elementNames().indexOf(element);
    // An unknown element has index -1, and value() gives an empty text for an index outside the
    // list, as it does while no tax record has been read.
    const QString value = taxValues.value(index);
    return value == u"-" ? QString() : value;
}
