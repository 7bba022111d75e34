#pragma once

#include <QLabel>
#include <QMenu>
#include <QString>

// A selectable, wrapped label for a value that a server sends, which may be of any length. It lays out
// at most the first shownLength characters and then "…": a wrapped label lays its whole text out
// many times over, so a value of megabytes would hold the window for seconds or minutes. The whole
// value stays what value() returns and what copying a selection that reaches the "…" puts on the
// clipboard. Through a ValueLabel, text() and setText() are the value's too; shownText() is what is
// laid out.
class ValueLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue)

public:
    static constexpr int shownLength = 10000;

    explicit ValueLabel(const QString& value, QWidget* parent = nullptr);

    void setValue(const QString& value);
    const QString& value() const { return m_value; }
    void setText(const QString& value) { setValue(value); }
    const QString& text() const { return m_value; }
    QString shownText() const { return QLabel::text(); }
    // Whether the label shows only a prefix of the value.
    bool isCut() const { return m_cut; }

    // The selected text, running on to the value's end when the selection reaches the "…".
    QString selectedValue() const;
    // Copying the selection, the whole value when it is cut, and selecting all: the label's own menu,
    // for a menu that another part of the program makes for it.
    void addCopyActions(QMenu& menu);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void copySelection() const;

    QString m_value;
    bool m_cut = false;
};
