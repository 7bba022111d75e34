// Linked into a program to measure its start-up. Once its first window has been exposed and painted,
// the program prints the wall-clock time (ns since the epoch) as "shown_at_ns=<n>". With
// VECTRIS_PROBE_PAGE=1 in its environment it goes on until its first web view has loaded a page and
// then prints "page_loaded_at_ns=<n>" and "longest_stall_ms=<n>": the longest time between two turns
// of the event loop after the first paint, while the page was on its way. Then it quits.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMetaMethod>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace
{
// A page that has not loaded after this long is given up on; the figures then say so (0).
constexpr int PageTimeoutMs = 60000;

long long nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void print(const char* name, long long value)
{
    std::printf("%s=%lld\n", name, value);
    std::fflush(stdout);
}

// Ticks as often as the event loop lets it, keeps the longest gap between two ticks, and looks out
// for the first web view, whose first finished load ends the run. The view is known by its class
// name, so that the floor without a web view need not link the web engine.
class PageWatch : public QObject
{
    Q_OBJECT

public:
    explicit PageWatch(QObject* parent)
        : QObject(parent)
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(1);
        connect(&m_tick, &QTimer::timeout, this, &PageWatch::tick);
        m_sinceTick.start();
        m_running.start();
        m_tick.start();
    }

private slots:
    void pageLoaded() { finish(nowNs()); }

private:
    void tick()
    {
        m_longestGapMs = std::max(m_longestGapMs, m_sinceTick.restart());
        if (!m_view)
            watchFirstView();
        if (m_running.elapsed() > PageTimeoutMs)
            finish(0);
    }

    void watchFirstView()
    {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (widget->inherits("QWebEngineView")) {
                m_view = widget;
                const QMetaObject* view = widget->metaObject();
                const QMetaMethod loadFinished = view->method(view->indexOfSignal("loadFinished(bool)"));
                connect(widget, loadFinished, this, metaObject()->method(metaObject()->indexOfSlot("pageLoaded()")));
                return;
            }
        }
    }

    void finish(long long loadedAtNs)
    {
        m_tick.stop();
        // The gap up to this moment counts too.
        m_longestGapMs = std::max(m_longestGapMs, m_sinceTick.elapsed());
        print("page_loaded_at_ns", loadedAtNs);
        print("longest_stall_ms", m_longestGapMs);
        QCoreApplication::quit();
    }

    QTimer m_tick;
    QElapsedTimer m_sinceTick;
    QElapsedTimer m_running;
    qint64 m_longestGapMs = 0;
    QWidget* m_view = nullptr;
};

class FirstExposure : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed()) {
                m_seen = true;
                // The window paints while it handles this event; the time is taken once that is done.
                QTimer::singleShot(0, qApp, [] {
                    print("shown_at_ns", nowNs());
                    if (qEnvironmentVariableIntValue("VECTRIS_PROBE_PAGE") == 1)
                        new PageWatch(qApp);
                    else
                        QCoreApplication::quit();
                });
            }
        }
        return false;
    }

private:
    bool m_seen = false;
};

void installProbe()
{
    qApp->installEventFilter(new FirstExposure(qApp));
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)

#include "StartupProbe.moc"
