#pragma once

#include "platform/bookmarks/bookmark_item.h"

namespace velka {

// A bookmark: a name (the item's), a short name, an address and a
// description.
class Bookmark : public BookmarkItem {
public:
    Bookmark() : BookmarkItem(kBookmark) {}

    const UniString& GetShortName() const override { return short_name_; }
    const UniString& GetUrl() const override { return url_; }
    const UniString& GetDescription() const override { return description_; }
    [[nodiscard]] int SetShortName(const char16_t* text) override { return short_name_.SetText(text); }
    [[nodiscard]] int SetUrl(const char16_t* text) override { return url_.SetText(text); }
    [[nodiscard]] int SetDescription(const char16_t* text) override { return description_.SetText(text); }

    // All four texts; 0 or the first failing status.
    [[nodiscard]] int SetAll(const char16_t* name, const char16_t* short_name, const char16_t* url,
                             const char16_t* description);

private:
    UniString short_name_;
    UniString url_;
    UniString description_;
};

}  // namespace velka
