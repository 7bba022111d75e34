#pragma once

#include <QString>

class QWidget;

// A message of the program's own windows: a plain sentence that says what happened and what to do next,
// with the technical details (the address asked, the status, the transport's text) behind the box's
// details button, one click away. Empty details show no button.
namespace DetailsMessage
{
void warn(QWidget* parent, const QString& title, const QString& text, const QString& details = QString());
void inform(QWidget* parent, const QString& title, const QString& text, const QString& details = QString());
} // namespace DetailsMessage
