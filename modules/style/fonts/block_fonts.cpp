// Unicode blocks of characters and the faces chosen to show them.

#include <new>

#include "core/status.h"
#include "style/fonts/face_names.h"
#include "encodings/tables/abstract_char_table_store.h"
#include "style/fonts/block_font_choice.h"
#include "style/fonts/style_table.h"

namespace velka {

namespace {

// A row holds the block number in byte 0, the first character in bytes 2 and 3 and the last in
// bytes 4 and 5. Byte 1 isn't read here.
constexpr int kBlockRowSize = 6;
// The full score in FindFontForBlock: 9 for the block with a preference rank, 1 for the family
// kind, 1 for the pitch and 4 for the writing system.
constexpr int kBestScore = 15;
constexpr int kWritingSystemSimplifiedChinese = 1;
constexpr int kWritingSystemTraditionalChinese = 2;
constexpr int kWritingSystemJapanese = 3;

// The low byte comes first: the bytes 0x00 0x04 give 0x0400.
int ReadLittle16(const std::uint8_t* bytes) {
    return bytes[0] | bytes[1] << 8;
}

bool SupportsWritingSystem(const PlatformFontInfo& info, int writing_system) {
    switch (writing_system) {
        case kWritingSystemGeneral: return true;
        case kWritingSystemSimplifiedChinese: return info.simplified_chinese != 0;
        case kWritingSystemTraditionalChinese: return info.traditional_chinese != 0;
        case kWritingSystemJapanese: return info.japanese != 0;
        default: return false;
    }
}

// A higher rank wins between faces of equal score; 0 means that the face has no rank for the
// writing system.
int PreferenceFor(const PlatformFontInfo& info, int writing_system) {
    switch (writing_system) {
        case kWritingSystemSimplifiedChinese: return info.simplified_chinese_rank;
        case kWritingSystemTraditionalChinese: return info.traditional_chinese_rank;
        case kWritingSystemJapanese: return info.japanese_rank;
        default: return 0;
    }
}

bool HasBlock(const PlatformFontInfo& info, int block) {
    // The range is checked first so that test() isn't asked about a bit outside the set.
    return block >= 0 && block < static_cast<int>(info.unicode_ranges.size()) && info.unicode_ranges.test(block);
}

// Whether a face the user names can show the block: Chinese writing systems
// go by the face's support or its ideograph blocks.
bool CoversBlock(const PlatformFontInfo& info, int block, int writing_system) {
    if (writing_system == kWritingSystemSimplifiedChinese || writing_system == kWritingSystemTraditionalChinese)
        return SupportsWritingSystem(info, writing_system) || HasBlock(info, 55) || HasBlock(info, 59);
    return HasBlock(info, block);
}

}  // namespace

void StyleTable::LoadUnicodeBlocks() {
    AbstractCharTableStore* store = GlobalCharTableStore();
    std::uint32_t size = 0;
    const std::uint8_t* table = store ? store->GetTable("uniblocks", size) : nullptr;
    if (!table) {
        // Clearing the flag keeps GetUnicodeBlock from asking for the table again at its next
        // call.
        blocks_loadable_ = 0;
        return;
    }
    // The pointer is kept without copying, so the data has to outlive its use here.
    unicode_blocks_ = table;
    blocks_store_ = store;
    int rows = static_cast<int>(size / kBlockRowSize);
    // Rows count up to the first one whose last character is 0, or to the end of the data; the
    // division above drops an incomplete row.
    block_rows_ = 0;
    while (block_rows_ < rows && ReadLittle16(table + block_rows_ * kBlockRowSize + 4) != 0) ++block_rows_;
}

// Loads the table at first use. Both range pointers may be null. Without a table the answer is no
// block for the whole range up to 0xFFFF.
int StyleTable::GetUnicodeBlock(char16_t character, int* first, int* last) {
    if (!unicode_blocks_ && blocks_loadable_) LoadUnicodeBlocks();
    if (!unicode_blocks_) {
        if (first) *first = 0;
        if (last) *last = 0xFFFF;
        return kNoUnicodeBlock;
    }
    // Null, tab, line feed, carriage return and space belong to no block, and the caller's range
    // variables stay as they were.
    if (character == 0 || character == 0x09 || character == 0x0A || character == 0x0D || character == 0x20)
        return kNoUnicodeBlock;
    // The first row that holds the character wins, so the order of rows matters if ranges overlap.
    for (int row = 0; row < block_rows_; ++row) {
        const std::uint8_t* bytes = unicode_blocks_ + row * kBlockRowSize;
        int low = ReadLittle16(bytes + 2);
        int high = ReadLittle16(bytes + 4);
        if (character < low || character > high) continue;
        if (first) *first = low;
        if (last) *last = high;
        return bytes[0];
    }
    // A character outside the rows is a range of its own, so nothing is claimed about its
    // neighbours.
    if (first) *first = character;
    if (last) *last = character;
    return kNoUnicodeBlock;
}

// Looks for a user's choice if asked, then scores the faces that aren't vertical. Equal scores are
// settled by the higher preference rank, and the default font displaces an equal one.
PlatformFontInfo* StyleTable::FindFontForBlock(const PlatformFontInfo* current, int block, int writing_system,
                                                bool use_choices) {
    if (!current) return nullptr;
    if (use_choices)
        if (PlatformFontInfo* chosen = GetChosenBlockFont(block, current->fixed_pitch, writing_system)) return chosen;
    // Outside the CJK blocks the general system is used, which SupportsWritingSystem grants to any
    // face, so the 4 points make no difference there.
    int general = IsCjkBlock(block) ? writing_system : kWritingSystemGeneral;
    const FontDescription* base = GetDefaultFontDescription();
    int default_number = base ? base->font_number : -1;
    PlatformFontInfo* best = nullptr;
    int best_score = -1;
    for (int number = 0; number < FontCount(); ++number) {
        PlatformFontInfo* entry = fonts_->Get(number);
        if (entry->vertical) continue;
        int preference = PreferenceFor(*entry, writing_system);
        int score = 0;
        if (HasBlock(*entry, block)) score += preference ? 9 : 8;
        if (current->family_kind == 0 || current->family_kind == entry->family_kind) ++score;
        if (entry->fixed_pitch == current->fixed_pitch) ++score;
        if (SupportsWritingSystem(*entry, general)) score += 4;
        int best_preference = best ? PreferenceFor(*best, writing_system) : 0;
        bool better = score > best_score || (score == best_score && preference > best_preference) ||
                      (score == best_score && number == default_number && preference >= best_preference);
        if (better) {
            best = entry;
            best_score = score;
        }
        // Nothing can score higher, so the search ends here, without comparing ranks with later
        // faces.
        if (score == kBestScore) return entry;
    }
    // A face without the block reaches at most 1 + 1 + 4 = 6, while one with it has at least 8, so
    // the limit demands the block. Null also tells the caller that the current face is already the
    // best.
    return best_score > 6 && best != current ? best : nullptr;
}

// Matches the writing system for every block, while GetChosenBlockFont ignores it outside the CJK
// blocks.
BlockFontChoice* StyleTable::FindChoice(int block, int writing_system) const {
    for (ListLink* link = block_choices_.First(); link; link = link->Next()) {
        auto* choice = static_cast<BlockFontChoice*>(link);
        if (choice->block == block && choice->writing_system == writing_system) return choice;
    }
    return nullptr;
}

// A null name withdraws the choice for one pitch. A name that fits no suitable face changes
// nothing and still succeeds.
int StyleTable::ChooseFontForBlock(int block, int fixed_pitch, const char16_t* face_name, int writing_system) {
    BlockFontChoice* choice = FindChoice(block, writing_system);
    if (!face_name) {
        if (!choice) return kStatusOk;
        choice->ForPitch(fixed_pitch) = nullptr;
        // The record goes once neither pitch has a face; its destructor takes it out of the list.
        if (!choice->ForPitch(!fixed_pitch)) delete choice;
        return kStatusOk;
    }
    for (int number = 0; number < FontCount(); ++number) {
        PlatformFontInfo* entry = fonts_->Get(number);
        if (entry->vertical || !CoversBlock(*entry, block, writing_system)) continue;
        if (!SameFaceName(entry->face_name.Text(), face_name)) continue;
        // Made only after a face has matched, so a failed search leaves no empty record.
        if (!choice) {
            choice = new (std::nothrow) BlockFontChoice(block, writing_system);
            if (!choice) return kStatusOutOfMemory;
            choice->AppendTo(&block_choices_);
        }
        choice->ForPitch(fixed_pitch) = entry;
        return kStatusOk;
    }
    return kStatusOk;
}

PlatformFontInfo* StyleTable::GetChosenBlockFont(int block, int fixed_pitch, int writing_system) const {
    for (ListLink* link = block_choices_.First(); link; link = link->Next()) {
        auto* choice = static_cast<BlockFontChoice*>(link);
        if (choice->block != (block & 0xFF)) continue;
        if (IsCjkBlock(block) && choice->writing_system != writing_system) continue;
        // Null when only the other pitch was chosen; FindFontForBlock then falls back to scoring.
        return choice->ForPitch(fixed_pitch);
    }
    return nullptr;
}

}  // namespace velka
