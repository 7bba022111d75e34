#include "search/NameSearchAnswer.h"

#include "platform/binding/RestResponseDataSetAdapter.h"
#include "platform/json/Json.h"
#include "platform/rest/RestResponse.h"
#include "platform/widgets/Memo.h"
#include "search/TAdapterJSONValue.h"

#include <memory>
#include <optional>

namespace NameSearchAnswer
{
bool keepFormatted(const RestResponse& response, Memo& memo)
{
    const JsonValue* value = response.JSONValue();
    if (!value)
        return false;
    // The hand-over asks no more of the memo's text than to parse back to the same value. The answer's
    // own bytes do, and the memo shares them at no cost; an indented copy would take a third more room
    // than the answer and a sixth of the search's time. Only an answer with line breaks that the memo
    // would rewrite, or one that was read from a decoded text, is written out indented (as UTF-8, half
    // the room of UTF-16).
    const QByteArray answer = response.JSONTextUtf8();
    if (answer.isEmpty() || !memo.shareTextUtf8(answer))
        memo.setTextUtf8(Json::formatIndentedUtf8(*value));
    return true;
}

bool handOver(const Memo& memo, RestResponseDataSetAdapter& adapter)
{
    std::optional<JsonValue> parsed = Json::parseStrictUtf8(memo.textUtf8());
    if (!parsed)
        return false;
    auto holder = std::make_shared<TAdapterJSONValue>(std::move(parsed));
    adapter.setResponseJSON(holder);
    adapter.setActive(true);
    return true;
}
} // namespace NameSearchAnswer
