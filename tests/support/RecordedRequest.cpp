/*
 * Splits the request target at its first "?" and searches the headers in the order received, where
 * a name may repeat.
 */
#include "tests/support/RecordedRequest.h"

QByteArray RecordedRequest::path() const
{
    const int question = target.indexOf('?');
    return question < 0 ? target : target.left(question);
}

QByteArray RecordedRequest::query() const
{
    // A target that ends in "?" gives an empty query, just like one without it.
    const int question = target.indexOf('?');
    return question < 0 ? QByteArray() : target.mid(question + 1);
}

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    // Tells a header with an empty value from a missing one, which header() cannot.
    return headerCount(name) > 0;
}

int RecordedRequest::headerCount(const QByteArray& name) const
{
    int count = 0;
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            ++count;
    }
    return count;
}
