// Certificate chains as a server sends them: the input is a chain (one DER
// certificate when it does not read as a list), decoded whole or not at all,
// verified, and each certificate described: its names, host names, status
// and detail text, which must stay bounded.

#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_input.h"
#include "security/certificates/certificate_details.h"
#include "security/certificates/host_name_check.h"
#include "security/certificates/ssl_certificate.h"
#include "security/objects/message_digest.h"
#include "security/objects/ssl_alert.h"

using namespace velka;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MessageDigest md5(EVP_md5());
    static MessageDigest sha1(EVP_sha1());
    SslCertificate::SetDigestTemplates(&md5, &sha1);
    fuzz::FuzzInput input(data, size);
    const bool as_list = input.TakeFlag();
    const std::vector<std::uint8_t> bytes = input.TakeRest();

    SslVector24List list;
    std::uint32_t remaining = static_cast<std::uint32_t>(bytes.size());
    if (as_list) (void)list.ReadFrom(bytes.data(), remaining);
    SslCertificate chain;
    if (as_list && list.IsValid(nullptr)) {
        chain.SetCertificateList(list);
    } else {
        SslVector24 der;
        der.Assign(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        chain.SetCertificate(der);
    }
    if (chain.GetCount() == 0) return 0;
    SslAlert alert;
    (void)chain.Verify(CertificatePurpose::kSslServer, &alert);
    std::uint32_t entries = 0;
    const auto status = chain.GetStatusArray(entries);
    if (entries > chain.GetCount() + SslCertificate::kExtraRecords) std::abort();
    for (std::uint32_t i = 0; i < chain.GetCount(); ++i) {
        HostNameCheck names;
        chain.GetHostNames(i, names);
        UniStringArray parts;
        chain.GetSubjectText(i, parts);
        CertificateDetails details;
        (void)chain.FillDetails(i, details);
        TextBuffer text;
        TextBuffer subject;
        TextBuffer issuer;
        (void)FormatCertificateDetails(details, text, subject, issuer);
        // A dump takes at most about four characters a byte, and the names
        // at most four an input byte.
        if (text.Length() > 64 * bytes.size() + 4096) std::abort();
        (void)chain.GetKeyBits(i);
        (void)chain.IsSelfIssued(i);
        (void)chain.GetClientCertificateType(i);
    }
    return 0;
}
