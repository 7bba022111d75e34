#include "platform/net/TlsTrust.h"

#include "platform/net/CertificateIssuers.h"

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace
{
// A server names one or two intermediates; the bound keeps a run against many hosts small.
constexpr std::size_t MaxKeptIntermediates = 64;
constexpr int MaxMissingLinks = 3;

struct StoreFree
{
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
struct StoreContextFree
{
    void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
};
struct StackFree
{
    void operator()(STACK_OF(X509) * certificates) const { sk_X509_free(certificates); }
};

struct Trust
{
    std::mutex mutex;
    QByteArray rootsFile; // empty: the system's store
    std::vector<X509Holder> intermediates;
};

Trust& trust()
{
    static Trust instance;
    return instance;
}

std::atomic<int> fetches{0};

// Where curl finds the system's roots on this machine, asked once.
struct SystemRoots
{
    QByteArray file;
    QByteArray folder;
};

const SystemRoots& systemRoots()
{
    static const SystemRoots roots = [] {
        SystemRoots found;
        CURL* curl = Curl::easy_init();
        if (curl == nullptr)
            return found;
        char* text = nullptr;
        if (Curl::easy_getinfo(curl, CURLINFO_CAINFO, &text) == CURLE_OK && text != nullptr)
            found.file = text;
        text = nullptr;
        if (Curl::easy_getinfo(curl, CURLINFO_CAPATH, &text) == CURLE_OK && text != nullptr)
            found.folder = text;
        Curl::easy_cleanup(curl);
        return found;
    }();
    return roots;
}

QByteArray rootsFile()
{
    std::lock_guard<std::mutex> lock(trust().mutex);
    return trust().rootsFile;
}

// The same roots that curl verifies a connection against.
std::unique_ptr<X509_STORE, StoreFree> rootStore()
{
    std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    if (!store)
        return store;
    const QByteArray file = rootsFile();
    if (!file.isEmpty()) {
        X509_STORE_load_file(store.get(), file.constData());
    } else {
        const SystemRoots& roots = systemRoots();
        if (!roots.file.isEmpty())
            X509_STORE_load_file(store.get(), roots.file.constData());
        if (!roots.folder.isEmpty())
            X509_STORE_load_path(store.get(), roots.folder.constData());
        if (roots.file.isEmpty() && roots.folder.isEmpty())
            X509_STORE_set_default_paths(store.get());
    }
    return store;
}

// What verifying a candidate issuer against the roots said.
struct Verdict
{
    bool trusted = false;
    bool issuerMissing = false; // the candidate itself lacks its issuer: the next missing link
};

Verdict verify(X509* candidate, const std::vector<X509Holder>& helpers)
{
    Verdict verdict;
    const auto store = rootStore();
    const std::unique_ptr<STACK_OF(X509), StackFree> untrusted(sk_X509_new_null());
    const std::unique_ptr<X509_STORE_CTX, StoreContextFree> context(X509_STORE_CTX_new());
    if (!store || !untrusted || !context)
        return verdict;
    for (const X509Holder& helper : helpers)
        sk_X509_push(untrusted.get(), helper.get());
    if (X509_STORE_CTX_init(context.get(), store.get(), candidate, untrusted.get()) != 1)
        return verdict;
    verdict.trusted = X509_verify_cert(context.get()) == 1;
    const int error = X509_STORE_CTX_get_error(context.get());
    verdict.issuerMissing =
        !verdict.trusted
        && (error == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY || error == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT)
        && X509_STORE_CTX_get_current_cert(context.get()) == candidate;
    return verdict;
}

// The issuer that a CA Issuers address serves, when it is a CA certificate that issued the child.
X509Holder fetchIssuer(X509* child, const IssuerFetchLimits& limits)
{
    const QList<QByteArray> addresses = CertificateIssuers::caIssuersAddresses(child);
    if (addresses.isEmpty())
        return nullptr;
    ++fetches;
    X509Holder issuer = CertificateIssuers::certificateFromBytes(IssuerFetch::fetch(addresses.first(), limits));
    if (!issuer || X509_check_ca(issuer.get()) == 0 || X509_check_issued(issuer.get(), child) != X509_V_OK)
        return nullptr;
    return issuer;
}

void keep(std::vector<X509Holder>& fetched)
{
    std::lock_guard<std::mutex> lock(trust().mutex);
    std::vector<X509Holder>& kept = trust().intermediates;
    for (X509Holder& certificate : fetched) {
        const bool known = std::any_of(kept.cbegin(), kept.cend(), [&certificate](const X509Holder& other) {
            return X509_cmp(other.get(), certificate.get()) == 0;
        });
        if (!known)
            kept.push_back(std::move(certificate));
    }
    if (kept.size() > MaxKeptIntermediates)
        kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(kept.size() - MaxKeptIntermediates));
}

std::vector<X509Holder> keptIntermediates()
{
    std::lock_guard<std::mutex> lock(trust().mutex);
    std::vector<X509Holder> copies;
    for (const X509Holder& certificate : trust().intermediates)
        copies.push_back(CertificateIssuers::sharedCopy(certificate.get()));
    return copies;
}
} // namespace

void TlsTrust::setTrustedRootsFile(const QString& path)
{
    std::lock_guard<std::mutex> lock(trust().mutex);
    trust().rootsFile = path.toLocal8Bit();
    trust().intermediates.clear();
}

void TlsTrust::applyVerification(Curl::Options& options)
{
    options.set(CURLOPT_SSL_VERIFYPEER, 1L)
        .set(CURLOPT_SSL_VERIFYHOST, 2L)
        .set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    // A chain must end in a root: an intermediate in the store helps to build it, never ends it.
    long sslOptions = CURLSSLOPT_NO_PARTIALCHAIN;
#ifdef _WIN32
    // curl with OpenSSL reads no roots of its own there: the system's store is Windows'.
    sslOptions |= CURLSSLOPT_NATIVE_CA;
#endif
    options.set(CURLOPT_SSL_OPTIONS, sslOptions);
    // Each connection gets a store of its own, which the fetched intermediates can join.
    options.set(CURLOPT_CA_CACHE_TIMEOUT, 0L);
    const QByteArray file = rootsFile();
    if (!file.isEmpty())
        options.set(CURLOPT_CAINFO, file.constData()).set(CURLOPT_CAPATH, nullptr);
}

void TlsTrust::addKnownIntermediates(X509_STORE* store)
{
    std::lock_guard<std::mutex> lock(trust().mutex);
    for (const X509Holder& certificate : trust().intermediates)
        X509_STORE_add_cert(store, certificate.get()); // a copy already there is not an error worth reporting
    ERR_clear_error();
}

bool TlsTrust::completeChain(X509* certificate, const IssuerFetchLimits& limits)
{
    std::vector<X509Holder> helpers = keptIntermediates();
    const std::size_t keptCount = helpers.size();
    X509* child = certificate;
    bool trusted = false;
    for (int link = 0; link < MaxMissingLinks && !trusted; ++link) {
        X509Holder issuer = fetchIssuer(child, limits);
        if (!issuer)
            break;
        const Verdict verdict = verify(issuer.get(), helpers);
        child = issuer.get();
        helpers.push_back(std::move(issuer));
        trusted = verdict.trusted;
        if (!verdict.trusted && !verdict.issuerMissing)
            break;
    }
    // The parsing and checking leave OpenSSL's errors behind, which curl would read as its own.
    ERR_clear_error();
    if (!trusted)
        return false;
    std::vector<X509Holder> fetched(std::make_move_iterator(helpers.begin() + static_cast<std::ptrdiff_t>(keptCount)),
                                    std::make_move_iterator(helpers.end()));
    keep(fetched);
    return true;
}

int TlsTrust::issuerFetchCount()
{
    return fetches;
}
