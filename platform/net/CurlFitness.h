#pragma once

#include <string>

// Whether the libcurl found on the machine is one this program can work with: its calls and options
// (CURLOPT_CA_CACHE_TIMEOUT, the newest of them, came with 7.87.0), and its TLS done by OpenSSL of the
// major version the program itself was built with, since the program reaches into libcurl's OpenSSL
// objects to verify certificates (TlsHandshake). Anything else is refused before the first transfer
// rather than trusted to behave.
namespace CurlFitness
{
constexpr unsigned int OldestVersion = 0x075700; // 7.87.0

// Why the library does not fit, in words for the log and the transfer's error; empty when it does.
// `versionNumber` as curl_version_info's version_num (0xXXYYZZ), `sslVersion` as its ssl_version
// (null where curl was built without TLS), `opensslMajor` the major version of the program's OpenSSL.
std::string refusal(unsigned int versionNumber, const char* sslVersion, int opensslMajor);
} // namespace CurlFitness
