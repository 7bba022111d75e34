/*
 * Judges a libcurl from its reported version and TLS backend, returning the first reason against
 * it or an empty string.
 */
#include "platform/net/CurlFitness.h"

namespace CurlFitness
{
namespace
{
std::string versionText(unsigned int number)
{
    // One byte per part: 0x075700 gives 7, 0x57 = 87 and 0, so "7.87.0".
    return std::to_string(number >> 16) + '.' + std::to_string((number >> 8) & 0xff) + '.'
           + std::to_string(number & 0xff);
}
} // namespace

std::string refusal(unsigned int versionNumber, const char* sslVersion, int opensslMajor)
{
    const std::string library = "libcurl " + versionText(versionNumber);
    if (versionNumber < OldestVersion)
        return library + " is older than " + versionText(OldestVersion) + ", whose calls the program needs";
    const std::string wanted = "OpenSSL " + std::to_string(opensslMajor);
    if (sslVersion == nullptr || *sslVersion == '\0')
        return library + " was built without TLS; the program needs " + wanted;
    // With several backends built in, the one in use comes first; those not in use are in parentheses.
    const std::string ssl(sslVersion);
    // The closing dot keeps major version 3 from matching "OpenSSL/30".
    const std::string prefix = "OpenSSL/" + std::to_string(opensslMajor) + '.';
    // Compared at the start only, so an OpenSSL listed later in parentheses does not count.
    if (ssl.compare(0, prefix.size(), prefix) != 0)
        return library + " does TLS with " + ssl.substr(0, ssl.find(' ')) + ", not " + wanted;
    return {};
}
} // namespace CurlFitness
