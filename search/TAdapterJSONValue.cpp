/*
 * Wraps an optional JSON value, set once at construction, and hands it out on request.
 */
#include "search/TAdapterJSONValue.h"

TAdapterJSONValue::TAdapterJSONValue(std::optional<JsonValue> AJSONValue)
    : FJSONValue(std::move(AJSONValue))
{
}

IRESTResponseJSON::JSONChangeSubscription TAdapterJSONValue::SubscribeJSONChange(JSONChangeHandler handler)
{
    // The number still differs from call to call, starting at 1, though the handler is dropped.
    Q_UNUSED(handler)
    return ++m_lastSubscription;
}

void TAdapterJSONValue::UnsubscribeJSONChange(JSONChangeSubscription subscription)
{
    Q_UNUSED(subscription)
}

std::optional<JsonValue> TAdapterJSONValue::ProvideJSON() const
{
    return FJSONValue;
}

bool TAdapterJSONValue::HoldsJSON() const
{
    return FJSONValue.has_value();
}

bool TAdapterJSONValue::HoldsContent() const
{
    return FJSONValue.has_value();
}
