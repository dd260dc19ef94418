#pragma once

namespace velka {

class BrowserWindow;
class UrlHandle;

// The secure layer lies above the documents: it registers this port,
// through which a document holder hands over a loaded document of a
// certificate type (user certificate, authority, PEM file, PKCS #12) to be
// installed after the user agrees. While none is registered such a
// document is not installed and its load stops.
class CertificateImportPort {
public:
    virtual ~CertificateImportPort() = default;
    // 1 when installed; 0 when not, and the holder stops the load.
    [[nodiscard]] virtual int ImportCertificateFromDocument(BrowserWindow* window, const UrlHandle& url) = 0;
};

// The registered port; null until the secure layer registers it.
inline CertificateImportPort* GlobalCertificateImport = nullptr;

}  // namespace velka
