// Linked into a program to measure its start-up: once its first window has been exposed and painted,
// the program prints the wall-clock time (ns since the epoch) as "shown_at_ns=<n>" and quits.

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <ctime>

namespace
{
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
                    timespec now{};
                    clock_gettime(CLOCK_REALTIME, &now);
                    std::printf("shown_at_ns=%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                    std::fflush(stdout);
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
