/*
 * Fetches a number's record from the taxpayer register and reads it. A failed answer keeps a
 * default record, whose `found` is false, so ok() has to be checked before that is taken as "not
 * registered".
 */
#include "registers/TaxRegisterClient.h"

namespace TaxRegisterClient
{
TaxAnswer fetch(const ServiceAddresses& addresses, const QString& number, const RestTimeouts& timeouts,
                const std::atomic<bool>* cancelled)
{
    return read(ServiceCall::get(addresses.taxpayerRecord(number), timeouts, cancelled));
}

TaxAnswer read(const ServiceAnswer& answer)
{
    TaxAnswer result;
    result.source = answer;
    result.error = ServiceCall::failureOf(answer);
    if (result.error.isEmpty())
        result.record = TaxpayerStatus::read(answer.status, ServiceCall::bodyText(answer));
    return result;
}
} // namespace TaxRegisterClient
