#pragma once

#include <QString>

class QWidget;

// Asked when a window whose work still runs is being closed: "Остановить" (the default) or "Продолжить
// проверку". True when the user chose to stop.
namespace StopQuestion
{
bool askToStop(QWidget* parent, const QString& question, const QString& informative = QString());
} // namespace StopQuestion
