/*
 * Works out an element's small-screen font size from the rendering-mode preferences.
 * ReadModeSettings picks a mode's set, the set after it and the font rule; ApplyModeFontSize takes
 * a base size from the element's step or from its parent and blends it with the next set's size or
 * the specified size. The base is stored in the record, so that under rule 2 children without a
 * step can go on from it.
 */
#include "style/computed/mode_font_size.h"

#include <algorithm>

#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/services/document_hooks.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "style/cascade/cascaded_props.h"
#include "style/cascade/style_document_facts.h"
#include "style/computed/compute_element_properties.h"
#include "style/context/layout_context.h"

namespace velka {

namespace {

// The size step (1 to 5) of an element, 0 without one.
int SizeStep(const MarkupElement* element) {
    // Tested before IsHtml, so the root has a step whether or not it counts as HTML.
    if (element->Type() == kElementRoot) return 2;
    if (!element->IsHtml()) return 0;
    switch (element->Type()) {
        case kTagH1: return 4;
        case kTagH2: return 3;
        case kTagFont:
            switch (element->GetAttr(kAttrSize, kValueNumber, 0, element->NamespaceIndex())) {
                case 1: return 1;
                case 4: return 3;
                case 5: return 4;
                case 6: case 7: return 5;
                default: return 0;
            }
        default: return 0;
    }
}

}  // namespace

int LayoutModeOf(const DocumentTree* document) {
    return document->Document() ? document->Document()->LayoutMode() : 0;
}

ModeSettings ReadModeSettings(const DocumentTree* document, const StyleDocumentFacts& facts) {
    ModeSettings mode;
    int layout_mode = LayoutModeOf(document);
    if (layout_mode < 1 || layout_mode > 4 || facts.small_screen_suspended) return mode;
    // Modes 1 to 4 use sets 0 to 3. Mode 4 has no set after it, so blending with the next one
    // would change nothing; rule 1 becomes rule 2 for it below.
    mode.mode_index = std::min(layout_mode - 1, 3);
    mode.next_index = std::min(mode.mode_index + 1, 3);
    mode.font_rule = RenderingModePref(mode.mode_index, kModeFxf);
    mode.author_level = RenderingModePref(mode.mode_index, kModeMds);
    if (layout_mode <= 2) {
        if (mode.font_rule == 3) mode.font_rule = 0;
        if (mode.font_rule == 2) mode.font_rule = 1;
    } else if (layout_mode == 4 && mode.font_rule == 1) {
        mode.font_rule = 2;
    }
    mode.blend_percent = facts.font_blend_percent;
    return mode;
}

void ApplyModeFontSize(const MarkupElement* element, CascadedProps& r, const CascadedProps& p,
                       const ModeSettings& mode) {
    int step = SizeStep(element);
    int base;
    int next = 0;
    if (step) {
        // The five size keys follow each other from "fsm".
        auto size_key = static_cast<RenderingModeKey>(kModeFsm + step - 1);
        base = RenderingModePref(mode.mode_index, size_key);
        next = RenderingModePref(mode.next_index, size_key);
    } else {
        // Without a step only rule 2 has a base, the one handed down by the parent. A negative
        // base means there is none, and the parent's size is taken over as it is.
        base = mode.font_rule == 2 ? p.mode_base_font_size : -1;
        if (base < 0) {
            r.font_size = p.font_size;
            return;
        }
    }
    r.mode_base_font_size = static_cast<std::int16_t>(base);
    int size = base;
    // Rule 1 gets here only with a step, so next has been read: a base of 10, a next size of 14
    // and 50 percent give 10 + 50 * 4 / 100 = 12.
    if (mode.font_rule == 1) size = base + mode.blend_percent * (next - base) / 100;
    if (mode.font_rule == 2) size = base + mode.blend_percent * (r.specified_font_size - base) / 100;
    r.font_size = static_cast<std::int16_t>(std::max(size, MinimumFontSize()));
}

}  // namespace velka
