/*
 * Pulls values out of the taxpayer register's answer by plain text search, without an XML parser,
 * so malformed markup elsewhere does not stop an element being read. elementValue() returns the
 * raw text with its entities intact. The caller then chooses a decoder: one touches just the first
 * two quotes, the other resolves the entities its pattern recognises.
 */
#include "registers/TaxpayerExtraction.h"

#include "registers/TaxpayerFields.h"

#include <QHash>
#include <QRegularExpression>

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
    // An empty element gives an empty string, not "-".
    const qsizetype valueStart = opening + openingTag.size();
    return answer.mid(valueStart, closing - valueStart);
}

QString withFirstTwoQuotesDecoded(QString name)
{
    static const QString entity = QStringLiteral("&quot;");
    // Each round searches from the start again and finds the next entity, because the previous one
    // is already a plain quote.
    for (int round = 0; round < 2; ++round) {
        const qsizetype at = name.indexOf(entity);
        if (at >= 0)
            name.replace(at, entity.size(), QLatin1Char('"'));
    }
    return name;
}

QString xmlDecoded(const QString& text)
{
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]+|#x[0-9A-Fa-f]+|quot|amp|lt|gt|apos);"));
    QString result;
    qsizetype done = 0;
    // The matches come from the source text, so decoded output is not scanned again: "&amp;lt;"
    // becomes "&lt;", not "<".
    for (auto match = entity.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const QString name = found.captured(1);
        QString decoded;
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // "#x41" and "#65" both give 65, the letter 'A'.
            const uint code = name.startsWith(u"#x") ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            // Zero, a number that overflows uint or one above the last Unicode code point leaves
            // `decoded` empty.
            if (ok && code > 0 && code <= 0x10FFFF)
                decoded = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        } else {
            static const QHash<QString, QString> named = {{QStringLiteral("quot"), QStringLiteral("\"")},
                                                          {QStringLiteral("amp"), QStringLiteral("&")},
                                                          {QStringLiteral("lt"), QStringLiteral("<")},
                                                          {QStringLiteral("gt"), QStringLiteral(">")},
                                                          {QStringLiteral("apos"), QStringLiteral("'")}};
            decoded = named.value(name);
        }
        // `done` stays where it was, so the undecodable entity is copied unchanged with the next
        // stretch of text.
        if (decoded.isEmpty())
            continue;
        result += QStringView(text).mid(done, found.capturedStart() - done);
        result += decoded;
        done = found.capturedEnd();
    }
    result += QStringView(text).mid(done);
    return result;
}
} // namespace TaxpayerExtraction
