#pragma once

#include "platform/Json.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The text of an answer's body. A body that is valid UTF-8 is kept as its bytes: a JSON answer, its
// names and punctuation in ASCII, takes about two thirds of the room that UTF-16 needs, and the JSON
// reader parses the bytes in place. Any other body is kept as the text that decoding gave. Either way
// text() is exactly what decoding the body gives, so the form it is kept in never shows.
class BodyText
{
public:
    BodyText() = default;
    explicit BodyText(QString text);
    // Bytes that must be valid UTF-8 (isValidUtf8), the body's leading byte order mark taken off.
    static BodyText fromValidUtf8(QByteArray bytes);

    bool isEmpty() const { return m_isUtf8 ? m_utf8.isEmpty() : m_text.isEmpty(); }
    QString text() const;
    // Json::parseStrict of text(), read from whichever form is kept.
    std::optional<JsonValue> parseJsonStrict() const;

    bool isUtf8() const { return m_isUtf8; }

    // UTF-8 as the decoder reads it without replacing anything: no overlong forms, no surrogates, nothing
    // above U+10FFFF, no sequence cut short.
    static bool isValidUtf8(QByteArrayView bytes);

private:
    QByteArray m_utf8;
    QString m_text;
    bool m_isUtf8 = false;
};
