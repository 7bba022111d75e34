#include "platform/net/CurlLibrary.h"

#include "platform/net/CurlFitness.h"

#include <openssl/opensslv.h>

#include <cstdio>
#include <string>

#ifdef VECTRIS_CURL_ON_DEMAND
#include <dlfcn.h>
#endif

namespace Curl
{
namespace
{
std::string& loadFailure()
{
    // A function-local static, so the text outlives the call and the pointer that noEasyStrerror
    // hands out stays usable.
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
    // The code is ignored: whatever failed, the cause is that the library was not taken.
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
// A template, so that its handle parameter takes on the type, const or not, that curl_url_get has
// in the curl headers of the build.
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

// Every call fails, and easy_strerror tells `why`.
Calls refused(const std::string& why)
{
    loadFailure() = why;
    std::fprintf(stderr, "%s\n", why.c_str());
    // Aggregate initialisation goes by position, so this order must match the fields of Calls.
    return Calls{&noGlobalInit, &noEasyInit,    &noEasyCleanup, &noEasyPerform, &noEasyStrerror,
                 &noEasySetopt, &noEasyGetinfo, &noUrl,         &noUrlSet,      &noUrlGet,
                 &noUrlCleanup, &noFree,        &noSlistAppend, &noSlistFreeAll};
}

// The library's own account of itself, checked before it is used.
std::string unfitness(decltype(&::curl_version_info) versionInfo)
{
    const curl_version_info_data* info = versionInfo(CURLVERSION_NOW);
    if (info == nullptr)
        return "libcurl does not tell its version";
    // The major version comes from the OpenSSL headers the program is compiled with, so it is
    // fixed at build time.
    const std::string why = CurlFitness::refusal(info->version_num, info->ssl_version, OPENSSL_VERSION_MAJOR);
    return why.empty() ? why : "libcurl is not used: " + why;
}

#ifdef VECTRIS_CURL_ON_DEMAND
// The library's name as its package installs it; its ABI has kept this name since 2006.
constexpr const char* LibraryName = "libcurl.so.4";

template <typename Call>
bool find(void* library, const char* name, Call& call)
{
    // The type is deduced from the field being filled, which ties each pointer to the signature
    // declared in curl's header.
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
}

Calls load()
{
    // RTLD_NOW resolves the library's symbols here, so a missing dependency shows up as a load
    // failure rather than in the middle of a transfer. RTLD_LOCAL keeps its symbols out of the
    // lookup of libraries loaded later.
    void* library = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    Calls calls{};
    decltype(&::curl_version_info) versionInfo = nullptr;
    // The chain stops at the first failure, so the dlerror text read below belongs to that step.
    const bool found =
        library != nullptr && find(library, "curl_global_init", calls.globalInit)
        && find(library, "curl_easy_init", calls.easyInit) && find(library, "curl_easy_cleanup", calls.easyCleanup)
        && find(library, "curl_easy_perform", calls.easyPerform)
        && find(library, "curl_easy_strerror", calls.easyStrerror)
        && find(library, "curl_easy_setopt", calls.easySetopt) && find(library, "curl_easy_getinfo", calls.easyGetinfo)
        && find(library, "curl_url", calls.url) && find(library, "curl_url_set", calls.urlSet)
        && find(library, "curl_url_get", calls.urlGet) && find(library, "curl_url_cleanup", calls.urlCleanup)
        && find(library, "curl_free", calls.free) && find(library, "curl_slist_append", calls.slistAppend)
        && find(library, "curl_slist_free_all", calls.slistFreeAll) && find(library, "curl_version_info", versionInfo);
    if (!found) {
        const char* why = dlerror();
        return refused(std::string("libcurl could not be loaded: ") + (why != nullptr ? why : LibraryName));
    }
    const std::string unfit = unfitness(versionInfo);
    if (!unfit.empty())
        return refused(unfit); // left loaded: its own libraries may not all unload cleanly
    return calls;              // kept loaded for the program's life
}
#else
Calls load()
{
    const std::string unfit = unfitness(&::curl_version_info);
    if (!unfit.empty())
        return refused(unfit);
    return Calls{&::curl_global_init,   &::curl_easy_init,     &::curl_easy_cleanup, &::curl_easy_perform,
                 &::curl_easy_strerror, &::curl_easy_setopt,   &::curl_easy_getinfo, &::curl_url,
                 &::curl_url_set,       &::curl_url_get,       &::curl_url_cleanup,  &::curl_free,
                 &::curl_slist_append,  &::curl_slist_free_all};
}
#endif
} // namespace

std::string Options::failure() const
{
    if (ok())
        return {};
    // easy_strerror goes through the table, so with a refused library this text ends with the
    // reason for the refusal.
    return "option " + std::to_string(static_cast<int>(m_option)) + " refused: (" + std::to_string(int(m_code)) + ") "
           + easy_strerror(m_code);
}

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
