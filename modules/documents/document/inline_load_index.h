#pragma once

#include <unordered_map>

namespace velka {

class InlineLoadRecord;
class UrlRecord;

// Finds a page's inline load by URL record without walking all of its
// loads (a page may have thousands of images). A load is filed under its
// own URL's record, which never changes, and under the record its URL
// leads to (redirects followed) as last seen: a redirect is learnt when the
// load is filed again, and a hit on a target is checked against the load's
// present target. The index does not own the loads.
class InlineLoadIndex {
public:
    // kStatusOk, or kStatusOutOfMemory (the load is then not filed).
    [[nodiscard]] int File(InlineLoadRecord* load);
    // The load whose URL is the record or leads to it; null when none.
    InlineLoadRecord* Find(UrlRecord* record) const;
    // Forgets the load: a later load of its URL is a new one.
    void Remove(const InlineLoadRecord* load);
    void Clear();

private:
    std::unordered_map<const UrlRecord*, InlineLoadRecord*> by_url_;
    std::unordered_map<const UrlRecord*, InlineLoadRecord*> by_target_;
};

}  // namespace velka
