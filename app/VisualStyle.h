#pragma once

// The three desktop looks, chosen once at start by the Windows version.
enum class VisualStyle
{
    Windows7,
    Windows8,
    Windows10
};

VisualStyle visualStyleFor(int majorVersion, int minorVersion);

// Applies the look of this system before any control is drawn: on Windows the one its version selects,
// elsewhere Fusion; either with a focus frame that is easy to see.
void applyVisualStyle();
