/*
 * Escapes plain text and wraps it in colour or paragraph markup. Callers pass raw text, since text
 * escaped beforehand would show its entities literally.
 */
#include "registers/HtmlText.h"

#include "registers/Palette.h"

namespace HtmlText
{
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString colored(const QString& text, quint32 argb)
{
    // Both values go into one arg call, so a "%1" inside the text is not replaced.
    return QStringLiteral("<span style=\"color: %1\">%2</span>").arg(Palette::css(argb), escaped(text));
}

QString muted(const QString& text)
{
    return colored(text, Palette::Muted);
}

QString forLabel(const QString& plain)
{
    if (!plain.contains(QLatin1Char('<')) && !plain.contains(QLatin1Char('&')))
        return plain;
    return QStringLiteral("<p>") + escaped(plain) + QStringLiteral("</p>");
}
} // namespace HtmlText
