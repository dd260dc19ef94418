// The runs of a text that one face can show, for drawing with fallback faces.

#include "style/fonts/font_switch.h"
#include "style/fonts/style_table.h"
#include "style/words/word_scanner.h"

namespace velka {

int StyleTable::MeasureFontRun(const char16_t* text, int length, int& font_number) {
    FontSwitchState state;
    state.Init(this, font_number);
    // Runs for drawing break only at spaces and font changes: "nowrap"
    // words with the spaces behind them.
    WordScanOptions options;
    options.mode = kWhiteSpaceNowrap;
    options.table = this;
    options.fonts = &state;
    WordInfo word;
    word.SetFontNumber(WordInfo::kNoFont);
    const char16_t* position = text;
    if (!ScanNextWord(position, text + length, word, options)) return 0;
    int chosen = word.FontNumber();
    font_number = chosen == WordInfo::kNoFont || chosen == font_number ? -1 : chosen;
    return static_cast<int>(position - text);
}

int StyleTable::FontForCharacter(char16_t character, int font_number) {
    FontSwitchState state;
    state.Init(this, font_number);
    if (!NeedsFontCheck(state, character) || !SwitchFontForCharacter(this, character, state, 0) || !state.current)
        return font_number;
    return state.current->face_index;
}

}  // namespace velka
