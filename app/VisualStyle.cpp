#include "app/VisualStyle.h"

#include "platform/widgets/FocusFrameStyle.h"

#include <QApplication>
#include <QOperatingSystemVersion>
#include <QStyleFactory>

VisualStyle visualStyleFor(int majorVersion, int minorVersion)
{
    if (majorVersion >= 10)
        return VisualStyle::Windows10;
    if (majorVersion > 6 || (majorVersion == 6 && minorVersion >= 2))
        return VisualStyle::Windows8;
    return VisualStyle::Windows7;
}

void applyVisualStyle()
{
#ifdef Q_OS_WIN
    const auto version = QOperatingSystemVersion::current();
    // Qt's "windowsvista" style follows the system's own look; the older "windows" style stands in for
    // Windows 7 machines, which Qt 6 no longer themes natively.
    switch (visualStyleFor(version.majorVersion(), version.minorVersion())) {
    case VisualStyle::Windows10:
    case VisualStyle::Windows8:
        QApplication::setStyle(new FocusFrameStyle(QStyleFactory::create(QStringLiteral("windowsvista"))));
        break;
    case VisualStyle::Windows7:
        QApplication::setStyle(new FocusFrameStyle(QStyleFactory::create(QStringLiteral("windows"))));
        break;
    }
#else
    QApplication::setStyle(new FocusFrameStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
#endif
}
