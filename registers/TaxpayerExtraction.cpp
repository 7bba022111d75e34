#include "registers/TaxpayerExtraction.h"

#include "registers/TaxpayerFields.h"

namespace TaxpayerExtraction
{
const QStringList& elementNames()
{
    return TaxpayerFields::elementNames();
}

QString elementValue(const QString& answer, const QString& name)
{
    const QString openingTag = QLatin1Char('<') + name + QLatin1Char('>');
    const QString closingTag = QStringLiteral("</") + name + QLatin1Char('>');
    const qsizetype opening = answer.indexOf(openingTag);
    const qsizetype closing = answer.indexOf(closingTag);
    if (opening < 0 || closing < 0 || opening >= closing)
        return QStringLiteral("-");
    const qsizetype valueStart = opening + openingTag.size();
    return answer.mid(valueStart, closing - valueStart);
}

QString withFirstTwoQuotesDecoded(QString name)
{
    static const QString entity = QStringLiteral("&quot;");
    for (int round = 0; round < 2; ++round) {
        const qsizetype at = name.indexOf(entity);
        if (at >= 0)
            name.replace(at, entity.size(), QLatin1Char('"'));
    }
    return name;
}
} // namespace TaxpayerExtraction
