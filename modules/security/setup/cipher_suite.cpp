/*
 * Holds the fixed table of cipher suites and turns its usable rows into counted CipherSuite
 * objects. A row is usable once the library set-up has made its cipher, digest, certificate and
 * RSA objects, so the library must be set up before the list is built. BuildAvailableCipherSuites
 * asks for the usable rows one by one and appends them to a list in table order, and the two
 * finders search such a list by wire code or by SSL 2.0 kind.
 */
#include "security/setup/cipher_suite.h"

#include <cstring>
#include <memory>

#include "core/status.h"
#include "security/setup/ssl_library.h"

namespace velka {

namespace {

// Algorithms are named by slot number rather than pointer, which lets the table be a compile-time
// constant while the objects appear only at run time.
struct CipherSuiteRow {
    CipherSuiteFamily family;
    // SSL 3.0 rows give two bytes and leave the third 0; SSL 2.0 rows use all three.
    unsigned char code[3];
    int cipher_slot;
    int digest_slot;
    KeyExchangeKind key_exchange;
    int server_key_params_kind;
    // Key lengths are in bytes and the RSA limit in bits: the C4_56 row has a 16-byte key made
    // from a 7-byte (56 bit) export secret, with 1024-bit RSA.
    std::uint16_t key_length;
    std::uint16_t export_rsa_bits;
    std::uint16_t export_key_length;
    const char* description;
    const char* key_exchange_name;
    const char* cipher_name;
    const char* digest_name;
    int security_level;
};

using F = CipherSuiteFamily;
using K = KeyExchangeKind;

// In the order suites become available; every row has certificate kind 1
// (X.509) and public-key algorithm 1 (RSA).
constexpr CipherSuiteRow kRows[kCipherSuiteRowCount] = {
    {F::kSsl3, {0x00, 0x01}, 0, 1, K::kRsa, 1, 0, 512, 0, "0 bit Authentication Only (RSA/MD5)", "RSA", "No encryption", "MD5", 1},
    {F::kSsl3, {0x00, 0x02}, 0, 2, K::kRsa, 1, 0, 512, 0, "0 bit Authentication Only (RSA/SHA)", "RSA", "No encryption", "SHA", 1},
    {F::kSsl3, {0x00, 0x06}, 2, 1, K::kExportRsa, 2, 16, 512, 5, "40 bit C2 (RSA/MD5)", "RSA_EXPORT", "C2_CBC_40", "MD5", 1},
    {F::kSsl3, {0x00, 0x03}, 1, 1, K::kExportRsa, 2, 16, 512, 5, "40 bit C4 (RSA/MD5)", "RSA_EXPORT", "C4_40", "MD5", 1},
    {F::kSsl3, {0x00, 0x08}, 3, 2, K::kExportRsa, 2, 8, 512, 5, "40 bit DES (RSA/SHA)", "RSA_EXPORT", "DES40_CBC", "SHA", 1},
    {F::kSsl3, {0x00, 0x62}, 3, 2, K::kExportRsa, 2, 8, 1024, 8, "56 bit DES (RSA/SHA) Exportable", "RSA_EXPORT", "DES56_CBC", "SHA", 1},
    {F::kSsl3, {0x00, 0x64}, 1, 2, K::kExportRsa, 2, 16, 1024, 7, "56 bit C4 (RSA/SHA) Exportable", "RSA_EXPORT", "C4_56", "SHA", 1},
    {F::kSsl3, {0x00, 0x09}, 3, 2, K::kRsa, 1, 8, 0, 0, "56 bit DES (RSA/SHA)", "RSA", "DES_CBC", "SHA", 1},
    {F::kSsl3, {0x00, 0x0A}, 4, 2, K::kRsa, 1, 24, 0, 0, "168 bit 3-DES (RSA/SHA)", "RSA", "3DES_EDE_CBC", "SHA", 3},
    {F::kSsl3, {0x00, 0x04}, 1, 1, K::kRsa, 1, 16, 0, 0, "128 bit C4 (RSA/MD5)", "RSA", "C4", "MD5", 3},
    {F::kSsl3, {0x00, 0x05}, 1, 2, K::kRsa, 1, 16, 0, 0, "128 bit C4 (RSA/SHA)", "RSA", "C4", "SHA", 3},
    {F::kSsl3, {0x00, 0x2F}, 6, 2, K::kRsa, 1, 16, 0, 0, "128 bit AES (RSA/SHA)", "RSA", "AES", "SHA", 3},
    {F::kSsl3, {0x00, 0x35}, 7, 2, K::kRsa, 1, 32, 0, 0, "256 bit AES (RSA/SHA)", "RSA", "AES", "SHA", 3},
    {F::kSsl2, {0x04, 0x00, 0x80}, 2, 1, K::kSsl2Rsa, 1, 16, 512, 5, "40 bit C2 (RSA/MD5)", "RSA_EXPORT", "C2_CBC", "MD5", 1},
    {F::kSsl2, {0x02, 0x00, 0x80}, 1, 1, K::kSsl2Rsa, 1, 16, 512, 5, "40 bit C4 (RSA/MD5)", "RSA_EXPORT", "C4", "MD5", 1},
    {F::kSsl2, {0x06, 0x00, 0x40}, 3, 1, K::kSsl2Rsa, 1, 8, 0, 0, "56 bit DES (RSA/MD5)", "RSA", "DES_CBC", "MD5", 1},
    {F::kSsl2, {0x03, 0x00, 0x80}, 2, 1, K::kSsl2Rsa, 1, 16, 0, 0, "128 bit C2 (RSA/MD5)", "RSA", "C2_CBC", "MD5", 1},
    {F::kSsl2, {0x07, 0x00, 0xC0}, 4, 1, K::kSsl2Rsa, 1, 24, 0, 0, "168 bit 3-DES (RSA/MD5)", "RSA", "DES_EDE3_CBC", "MD5", 1},
    {F::kSsl2, {0x01, 0x00, 0x80}, 1, 1, K::kSsl2Rsa, 1, 16, 0, 0, "128 bit C4 (RSA/MD5)", "RSA", "C4", "MD5", 1},
};

bool RowIsAvailable(const CipherSuiteRow& row) {
    // The certificate and RSA objects are shared by all rows, so if either is absent no suite is
    // available at all.
    return GetCipherSlot(row.cipher_slot) && GetDigestSlot(row.digest_slot) && GetCertificateFactory() &&
           GetRsaKeyObject();
}

}  // namespace

void CipherSuite::Release() {
    // A suite starts with one reference, so the creator's own Release deletes it if nobody added
    // another. Unlinking comes first so that the list keeps no link to freed memory.
    if (--references_ > 0) return;
    Unlink();
    delete this;
}

CipherSuite* GetAvailableCipherSuite(int index) {
    if (index < 0) return nullptr;
    int count = 0;
    for (const CipherSuiteRow& row : kRows) {
        // The count rises only for usable rows, because the left test short-circuits. If cipher
        // slot 2 is empty, the third row is passed over and index 2 gives the fourth, 40 bit C4.
        if (!RowIsAvailable(row) || count++ != index) continue;
        // Setting the texts below can throw, so the suite stays owned here until release() hands
        // it, with its one reference, to the caller.
        auto suite = std::make_unique<CipherSuite>();
        suite->family = row.family;
        if (row.family == CipherSuiteFamily::kSsl3) {
            suite->code[0] = row.code[0];
            suite->code[1] = row.code[1];
            // A leading 0 turns the two-byte code into a three-byte kind: 00 2F becomes 00 00 2F.
            // FindCipherSuiteBySsl2Kind can therefore find suites of both families.
            const unsigned char kind[3] = {0, row.code[0], row.code[1]};
            std::memcpy(suite->ssl2_kind, kind, 3);
        } else {
            // No SSL 3.0 row has the code 255, 255, so a search for one of their codes does not
            // stop at an SSL 2.0 suite.
            suite->code[0] = suite->code[1] = 255;
            std::memcpy(suite->ssl2_kind, row.code, 3);
        }
        suite->cipher = GetCipherSlot(row.cipher_slot);
        suite->digest = GetDigestSlot(row.digest_slot);
        suite->certificate_kind = GetCertificateFactory();
        suite->public_key = GetRsaKeyObject();
        suite->key_exchange = row.key_exchange;
        suite->server_key_params_kind = row.server_key_params_kind;
        suite->key_length = row.key_length;
        suite->export_rsa_bits = row.export_rsa_bits;
        suite->export_key_length = row.export_key_length;
        suite->description.SetLatin1OrThrow(row.description);
        suite->key_exchange_name.SetLatin1OrThrow(row.key_exchange_name);
        suite->cipher_name.SetLatin1OrThrow(row.cipher_name);
        suite->digest_name.SetLatin1OrThrow(row.digest_name);
        suite->security_level = row.security_level;
        return suite.release();
    }
    return nullptr;
}

void BuildAvailableCipherSuites(ListHead& list) {
    for (int index = 0; index < kCipherSuiteRowCount; ++index) {
        CipherSuite* suite = GetAvailableCipherSuite(index);
        // Indexes count usable rows only, so the first null means that none are left and no later
        // index can succeed.
        if (!suite) return;
        // The list takes over the suite's first reference. Calling this twice on one list would
        // append a second set.
        suite->AppendTo(&list);
    }
}

CipherSuite* FindCipherSuiteByCode(const ListHead& list, unsigned char first, unsigned char second) {
    for (ListLink* link = list.First(); link; link = link->Next()) {
        // The cast is unchecked, so the list may hold nothing but CipherSuite objects. No
        // reference is added for the caller, who must call AddReference to keep the suite beyond
        // the list's own hold.
        auto* suite = static_cast<CipherSuite*>(link);
        if (suite->code[0] == first && suite->code[1] == second) return suite;
    }
    return nullptr;
}

CipherSuite* FindCipherSuiteBySsl2Kind(const ListHead& list, const unsigned char* kind) {
    for (ListLink* link = list.First(); link; link = link->Next()) {
        auto* suite = static_cast<CipherSuite*>(link);
        // Exactly three bytes are compared, so kind must point to at least three.
        if (std::memcmp(suite->ssl2_kind, kind, 3) == 0) return suite;
    }
    return nullptr;
}

}  // namespace velka
