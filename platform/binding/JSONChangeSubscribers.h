#pragma once

#include "platform/binding/IRESTResponseJSON.h"

#include <utility>
#include <vector>

// The change handlers subscribed to a JSON source whose value changes: each subscription can be undone
// by the number it was given.
class JSONChangeSubscribers
{
public:
    using Subscription = IRESTResponseJSON::JSONChangeSubscription;

    Subscription add(IRESTResponseJSON::JSONChangeHandler handler)
    {
        m_handlers.emplace_back(++m_last, std::move(handler));
        return m_last;
    }

    // Nothing for a subscription that is gone already, or 0.
    void remove(Subscription subscription)
    {
        for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it) {
            if (it->first == subscription) {
                m_handlers.erase(it);
                return;
            }
        }
    }

    // Calls every handler, in the order they subscribed. A handler may unsubscribe itself or others.
    void notify() const
    {
        const auto handlers = m_handlers;
        for (const auto& [subscription, handler] : handlers) {
            if (isSubscribed(subscription))
                handler();
        }
    }

    bool isSubscribed(Subscription subscription) const
    {
        for (const auto& entry : m_handlers) {
            if (entry.first == subscription)
                return true;
        }
        return false;
    }
    int count() const { return static_cast<int>(m_handlers.size()); }

private:
    std::vector<std::pair<Subscription, IRESTResponseJSON::JSONChangeHandler>> m_handlers;
    Subscription m_last = 0;
};
