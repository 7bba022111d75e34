/*
 * Exits with 0 if `RequestAddress::hasScheme` accepts an http address, else 1.
 */
#include "platform/rest/RequestAddress.h"

int main()
{
    return RequestAddress::hasScheme(QStringLiteral("http://egr.gov.by")) ? 0 : 1;
}
