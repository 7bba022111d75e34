/*
 * Runs an action and flattens the exception it throws, with the one nested in it, into plain
 * fields.
 */
#include "tests/support/Failure.h"

#include <exception>
#include <stdexcept>

namespace
{
void takeTransport(Failure& failure, const std::exception& error)
{
    if (const auto* transport = dynamic_cast<const TransportError*>(&error)) {
        failure.code = transport->code();
        failure.number = transport->number();
    }
}
} // namespace

Failure failureOf(const std::function<void()>& action)
{
    Failure failure;
    try {
        action();
    } catch (const std::runtime_error& error) {
        failure.raised = true;
        failure.message = QString::fromUtf8(error.what());
        takeTransport(failure, error);
        try {
            // Does nothing when the error nests no other; a nested one that is not a runtime_error
            // leaves failureOf().
            std::rethrow_if_nested(error);
        } catch (const std::runtime_error& inner) {
            failure.nested = QString::fromUtf8(inner.what());
            // Comes second, so a nested transport failure's code replaces the outer one's.
            takeTransport(failure, inner);
        }
    }
    return failure;
}

QString thrownMessage(const std::function<void()>& action)
{
    return failureOf(action).message;
}
