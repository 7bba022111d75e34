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
// A plain text for a label that guesses its format: as it is where nothing in it could be taken for
// markup, else escaped in a paragraph of its own, so that it shows as written (a server's words, say).
QString forLabel(const QString& plain);
} // namespace HtmlText
