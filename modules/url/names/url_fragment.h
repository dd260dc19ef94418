#pragma once

#include <cstdint>

#include "core/containers/search_tree_item.h"
#include "core/text/byte_text.h"
#include "core/text/uni_text.h"
#include "url/records/url_allocated.h"

namespace velka {

class TaggedRecord;

// One named fragment (the text behind "#") of a URL record, shared by the
// handles that use it, with its own last-visited time. The record's fragment
// set orders fragments by name, byte by byte, a missing name first.
class UrlFragment : public SearchTreeItem, public UrlAllocated {
public:
    // Record tags of a fragment in the cache index and the visited links.
    static constexpr std::uint32_t kIndexRecordTag = 34;
    static constexpr std::uint32_t kNameTag = 35;
    static constexpr std::uint32_t kLastVisitedTag = 36;

    // A new fragment of the UTF-8 name (null: an empty name); -2 when out of
    // memory.
    [[nodiscard]] static int Create(const char* name, UrlFragment*& out);
    // A new fragment from an index sub-record (fields 35 and 36).
    [[nodiscard]] static int CreateFromIndexRecord(TaggedRecord& record, UrlFragment*& out);
    // The shared empty fragment, which has no name.
    [[nodiscard]] static int CreateEmpty(UrlFragment*& out);
    ~UrlFragment() override = default;

    // A missing own name sorts before any key and equals a missing key; else
    // the byte order of the names (a missing key first). The key is a const
    // char* name.
    int CompareKey(const void* key) const override;
    // With first null, writes the fragment into the tagged record second;
    // answers 1.
    int Visit(void* first, void* second) override;
    // The order of two fragments in a record's set.
    static int Compare(const SearchTreeItem* first, const SearchTreeItem* second);

    const char* GetName() const { return name_.Text(); }
    // The name decoded from UTF-8, built on the first request; null for the
    // empty fragment or when out of memory.
    const char16_t* GetUniName();

    std::uint32_t UseCount() const { return use_count_; }
    void AddUse() { ++use_count_; }
    // Lowers the use count by n, not below 0; answers the rest.
    std::uint32_t DecUse(std::uint32_t n);

    // Last visited := now, or 0.
    void SetVisited(bool visited);
    std::uint32_t LastVisited() const { return last_visited_; }
    void SetLastVisited(std::uint32_t time) { last_visited_ = time; }
    // 1 when visited within the visited-link expiry; an expired time is
    // cleared.
    bool IsVisitedRecently();

    // Appends sub-record 34 with the name and the last-visited time.
    void WriteToIndex(TaggedRecord& record) const;

private:
    template <typename T, typename Init>
    friend int CreateInitialised(T*& out, Init init);

    UrlFragment() = default;

    ByteText name_;
    UniText uni_name_;
    std::uint32_t use_count_ = 0;
    std::uint32_t last_visited_ = 0;
};

}  // namespace velka
