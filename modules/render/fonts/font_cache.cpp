/*
 * Keeps platform fonts for reuse, with a use count and an age stamp in each entry. GetFont
 * searches cached_; on a miss it evicts the entry with the lowest stamp if the list is full, then
 * makes a new font. An evicted entry still in use moves to parked_, where ReleaseFont deletes it
 * with its last use, so each GetFont that succeeds needs one ReleaseFont.
 */
#include "render/fonts/font_cache.h"

#include <new>

#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "platform/graphics/font.h"
#include "platform/graphics/font_manager.h"
#include "render/fonts/style_table_port.h"

namespace velka {

FontCacheEntry::FontCacheEntry(Font* font, const FontDescription& source, std::uint32_t stamp, int zoom)
    : font(font), description(kDefaultFontDescription), stamp(stamp), zoom(zoom) {
    description.Assign(source);
}

FontCacheEntry::~FontCacheEntry() {
    Unlink();
    delete font;
}

FontCache::~FontCache() {
    Clear();
    // Clear may still park entries, so this list is emptied last; fonts in use die here too.
    parked_.DeleteAll();
}

Font* FontCache::GetFont(const FontDescription& description, int zoom) {
    int count = 0;
    FontCacheEntry* oldest = nullptr;
    for (ListLink* link = cached_.First(); link; link = link->Next()) {
        auto* entry = static_cast<FontCacheEntry*>(link);
        ++count;
        if (!oldest || entry->stamp < oldest->stamp) oldest = entry;
        if (entry->zoom == zoom && entry->description.IsEqual(description)) {
            ++entry->use_count;
            entry->stamp = ++counter_;
            return entry->font;
        }
    }
    if (count == kMaxEntries) {
        oldest->Unlink();
        Retire(oldest);
    }
    StyleTablePort* table = GetStyleTablePort();
    FontManager* manager = table ? table->GetFontManager() : nullptr;
    if (!manager) return nullptr;
    // Size 12 at zoom 150 asks for 12 * 150 / 100 = 18.
    Font* font = manager->CreateFont(table->GetFontName(description.font_number), description.size * zoom / 100,
                                     description.weight & 0xFF, description.italic != 0);
    if (!font) return nullptr;
    // The entry starts with a use count of 1, which is the caller's use.
    auto* entry = new (std::nothrow) FontCacheEntry(font, description, counter_ + 1, zoom);
    if (!entry) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        delete font;
        return nullptr;
    }
    ++counter_;
    entry->PrependTo(&cached_);
    return font;
}

FontCacheEntry* FontCache::FindFont(const ListHead& list, const Font* font) {
    for (ListLink* link = list.First(); link; link = link->Next())
        if (static_cast<FontCacheEntry*>(link)->font == font) return static_cast<FontCacheEntry*>(link);
    return nullptr;
}

void FontCache::ReleaseFont(Font* font) {
    if (!font) return;
    // A cached font stays at 0 uses, ready for the next lookup.
    if (FontCacheEntry* entry = FindFont(cached_, font)) {
        if (entry->use_count > 0) --entry->use_count;
        return;
    }
    if (FontCacheEntry* entry = FindFont(parked_, font)) {
        if (entry->use_count > 0) --entry->use_count;
        if (entry->use_count == 0) delete entry;
    }
}

void FontCache::Retire(FontCacheEntry* entry) {
    if (entry->use_count > 0)
        entry->AppendTo(&parked_);
    else
        delete entry;
}

void FontCache::Clear() {
    while (ListLink* link = cached_.First()) {
        // Unlinking first lets the loop end and leaves Retire free to append the entry to parked_.
        link->Unlink();
        Retire(static_cast<FontCacheEntry*>(link));
    }
}

}  // namespace velka
