#pragma once

#include "security/objects/ssl_loadable_record.h"

namespace velka {

// One error pair with its two wire bytes (level, description): the alert
// message of the record layer, and the out-parameter in which validity checks
// report what they found wrong.
class SslAlert : public SslLoadableRecord {
public:
    // No error.
    SslAlert() : SslLoadableRecord(2, bytes_) {}
    SslAlert(int error_class, int code) : SslAlert() { Set(error_class, code); }
    SslAlert(const SslAlert& other) : SslAlert() { alert_pair_ = other.alert_pair_; }
    SslAlert& operator=(const SslAlert&) = delete;

    // Stores the pair through the filters of the error status.
    void Set(int error_class, int code) { alert_pair_ = FilterSslErrorPair(error_class, code); }
    [[nodiscard]] const SslErrorPair& AlertPair() const { return alert_pair_; }

    // Decodes the two bytes read: a level other than 0, 1 and 2 gives class
    // 511, a description outside the accepted codes gives 80.
    void OnLoaded() override;
    // The low 8 bits of the class and of the code.
    unsigned char* WriteTo(unsigned char* output) const override;
    [[nodiscard]] bool IsValid(SslAlert* alert) const override;

private:
    SslErrorPair alert_pair_;
    unsigned char bytes_[2] = {};
};

}  // namespace velka
