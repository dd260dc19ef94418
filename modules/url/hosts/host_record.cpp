/*
 * Builds one host's record and manages what it owns. Create runs Init, which stores the ASCII
 * name, derives the flags from it and then makes the display name and, for "xn--" labels, the RACE
 * name. Addresses are one current address plus a queue: SetAddress starts a new set, AddAddress
 * extends it and UseNextAddress moves the head of the queue into the current place. They are made
 * by and returned to the global socket address factory, which must therefore outlive the records
 * that hold them.
 */
#include "url/hosts/host_record.h"

#include <strings.h>

#include <cstring>
#include <ctime>
#include <string>

#include "core/status.h"
#include "core/url/url_escapes.h"
#include "url/hosts/built_in_host_suffix.h"
#include "url/hosts/host_name_conversion.h"
#include "platform/network/socket_address.h"
#include "platform/network/socket_address_factory.h"
#include "url/hosts/idna.h"

namespace velka {

namespace {

// Names this long or longer keep the widened ASCII name as display name.
constexpr int kLongestDecodedName = 973;
// The display name holds at most this many characters.
constexpr int kLongestDisplayName = 1023;
// How long a looked-up address is used before it is looked up again.
constexpr std::uint32_t kAddressLifetime = 600;

std::uint32_t SystemSeconds() {
    return static_cast<std::uint32_t>(std::time(nullptr));
}

// A further address of a host record.
class StoredAddress : public ListLink, public UrlAllocated {
public:
    // Takes over the address; the destructor returns it to the factory, so it must have come from
    // there.
    explicit StoredAddress(SocketAddress* address) : address(address) {}
    ~StoredAddress() override {
        if (GlobalSocketAddressFactory) GlobalSocketAddressFactory->DeleteAddress(address);
    }
    StoredAddress(const StoredAddress&) = delete;
    StoredAddress& operator=(const StoredAddress&) = delete;

    SocketAddress* address;
};

// A new empty address, or null.
SocketAddress* NewAddress() {
    if (!GlobalSocketAddressFactory) return nullptr;
    // An int thrown by the factory becomes null, which callers report as out of memory; other
    // exceptions pass through.
    try {
        return GlobalSocketAddressFactory->CreateAddress();
    } catch (int) {
        return nullptr;
    }
}

// Whether a label of the name begins with "xn--" in any case.
bool HasAceLabel(const char* name, int length) {
    for (int start = 0; start < length;) {
        if (length - start >= 4 && strncasecmp(name + start, "xn--", 4) == 0) return true;
        const void* dot = std::memchr(name + start, '.', static_cast<std::size_t>(length - start));
        if (!dot) break;
        // Continues behind the dot: in "a.XN--b" the dot is at 1, so the label at 2 is tested next
        // and matches.
        start = static_cast<int>(static_cast<const char*>(dot) - name) + 1;
    }
    return false;
}

}  // namespace

void HostRecordPointer::Set(HostRecord* record) {
    // Setting the record already held is harmless: a count of 1 goes to 0 and back to 1, and 0
    // deletes nothing.
    if (record_ && record_->reference_count_ > 0) --record_->reference_count_;
    record_ = record;
    if (record_) ++record_->reference_count_;
}

int HostRecord::Create(const char* name, HostRecord*& out) {
    return CreateInitialised(out, [name](HostRecord& record) { return record.Init(name); });
}

namespace {

// One user name the user allowed for a host.
class ConfirmedUserName : public ListLink, public UrlAllocated {
public:
    ByteText name;
};

}  // namespace

HostRecord::~HostRecord() {
    delete secure_attachment_;
    ReleaseAuthentication();
    confirmed_user_names_.DeleteAll();
    further_addresses_.DeleteAll();
    if (GlobalSocketAddressFactory) GlobalSocketAddressFactory->DeleteAddress(address_);
    Unlink();
}

void HostRecord::SetSecureAttachment(HostAttachment* attachment) {
    // Without this test, setting the same attachment again would delete it and keep the dangling
    // pointer.
    if (attachment == secure_attachment_) return;
    delete secure_attachment_;
    secure_attachment_ = attachment;
}

bool HostRecord::HasValidAddress() const {
    if (!address_ || !address_->IsValid()) return false;
    // With the 600-second lifetime, an address set at second 1000 is used up to 1599 and refused
    // from 1600 on.
    return address_expiry_ == 0 || SystemSeconds() < address_expiry_;
}

int HostRecord::SetAddress(const SocketAddress* address) {
    if (!address_ && !(address_ = NewAddress())) return kStatusOutOfMemory;
    // The queue belongs to the previous lookup, so further addresses must be added after this
    // call, not before it.
    further_addresses_.DeleteAll();
    keeps_further_addresses_ = false;
    if (address) address_->Assign(*address);
    else address_->FromString(u"0.0.0.0");
    address_expiry_ = SystemSeconds() + kAddressLifetime;
    return kStatusOk;
}

int HostRecord::SetAddressText(const char16_t* text) {
    if (!address_ && !(address_ = NewAddress())) return kStatusOutOfMemory;
    address_->FromString(text);
    address_expiry_ = 0;
    return kStatusOk;
}

void HostRecord::AddAddress(SocketAddress* address) {
    if (!address) return;
    auto* stored = NewOrNull<StoredAddress>(address);
    if (!stored) {
        // The record owns the address even when it cannot be queued, so it is returned here and
        // the caller must not use it again.
        if (GlobalSocketAddressFactory) GlobalSocketAddressFactory->DeleteAddress(address);
        return;
    }
    stored->AppendTo(&further_addresses_);
    // Stays set when the queue runs empty; this is how UseNextAddress tells used-up addresses from
    // none ever stored.
    keeps_further_addresses_ = true;
}

int HostRecord::UseNextAddress() {
    if (!keeps_further_addresses_) return 0;
    auto* next = static_cast<StoredAddress*>(further_addresses_.First());
    if (!next) {
        if (address_) address_->FromString(u"0.0.0.0");
        return 1;
    }
    next->Unlink();
    if (address_ && GlobalSocketAddressFactory) GlobalSocketAddressFactory->DeleteAddress(address_);
    // The expiry time is left alone, so the addresses of one lookup run out together.
    address_ = next->address;
    // Cleared before the delete, or the destructor would return the address that has just become
    // current.
    next->address = nullptr;
    delete next;
    return 1;
}

bool HostRecord::IsUserNameConfirmed(const char* name) const {
    if (!name) return true;
    for (ListLink* link = confirmed_user_names_.First(); link; link = link->Next()) {
        const char* stored = static_cast<ConfirmedUserName*>(link)->name.Text();
        if (std::strcmp(stored ? stored : "", name) == 0) return true;
    }
    return false;
}

int HostRecord::AddConfirmedUserName(const char* name) {
    // Must come before the check below, which counts null as confirmed and would return without
    // storing the empty name.
    if (!name) name = "";
    if (IsUserNameConfirmed(name)) return kStatusOk;
    ConfirmedUserName* entry = NewOrNull<ConfirmedUserName>();
    if (!entry) return kStatusOutOfMemory;
    if (int status = entry->name.SetText(name); status < 0) {
        delete entry;
        return status;
    }
    entry->AppendTo(&confirmed_user_names_);
    return kStatusOk;
}

HostRecord* HostRecord::ChainEnd() {
    // The walk also ends when the chain leads back to its start: if A forwards to B and B to A,
    // the end seen from A is B.
    HostRecord* record = this;
    while (record->forward_.Get() && record->forward_.Get() != this) record = record->forward_.Get();
    return record;
}

int HostRecord::Init(const char* name) {
    VELKA_RETURN_IF_FAILED(name_.SetText(name ? name : ""));
    int length = name_.Length();
    const char* suffix = BuiltInHostSuffix();
    int suffix_length = static_cast<int>(std::strlen(suffix));
    if (suffix_length > 0 && length >= suffix_length &&
        strcasecmp(name_.Text() + length - suffix_length, suffix) == 0) {
        built_in_suffix_ = true;
        user_agent_identity_ = 1;
    }
    // This compare is case-sensitive; HostRecordStore passes names already in lower case.
    wap_host_ = std::strncmp(name_.Text(), "wap.", 4) == 0;
    return MakeDisplayName();
}

int HostRecord::MakeRaceName() {
    std::string race;
    // Encodes the decoded labels, so the display name must be set before this runs.
    const int status = MakeAsciiHostNameUni(display_name_.Text(), true, race);
    if (status == kStatusOutOfMemory) return status;
    // A name without a RACE form keeps none.
    return status < 0 ? kStatusOk : race_name_.SetText(race.c_str());
}

int HostRecord::MakeDisplayName() {
    int length = name_.Length();
    if (length <= kLongestDecodedName) {
        std::string bytes(name_.Text(), static_cast<std::size_t>(length));
        int decoded_length = length;
        UnescapeUrl8(bytes.data(), &decoded_length);
        std::u16string display;
        bool news = false;
        // Any failure here, as well as a result over 1023 characters, leads to the widened ASCII
        // name below and is not reported.
        if (HostToUnicode(bytes.data(), static_cast<std::size_t>(decoded_length), news, display) >= 0 &&
            display.size() <= kLongestDisplayName) {
            VELKA_RETURN_IF_FAILED(display_name_.SetText(display.c_str(), static_cast<int>(display.size())));
            return HasAceLabel(bytes.data(), decoded_length) ? MakeRaceName() : kStatusOk;
        }
    }
    return display_name_.SetLatin1(name_.Text());
}

}  // namespace velka
