#include "fuzz/targets/FuzzTargets.h"

#include "platform/binding/RestResponseDataSetAdapter.h"
#include "platform/json/Json.h"
#include "platform/json/JsonDepth.h"
#include "platform/json/JsonFieldText.h"
#include "platform/net/BodyDecoder.h"
#include "platform/net/HttpTransport.h"
#include "platform/rest/RestResponse.h"
#include "platform/table/MemTable.h"
#include "search/ResultListLayout.h"
#include "search/TAdapterJSONValue.h"

#include <QStringDecoder>

#include <memory>
#include <optional>

namespace FuzzTargets
{
void jsonAnswer(const std::uint8_t* data, std::size_t size)
{
    // The answer as the request set records it: the body decoded as UTF-8.
    HttpAnswer answer;
    answer.httpVersion = "HTTP/1.1";
    answer.statusCode = 200;
    answer.reasonPhrase = "OK";
    answer.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    answer.body = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    RestResponse response;
    response.record(
        answer,
        BodyDecoder::decode(answer.body, answer.headers, QStringLiteral("utf-8"), BodyDecoder::BinaryTypes::LeaveEmpty),
        QStringLiteral("http://egr.gov.by/api/v2/egr/getShortInfoByRegName/x"));
    // The text as a decoder gives it, whatever form the response keeps it in.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString content = decoder.decode(answer.body);
    FUZZ_CHECK(response.Content() == content);

    // The parser on the raw bytes, which may not be UTF-8 at all.
    const std::optional<JsonValue> fromBytes = Json::parseStrictUtf8(answer.body);
    if (fromBytes)
        FUZZ_CHECK(JsonDepth::isWithin(std::string_view(answer.body.constData(), static_cast<std::size_t>(size))));

    // The answer check: a JSON value or none. Reading it twice gives the value parsed the first time.
    const JsonValue* value = response.JSONValue();
    FUZZ_CHECK(response.JSONValue() == value);
    // The same value as a parse of the text: the response may have read it from the bytes.
    const std::optional<JsonValue> fromText = content.isEmpty() ? std::nullopt : Json::parseStrict(content);
    FUZZ_CHECK(fromText.has_value() == (value != nullptr));
    if (value == nullptr)
        return;
    FUZZ_CHECK(*fromText == *value);

    // Only what the nesting bound lets through is a value.
    FUZZ_CHECK(JsonDepth::isWithin(content));

    // The formatted text carried in the hidden memo (as UTF-8) parses back to the same value, and so
    // do its UTF-16 form and the compact form that the table's cells use.
    std::optional<JsonValue> parsedBack = Json::parseStrictUtf8(Json::formatIndentedUtf8(*value));
    FUZZ_CHECK(parsedBack.has_value());
    FUZZ_CHECK(*parsedBack == *value);
    const std::optional<JsonValue> utf16Back = Json::parseStrict(Json::formatIndented(*value));
    FUZZ_CHECK(utf16Back.has_value() && *utf16Back == *value);
    const std::optional<JsonValue> compactBack = Json::parseStrict(Json::compact(*value));
    FUZZ_CHECK(compactBack.has_value() && *compactBack == *value);
    JsonFieldText::of(*value);

    // The hand-over: the holder takes the value, the adapter rebuilds the result list's table from it.
    const qsizetype expectedRows = value->isArray() ? static_cast<qsizetype>(value->size()) : 1;
    MemTable table(ResultListLayout::tableColumns());
    RestResponseDataSetAdapter adapter;
    adapter.setDataset(&table);
    adapter.setNestedElements(true);
    adapter.setNestedElementsDepth(2);
    adapter.setResponseJSON(std::make_shared<TAdapterJSONValue>(std::move(parsedBack)));
    adapter.setActive(true);
    FUZZ_CHECK(table.isOpen());
    FUZZ_CHECK(table.rowCount() == expectedRows);
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < table.columnCount(); ++column)
            FUZZ_CHECK(table.value(row, column).size() <= table.column(column).width);
    }
    adapter.setResponseJSON(nullptr);
    FUZZ_CHECK(table.rowCount() == 0);
}
} // namespace FuzzTargets
