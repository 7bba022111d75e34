#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The text rules that turn a request set's base address, resource and placeholders into the address
// that is sent. Plain functions of their inputs; they throw std::runtime_error
// "Invalid URL: \"<address>\"" for an address without a host or with a port that is not a number.
class RequestAddress
{
public:
    // Name and value of a URL-segment placeholder.
    using Placeholder = QPair<QString, QString>;

    struct Encoded
    {
        QString address;   // the whole encoded address, fragment included
        QByteArray target; // what the request line carries: path, and "?" and query when there is one
    };

    // The base address as it is stored when assigned: trimmed, "http://" put in front when it has no
    // scheme, one final "/" dropped. Returns `current` unchanged when `value` equals it and is not
    // empty. An empty result is allowed and not checked.
    static QString normaliseBaseUrl(const QString& current, const QString& value);

    // The resource as it is stored when assigned: leading "/" dropped.
    static QString normaliseResource(const QString& value);

    // Every non-empty text between a "{" and the next "}", in order of appearance, without repeats.
    static QStringList placeholderNames(const QString& text);

    // Joins base address and resource and fills in the placeholders; not yet encoded.
    static QString join(const QString& baseUrl, const QString& resource, const QList<Placeholder>& placeholders);

    // Parses an absolute address and writes it out again percent-encoded.
    static Encoded encode(const QString& address);

    static Encoded build(const QString& baseUrl, const QString& resource, const QList<Placeholder>& placeholders)
    {
        return encode(join(baseUrl, resource, placeholders));
    }

    // True when the text starts with a scheme followed by "://".
    static bool hasScheme(const QString& address);
};
