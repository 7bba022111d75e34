#pragma once

#include "registers/ServiceAddresses.h"
#include "registers/ServiceCall.h"
#include "registers/TaxpayerStatus.h"

#include <atomic>

// The taxpayer register's answer to one number, read.
struct TaxAnswer
{
    ServiceAnswer source;
    QString error; // why the answer could not be had; empty when it was
    TaxRecord record;

    bool ok() const { return error.isEmpty(); }
};

// The taxpayer register's record of a number, for worker threads: one blocking GET.
namespace TaxRegisterClient
{
TaxAnswer fetch(const ServiceAddresses& addresses, const QString& number, const RestTimeouts& timeouts = {},
                const std::atomic<bool>* cancelled = nullptr);
TaxAnswer read(const ServiceAnswer& answer);
} // namespace TaxRegisterClient
