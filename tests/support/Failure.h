#pragma once

#include "platform/net/TransportError.h"

#include <QString>

#include <functional>
#include <optional>

// What an action threw: its message, and the message of the error nested in it (empty when none);
// for a transport failure, thrown or nested, its code and libcurl's error number.
struct Failure
{
    QString message;
    QString nested;
    bool raised = false;
    std::optional<TransportError::Code> code;
    int number = 0;
};

// Runs the action and catches the std::runtime_error it throws; anything else goes on to the test.
Failure failureOf(const std::function<void()>& action);

// The message of what the action threw; empty when it threw nothing.
QString thrownMessage(const std::function<void()>& action);
