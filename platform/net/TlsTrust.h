#pragma once

#include "platform/net/IssuerFetch.h"

#include <QString>

#include "platform/net/CurlLibrary.h"
#include <openssl/x509.h>

// Whom a TLS connection trusts: the system's certificate store, always with peer and host name
// verified, TLS 1.2 or newer. Intermediates that a server leaves out of its chain are fetched from the
// address its certificate names, checked against the roots, and kept in memory for the run; they only
// help to build a chain that still has to end in one of the roots.
namespace TlsTrust
{
// Roots from this PEM file in place of the system's store; empty restores the system's. Only tests set
// it. Changing the roots forgets the intermediates that were checked against the old ones.
void setTrustedRootsFile(const QString& path);

// The verification options of every connection of a handle: nothing can switch them off. The caller
// refuses the handle when any of them was not taken.
void applyVerification(Curl::Options& options);

// The intermediates fetched so far, added to a connection's store as helpers for building its chain.
void addKnownIntermediates(X509_STORE* store);

// The certificate lacks its issuer: fetches it from the certificate's CA Issuers address, and so on up
// to three missing links, one fetch each. Keeps the fetched certificates when each is a CA, issued the
// one beneath it, and the topmost verifies against the roots. True when the chain can now be built.
bool completeChain(X509* certificate, const IssuerFetchLimits& limits);

// The number of CA Issuers fetches made in this run, for tests.
int issuerFetchCount();
} // namespace TlsTrust
