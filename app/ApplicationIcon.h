#pragma once

#include <QIcon>

namespace ApplicationIcon
{
// The program's icon, drawn from its vector source.
QIcon icon();
} // namespace ApplicationIcon
