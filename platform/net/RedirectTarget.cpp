/*
 * Resolves a Location value with libcurl's URL parser: the current address goes in first, then the
 * new value is set over it, which is how the parser resolves a relative one.
 */
#include "platform/net/RedirectTarget.h"

#include "platform/net/CurlHolders.h"
#include "platform/net/CurlLibrary.h"

QByteArray RedirectTarget::resolve(const QByteArray& current, const QByteArray& location)
{
    CurlUrl url(Curl::url());
    if (url == nullptr)
        return {};
    const qsizetype hash = current.indexOf('#');
    const QByteArray base = hash < 0 ? current : current.left(hash);
    if (Curl::url_set(url.get(), CURLUPART_URL, base.constData(), 0) != CURLUE_OK)
        return {};
    if (location.startsWith('#')) {
        // "#" alone names the address without a fragment.
        const char* fragment = location.size() > 1 ? location.constData() + 1 : nullptr;
        if (Curl::url_set(url.get(), CURLUPART_FRAGMENT, fragment, CURLU_URLENCODE) != CURLUE_OK)
            return {};
    } else {
        if (Curl::url_set(url.get(), CURLUPART_URL, location.constData(), CURLU_URLENCODE) != CURLUE_OK)
            return {};
        if (hash >= 0 && CurlHolders::part(url, CURLUPART_FRAGMENT) == nullptr)
            Curl::url_set(url.get(), CURLUPART_FRAGMENT, current.constData() + hash + 1, 0);
    }
    const CurlText text = CurlHolders::part(url, CURLUPART_URL);
    return text == nullptr ? QByteArray() : QByteArray(text.get());
}
