#include "platform/widgets/WebEngine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>
#include <QStringList>
#include <QTimer>

#include <cstdio>

// Exported by Qt Gui for the web engine, which sets the context that its views share with the window.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace
{
void dropShareContext()
{
    QOpenGLContext* context = QOpenGLContext::globalShareContext();
    qt_gl_set_global_share_context(nullptr);
    delete context;
}

// The engine will not start without Qt's global share context, which Qt makes while it starts only when
// the application asks for it before it exists (as the engine's own libraries do once linked); that
// loads the GL drivers before the window's first paint. Here it is made when the engine is first needed
// instead.
void makeShareContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto* context = new QOpenGLContext;
    context->create();
    qt_gl_set_global_share_context(context);
    qAddPostRoutine(dropShareContext);
}

// The installed module beside the program's libraries, then the one the build made.
QStringList moduleCandidates()
{
    QStringList candidates;
    const QString applicationDir = QCoreApplication::applicationDirPath();
    if (!applicationDir.isEmpty())
        candidates.append(applicationDir + QStringLiteral("/" VECTRIS_WEBENGINE_MODULE_FROM_PROGRAM));
    candidates.append(QStringLiteral(VECTRIS_WEBENGINE_MODULE_BUILT));
    return candidates;
}

WebEngine* loadModule()
{
    QStringList failures;
    for (const QString& path : moduleCandidates()) {
        if (!QFileInfo::exists(path))
            continue;
        QLibrary module(path);
        using Entry = WebEngine* (*)();
        if (auto entry = reinterpret_cast<Entry>(module.resolve("vectrisWebEngine")))
            return entry();
        failures.append(module.errorString());
    }
    std::fprintf(stderr, "The web engine module could not be loaded: %s\n",
                 qPrintable(failures.isEmpty() ? moduleCandidates().join(QStringLiteral(", ")) + " not found"
                                               : failures.join(QStringLiteral("; "))));
    return nullptr;
}

// The steps of starting the engine, each long enough to be a step of its own.
enum class Stage
{
    NothingDone,
    ShareContextMade,
    ModuleLoaded,
    Done // the engine's core started, or the module failed to load
};
Stage g_stage = Stage::NothingDone;
WebEngine* g_engine = nullptr;

void takeStep()
{
    switch (g_stage) {
    case Stage::NothingDone:
        makeShareContext();
        g_stage = Stage::ShareContextMade;
        break;
    case Stage::ShareContextMade:
        g_engine = loadModule();
        g_stage = g_engine ? Stage::ModuleLoaded : Stage::Done;
        break;
    case Stage::ModuleLoaded:
        g_engine->startCore();
        g_stage = Stage::Done;
        break;
    case Stage::Done:
        break;
    }
}
} // namespace

WebEngine* WebEngine::instance()
{
    while (g_stage != Stage::Done)
        takeStep();
    return g_engine;
}

void WebEngine::startInSteps(QObject* context, const std::function<void()>& started)
{
    // Each step waits for a turn of the event loop, behind the window's waiting events and timers; a
    // zero-time single shot would be a posted call that runs before them.
    auto* nextTurn = new QTimer(context);
    nextTurn->setSingleShot(true);
    QObject::connect(nextTurn, &QTimer::timeout, context, [nextTurn, context, started] {
        nextTurn->deleteLater();
        if (g_stage == Stage::Done) {
            started();
            return;
        }
        takeStep();
        startInSteps(context, started);
    });
    nextTurn->start(0);
}
