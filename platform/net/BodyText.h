#pragma once

#include "platform/json/Json.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The text of an answer's body. A UTF-8 body is kept as its bytes: a JSON answer, its names and
// punctuation in ASCII, takes about two thirds of the room that UTF-16 needs, and the JSON reader
// parses the bytes in place. A body in another charset is kept as the text that decoding gave. Either
// way text() is exactly what decoding the body gives, bytes that are not UTF-8 read as replacement
// characters, so the form it is kept in never shows.
class BodyText
{
public:
    BodyText() = default;
    explicit BodyText(QString text);
    // A UTF-8 body, its leading byte order mark taken off; the bytes are checked only when text() or
    // a JSON value that does not parse needs it.
    static BodyText fromUtf8(QByteArray bytes);

    bool isEmpty() const { return m_isUtf8 ? m_utf8.isEmpty() : m_text.isEmpty(); }
    QString text() const;
    // Json::parseStrict of text(), read from whichever form is kept. When the value is read from the
    // body's UTF-8 bytes as they are, readBytes (if given) is set to share them; else it is left null.
    std::optional<JsonValue> parseJsonStrict(QByteArray* readBytes = nullptr) const;

    bool isUtf8() const { return m_isUtf8; }

private:
    QByteArray m_utf8;
    QString m_text;
    bool m_isUtf8 = false;
};
