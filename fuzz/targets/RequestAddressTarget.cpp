#include "fuzz/targets/FuzzTargets.h"

#include "platform/net/CurlHolders.h"
#include "platform/rest/RequestAddress.h"
#include "platform/rest/RestClient.h"
#include "platform/rest/RestRequest.h"
#include "platform/rest/RestResponse.h"
#include "taxpayer/NumberCleanUp.h"

#include <stdexcept>

namespace
{
const QString SearchPrefix = QStringLiteral("http://egr.gov.by/api/v2/egr/getShortInfoByRegName/");
const QString TaxPrefix = QStringLiteral("http://www.portal.nalog.gov.by/grp/getData?unp=");

// What the transport would connect to, read by libcurl's own parser with the flags it uses for
// CURLOPT_URL.
struct Authority
{
    bool parsed = false;
    QByteArray scheme;
    QByteArray host;
    bool hasPort = false;
};

Authority authorityOf(const QString& address)
{
    Authority authority;
    const CurlUrl url(Curl::url());
    const QByteArray utf8 = address.toUtf8();
    if (Curl::url_set(url.get(), CURLUPART_URL, utf8.constData(), CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME)
        == CURLUE_OK) {
        authority.parsed = true;
        if (const CurlText scheme = CurlHolders::part(url, CURLUPART_SCHEME))
            authority.scheme = scheme.get();
        if (const CurlText host = CurlHolders::part(url, CURLUPART_HOST))
            authority.host = host.get();
        authority.hasPort = CurlHolders::part(url, CURLUPART_PORT) != nullptr;
    }
    return authority;
}

// The address that a name-search request set sends for a base address setting and a typed resource.
RequestAddress::Encoded buildAsRequestSet(const QString& baseSetting, const QString& typedResource)
{
    RestClient client;
    RestResponse response;
    RestRequest request(&client, &response, /*autoCreateParams=*/true);
    client.setBaseURL(baseSetting);
    request.setResource(typedResource);
    return request.encodedAddress();
}

// Every byte of the request line's target is printable ASCII, and encoding the address again
// changes nothing.
void checkEncoded(const RequestAddress::Encoded& encoded)
{
    for (const char c : encoded.target)
        FUZZ_CHECK(c >= 0x21 && c <= 0x7E);
    FUZZ_CHECK(RequestAddress::encode(encoded.address).address == encoded.address);
}

void typedName(const QString& name)
{
    const RequestAddress::Encoded encoded = buildAsRequestSet(SearchPrefix, name);
    checkEncoded(encoded);
    // Whatever the name, the request goes to the state register's host and the search path.
    const QString prefix = SearchPrefix.chopped(1);
    FUZZ_CHECK(encoded.address.startsWith(prefix));
    const QString rest = encoded.address.mid(prefix.size());
    FUZZ_CHECK(rest.isEmpty() || rest.startsWith(u'/') || rest.startsWith(u'?') || rest.startsWith(u'#'));
    const Authority authority = authorityOf(encoded.address);
    FUZZ_CHECK(authority.parsed);
    FUZZ_CHECK(authority.scheme == "http");
    FUZZ_CHECK(authority.host == "egr.gov.by");
    FUZZ_CHECK(!authority.hasPort);
}

void typedNumber(const QString& text)
{
    const QString digits = taxpayerNumberDigits(text);
    const RequestAddress::Encoded encoded = buildAsRequestSet(TaxPrefix + digits, QString());
    checkEncoded(encoded);
    FUZZ_CHECK(encoded.address == TaxPrefix + digits);
    const Authority authority = authorityOf(encoded.address);
    FUZZ_CHECK(authority.parsed && authority.host == "www.portal.nalog.gov.by" && !authority.hasPort);
}

void anyAddress(const QString& text)
{
    const qsizetype lineEnd = text.indexOf(u'\n');
    const QString base = lineEnd < 0 ? text : text.left(lineEnd);
    const QString resource = lineEnd < 0 ? QString() : text.mid(lineEnd + 1);
    try {
        checkEncoded(buildAsRequestSet(base, resource));
    } catch (const std::runtime_error&) {
        // "Invalid URL": an address without a host or with a bad port.
    }
}
} // namespace

namespace FuzzTargets
{
void requestAddress(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 3) {
    case 0:
        typedName(text);
        break;
    case 1:
        typedNumber(text);
        break;
    default:
        anyAddress(text);
        break;
    }
}
} // namespace FuzzTargets
