#pragma once

#include <QColor>
#include <QLineEdit>

#include <functional>

class QToolButton;

// A one-line edit box with an optional button inside its right end and a key-down hook that runs before
// the field acts on a key. The hook may clear the key's character; the field then acts on the key
// without it, so keys that carry no character (Backspace, arrows, clipboard shortcuts) work as usual.
// The hook sees every key-down, Tab included. Text that comes as several characters at once (an input
// method's commit, a key that carries more than one character) goes through the hook one character at a
// time, as if typed. Pasted and dropped text does not: it goes whole through the paste filter, when
// there is one, before the field's length limit applies.
class Edit : public QLineEdit
{
    Q_OBJECT

public:
    explicit Edit(QWidget* parent = nullptr);

    using KeyDownHandler = std::function<void(quint16& key, QChar& keyChar, Qt::KeyboardModifiers shift)>;
    KeyDownHandler OnKeyDown;
    // Returns what to insert of a text pasted (by key, menu or middle button) or dropped.
    using PasteFilter = std::function<QString(const QString& text)>;
    PasteFilter OnPaste;

    // Creates the button inside the field's right end; it takes no focus and shows the arrow cursor.
    // The text keeps clear of it.
    QToolButton* addEditButton(int width, int height);
    QToolButton* editButton() const { return m_button; }

    // The width that the text has between the frame, the margins and the button.
    int textAreaWidth() const;

    // An outline drawn over the field's frame, which moves nothing; an invalid color draws none.
    void setOutlineColor(const QColor& color);
    QColor outlineColor() const { return m_outline; }

signals:
    // A text has been pasted or dropped through the paste filter.
    void pasted();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeButton();
    // Runs the hook for each character of the text and inserts the characters it keeps.
    void insertOneByOne(const QString& text, quint16 key, Qt::KeyboardModifiers modifiers);
    // A key the field acts on: a paste key pastes through the filter.
    void actOnKey(QKeyEvent* event);
    void insertPasted(const QString& text);

    QToolButton* m_button = nullptr;
    QColor m_outline;
};
