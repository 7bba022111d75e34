#pragma once

#include <QString>

// The organisational and legal forms the registers write out in full ("Общество с ограниченной
// ответственностью «Альфа»"), and their usual abbreviations, so that a name reads in one line of a table.
namespace LegalForm
{
// The name with its leading legal form abbreviated ("ООО «Альфа»"); a name without a known form as it is.
QString shortened(const QString& name);
} // namespace LegalForm
