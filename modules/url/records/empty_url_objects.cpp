/*
 * Keeps one shared record and one shared fragment in file-level pointers, makes them on demand and
 * recognises them by address. The accessors create what is missing, so they can be called before
 * start-up has made the objects, and deletion leaves alone an object that handles still use.
 */
#include "url/records/empty_url_objects.h"

#include "core/status.h"
#include "url/names/url_fragment.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

UrlRecord* GlobalEmptyRecord = nullptr;
UrlFragment* GlobalEmptyFragment = nullptr;

}  // namespace

void CreateEmptyUrlObjects() {
    // Each pointer is tested by itself, so a call after a partial failure makes just the missing
    // object.
    if (!GlobalEmptyRecord) ThrowIfFailed(UrlRecord::Create(nullptr, GlobalEmptyRecord));
    if (!GlobalEmptyFragment) ThrowIfFailed(UrlFragment::CreateEmpty(GlobalEmptyFragment));
}

void DeleteEmptyUrlObjects() {
    if (GlobalEmptyRecord && GlobalEmptyRecord->UseCount() <= 1) {
        delete GlobalEmptyRecord;
        // The null pointer lets a later EmptyUrlRecord call make a new record instead of returning
        // the deleted one.
        GlobalEmptyRecord = nullptr;
    }
    // The fragment's count holds only handles: one left is still in use.
    if (GlobalEmptyFragment && GlobalEmptyFragment->UseCount() == 0) {
        delete GlobalEmptyFragment;
        GlobalEmptyFragment = nullptr;
    }
}

UrlRecord* EmptyUrlRecord() {
    if (!GlobalEmptyRecord) CreateEmptyUrlObjects();
    return GlobalEmptyRecord;
}

UrlFragment* EmptyUrlFragment() {
    if (!GlobalEmptyFragment) CreateEmptyUrlObjects();
    return GlobalEmptyFragment;
}

bool IsEmptyUrlRecord(const UrlRecord* record) {
    // The null test matters while no shared record exists: a null argument would otherwise equal
    // the null global.
    return record && record == GlobalEmptyRecord;
}

bool IsEmptyUrlFragment(const UrlFragment* fragment) {
    return fragment && fragment == GlobalEmptyFragment;
}

}  // namespace velka
