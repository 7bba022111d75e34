/*
 * Supplies a fixed program name, and a version from a macro that must expand to a string literal.
 */
#include "identity/ProgramIdentity.h"

namespace ProgramIdentity
{
QString name()
{
    return QStringLiteral("Вектрис Беларусь");
}

QString version()
{
    return QStringLiteral(VECTRIS_VERSION);
}
} // namespace ProgramIdentity
