#pragma once

#include "platform/binding/IRESTResponseJSON.h"
#include "platform/json/Json.h"

#include <optional>

// Holds one parsed answer of the register search and offers it to the JSON-to-table adapter. It is
// shared by reference count; the last reference to go frees the holder and with it the value.
class TAdapterJSONValue : public IRESTResponseJSON
{
public:
    // Takes the value over as it is; no copy is made.
    explicit TAdapterJSONValue(std::optional<JsonValue> AJSONValue);
    ~TAdapterJSONValue() override = default;

    TAdapterJSONValue(const TAdapterJSONValue&) = delete;
    TAdapterJSONValue& operator=(const TAdapterJSONValue&) = delete;

    // The held value never changes, so no handler is kept: there is nothing to report to it.
    JSONChangeSubscription SubscribeJSONChange(JSONChangeHandler handler) override;
    void UnsubscribeJSONChange(JSONChangeSubscription subscription) override;
    // The held value, sharing its document; the holder keeps its own.
    std::optional<JsonValue> ProvideJSON() const override;
    bool HoldsJSON() const override;
    bool HoldsContent() const override;

private:
    std::optional<JsonValue> FJSONValue;
    JSONChangeSubscription m_lastSubscription = 0;
};
