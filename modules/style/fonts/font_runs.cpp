// The runs of a text that one face can show, for drawing with fallback faces.

#include "style/fonts/font_switch.h"
#include "style/fonts/style_table.h"

namespace velka {

int StyleTable::MeasureFontRun(const char16_t* text, int length, int& font_number) {
    FontSwitchState state;
    state.Init(this, font_number);
    font_number = -1;
    int position = 0;
    for (; position < length; ++position) {
        char16_t c = text[position];
        if (!NeedsFontCheck(state, c) || !SwitchFontForCharacter(this, c, state, 0)) continue;
        // A new face at the first character serves the run; later it ends it.
        if (position > 0) break;
        font_number = state.current ? state.current->face_index : -1;
    }
    return position;
}

int StyleTable::FontForCharacter(char16_t character, int font_number) {
    FontSwitchState state;
    state.Init(this, font_number);
    if (!NeedsFontCheck(state, character) || !SwitchFontForCharacter(this, character, state, 0) || !state.current)
        return font_number;
    return state.current->face_index;
}

}  // namespace velka
