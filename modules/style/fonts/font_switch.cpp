#include "style/fonts/font_switch.h"

#include "style/fonts/style_table.h"

namespace velka {

namespace {

constexpr char16_t kFirstEmbeddingControl = 0x202A;
constexpr char16_t kLastEmbeddingControl = 0x202E;

bool Covers(const PlatformFontInfo* entry, int block) {
    return entry && block >= 0 && block < kNoUnicodeBlock && entry->unicode_ranges.test(block);
}

// Whether a face suits text of a language: Chinese and Japanese faces by
// their writing-system support; every face suits the others.
bool SuitsLanguage(const PlatformFontInfo* entry, int language) {
    switch (language) {
        case 1: return entry->simplified_chinese != 0;
        case 2: return entry->traditional_chinese != 0;
        case 3: return entry->japanese != 0;
        default: return true;
    }
}

}  // namespace

void FontSwitchState::Init(StyleTable* table, int font_number) {
    preferred = current = table ? table->GetFontInfo(font_number) : nullptr;
    block = kNoUnicodeBlock;
    low = 0xFFFF;
    high = 0;
}

int NeedsFontCheck(const FontSwitchState& state, char16_t character) {
    if (!state.current) return 0;
    if (character >= kFirstEmbeddingControl && character <= kLastEmbeddingControl) return 0;
    return character < state.low || character > state.high ? 1 : 0;
}

int SwitchFontForCharacter(StyleTable* table, char16_t character, FontSwitchState& state, int language) {
    int previous_block = state.block;
    int low = state.low;
    int high = state.high;
    int block = table->GetUnicodeBlock(character, &low, &high);
    state.block = block;
    state.low = low;
    state.high = high;
    if (block == kNoUnicodeBlock) return 0;
    bool cjk = IsCjkBlock(block);
    bool needs_help = state.preferred == state.current || !Covers(state.preferred, block) ||
                      (cjk && (!IsCjkBlock(previous_block) || !SuitsLanguage(state.preferred, language)));
    if (!needs_help) {
        state.current = state.preferred;
        return 1;
    }
    bool same_or_preferred = block == previous_block || Covers(state.preferred, block);
    if (same_or_preferred && Covers(state.current, block) && (!cjk || SuitsLanguage(state.current, language)))
        return 0;
    PlatformFontInfo* found = table->FindFontForBlock(state.current, block, language, true);
    // No other face does better than the one in use (one CJK face for
    // kana and ideographs alike): it stays rather than giving way to the
    // preferred face, which lacks the block.
    if (!found && Covers(state.current, block)) return 0;
    state.current = found ? found : state.preferred;
    return 1;
}

}  // namespace velka
