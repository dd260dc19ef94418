#pragma once

namespace velka {

class SecurityStore;

// How a certificate is written out.
enum class CertificateExportForm : int {
    kDer = 0,
    kPem = 1,
    // PKCS #7 signed data holding the certificate and the issuers the store
    // holds, alone or in its content information.
    kSignedData = 2,
    kPkcs7 = 3,
};

// Writes the entry (the index counts the entries not deleted) of the
// personal list or the authorities into the file: 1 when written, 0 when
// there is no such certificate or the file cannot be written.
[[nodiscard]] int ExportCertificate(SecurityStore& store, const char* path, bool personal, int index,
                                    CertificateExportForm form);

// Writes the personal entry with its private key (opened under the security
// password) and the issuers the store holds as a PKCS #12 file under a new
// password the user gives: 1 when written.
[[nodiscard]] int ExportPkcs12(SecurityStore& store, const char* path, int index);

}  // namespace velka
