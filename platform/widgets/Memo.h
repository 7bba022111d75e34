#pragma once

#include <QString>
#include <QWidget>

// A multi-line text box that is never shown: it carries a text from one handler to another. Its text
// reads as its lines joined by CR LF, with no line break after the last line.
class Memo : public QWidget
{
    Q_OBJECT

public:
    explicit Memo(QWidget* parent = nullptr);

    void Clear();
    // Adds one line. Line breaks inside it stay as they are; NUL characters are dropped.
    void addLine(const QString& line);

    QString text() const;
    // Splits the text into lines at CR LF, LF or CR.
    void setText(const QString& text);

    // The same text as UTF-8. A text given as UTF-8 is kept so, which for the long texts the memo
    // carries from one handler to another takes about half the room of UTF-16.
    void setTextUtf8(const QByteArray& text);
    QByteArray textUtf8() const;
    // Takes a UTF-8 text only if it is kept exactly as given, sharing its bytes: every line break in it
    // is CR LF and none ends it. False, with the memo unchanged, for any other text.
    bool shareTextUtf8(const QByteArray& text);

private:
    QString m_text;    // lines already joined by CR LF
    QByteArray m_utf8; // the same, when the text was given as UTF-8
    bool m_isUtf8 = false;
    bool m_empty = true;
};
