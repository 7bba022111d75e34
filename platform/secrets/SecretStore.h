#pragma once

#include <QString>

// Secrets in the system's keychain (the Secret Service on Linux, the Credential Manager on Windows),
// never in a file of the program's. Each call blocks until the keychain has answered, so it belongs on a
// worker thread or in a test; the keychain may ask the user to unlock it meanwhile. A keychain that has
// not answered within 5 s is given up (NoAnswer, with the reason), and so is every call once the
// application has ended. Any thread may call: the calls run one at a time on a thread of the keychain's own.
namespace SecretStore
{
struct Result
{
    enum class Status
    {
        Done,
        NotFound,    // nothing kept under that key
        Unavailable, // no keychain answers on this system, or it refused
        NoAnswer,    // a keychain is there but did not answer in time (locked, waiting for its prompt)
    };
    Status status = Status::Done;
    QString text;  // what was read
    QString error; // the keychain's own words when it failed

    bool done() const { return status == Status::Done; }
    // Read, written or removed, or known not to be there.
    bool failed() const { return status == Status::Unavailable || status == Status::NoAnswer; }
};

Result read(const QString& service, const QString& key);
Result write(const QString& service, const QString& key, const QString& text);
// Removing what is not there is done too.
Result remove(const QString& service, const QString& key);
} // namespace SecretStore
