#pragma once

#include <QString>
#include <QtGlobal>

// The few pieces of rich text the windows and the report are made of, escaped once, here.
namespace HtmlText
{
QString escaped(const QString& text);
// The text, escaped, in the colour (ARGB).
QString colored(const QString& text, quint32 argb);
// The text, escaped, in the muted colour of captions and sources.
QString muted(const QString& text);
} // namespace HtmlText
