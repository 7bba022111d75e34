#pragma once

#include "platform/json/Json.h"

#include <cstdint>
#include <functional>
#include <optional>

// A source of one JSON value for a JSON-to-table adapter. Sources are shared by reference count
// (std::shared_ptr<IRESTResponseJSON>); the last owner to let go destroys the source.
class IRESTResponseJSON
{
public:
    using JSONChangeHandler = std::function<void()>;
    // Names one subscription; 0 names none.
    using JSONChangeSubscription = std::uint64_t;

    virtual ~IRESTResponseJSON() = default;

    // The handler is called whenever the value that the source provides has changed, until the
    // subscription that SubscribeJSONChange gave is unsubscribed. A source whose value never changes
    // may keep no handler at all (JSONChangeSubscribers keeps them for one that does).
    virtual JSONChangeSubscription SubscribeJSONChange(JSONChangeHandler handler) = 0;
    virtual void UnsubscribeJSONChange(JSONChangeSubscription subscription) = 0;

    // The current value, none when there is none. A JsonValue shares its document, so the value given
    // costs nothing to copy and the source's own value is left as it is.
    virtual std::optional<JsonValue> ProvideJSON() const = 0;

    virtual bool HoldsJSON() const = 0;
    virtual bool HoldsContent() const = 0;
};
