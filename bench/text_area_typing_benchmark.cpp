// text_area_typing_benchmark [KEYSTROKES]
//
// Types characters one by one (1,000 by default) into the middle of a text
// area that holds 200 KB of wrapped text in paragraphs, and reports the
// time per keystroke beside the time of laying the whole text out once,
// measured in the same run, with their ratio (the aim: a keystroke costs at
// most 1/50 of the whole layout). Build it in a release build folder.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "encodings/linebreak/line_break_table.h"
#include "encodings/tables/char_table_store.h"
#include "forms/painter/widget_painter_registry.h"
#include "forms/textarea/text_area_widget.h"
#include "platform/input/action_names.h"
#include "platform/input/user_action.h"
#include "test_fonts.h"

using namespace velka;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTextCharacters = 200 * 1024;
constexpr int kLayoutRuns = 5;

// Words of varied length in paragraphs of about 600 characters.
std::u16string MakeText() {
    static const char16_t* const kWords[] = {u"the",     u"quick",  u"brown", u"fox",        u"jumps",
                                             u"over",    u"lazy",   u"dog",   u"small-screen", u"browser",
                                             u"widgets", u"wrap",   u"lines", u"at",         u"the",
                                             u"view",    u"width,", u"and",   u"keep",       u"carets."};
    std::u16string text;
    unsigned seed = 7;
    int paragraph = 0;
    while (static_cast<int>(text.size()) < kTextCharacters) {
        seed = seed * 1103515245 + 12345;
        text += kWords[(seed >> 16) % 20];
        paragraph += 1;
        if (paragraph > 90 && (seed >> 8) % 7 == 0) {
            text += u"\n";
            paragraph = 0;
        } else {
            text += u" ";
        }
    }
    text.resize(kTextCharacters);
    return text;
}

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

}  // namespace

int main(int argc, char** argv) {
    int keystrokes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    CharTableStore* store = nullptr;
    if (CharTableStore::Create(store, VELKA_CHARTABLES_FILE) != 0) {
        std::fprintf(stderr, "no character tables at %s\n", VELKA_CHARTABLES_FILE);
        return 1;
    }
    SetGlobalCharTableStore(store);
    LineBreakTable::Load();
    TestFonts fonts;
    if (!fonts.SetUp(TestFonts::Families::kAllMonospace)) {
        std::fprintf(stderr, "no fonts\n");
        return 1;
    }
    WidgetPainterRegistry registry;
    GlobalWidgetPainterRegistry = &registry;

    auto* area = new TextAreaWidget;
    area->SetRect({0, 0, 480, 320}, false);
    area->AttachToDevice(fonts.device.get(), nullptr, 0);
    area->SetFont(fonts.MonospaceFont(), 13, false, 4, kAlignLeft, 0);
    area->SetSize(480, 321);
    std::u16string text = MakeText();

    // The whole text laid out: the best of a few runs.
    double layout = 1e9;
    for (int run = 0; run < kLayoutRuns; ++run) {
        Clock::time_point start = Clock::now();
        if (area->SetText(text.c_str()) != 0) return 1;
        layout = std::min(layout, Seconds(Clock::now() - start));
    }
    int lines = area->Layout().GetTotalHeight() / std::max(1, area->Layout().GetLineHeight());

    area->Layout().SetCaretOffset(kTextCharacters / 2);
    Clock::time_point start = Clock::now();
    for (int i = 0; i < keystrokes; ++i) {
        UserAction key(kActionKeyPress, 'a' + i % 26);
        (void)area->OnUserAction(&key);
    }
    double per_key = Seconds(Clock::now() - start) / keystrokes;

    std::u16string typed;
    area->GetTextWithBreaks(typed, false);
    std::printf("text: %d characters, %d lines of 480 pixels\n", kTextCharacters, lines);
    std::printf("whole layout: %.3f ms\n", layout * 1e3);
    std::printf("keystroke (%d typed into the middle): %.3f ms\n", keystrokes, per_key * 1e3);
    std::printf("keystroke / whole layout: 1/%.0f (aim: 1/50 or less)\n", layout / per_key);
    delete area;
    return typed.size() > text.size() ? 0 : 1;
}
