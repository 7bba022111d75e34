#pragma once

#include <QTest>

// Types a text into a widget one key at a time. Qt Test types ASCII only; any other character comes as
// a key that carries the character as its text, as a keyboard layout would send it.
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClicks(widget, QString(c));
        else
            QTest::sendKeyEvent(QTest::KeyAction::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
