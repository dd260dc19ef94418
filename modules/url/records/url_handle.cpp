/*
 * Implements the counting behind URL handles: construction and assignment take one use of a record
 * and one of a fragment, and destruction gives both back. The use counts do not delete anything by
 * themselves, so the code here looks at the count left after each drop and decides whether the
 * record goes. The shared empty record takes part in the counting but is exempt from deletion.
 */
#include "url/records/url_handle.h"

#include <string>

#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "core/text/byte_text.h"
#include "url/records/empty_url_objects.h"
#include "url/names/url_fragment.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// The destructor rule: the record left with one use (its table's) goes when
// nothing else keeps it: no loading state, no recent visit, but fragments
// that nobody uses; a record that no table holds goes with its last use
// unless its content is in use.
void ReleaseForDestructor(UrlRecord* record) {
    // The shared empty record has its count lowered like any other, but its deletion is left to
    // DeleteEmptyUrlObjects.
    if (IsEmptyUrlRecord(record)) {
        record->DecUse(1);
        return;
    }
    std::uint32_t count = record->DecUse(1);
    if (count == 0) {
        if (record->UsedCount() == 0) delete record;
        return;
    }
    if (count == 1 && record->Table() && !record->LoadState() && !record->IsVisitedRecently() &&
        record->HasFragments()) {
        delete record;
    }
}

}  // namespace

// The first default handle may have to create the shared objects, so this constructor can throw.
UrlHandle::UrlHandle() : record_(EmptyUrlRecord()), fragment_(EmptyUrlFragment()) {
    AddUses();
}

UrlHandle::UrlHandle(const UrlHandle& other) : record_(other.record_), fragment_(other.fragment_) {
    AddUses();
}

UrlHandle::UrlHandle(UrlRecord* record, const char* fragment) {
    record_ = record ? record : EmptyUrlRecord();
    if (fragment) {
        fragment_ = record_->GetOrCreateFragment(fragment);
        // Only the record is counted here, unlike in the other branch. The destructor releases the
        // fragment in both cases, so the balance rests on GetOrCreateFragment having counted it.
        record_->AddUse();
    } else {
        fragment_ = EmptyUrlFragment();
        AddUses();
    }
}

UrlHandle::UrlHandle(const UrlHandle& other, const char16_t* fragment) : record_(other.record_) {
    ByteText name;
    if (fragment && *fragment && name.SetUtf8(fragment, -1) < 0) MemoryManager::ReportStatus(kStatusOutOfMemory);
    if (name.Text() && *name.Text()) {
        fragment_ = record_->GetOrCreateFragment(name.Text());
        record_->AddUse();
    } else {
        fragment_ = EmptyUrlFragment();
        AddUses();
    }
}

UrlHandle::~UrlHandle() {
    // The fragment goes first because it is released through the record, which the next step may
    // delete.
    if (fragment_) record_->ReleaseFragment(fragment_);
    if (record_) ReleaseForDestructor(record_);
    record_ = nullptr;
    fragment_ = nullptr;
}

void UrlHandle::AddUses() const {
    record_->AddUse();
    fragment_->AddUse();
}

void UrlHandle::Assign(const UrlHandle& other) {
    UrlRecord* record = other.record_;
    UrlFragment* fragment = other.fragment_;
    // The new uses are taken before the old ones are dropped. On self-assignment a count of 1 goes
    // to 2 and back to 1, and so does not touch 0, where the record would be deleted.
    record->AddUse();
    fragment->AddUse();
    record_->ReleaseFragment(fragment_);
    // Content in use keeps the record, as with the destructor.
    if (record_->DecUse(1) == 0 && record_ != record && !IsEmptyUrlRecord(record_) && record_->UsedCount() == 0) {
        delete record_;
    }
    record_ = record;
    fragment_ = fragment;
}

void UrlHandle::Release() {
    if (!record_ || !fragment_) return;
    record_->ReleaseFragment(fragment_);
    if (record_->DecUse(1) == 0 && !IsEmptyUrlRecord(record_)) {
        delete record_;
        // Cleared only when the record is gone, which turns later Release and AddReferences calls
        // into no-ops. A record that survives stays reachable, so AddReferences can take the uses
        // again.
        record_ = nullptr;
        fragment_ = nullptr;
    }
}

void UrlHandle::AddReferences() {
    if (record_ && fragment_) AddUses();
}

const char* UrlHandle::GetFragmentName() const {
    return fragment_ ? fragment_->GetName() : nullptr;
}

const char16_t* UrlHandle::GetUniFragmentName() const {
    return fragment_ ? fragment_->GetUniName() : nullptr;
}

bool UrlHandle::IsEmpty() const {
    return IsEmptyUrlRecord(record_);
}

bool UrlHandle::IsVisited() const {
    if (IsEmptyUrlFragment(fragment_)) return record_->IsVisitedRecently();
    return fragment_->IsVisitedRecently();
}

void UrlHandle::Access(bool visited) {
    // The empty record is shared by all empty handles, so a visit stamped on it would show on
    // every one of them.
    if (!visited || IsEmptyUrlRecord(record_)) return;
    record_->SetVisited(true);
    if (!IsEmptyUrlFragment(fragment_)) fragment_->SetVisited(true);
}

}  // namespace velka
