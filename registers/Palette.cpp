/*
 * Turns an ARGB colour into CSS notation.
 */
#include "registers/Palette.h"

namespace Palette
{
QString css(quint32 argb)
{
    // The mask drops the alpha byte, and the padding keeps six digits: 0xFF008000 leaves 0x8000
    // and gives "#008000", not "#8000".
    return QStringLiteral("#%1").arg(argb & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}
} // namespace Palette
