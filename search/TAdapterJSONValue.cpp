#include "search/TAdapterJSONValue.h"

TAdapterJSONValue::TAdapterJSONValue(std::unique_ptr<JsonValue> AJSONValue)
    : FJSONValue(std::move(AJSONValue))
{
}

void TAdapterJSONValue::SubscribeJSONChange(const JSONChangeHandler& handler)
{
    Q_UNUSED(handler)
}

void TAdapterJSONValue::UnsubscribeJSONChange(const JSONChangeHandler& handler)
{
    Q_UNUSED(handler)
}

void TAdapterJSONValue::ProvideJSON(const JsonValue*& value, bool& ownedByProvider)
{
    value = FJSONValue.get();
    ownedByProvider = true;
}

bool TAdapterJSONValue::HoldsJSON() const
{
    return FJSONValue != nullptr;
}

bool TAdapterJSONValue::HoldsContent() const
{
    return FJSONValue != nullptr;
}
