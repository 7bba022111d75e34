#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// The keys that work alike in the program's windows, by a filter over all of the application's events,
// so that no window needs to know of them: F1 opens the user's guide from any window, a dialog's
// included; the main window's own command keys (Ctrl+K, Ctrl+D, ...) run their commands wherever its
// focus is, also over a text field's editing keys of the same combination (on X11 a field deletes text
// on Ctrl+K and Ctrl+D).
class ProgramKeys : public QObject
{
    Q_OBJECT

public:
    // Filters the application's events from now on, for the given main window; a child of that window.
    explicit ProgramKeys(QWidget& mainWindow);
    ~ProgramKeys() override;

    // A key of the main window: it runs the command wherever the window's focus is.
    void addWindowKey(const QKeySequence& key, std::function<void()> command);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct WindowKey
    {
        QKeySequence key;
        std::function<void()> command;
    };

    const WindowKey* windowKeyOf(QObject* watched, QEvent* event) const;

    QPointer<QWidget> m_mainWindow;
    QList<WindowKey> m_windowKeys;
};
