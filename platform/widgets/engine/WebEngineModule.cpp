// The module that holds the browser engine: the one place that calls it, loaded by WebEngine::instance().

#include "platform/widgets/WebEngine.h"

#include <QPointer>
#include <QQuickWindow>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace
{
class WebEngineModule : public WebEngine
{
public:
    void startCore() override { QWebEngineProfile::defaultProfile(); }

    View createView(QWidget* parent, ProgressHandler progress) override
    {
        auto* view = new QWebEngineView(parent);
        QObject::connect(
            view->page(), &QWebEnginePage::loadingChanged, view,
            [progress = std::move(progress)](const QWebEngineLoadingInfo& info) { progress(progressOf(info)); });
        return {view, view};
    }

    void load(QWebEngineView* view, const QUrl& address) override { view->load(address); }

    void readPlainText(QWebEngineView* view, QObject* context, std::function<void(const QString&)> done) override
    {
        QPointer<QObject> guard(context);
        view->page()->toPlainText([guard, done = std::move(done)](const QString& text) {
            if (guard)
                done(text);
        });
    }

private:
    static LoadProgress progressOf(const QWebEngineLoadingInfo& info)
    {
        LoadProgress progress;
        progress.address = info.url();
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            return progress;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            progress.stage = LoadProgress::Stage::Succeeded;
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus:
            progress.stage = LoadProgress::Stage::Failed;
            break;
        }
        // The engine passes the answer's status in the error fields, on success too; a failure before any
        // answer (no connection) has none.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
            progress.httpStatus = info.errorCode();
        return progress;
    }
};
} // namespace

extern "C" Q_DECL_EXPORT WebEngine* vectrisWebEngine()
{
    // The views draw their pages in software, as pictures in the window's own painting. Drawn through
    // OpenGL, the first view would switch the whole window to OpenGL, which Qt does by making its native
    // window anew: the shown window would vanish for a moment. A backend chosen by the user stays.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    static WebEngineModule engine;
    return &engine;
}
