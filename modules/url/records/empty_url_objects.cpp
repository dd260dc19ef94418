#include "url/records/empty_url_objects.h"

#include "core/status.h"
#include "url/names/url_fragment.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

UrlRecord* empty_record = nullptr;
UrlFragment* empty_fragment = nullptr;

}  // namespace

void CreateEmptyUrlObjects() {
    if (!empty_record) ThrowIfFailed(UrlRecord::Create(nullptr, empty_record));
    if (!empty_fragment) ThrowIfFailed(UrlFragment::CreateEmpty(empty_fragment));
}

void DeleteEmptyUrlObjects() {
    if (empty_record && empty_record->UseCount() <= 1) {
        delete empty_record;
        empty_record = nullptr;
    }
    // The fragment's count holds only handles: one left is still in use.
    if (empty_fragment && empty_fragment->UseCount() == 0) {
        delete empty_fragment;
        empty_fragment = nullptr;
    }
}

UrlRecord* EmptyUrlRecord() {
    if (!empty_record) CreateEmptyUrlObjects();
    return empty_record;
}

UrlFragment* EmptyUrlFragment() {
    if (!empty_fragment) CreateEmptyUrlObjects();
    return empty_fragment;
}

bool IsEmptyUrlRecord(const UrlRecord* record) {
    return record && record == empty_record;
}

bool IsEmptyUrlFragment(const UrlFragment* fragment) {
    return fragment && fragment == empty_fragment;
}

}  // namespace velka
