/*
 * Asks the state register on the calling thread and turns the answer into rows. fetch() chains
 * get() and read(); read() also works alone on an answer obtained earlier. Transport failures and
 * parsing exceptions end up in RegisterAnswer::error.
 */
#include "registers/StateRegisterClient.h"

namespace StateRegisterClient
{
ServiceAnswer get(const ServiceAddresses& addresses, RegisterCall call, const QString& number,
                  const RestTimeouts& timeouts, const std::atomic<bool>* cancelled)
{
    const QString address = addresses.registerCall(call, number);
    ServiceAnswer answer = ServiceCall::get(address, timeouts, cancelled);
    // The second answer stands even if it is empty too, so there are at most two requests.
    if (answer.status == 200 && answer.body.trimmed().isEmpty())
        answer = ServiceCall::get(address, timeouts, cancelled);
    return answer;
}

RegisterAnswer fetch(const ServiceAddresses& addresses, RegisterCall call, const QString& number,
                     const RestTimeouts& timeouts, const std::atomic<bool>* cancelled)
{
    return read(call, get(addresses, call, number, timeouts, cancelled));
}

RegisterAnswer read(RegisterCall call, const ServiceAnswer& answer)
{
    RegisterAnswer result;
    result.call = call;
    // Kept before any check, so a failed answer still carries its status and headers to the
    // caller.
    result.source = answer;
    result.error = ServiceCall::failureOf(answer);
    if (!result.error.isEmpty())
        return result;
    try {
        RegisterRows rows = RegisterRowReader::read(answer.status, answer.body);
        result.nothingRegistered = rows.nothingRegistered;
        result.rows = std::move(rows.rows);
        // Computed from the list already moved into the result, because current() uses it to index
        // result.rows.
        result.currentIndex = RegisterRowReader::currentIndex(result.rows);
    } catch (const std::exception& failure) {
        result.error = QString::fromUtf8(failure.what());
    }
    return result;
}
} // namespace StateRegisterClient
