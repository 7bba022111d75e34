#include "fuzz/targets/FuzzTargets.h"

#include "registers/TaxpayerExtraction.h"

namespace FuzzTargets
{
void taxpayerExtraction(const std::uint8_t* data, std::size_t size)
{
    // As the lookup reads it: the answer decoded, its NUL characters dropped on the way into the memo.
    QString answer = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    answer.remove(QChar(QChar::Null));
    if (answer.size() <= 2)
        return;

    for (const QString& name : TaxpayerExtraction::elementNames()) {
        const QString value = TaxpayerExtraction::elementValue(answer, name);
        // Either "-" or exactly the text between the first opening and the first closing tag.
        const QString opening = QLatin1Char('<') + name + QLatin1Char('>');
        const QString closing = QStringLiteral("</") + name + QLatin1Char('>');
        const qsizetype at = answer.indexOf(opening);
        if (at >= 0 && answer.indexOf(closing) > at)
            FUZZ_CHECK(answer.mid(at).startsWith(opening + value + closing));
        else
            FUZZ_CHECK(value == QStringLiteral("-"));

        // At most two entities become quotes, each five characters shorter.
        const QString cleaned = TaxpayerExtraction::withFirstTwoQuotesDecoded(value);
        const qsizetype decoded = (value.size() - cleaned.size()) / 5;
        FUZZ_CHECK((value.size() - cleaned.size()) % 5 == 0 && decoded >= 0 && decoded <= 2);
        FUZZ_CHECK(cleaned.count(QLatin1Char('"')) == value.count(QLatin1Char('"')) + decoded);
    }
}
} // namespace FuzzTargets
