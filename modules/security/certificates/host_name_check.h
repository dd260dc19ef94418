#pragma once

#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_record_list.h"

namespace velka {

// The names of a server certificate that the host name of a connection is
// matched against: the DNS names and IP addresses of the subject alternative
// names, the server-name extension's value and the subject's first common
// name, with all of them joined by ";" for display.
class HostNameCheck : public SslErrorStatus {
public:
    HostNameCheck();

    void ClearError() override;
    // Empties every name and the error.
    void Clear();
    // Appends the name to the list and to the display text; nothing while
    // the check holds an error.
    void AddName(SslVector16List& list, const unsigned char* bytes, std::uint32_t length);
    void SetSingleName(const unsigned char* bytes, std::uint32_t length);

    SslVector16List dns_names;
    SslVector16List address_names;
    SslVector16 single_name;
    SslVector16List common_names;
    SslVector32 display_text;

private:
    void AppendDisplay(const unsigned char* bytes, std::uint32_t length);
};

}  // namespace velka
