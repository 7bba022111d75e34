#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The program's parts that read what a server or the user gives them, each as one function of an
// input of bytes. The fuzzers call them with generated inputs; the test suite replays the seed corpora
// and every input that once failed. A function returns normally or stops the process (a crash, a
// sanitizer report or a failed check).
namespace FuzzTargets
{
// First byte: which address. The rest: the typed name (search), the typed number (lookup), or a base
// address line followed by a resource (any address).
void requestAddress(const std::uint8_t* data, std::size_t size);
// First byte: flags (gzip label, gzip the body first, binary types left empty). Then the Content-Type
// line, then the body.
void bodyToText(const std::uint8_t* data, std::size_t size);
// The answer of the taxpayer register.
void taxpayerExtraction(const std::uint8_t* data, std::size_t size);
// The answer of the register search.
void jsonAnswer(const std::uint8_t* data, std::size_t size);
// A certificate (DER or PEM) as a server or a CA Issuers address sends it, and its CA Issuers addresses.
void caIssuers(const std::uint8_t* data, std::size_t size);
// First byte: how the list comes (a .txt, .csv, .xlsx or .ods file, or pasted text). The rest: its bytes.
void listReader(const std::uint8_t* data, std::size_t size);
// First byte: which call of a partner's answers it is (a state register call or the tax register).
// Second: the status it came with. The rest: the body. Read as a dossier reads it, with its signs.
void partnerReader(const std::uint8_t* data, std::size_t size);
// A page of the register of barred suppliers, read and indexed.
void barredSupplierReader(const std::uint8_t* data, std::size_t size);
// First byte: the status the licence register answered with. The rest: the body. Read into a dossier.
void licenceReader(const std::uint8_t* data, std::size_t size);
// First byte: the status the state register answered the journal of a day with. The rest: the body.
void journalDay(const std::uint8_t* data, std::size_t size);
} // namespace FuzzTargets

// A property of the code under test that must hold for every input.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)
