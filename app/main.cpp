#include "app/ApplicationIcon.h"
#include "app/QtTranslations.h"
#include "app/StoredSettings.h"
#include "app/TabbedTemplate.h"
#include "app/VisualStyle.h"
#include "platform/memory/LargeBuffers.h"
#include "platform/net/TlsTrust.h"
#include "platform/widgets/EnterPressesButton.h"
#include "platform/widgets/FileChoice.h"
#include "registers/SettingsFile.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Searches of many hits refill the memory that the last search freed rather than fresh pages.
    LargeBuffers::keepFreedMemory();
    // The web views' engine, and the GL context sharing it needs, start after the window's first paint
    // (platform/widgets/WebEngine.h); asking for the sharing here would load the GL drivers first.
    // The program takes no arguments: Qt is given the program name alone.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Vectris"));
    QApplication::setWindowIcon(ApplicationIcon::icon());
    // Qt's buttons and dialogs in the user's language, or in the program's Russian.
    QtTranslations::install(QLocale::system());
    applyVisualStyle();
    // Enter presses the focused button, as Space does.
    EnterPressesButton::install();
#ifdef VECTRIS_DEMO_TRUSTED_ROOTS
    // A demo build against the stand-in over https, which has a root of its own.
    TlsTrust::setTrustedRootsFile(QStringLiteral(VECTRIS_DEMO_TRUSTED_ROOTS));
#endif

    // Open and save dialogs start where the user last opened or saved a file, also after a restart.
    FileChoice::setFolderMemory(
        [] { return SettingsFile::open()->value(QStringLiteral("files/lastFolder")).toString(); },
        [](const QString& folder) { SettingsFile::open()->setValue(QStringLiteral("files/lastFolder"), folder); });

    // The dossier's thresholds, where the user has set them.
    TTabbedForm TabbedForm(StoredSettings::applied(Settings::defaults(), *SettingsFile::open()));
    TabbedForm.show();
    return QApplication::exec();
}
