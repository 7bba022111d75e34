#pragma once

#include "registers/RegisterRows.h"
#include "registers/ServiceAddresses.h"
#include "registers/ServiceCall.h"

#include <atomic>

// The answer to one of the state register's calls by number, read.
struct RegisterAnswer
{
    RegisterCall call = RegisterCall::ShortInfo;
    ServiceAnswer source; // what was asked, and how and when it was answered
    QString error;        // why the answer could not be had or read; empty when it was
    bool nothingRegistered = false;
    QList<RegisterRow> rows;
    int currentIndex = -1;

    bool ok() const { return error.isEmpty(); }
    const RegisterRow* current() const { return currentIndex >= 0 ? &rows.at(currentIndex) : nullptr; }
};

// The state register's calls by number, for worker threads: each call is one blocking GET (two when the
// first answer is an empty 200, which the service sometimes gives).
namespace StateRegisterClient
{
// The answer to the call, asked once more when the first is an empty 200.
ServiceAnswer get(const ServiceAddresses& addresses, RegisterCall call, const QString& number,
                  const RestTimeouts& timeouts = {}, const std::atomic<bool>* cancelled = nullptr);
// get(), read.
RegisterAnswer fetch(const ServiceAddresses& addresses, RegisterCall call, const QString& number,
                     const RestTimeouts& timeouts = {}, const std::atomic<bool>* cancelled = nullptr);

// Reads an answer already had. A 429 or 503 reads as an error too; RegisterService waits and asks again
// before an answer gets here.
RegisterAnswer read(RegisterCall call, const ServiceAnswer& answer);
} // namespace StateRegisterClient
