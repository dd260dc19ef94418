#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "core/prefs/font_description.h"

namespace velka {

class Font;

// One platform font of the cache with the description and zoom it was made
// for. Deleting the entry deletes the font.
class FontCacheEntry : public ListLink {
public:
    FontCacheEntry(Font* font, const FontDescription& source, std::uint32_t stamp, int zoom);
    ~FontCacheEntry() override;

    Font* font;
    FontDescription description;
    std::uint32_t stamp;
    unsigned use_count = 1;
    int zoom;
};

// The platform fonts of the recent font descriptions, one per description
// and zoom percent, at most eight. A lookup holds one use of the font until
// it is released; a font still in use when it leaves the cache is parked
// until its last use is given back. Main thread only.
class FontCache {
public:
    static constexpr int kMaxEntries = 8;

    FontCache() = default;
    // Clears, then deletes every parked entry.
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font of the description at the zoom, made through the style
    // table's font manager on a miss; null when none can be made.
    Font* GetFont(const FontDescription& description, int zoom);
    // Gives one use of a font back; fonts the cache does not know are
    // ignored.
    void ReleaseFont(Font* font);
    // Empties the cache; fonts in use are parked.
    void Clear();

    int CachedCount() const { return cached_.Count(); }
    int ParkedCount() const { return parked_.Count(); }

private:
    static FontCacheEntry* FindFont(const ListHead& list, const Font* font);
    // Parks the entry when it is in use, else deletes it; it must be
    // unlinked.
    void Retire(FontCacheEntry* entry);

    std::uint32_t counter_ = 0;
    ListHead cached_;
    ListHead parked_;
};

// Made at core start-up, deleted at core shut-down.
inline FontCache* GlobalFontCache = nullptr;

}  // namespace velka
