#pragma once

#include <QString>

#include <memory>

class LoopbackServer;
class TlsLoopbackServer;

// The stand-in registers over https, for the demo: a TLS server on the port that presents the demo
// certificate of the folder (made by tests/support/pki/make-test-pki.sh) without its intermediate, so
// that the program fetches it, and passes every request on to the plain stand-in. The plain stand-in
// also serves the intermediate at /intermediate.der, where the certificate's CA Issuers address points.
// Throws std::runtime_error when the port cannot be had or the folder lacks the certificates.
std::unique_ptr<TlsLoopbackServer> startTlsFront(const QString& pkiFolder, quint16 port, LoopbackServer& plain);
