#pragma once

#include "platform/net/CurlLibrary.h"

#include <memory>

// Owners of libcurl's C objects, each freed by the call that libcurl asks for.
namespace CurlHolders
{
struct EasyCleanup
{
    void operator()(CURL* curl) const { Curl::easy_cleanup(curl); }
};
struct UrlCleanup
{
    void operator()(CURLU* url) const { Curl::url_cleanup(url); }
};
struct ListFree
{
    void operator()(curl_slist* list) const { Curl::slist_free_all(list); }
};
struct TextFree
{
    void operator()(char* text) const { Curl::free(text); }
};
} // namespace CurlHolders

using CurlEasy = std::unique_ptr<CURL, CurlHolders::EasyCleanup>;
using CurlUrl = std::unique_ptr<CURLU, CurlHolders::UrlCleanup>;
using CurlList = std::unique_ptr<curl_slist, CurlHolders::ListFree>;
using CurlText = std::unique_ptr<char, CurlHolders::TextFree>;

namespace CurlHolders
{
// Appends a copy of the line; the list is left as it was when curl runs out of memory.
inline void append(CurlList& list, const char* line)
{
    curl_slist* head = Curl::slist_append(list.get(), line);
    if (head != nullptr && head != list.get())
        list.reset(head); // the first line makes the list
}

// One part of a parsed address; null when the address has no such part.
inline CurlText part(const CurlUrl& url, CURLUPart which, unsigned int flags = 0)
{
    char* text = nullptr;
    if (Curl::url_get(url.get(), which, &text, flags) != CURLUE_OK) {
        Curl::free(text);
        return {};
    }
    return CurlText(text);
}
} // namespace CurlHolders
