// Painting a text area's runs: text, selection, composition marks and the
// caret, only for the lines inside the view.

#include <algorithm>

#include "core/status.h"
#include "forms/painter/device_color.h"
#include "forms/painter/widget_metrics.h"
#include "forms/textarea/text_area_layout.h"
#include "forms/textarea/text_area_widget.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

constexpr std::uint32_t kCompositionUnderline = 0x0000FF;

}  // namespace

// Paints in document order and expects the caller to have set the clip, as PaintText does, because
// runs partly inside the view are drawn in full. The span colours depend on focus, so a focus
// change has to repaint the selection.
void TextAreaLayout::Paint(DrawingDevice* device, std::uint32_t text_color) {
    if (!device || !owner_) return;
    PlatformPoint origin = owner_->TextOrigin();
    PlatformRect view = owner_->GetViewRect();
    bool focused = owner_->IsFocused(false);
    std::uint32_t selection_back = WidgetMetrics::GetColor(focused ? kColorSelection : kColorSelectionInactive);
    std::uint32_t selection_text =
        WidgetMetrics::GetColor(focused ? kColorSelectionText : kColorSelectionTextInactive);
    int composition_start = 0;
    int composition_length = 0;
    int clause_start = 0;
    int clause_length = 0;
    if (owner_->IsComposing())
        owner_->GetComposition(composition_start, composition_length, clause_start, clause_length);
    // The clause start arrives relative to the composition; from here on it is a text offset like
    // the selection's.
    clause_start += composition_start;
    int offset = 0;
    for (TextAreaRun* run = FirstRun(); run; run = run->NextRun()) {
        int run_start = offset;
        // Counted before the skips below, so runs above the view still move the offset on. A break
        // counts as two characters, which keeps offsets in step with the selection's.
        offset += run->Length();
        int top = origin.y + run->y;
        if (top + run->height <= view.y) continue;
        if (top >= view.y + view.height) break;
        int x = origin.x + run->x;
        // Cuts the selection to this run. With a run at 10 to 15 and a selection from 12 to 20,
        // the span is 12 to 15, or characters 2 to 5 of the run.
        int selected_from = std::max(selection_start_, run_start);
        int selected_to = std::min(selection_end_, offset);
        bool selected = HasSelection() && selected_from < selected_to;
        if (run->IsBreak()) {
            // A break has no width, so a selected one shows as a strip about a character wide;
            // otherwise selected empty lines would not show. The final break has no next run and
            // gets none.
            if (selected && run->NextRun())
                FillWithColor(device, x, top, std::max(1, device->GetFontAverageCharWidth()), run->height,
                              selection_back);
            continue;
        }
        if (run->IsTab()) continue;
        device->SetFont(run->font);
        SetDeviceColor(device, text_color);
        device->DrawString(x, top, run->text.c_str(), run->Length());
        // The composition's clause shows like a selection.
        int span_from = selected_from;
        int span_to = selected_to;
        bool span = selected;
        if (composition_length > 0) {
            int from = std::max(composition_start, run_start);
            int to = std::min(composition_start + composition_length, offset);
            if (from < to) {
                // XInRun answers a position on the line, not in the run, so origin.x is added and
                // not x.
                int left = XInRun(run, from - run_start) + origin.x;
                int right = XInRun(run, to - run_start) + origin.x;
                FillWithColor(device, left, top + run->height - 2, right - left, 1, kCompositionUnderline);
            }
            int clause_from = std::max(clause_start, run_start);
            int clause_to = std::min(clause_start + clause_length, offset);
            if (clause_from < clause_to) {
                // Inside a run the clause takes the place of the selection span; the two are not
                // merged.
                span_from = clause_from;
                span_to = clause_to;
                span = true;
            }
        }
        if (!span) continue;
        int left = XInRun(run, span_from - run_start) + origin.x;
        int right = XInRun(run, span_to - run_start) + origin.x;
        // The whole run is drawn again in the selection colour and clipped to the span, so its
        // characters stay exactly where the first pass put them. When the clip fails, the run
        // keeps its plain look and there is nothing to pop.
        if (device->PushClipRect(left, top, right - left, run->height) != kStatusOk) continue;
        FillWithColor(device, left, top, right - left, run->height, selection_back);
        device->SetFont(run->font);
        SetDeviceColor(device, selection_text);
        device->DrawString(x, top, run->text.c_str(), run->Length());
        device->PopClipRect();
    }
    if (owner_->IsCaretShown())
        device->InvertRect({origin.x + caret_x_, origin.y + caret_y_, owner_->IsOverstrike() ? 3 : 1, GetCaretHeight()});
}

}  // namespace velka
