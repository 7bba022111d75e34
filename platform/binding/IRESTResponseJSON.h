#pragma once

#include "platform/json/Json.h"

#include <functional>
#include <memory>

// A source of one JSON value for a JSON-to-table adapter. Sources are shared by reference count
// (std::shared_ptr<IRESTResponseJSON>); the last owner to let go destroys the source.
class IRESTResponseJSON
{
public:
    using JSONChangeHandler = std::function<void()>;

    virtual ~IRESTResponseJSON() = default;

    // A handler is called when the value that the source provides has changed. A handler is
    // unsubscribed with the same object that subscribed it.
    virtual void SubscribeJSONChange(const JSONChangeHandler& handler) = 0;
    virtual void UnsubscribeJSONChange(const JSONChangeHandler& handler) = 0;

    // Gives the current value (null when there is none). With ownedByProvider true the value stays
    // the source's: the caller must neither change nor free it. With false the caller takes it over.
    virtual void ProvideJSON(const JsonValue*& value, bool& ownedByProvider) = 0;

    virtual bool HoldsJSON() const = 0;
    virtual bool HoldsContent() const = 0;
};
