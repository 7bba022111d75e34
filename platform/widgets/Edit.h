#pragma once

#include <QLineEdit>

#include <functional>

class QToolButton;

// A one-line edit box with an optional button inside its right end and a key-down hook that runs before
// the field acts on a key. The hook may clear the key's character; the field then acts on the key
// without it, so keys that carry no character (Backspace, arrows, clipboard shortcuts) work as usual.
class Edit : public QLineEdit
{
    Q_OBJECT

public:
    explicit Edit(QWidget* parent = nullptr);

    using KeyDownHandler = std::function<void(quint16& key, QChar& keyChar, Qt::KeyboardModifiers shift)>;
    KeyDownHandler OnKeyDown;

    // Creates the button inside the field's right end; it takes no focus and shows the arrow cursor.
    QToolButton* addEditButton(int width, int height);
    QToolButton* editButton() const { return m_button; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeButton();

    QToolButton* m_button = nullptr;
};
