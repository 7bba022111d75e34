#pragma once

#include <QString>

#include <functional>

// What an action threw: its message, and the message of the error nested in it (empty when none).
struct Failure
{
    QString message;
    QString nested;
    bool raised = false;
};

// Runs the action and catches the std::runtime_error it throws; anything else goes on to the test.
Failure failureOf(const std::function<void()>& action);

// The message of what the action threw; empty when it threw nothing.
QString thrownMessage(const std::function<void()>& action);
