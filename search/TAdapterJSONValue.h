#pragma once

#include "platform/binding/IRESTResponseJSON.h"
#include "platform/json/Json.h"

#include <memory>

// Holds one parsed answer of the register search and offers it to the JSON-to-table adapter. It is
// shared by reference count; the last reference to go frees the holder and with it the value.
class TAdapterJSONValue : public IRESTResponseJSON
{
public:
    // Takes the value over as it is; no copy is made.
    explicit TAdapterJSONValue(std::unique_ptr<JsonValue> AJSONValue);
    ~TAdapterJSONValue() override = default;

    TAdapterJSONValue(const TAdapterJSONValue&) = delete;
    TAdapterJSONValue& operator=(const TAdapterJSONValue&) = delete;

    // The held value never changes, so there is nothing to report to a subscriber.
    void SubscribeJSONChange(const JSONChangeHandler& handler) override;
    void UnsubscribeJSONChange(const JSONChangeHandler& handler) override;
    // Gives the held value; it stays the holder's (ownedByProvider true).
    void ProvideJSON(const JsonValue*& value, bool& ownedByProvider) override;
    bool HoldsJSON() const override;
    bool HoldsContent() const override;

private:
    std::unique_ptr<JsonValue> FJSONValue;
};
