#include "platform/net/CurlLibrary.h"

#ifdef VECTRIS_CURL_ON_DEMAND
#include <dlfcn.h>

#include <cstdio>
#include <string>
#endif

namespace Curl
{
namespace
{
#ifdef VECTRIS_CURL_ON_DEMAND
// The library's name as its package installs it; its ABI has kept this name since 2006.
constexpr const char* LibraryName = "libcurl.so.4";

std::string& loadFailure()
{
    static std::string failure;
    return failure;
}

// What each call does when the library could not be loaded: fail as libcurl does without resources.
CURLcode noGlobalInit(long)
{
    return CURLE_FAILED_INIT;
}
CURL* noEasyInit()
{
    return nullptr;
}
void noEasyCleanup(CURL*)
{
}
CURLcode noEasyPerform(CURL*)
{
    return CURLE_FAILED_INIT;
}
const char* noEasyStrerror(CURLcode)
{
    return loadFailure().c_str();
}
CURLcode noEasySetopt(CURL*, CURLoption, ...)
{
    return CURLE_FAILED_INIT;
}
CURLcode noEasyGetinfo(CURL*, CURLINFO, ...)
{
    return CURLE_FAILED_INIT;
}
CURLU* noUrl()
{
    return nullptr;
}
CURLUcode noUrlSet(CURLU*, CURLUPart, const char*, unsigned int)
{
    return CURLUE_OUT_OF_MEMORY;
}
template <typename Handle>
CURLUcode noUrlGet(Handle*, CURLUPart, char**, unsigned int)
{
    return CURLUE_OUT_OF_MEMORY;
}
void noUrlCleanup(CURLU*)
{
}
void noFree(void*)
{
}
curl_slist* noSlistAppend(curl_slist*, const char*)
{
    return nullptr;
}
void noSlistFreeAll(curl_slist*)
{
}

template <typename Call>
bool find(void* library, const char* name, Call& call)
{
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
}

Calls load()
{
    void* library = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    Calls calls{};
    const bool found =
        library != nullptr && find(library, "curl_global_init", calls.globalInit)
        && find(library, "curl_easy_init", calls.easyInit) && find(library, "curl_easy_cleanup", calls.easyCleanup)
        && find(library, "curl_easy_perform", calls.easyPerform)
        && find(library, "curl_easy_strerror", calls.easyStrerror)
        && find(library, "curl_easy_setopt", calls.easySetopt) && find(library, "curl_easy_getinfo", calls.easyGetinfo)
        && find(library, "curl_url", calls.url) && find(library, "curl_url_set", calls.urlSet)
        && find(library, "curl_url_get", calls.urlGet) && find(library, "curl_url_cleanup", calls.urlCleanup)
        && find(library, "curl_free", calls.free) && find(library, "curl_slist_append", calls.slistAppend)
        && find(library, "curl_slist_free_all", calls.slistFreeAll);
    if (found)
        return calls; // kept loaded for the program's life
    const char* why = dlerror();
    loadFailure() = std::string("libcurl could not be loaded: ") + (why != nullptr ? why : LibraryName);
    std::fprintf(stderr, "%s\n", loadFailure().c_str());
    return Calls{&noGlobalInit, &noEasyInit,    &noEasyCleanup, &noEasyPerform, &noEasyStrerror,
                 &noEasySetopt, &noEasyGetinfo, &noUrl,         &noUrlSet,      &noUrlGet,
                 &noUrlCleanup, &noFree,        &noSlistAppend, &noSlistFreeAll};
}
#else
Calls load()
{
    return Calls{&::curl_global_init,   &::curl_easy_init,     &::curl_easy_cleanup, &::curl_easy_perform,
                 &::curl_easy_strerror, &::curl_easy_setopt,   &::curl_easy_getinfo, &::curl_url,
                 &::curl_url_set,       &::curl_url_get,       &::curl_url_cleanup,  &::curl_free,
                 &::curl_slist_append,  &::curl_slist_free_all};
}
#endif
} // namespace

const Calls& calls()
{
    // libcurl's global set-up once, before any transfer of any thread: older libraries do not do it
    // safely by themselves.
    static const Calls loaded = [] {
        const Calls found = load();
        found.globalInit(CURL_GLOBAL_DEFAULT);
        return found;
    }();
    return loaded;
}
} // namespace Curl
