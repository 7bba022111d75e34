#pragma once

#include <curl/curl.h>

#include <string>
#include <type_traits>

// libcurl's calls as this program makes them. Where the build asks for it (Linux), the library is
// loaded by the first call rather than at start: with what it links in turn (Kerberos, LDAP, SSH, HTTP/2,
// IDN, …) it is the largest part of what the dynamic loader does before the first window can show, and
// nothing is fetched before the first paint. Elsewhere the calls go to the library linked as usual.
// When the library cannot be loaded, or is not one the program can work with (CurlFitness: too old, or
// its TLS not done by the program's OpenSSL), every call fails as libcurl's own do when out of resources,
// and easy_strerror says why.
namespace Curl
{
struct Calls
{
    decltype(&::curl_global_init) globalInit;
    decltype(&::curl_easy_init) easyInit;
    decltype(&::curl_easy_cleanup) easyCleanup;
    decltype(&::curl_easy_perform) easyPerform;
    decltype(&::curl_easy_strerror) easyStrerror;
    decltype(&::curl_easy_setopt) easySetopt;
    decltype(&::curl_easy_getinfo) easyGetinfo;
    decltype(&::curl_url) url;
    decltype(&::curl_url_set) urlSet;
    decltype(&::curl_url_get) urlGet;
    decltype(&::curl_url_cleanup) urlCleanup;
    decltype(&::curl_free) free;
    decltype(&::curl_slist_append) slistAppend;
    decltype(&::curl_slist_free_all) slistFreeAll;
};

// The calls, the library loaded and set up (curl_global_init) on first use (thread-safe).
const Calls& calls();

inline CURL* easy_init()
{
    return calls().easyInit();
}
inline void easy_cleanup(CURL* curl)
{
    calls().easyCleanup(curl);
}
inline CURLcode easy_perform(CURL* curl)
{
    return calls().easyPerform(curl);
}
inline const char* easy_strerror(CURLcode code)
{
    return calls().easyStrerror(code);
}
// One value, as libcurl reads it for the option: a long, a pointer, a function or a curl_off_t.
template <typename Value>
CURLcode easy_setopt(CURL* curl, CURLoption option, Value value)
{
    static_assert(!std::is_integral_v<Value> || std::is_same_v<Value, long> || std::is_same_v<Value, curl_off_t>,
                  "libcurl reads a whole number as a long or a curl_off_t");
    return calls().easySetopt(curl, option, value);
}
template <typename Target>
CURLcode easy_getinfo(CURL* curl, CURLINFO info, Target* target)
{
    return calls().easyGetinfo(curl, info, target);
}
inline CURLU* url()
{
    return calls().url();
}
inline CURLUcode url_set(CURLU* url, CURLUPart part, const char* text, unsigned int flags)
{
    return calls().urlSet(url, part, text, flags);
}
inline CURLUcode url_get(CURLU* url, CURLUPart part, char** text, unsigned int flags)
{
    return calls().urlGet(url, part, text, flags);
}
inline void url_cleanup(CURLU* url)
{
    calls().urlCleanup(url);
}
inline void free(void* text)
{
    calls().free(text);
}
inline curl_slist* slist_append(curl_slist* list, const char* line)
{
    return calls().slistAppend(list, line);
}
inline void slist_free_all(curl_slist* list)
{
    calls().slistFreeAll(list);
}

// Sets a handle's options one after another and keeps the first that libcurl refused: a handle set up
// in part is not to be used, and the caller asks once, after the last.
class Options
{
public:
    explicit Options(CURL* curl)
        : m_curl(curl)
    {
    }

    template <typename Value>
    Options& set(CURLoption option, Value value)
    {
        if (m_code == CURLE_OK) {
            m_code = easy_setopt(m_curl, option, value);
            m_option = option;
        }
        return *this;
    }

    bool ok() const { return m_code == CURLE_OK; }
    CURLcode code() const { return m_code; }
    // The option refused; meaningful only when !ok().
    CURLoption option() const { return m_option; }
    // "option 10002 refused: (48) An unknown option was passed in to libcurl"; empty when all were taken.
    std::string failure() const;

private:
    CURL* m_curl;
    CURLcode m_code = CURLE_OK;
    CURLoption m_option = CURLOPT_URL;
};
} // namespace Curl
