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

private:
    QString m_text; // lines already joined by CR LF
    bool m_empty = true;
};
