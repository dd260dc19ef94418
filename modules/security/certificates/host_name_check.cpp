/*
 * Gathers names into separate lists and, in step with them, into one display text. The member
 * vectors are parented to this object, so AddName can see a failed list growth through its own
 * IsRaised. A raised error turns the adding calls into no-ops until ClearError or Clear.
 */
#include "security/certificates/host_name_check.h"

namespace velka {

HostNameCheck::HostNameCheck() {
    dns_names.SetParent(this);
    address_names.SetParent(this);
    single_name.SetParent(this);
    common_names.SetParent(this);
    display_text.SetParent(this);
}

void HostNameCheck::ClearError() {
    SslErrorStatus::ClearError();
    dns_names.ClearError();
    address_names.ClearError();
    single_name.ClearError();
    common_names.ClearError();
    display_text.ClearError();
}

void HostNameCheck::Clear() {
    dns_names.SetCount(0);
    address_names.SetCount(0);
    single_name.Resize(0);
    common_names.SetCount(0);
    display_text.Resize(0);
    // Comes last so that no error from emptying the vectors remains.
    ClearError();
}

void HostNameCheck::AddName(SslVector16List& list, const unsigned char* bytes, std::uint32_t length) {
    if (IsRaised()) return;
    const std::uint32_t index = list.Count();
    list.SetCount(index + 1);
    if (IsRaised()) return;
    list.At(index)->Assign(bytes, length);
    AppendDisplay(bytes, length);
}

void HostNameCheck::SetSingleName(const unsigned char* bytes, std::uint32_t length) {
    if (IsRaised()) return;
    single_name.Assign(bytes, length);
    AppendDisplay(bytes, length);
}

void HostNameCheck::AppendDisplay(const unsigned char* bytes, std::uint32_t length) {
    if (IsRaised()) return;
    // The separator waits until the text holds something: a, then b, gives a;b.
    if (display_text.Length() > 0) display_text.Append(";");
    display_text.Append(bytes, length);
}

}  // namespace velka
