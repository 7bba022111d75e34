#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

// A top-level window's first show inside the screen's available area: what the window manager's panels
// leave of it, whatever they take. A window as wide or as tall as it would like may not fit a 1366 × 768
// screen with a panel at 125 %, and a line below the screen's edge (a save's "Сохранено: …") is a line
// never read; so each window is made no larger than the area less its frame, and placed inside it.
namespace ScreenFit
{
// The window's geometry without its frame: `wanted`, no larger than `available` less `frame` (but never
// below `minimum`), its frame inside the area: at `at` (from the area's top left) where it fits there,
// else centred.
QRect place(QSize wanted, QSize minimum, QMargins frame, const QRect& available, std::optional<QPoint> at = {});

// The frame the window manager adds: the window's own once shown, else a title bar and borders as wide
// as common window managers draw them at the window's font.
QMargins frameOf(const QWidget& window);

// Sizes and places the window by place() in its screen's available area, or in `available` when given.
void fit(QWidget& window, QSize wanted, std::optional<QPoint> at = {}, const QRect& available = QRect());
} // namespace ScreenFit
