#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

// The one way failures reach the user: an exception that leaves a handler is shown in a modal error box
// owned by the handler's window, and the window is usable again once the box is closed.
namespace ErrorDisplay
{
// The message to show: that of the innermost nested exception, unless it is empty.
QString messageOf(const std::exception& error);

// A full stop is added when the text ends with a character above "." in code order.
QString withFullStop(const QString& text);

void show(QWidget* owner, const QString& text);

// Runs a bound handler; whatever it throws is shown and goes no further.
void runGuarded(QWidget* owner, const std::function<void()>& handler);
} // namespace ErrorDisplay
