#include "tests/support/Failure.h"

#include <exception>
#include <stdexcept>

Failure failureOf(const std::function<void()>& action)
{
    Failure failure;
    try {
        action();
    } catch (const std::runtime_error& error) {
        failure.raised = true;
        failure.message = QString::fromUtf8(error.what());
        try {
            std::rethrow_if_nested(error);
        } catch (const std::runtime_error& inner) {
            failure.nested = QString::fromUtf8(inner.what());
        }
    }
    return failure;
}

QString thrownMessage(const std::function<void()>& action)
{
    return failureOf(action).message;
}
