#pragma once

#include "platform/json/Json.h"
#include "platform/net/BodyText.h"
#include "platform/net/HttpTransport.h"

#include <QString>
#include <QStringList>

#include <optional>

// The answer of the last request: filled by RestRequest::Execute, emptied by a reset.
class RestResponse
{
public:
    int StatusCode() const { return m_statusCode; }
    QString StatusText() const { return m_statusText; }
    QString ContentType() const { return m_contentType; } // without its charset parameter
    QStringList Headers() const { return m_headers; }     // "name=value" per header
    QString Content() const { return m_content.text(); }
    QString FullRequestURI() const { return m_fullRequestUri; }
    QString Server() const { return m_server; }

    // The content parsed as one JSON value on first reading; null when the content is empty or is
    // not exactly one JSON value. The pointer stays valid until the response is reset or refilled.
    const JsonValue* JSONValue() const;
    // The UTF-8 text that JSONValue() was read from, sharing the body's bytes, when the value was read
    // from them as they came; null when there is no value or it was read from a decoded text.
    QByteArray JSONTextUtf8() const;

    void ResetToDefaults();

    // Records an answer; the parsed JSON of an earlier answer is dropped.
    void record(const HttpAnswer& answer, const BodyText& content, const QString& fullRequestUri);

private:
    int m_statusCode = 0;
    QString m_statusText;
    QString m_contentType;
    QStringList m_headers;
    BodyText m_content; // its text is made when Content() is read
    QString m_fullRequestUri;
    QString m_server;
    mutable bool m_jsonParsed = false;
    mutable std::optional<JsonValue> m_json;
    mutable QByteArray m_jsonText;
};
