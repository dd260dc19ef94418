// select_options_benchmark [RUNS]
//
// Fills a list box and a drop-down with 2,000 and then with 20,000 options,
// opens the drop-down's popup and type-aheads to the last option in both,
// and reports the times of each size with the ratio of the larger to the
// smaller (the aim: at most 15 for ten times the options). The best of RUNS
// runs (3 by default) counts. Build it in a release build folder.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/messages/message_dispatcher.h"
#include "core/messages/pumped_message_queue.h"
#include "encodings/tables/char_table_store.h"
#include "forms/dropdown/dropdown_popup.h"
#include "forms/dropdown/dropdown_widget.h"
#include "forms/list/list_widget.h"
#include "forms/painter/widget_painter_registry.h"
#include "platform/input/action_names.h"
#include "platform/input/user_action.h"
#include "test_fonts.h"

using namespace velka;

namespace {

using Clock = std::chrono::steady_clock;

// Times in seconds for one run. The total decides which run is the best and gives the final ratio
// between the sizes.
struct Times {
    double fill_list = 0;
    double fill_dropdown = 0;
    double open = 0;
    double type_ahead = 0;
    double Total() const { return fill_list + fill_dropdown + open + type_ahead; }
};

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// "Option 1" ... with the last one alone starting with Z.
std::u16string OptionText(int index, int count) {
    // With 2,000 options, indexes 0 to 1998 give "Option 0" to "Option 1998" and index 1999 gives
    // "Zulu", so typing Z has a single match, at the far end. The text is plain ASCII, so widening
    // it character by character is enough.
    std::string text = index == count - 1 ? "Zulu" : "Option " + std::to_string(index);
    return std::u16string(text.begin(), text.end());
}

// Sends the key-down and then the key-press, as a keyboard would. Only the answer to the press
// counts: 1 is taken as handled.
bool TypeZ(Widget* widget) {
    UserAction down(kActionKeyDown, u'Z');
    (void)widget->OnUserAction(&down);
    UserAction press(kActionKeyPress, u'z');
    return widget->OnUserAction(&press) == 1;
}

// One run of a size; false when something did not happen as asked.
bool Run(int count, DrawingDevice* device, Times& times) {
    // Both widgets belong to this function and are made anew for each run, so no options carry
    // over from an earlier one.
    auto* list = new ListWidget(false);
    auto* dropdown = new DropdownWidget;
    bool ok = true;
    for (Widget* widget : {static_cast<Widget*>(list), static_cast<Widget*>(dropdown)}) {
        widget->SetRect({0, 0, 200, widget == list ? 300 : 22}, false);
        widget->AttachToDevice(device, nullptr, 0);
        widget->SetFont(-1, 13, false, 4, kAlignLeft, 0);
    }
    int index = -1;
    Clock::time_point start = Clock::now();
    // The call stands to the left of ok, so every item is added even after a failure; the other
    // way round, one failure would skip the rest and shorten the time. Building the texts is part
    // of the time, equally for both widgets.
    for (int i = 0; i < count; ++i) ok = list->AddItem(OptionText(i, count).c_str(), -1, index, 0, false) == 0 && ok;
    times.fill_list = Seconds(Clock::now() - start);
    start = Clock::now();
    for (int i = 0; i < count; ++i) ok = dropdown->InsertItem(OptionText(i, count).c_str(), -1, index, 0) == 0 && ok;
    times.fill_dropdown = Seconds(Clock::now() - start);
    start = Clock::now();
    dropdown->OpenPopup();
    times.open = Seconds(Clock::now() - start);
    ok = ok && dropdown->IsPopupOpen();
    start = Clock::now();
    // Here ok comes last, so an earlier failure does not keep the keys from being sent.
    ok = TypeZ(list) && TypeZ(dropdown) && ok;
    times.type_ahead = Seconds(Clock::now() - start);
    // Handling the key is not enough: the match must be the last option, index 1999 of 2,000. The
    // popup's list is reached only while ok holds, which includes the popup being open.
    ok = ok && list->GetSelectedIndex() == count - 1 &&
         dropdown->GetPopup()->GetList()->Options().GetCurrent() == count - 1;
    // The popup is closed before its drop-down is deleted.
    dropdown->ClosePopup(true);
    delete list;
    delete dropdown;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    CharTableStore* store = nullptr;
    if (CharTableStore::Create(store, VELKA_CHARTABLES_FILE) != 0) {
        std::fprintf(stderr, "no character tables at %s\n", VELKA_CHARTABLES_FILE);
        return 1;
    }
    // From here on the globals the widgets work with are set up, all before the first widget is
    // made. The queue and the registry are locals of main, so their global pointers are cleared
    // before it returns.
    SetGlobalCharTableStore(store);
    TestFonts fonts;
    if (!fonts.SetUp(TestFonts::Families::kFontManager)) {
        std::fprintf(stderr, "no fonts\n");
        return 1;
    }
    GlobalPlatformFactory = &fonts.platform;
    PumpedMessageQueue queue;
    GlobalMessageQueuePort = &queue;
    GlobalDispatcher = new MessageDispatcher();
    WidgetPainterRegistry registry;
    GlobalWidgetPainterRegistry = &registry;

    Times best[2];
    const int counts[2] = {2000, 20000};
    for (int size = 0; size < 2; ++size) {
        for (int run = 0; run < runs; ++run) {
            Times times;
            if (!Run(counts[size], fonts.device.get(), times)) {
                std::fprintf(stderr, "a run of %d options failed\n", counts[size]);
                return 1;
            }
            // Messages left by the run are delivered here, outside the measured times.
            queue.Pump();
            // The first run is taken unconditionally because best starts at all zeros, which no
            // real time could beat. The whole record is kept, so the printed parts belong to one
            // and the same run.
            if (run == 0 || times.Total() < best[size].Total()) best[size] = times;
        }
        const Times& t = best[size];
        std::printf("%6d options: list fill %.2f ms, drop-down fill %.2f ms, popup open %.2f ms, "
                    "type-ahead to the last %.3f ms; total %.2f ms\n",
                    counts[size], t.fill_list * 1e3, t.fill_dropdown * 1e3, t.open * 1e3, t.type_ahead * 1e3,
                    t.Total() * 1e3);
    }
    // Totals of 3 ms and 36 ms would print 12.0, within the aim; work growing with the square of
    // the count would come near 100.
    std::printf("20,000 / 2,000 options: %.1f times as long (aim: 15 or less)\n", best[1].Total() / best[0].Total());
    GlobalWidgetPainterRegistry = nullptr;
    delete GlobalDispatcher;
    GlobalDispatcher = nullptr;
    GlobalMessageQueuePort = nullptr;
    return 0;
}
