/*
 * Keeps an owned array of record elements and converts it to and from an encoding with a
 * byte-counting prefix. Reading may be spread over several calls: the prefix and then the body are
 * gathered first, and only a complete body is parsed, one new element at a time. Size changes go
 * through SetCount, which obtains elements from the derived class's CreateElement and leaves the
 * count alone on failure, so callers compare Count() afterwards. The typed lists add access by
 * index, copying, filtering and their own validity rules.
 */
#include "security/objects/ssl_record_list.h"

#include <algorithm>
#include <cstring>

#include "core/allocation.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_fields.h"
#include "security/objects/ssl_fixed_records.h"
#include "security/objects/ssl_record_bridges.h"

namespace velka {

namespace {

// Read steps: 1 and 2 the prefix, 3 the body.
constexpr int kReadPrefix = 1;
constexpr int kReadRecordBody = 3;

// The error is cleared as well because the shared element outlives the call and would otherwise
// carry an earlier user's error to the next one.
void EmptyVector(SslByteVector& vector) {
    vector.Resize(0);
    vector.ClearError();
}

void EmptyKind(Ssl2CipherKind& kind) { kind.Set(0, 0, 0); }

void EmptyCode(SslCipherSuiteCode& code) {
    code.Set(0, 0);
    code.ClearError();
}

}  // namespace

SslRecordList::SslRecordList(int prefix_width, std::uint32_t max_length)
    : prefix_width_(prefix_width), max_length_(max_length) {
    // The list reads the length prefix itself, so the body must treat its input as plain bytes;
    // the parent link lets a failure in the body show on the list.
    body_.SetNoPrefix(true);
    body_.SetParent(this);
}

SslRecordList::~SslRecordList() {
    SetCount(0);
}

void SslRecordList::ClearError() {
    SslMessageBody::ClearError();
    body_.ClearError();
    for (std::uint32_t i = 0; i < count_; ++i) elements_[i]->ClearError();
}

// The new count is stored last, so both failure returns leave it unchanged. Pointers to elements
// below the new count stay valid when the array moves, because only the pointer array is
// reallocated.
void SslRecordList::SetCount(std::uint32_t n) {
    if (n == count_) return;
    if (n > capacity_) {
        // The sum is made in 64 bits so that it cannot wrap. Growing one by one from empty, n = 1
        // allocates 33 slots, and the next allocation comes at n = 34 with 66.
        const std::uint64_t slots = std::uint64_t{n} + kSpareSlots;
        auto* grown = slots * sizeof(SslLoadableRecord*) <= 0xFFFFFFFFu
                          ? static_cast<SslLoadableRecord**>(AllocateOrNull(slots * sizeof(SslLoadableRecord*)))
                          : nullptr;
        if (!grown) {
            Raise(kSslClassInternal, kSslOutOfMemory);
            return;
        }
        for (std::uint32_t i = 0; i < slots; ++i) grown[i] = i < count_ ? elements_[i] : nullptr;
        Deallocate(elements_);
        elements_ = grown;
        capacity_ = static_cast<std::uint32_t>(slots);
    }
    if (n > count_) {
        for (std::uint32_t i = count_; i < n; ++i) {
            SslLoadableRecord* element = CreateElement();
            if (!element) {
                // Deletes only the elements made in this call, from i - 1 down to the old count;
                // slot i was never filled.
                for (std::uint32_t j = i; j-- > count_;) {
                    delete elements_[j];
                    elements_[j] = nullptr;
                }
                Raise(kSslClassInternal, kSslOutOfMemory);
                return;
            }
            element->SetParent(this);
            elements_[i] = element;
        }
    } else {
        for (std::uint32_t i = n; i < count_; ++i) {
            delete elements_[i];
            elements_[i] = nullptr;
        }
        // An empty list holds no array: IsValid requires count 0, a null array and capacity 0 to
        // occur together.
        if (n == 0) {
            Deallocate(elements_);
            elements_ = nullptr;
            capacity_ = 0;
        }
    }
    count_ = n;
}

SslLoadableRecord* SslRecordList::GetAt(std::uint32_t index) const {
    return index < count_ ? elements_[index] : nullptr;
}

// Summed in 64 bits and capped at 0xFFFFFFFF, so a huge total cannot wrap to a small length.
std::uint32_t SslRecordList::GetElementsLength() const {
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < count_; ++i) total += elements_[i]->GetLength();
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(total, 0xFFFFFFFFu));
}

std::uint32_t SslRecordList::GetLength() const {
    return static_cast<std::uint32_t>(prefix_width_) + GetElementsLength();
}

// Resumable: when input runs out, read_state_ stays in the prefix or body step and the next call
// continues there. It returns to 0 after an error or a parsed body, so the following call starts a
// new list. Elements parsed before an error stay in the list.
const unsigned char* SslRecordList::ReadFrom(const unsigned char* input, std::uint32_t& remaining) {
    if (read_state_ == 0) read_state_ = kReadPrefix;
    if (read_state_ == kReadPrefix || read_state_ == kReadPrefix + 1) {
        input = ReadUintField(input, remaining, prefix_value_, read_state_, kReadPrefix, prefix_scratch_,
                              prefix_width_);
        if (read_state_ == kReadRecordBody) {
            body_.SetNoPrefix(true);
            body_.ExpectLength(prefix_value_);
            if (body_.IsRaised()) {
                read_state_ = 0;
                return input;
            }
        }
    }
    if (read_state_ != kReadRecordBody) return input;
    input = body_.ReadFrom(input, remaining);
    if (body_.IsRaised()) {
        read_state_ = 0;
        return input;
    }
    if (!body_.IsComplete()) return input;

    // The whole body is here: parse it into elements.
    const unsigned char* position = body_.Data();
    std::uint32_t left = body_.Length();
    // With an empty body the loop does not run, so elements of an earlier read must be removed
    // here.
    if (left == 0) SetCount(0);
    for (std::uint32_t i = 0; left > 0; ++i) {
        // The first pass also shrinks a previously filled list to one element. Later passes add
        // one each, and the element lowers left by what it consumes.
        SetCount(i + 1);
        if (i >= count_) break;
        position = elements_[i]->ReadFrom(position, left);
        if (IsRaised()) break;
        // The body ended inside an element. With 3-byte SSL 2.0 kinds, a 4-byte body gives the
        // first element 3 bytes and the second only 1, which is a decode error.
        if (left == 0 && !elements_[i]->IsComplete()) {
            Raise(kSslClassFatal, kSslDecodeError);
            break;
        }
    }
    body_.Resize(0);
    read_state_ = 0;
    return input;
}

unsigned char* SslRecordList::WriteElements(std::uint32_t first, unsigned char* output, std::uint32_t count) const {
    // Comparing i - first with count, rather than i with first + count, keeps a large count from
    // wrapping the limit.
    for (std::uint32_t i = first; i < count_ && i - first < count; ++i) output = elements_[i]->WriteTo(output);
    return output;
}

unsigned char* SslRecordList::WriteTo(unsigned char* output) const {
    output = WriteUintOfSize(output, GetElementsLength(), prefix_width_);
    return WriteElements(output);
}

bool SslRecordList::IsValid(SslAlert* alert) const {
    if (!SslMessageBody::IsValid(alert)) return false;
    if (!body_.IsValid(alert)) return false;
    // Checked before the elements are touched, since the loop below relies on the array covering
    // the count.
    if ((count_ == 0) != (elements_ == nullptr) || (count_ == 0) != (capacity_ == 0) || capacity_ < count_) {
        if (alert) alert->Set(kSslClassInternal, kSslInternalError);
        return false;
    }
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < count_; ++i) {
        if (!elements_[i]) {
            if (alert) alert->Set(kSslClassInternal, kSslInternalError);
            return false;
        }
        if (!elements_[i]->IsValid(alert)) return false;
        total += elements_[i]->GetLength();
    }
    // The limit applies to the elements' bytes without the prefix, the same number that the prefix
    // has to hold.
    if (total > max_length_) {
        if (alert) alert->Set(kSslClassFatal, kSslIllegalParameter);
        return false;
    }
    return IsValidContent(alert);
}

// IsValid is asked on both paths, so a payload that failed to load is judged by the error handed
// to the list. On refusal the earlier elements are gone too.
bool SslRecordList::LoadFromTaggedRecord(TaggedRecord* record, SslAlert* alert) {
    SslVector32 payload;
    if (payload.LoadFromTaggedRecord(record, alert)) (void)ReadRecordFromVector(*this, payload);
    else RaiseFrom(payload);
    if (!IsValid(alert)) {
        SetCount(0);
        return false;
    }
    return true;
}

}  // namespace velka

namespace velka {

// Beyond the count, both overloads answer the same static element. Anything stored in it is lost
// at the next such call, so the pointer should not be kept.
SslVector24* SslVector24List::At(std::uint32_t index) {
    return TypedAt<SslVector24>(index, EmptyVector);
}

const SslVector24* SslVector24List::At(std::uint32_t index) const {
    return TypedAt<SslVector24>(index, EmptyVector);
}

SslLoadableRecord* SslVector24List::CreateElement() const {
    return NewOrNull<SslVector24>();
}

// If the count cannot be reached, nothing is copied and the old elements remain.
void SslVector24List::CopyFrom(const SslVector24List& other) {
    SetCount(other.Count());
    if (Count() != other.Count()) return;
    for (std::uint32_t i = 0; i < Count(); ++i) At(i)->CopyFrom(*static_cast<SslByteVector*>(other.GetAt(i)));
}

void SslVector24List::SetSingle(const SslByteVector& vector) {
    SetCount(1);
    if (Count() == 1) At(0)->CopyFrom(vector);
}

// A list without elements passes here; only an element of length 0 is refused.
bool SslVector24List::IsValidContent(SslAlert* alert) const {
    for (std::uint32_t i = 0; i < Count(); ++i) {
        if (static_cast<const SslByteVector*>(GetAt(i))->Length() == 0) {
            if (alert) alert->Set(kSslClassFatal, kSslIllegalParameter);
            return false;
        }
    }
    return true;
}

SslVector16* SslVector16List::At(std::uint32_t index) {
    return TypedAt<SslVector16>(index, EmptyVector);
}

SslLoadableRecord* SslVector16List::CreateElement() const {
    return NewOrNull<SslVector16>();
}

void SslVector16List::CopyFrom(const SslVector16List& other) {
    SetCount(other.Count());
    if (Count() != other.Count()) return;
    for (std::uint32_t i = 0; i < Count(); ++i) At(i)->CopyFrom(*static_cast<SslByteVector*>(other.GetAt(i)));
}

SslCipherSuiteCode* SslCipherSuiteList::At(std::uint32_t index) {
    // In a list of two or more codes, index 65537 answers element 1 and not the shared empty one.
    return TypedAt<SslCipherSuiteCode>(index % 0x10000, EmptyCode);
}

SslLoadableRecord* SslCipherSuiteList::CreateElement() const {
    return NewOrNull<SslCipherSuiteCode>();
}

void SslCipherSuiteList::CopyFrom(const SslCipherSuiteList& other) {
    SetCount(other.Count());
    if (Count() != other.Count()) return;
    for (std::uint32_t i = 0; i < Count(); ++i) At(i)->CopyFrom(*static_cast<SslCipherSuiteCode*>(other.GetAt(i)));
}

bool SslCipherSuiteList::Contains(const SslCipherSuiteCode& code) const {
    for (std::uint32_t i = 0; i < Count(); ++i) {
        if (*static_cast<const SslCipherSuiteCode*>(GetAt(i)) == code) return true;
    }
    return false;
}

// The destination is first sized for the case that every code is allowed, then cut to the number
// copied. Source A, B, C with A and C allowed gives C, A in reverse. Duplicates in the source are
// kept. The destination must not be the allowed list, which is still searched while codes are
// written, nor the source when reverse is set, since front places are overwritten before they are
// read.
void SslCipherSuiteList::Filter(SslCipherSuiteList& destination, const SslCipherSuiteList& source,
                                const SslCipherSuiteList& allowed, bool reverse) {
    const std::uint32_t count = source.Count();
    destination.SetCount(count);
    if (destination.Count() != count) return;
    std::uint32_t copied = 0;
    for (std::uint32_t n = 0; n < count; ++n) {
        const auto& code = *static_cast<const SslCipherSuiteCode*>(source.GetAt(reverse ? count - 1 - n : n));
        if (allowed.Contains(code)) destination.At(copied++)->CopyFrom(code);
    }
    destination.SetCount(copied);
}

bool SslCipherSuiteList::IsValidContent(SslAlert* alert) const {
    if (Count() > 0) return true;
    if (alert) alert->Set(kSslClassFatal, kSslIllegalParameter);
    return false;
}

Ssl2CipherKind* Ssl2CipherKindList::At(std::uint32_t index) { return TypedAt<Ssl2CipherKind>(index, EmptyKind); }

SslLoadableRecord* Ssl2CipherKindList::CreateElement() const { return NewOrNull<Ssl2CipherKind>(); }

void Ssl2CipherKindList::CopyFrom(const Ssl2CipherKindList& other) {
    SetCount(other.Count());
    if (Count() != other.Count()) return;
    for (std::uint32_t i = 0; i < Count(); ++i) At(i)->CopyFrom(*static_cast<Ssl2CipherKind*>(other.GetAt(i)));
}

bool Ssl2CipherKindList::Contains(const Ssl2CipherKind& kind) const {
    for (std::uint32_t i = 0; i < Count(); ++i) {
        if (*static_cast<const Ssl2CipherKind*>(GetAt(i)) == kind) return true;
    }
    return false;
}

bool Ssl2CipherKindList::Append(const Ssl2CipherKind& kind) {
    const std::uint32_t count = Count();
    SetCount(count + 1);
    if (Count() != count + 1) return false;
    At(count)->CopyFrom(kind);
    return true;
}

// Works in the same way as the cipher-suite filter, including its demands on which lists may be
// the same object.
void Ssl2CipherKindList::Filter(Ssl2CipherKindList& destination, const Ssl2CipherKindList& source,
                                const Ssl2CipherKindList& allowed, bool reverse) {
    const std::uint32_t count = source.Count();
    destination.SetCount(count);
    if (destination.Count() != count) return;
    std::uint32_t copied = 0;
    for (std::uint32_t n = 0; n < count; ++n) {
        const auto& kind = *static_cast<const Ssl2CipherKind*>(source.GetAt(reverse ? count - 1 - n : n));
        if (allowed.Contains(kind)) destination.At(copied++)->CopyFrom(kind);
    }
    destination.SetCount(copied);
}

void Ssl2CipherKindList::CopyRange(std::uint32_t destination_index, const Ssl2CipherKindList& source,
                                   std::uint32_t source_index, std::uint32_t count) {
    // This test also keeps the two subtractions below from going under zero.
    if (destination_index >= Count() || source_index >= source.Count()) return;
    // With 5 places, destination index 3 and count 10, fitting is 2; a source of 4 kinds read from
    // index 3 has 1 available. Place 3 is copied and place 4 is zeroed.
    const std::uint32_t fitting = std::min(count, Count() - destination_index);
    const std::uint32_t available = std::min(fitting, source.Count() - source_index);
    for (std::uint32_t i = 0; i < fitting; ++i) {
        Ssl2CipherKind* place = At(destination_index + i);
        if (i < available) place->CopyFrom(*static_cast<const Ssl2CipherKind*>(source.GetAt(source_index + i)));
        else place->Set(0, 0, 0);
    }
}

}  // namespace velka
