/*
 * Holds a fragment's name, last visit time and use count as a search tree item ordered by name,
 * and carries name and time to and from the index. CreateFromIndexRecord reads the tags that
 * WriteToIndex writes, so the two must change together. Writing is reached through Visit, and a
 * visit time of 0 stands for not visited.
 */
#include "url/names/url_fragment.h"

#include <cstring>

#include "core/records/tagged_record.h"
#include "core/text/byte_string.h"
#include "core/status.h"
#include "url/records/visit_time.h"

namespace velka {

namespace {

// Orders a null name before every other, the empty one included, and two nulls as equal. Both
// comparisons below use it, so lookup and insertion agree on the order; case counts.
int CompareNames(const char* own, const char* other) {
    if (!own) return other ? -1 : 0;
    if (!other) return 1;
    return std::strcmp(own, other);
}

}  // namespace

int UrlFragment::Create(const char* name, UrlFragment*& out) {
    return CreateInitialised(out, [name](UrlFragment& fragment) { return fragment.name_.SetText(name ? name : ""); });
}

int UrlFragment::CreateEmpty(UrlFragment*& out) {
    return CreateInitialised(out, [](UrlFragment&) { return kStatusOk; });
}

int UrlFragment::CreateFromIndexRecord(TaggedRecord& record, UrlFragment*& out) {
    return CreateInitialised(out, [&record](UrlFragment& fragment) {
        ByteString name;
        // A record without the name field is accepted and gives an empty name; a field that is
        // there but cannot be fetched counts as lack of memory.
        if (record.HasField(kNameTag) && !record.GetStringFieldInto(kNameTag, name)) return kStatusOutOfMemory;
        VELKA_RETURN_IF_FAILED(fragment.name_.SetText(name.Text() ? name.Text() : ""));
        fragment.last_visited_ = record.GetIntegerField(kLastVisitedTag);
        return kStatusOk;
    });
}

int UrlFragment::CompareKey(const void* key) const {
    return CompareNames(name_.Text(), static_cast<const char*>(key));
}

int UrlFragment::Compare(const SearchTreeItem* first, const SearchTreeItem* second) {
    return CompareNames(static_cast<const UrlFragment*>(first)->name_.Text(),
                        static_cast<const UrlFragment*>(second)->name_.Text());
}

int UrlFragment::Visit(void* first, void* second) {
    // Writes only when first is null and second is given, and second must then point to a
    // TaggedRecord. The answer is 1 either way.
    if (!first && second) WriteToIndex(*static_cast<TaggedRecord*>(second));
    return 1;
}

const char16_t* UrlFragment::GetUniName() {
    // Converted on the first request and kept for later ones. Null when there is no name or the
    // conversion fails.
    if (!uni_name_.Text() && name_.Text() && uni_name_.SetUtf8(name_.Text()) < 0) return nullptr;
    return uni_name_.Text();
}

std::uint32_t UrlFragment::DecUse(std::uint32_t n) {
    // Stops at 0 where the unsigned subtraction would wrap: 2 uses less 3 leave 0.
    use_count_ = n >= use_count_ ? 0 : use_count_ - n;
    return use_count_;
}

void UrlFragment::SetVisited(bool visited) {
    last_visited_ = visited ? CurrentVisitTime() : 0;
}

bool UrlFragment::IsVisitedRecently() {
    return IsVisitCurrent(last_visited_);
}

void UrlFragment::WriteToIndex(TaggedRecord& record) const {
    // The fragment becomes a record of its own, nested in the one passed in.
    TaggedRecord entry(kIndexRecordTag);
    entry.AddStringField(nullptr, kNameTag, name_.Text());
    entry.AddIntegerField(nullptr, kLastVisitedTag, last_visited_, false);
    record.AddRecord(entry, nullptr);
}

}  // namespace velka
