#pragma once

#include <functional>
#include <vector>

// Every call to a service first resets both request sets, the name search's and the taxpayer
// register's. Each page owns its set and hands its reset in here; the window shares one RequestSets
// between the pages.
class RequestSets
{
public:
    // Resets are run in the order they were added.
    void add(std::function<void()> reset) { m_resets.push_back(std::move(reset)); }

    void ResetRESTComponentsToDefaults() const
    {
        for (const auto& reset : m_resets)
            reset();
    }

private:
    std::vector<std::function<void()>> m_resets;
};
