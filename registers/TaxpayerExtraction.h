#pragma once

#include <QString>
#include <QStringList>

// Reading the taxpayer register's answer: ten elements found by their literal tags, wherever they stand.
namespace TaxpayerExtraction
{
// The ten element names in the order the record shows them.
const QStringList& elementNames();

// The text between the first "<NAME>" and the first "</NAME>" of the answer when the opening tag comes
// first; "-" otherwise. Exact and case-sensitive; an opening tag with attributes does not match.
QString elementValue(const QString& answer, const QString& name);

// The first two "&quot;" entities become double quotes; any further ones stay as they are.
QString withFirstTwoQuotesDecoded(QString name);

// The text with every XML entity decoded once: "&quot;" becomes '"', "&amp;" '&', "&#1040;" 'А'. What the
// program's own windows show; the lookup's record keeps its own rule above.
QString xmlDecoded(const QString& text);
} // namespace TaxpayerExtraction
