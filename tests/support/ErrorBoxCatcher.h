#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// Answers the error boxes a test provokes: every modal message box that opens while the catcher lives
// is recorded and closed with its default button, so a handler's box does not block the test.
class ErrorBoxCatcher : public QObject
{
    Q_OBJECT

public:
    struct Box
    {
        QString title;
        QString text;
        int icon = 0;    // QMessageBox::Icon
        int buttons = 0; // QMessageBox::StandardButtons
        bool ownedByWindow = false;
        QString details; // behind the box's details button; empty for none
    };

    explicit ErrorBoxCatcher(QWidget* expectedOwner = nullptr);

    QList<Box> boxes() const { return m_boxes; }
    QStringList texts() const;
    void clear() { m_boxes.clear(); }

private:
    void poll();

    QWidget* m_owner;
    QTimer m_timer;
    QList<Box> m_boxes;
};
