#pragma once

#include <QUrl>

#include <functional>

class QObject;
class QString;
class QWebEngineView;
class QWidget;

// The browser engine as the web views see it. The engine lives in a module of its own that is loaded
// when the first page is asked for: its libraries and the OpenGL drivers it needs take longer to load
// than the whole window takes to show, so a program that links them shows its window that much later.
// The module is the only code that calls the engine; everything else goes through this interface.
class WebEngine
{
public:
    // A load as the engine reports it.
    struct LoadProgress
    {
        enum class Stage
        {
            Started,
            Succeeded,
            Failed // no connection, an error status or a load cut short
        };
        Stage stage = Stage::Started;
        int httpStatus = 0; // the answer's status when the engine told it; 0 when there was no answer
        QUrl address;       // what the load asked for; where it ended, when it ends after a redirect
    };
    using ProgressHandler = std::function<void(const LoadProgress&)>;

    // The engine's view, and the same as the widget it is.
    struct View
    {
        QWebEngineView* engineView = nullptr;
        QWidget* widget = nullptr;
    };

    virtual ~WebEngine() = default;

    // Starts the engine's core, its profile among it: most of the time that the first view takes.
    virtual void startCore() = 0;

    // A new view in parent that reports the progress of each of its loads.
    virtual View createView(QWidget* parent, ProgressHandler progress) = 0;
    virtual void load(QWebEngineView* view, const QUrl& address) = 0;
    // Hands the text of the view's page to done once the engine has it, unless context is gone by then.
    virtual void readPlainText(QWebEngineView* view, QObject* context, std::function<void(const QString&)> done) = 0;

    // The engine, its module loaded on first use; null when the module cannot be loaded, which has then
    // been reported on the standard error.
    static WebEngine* instance();
    // Starts the engine one step per turn of the event loop, beginning with the next, so that the window
    // answers between the steps; then calls started, the engine ready (unless context is gone by then).
    static void startInSteps(QObject* context, const std::function<void()>& started);
};
