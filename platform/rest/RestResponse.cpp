/*
 * Holds one answer in readable form and parses its JSON only when somebody asks. Recording starts
 * from an empty object, and the parse result is then cached behind const readers.
 */
#include "platform/rest/RestResponse.h"

#include "platform/net/BodyDecoder.h"

const JsonValue* RestResponse::JSONValue() const
{
    if (!m_jsonParsed) {
        // Set before parsing, so content that is not valid JSON is not parsed again on each call.
        m_jsonParsed = true;
        if (!m_content.isEmpty())
            m_json = m_content.parseJsonStrict(&m_jsonText);
    }
    return m_json ? &*m_json : nullptr;
}

QByteArray RestResponse::JSONTextUtf8() const
{
    // JSONValue() must run first, since parsing is what fills m_jsonText.
    return JSONValue() ? m_jsonText : QByteArray();
}

void RestResponse::ResetToDefaults()
{
    *this = RestResponse();
}

void RestResponse::record(const HttpAnswer& answer, const BodyText& content, const QString& fullRequestUri)
{
    // Headers are appended below, and a parsed flag left set would make JSONValue() return the
    // earlier answer's value.
    ResetToDefaults();
    m_statusCode = answer.statusCode;
    m_statusText = QString::fromUtf8(answer.reasonPhrase);
    const QByteArray contentType = BodyDecoder::headerValue(answer.headers, "Content-Type");
    m_contentType = QString::fromUtf8(BodyDecoder::withoutCharset(contentType));
    for (const auto& header : answer.headers)
        m_headers.append(QString::fromUtf8(header.first) + QLatin1Char('=') + QString::fromUtf8(header.second));
    m_content = content;
    m_fullRequestUri = fullRequestUri;
    m_server = QString::fromUtf8(BodyDecoder::headerValue(answer.headers, "Server"));
}
