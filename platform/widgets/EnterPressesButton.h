#pragma once

#include <QObject>

// Enter and Return press the focused push or tool button as Space does, anywhere in the program. A push
// button that takes Enter itself (a dialog's default and auto-default buttons) is left to do so; fields,
// tables and every other widget keep their own Enter.
class EnterPressesButton : public QObject
{
    Q_OBJECT

public:
    // Watches the keys of the whole application; once is enough.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
