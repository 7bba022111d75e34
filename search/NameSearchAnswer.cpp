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
    // The memo keeps the text as UTF-8: the same text in half the room.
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
