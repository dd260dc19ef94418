/*
 * Gathers a document's settings for one layout pass and decides whether an image is kept, hidden
 * or replaced by its ALT text. Both jobs turn the layout mode into the index of a preference set
 * and read their settings through the same lookup, where index -1 means that no small-screen set
 * applies. The image rule reads the element's attributes and any known decoded size, and changes
 * nothing on the element.
 */
#include "style/context/layout_context.h"

#include <algorithm>

#include "core/prefs/display_mode_tables.h"
#include "core/prefs/preference_store.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "style/context/layout_document.h"

namespace velka {

// Modes above 4 share the last set: 4 and 7 both give 3.
int RenderingModeIndex(int layout_mode) { return layout_mode < 1 ? -1 : std::min(layout_mode - 1, 3); }

int RenderingModePref(int mode_index, RenderingModeKey key) {
    // The range check must come first, because without a store both values index the default table
    // directly.
    if (mode_index < 0 || mode_index >= kRenderingModeCount || key < 0 || key >= kRenderingModeKeyCount) return 0;
    return GlobalPreferenceStore ? GlobalPreferenceStore->GetRenderingModePref(mode_index, key)
                                 : kRenderingModeTable[key].defaults[mode_index];
}

LayoutContext::LayoutContext(LayoutDocument* doc) : document(doc) {
    if (!doc) return;
    device = doc->GetDrawingDevice();
    tree = doc->GetDocumentTree();
    window_flag = doc->HasWindowPassFlag() ? 1 : 0;
    // The window flag wins over suspended small-screen rules, so a document with both runs as a
    // paged pass.
    if (window_flag)
        pass_mode = kPassPaged;
    else if (doc->SuspendsSmallScreenRules())
        pass_mode = kPassSmallScreenSuspended;
    TextSelection* current = doc->GetTextSelection();
    selection = current && !current->IsEmpty() ? current : nullptr;
    int mode = RenderingModeIndex(doc->GetLayoutMode());
    table_headers = doc->HasTableHeaderFlag();
    if (mode >= 0) {
        table_sizing = static_cast<std::int16_t>(RenderingModePref(mode, kModeTcs));
        table_text = static_cast<std::int16_t>(RenderingModePref(mode, kModeTtt));
        fit_columns = RenderingModePref(mode, kModeTfc) == 1;
        column_nowrap = RenderingModePref(mode, kModeTcn) == 1;
        table_headers = table_headers || RenderingModePref(mode, kModeTsh) == 1;
    }
    // "ttm" is read in every mode; without one from the last set.
    table_mode = static_cast<std::int16_t>(RenderingModePref(mode >= 0 ? mode : 3, kModeTtm));
}

namespace {

struct ImageSizes {
    int w = 0;
    int h = 0;
    int real_w = 0;
    int real_h = 0;
};

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

bool IsSmall(const ImageSizes& s, int width_limit, int height_limit) {
    // One side in range is enough: 20 by 200 is small for limits 28 and 15. Zero, an unknown size,
    // never matches.
    if (InRange(s.w, 1, width_limit) || InRange(s.h, 1, height_limit)) return true;
    return InRange(s.real_w, 1, width_limit) || InRange(s.real_h, 1, height_limit);
}

bool IsTiny(int w, int h) { return w > 0 && h > 0 && (std::min(w, h) <= 4 || (w <= 9 && h <= 9)); }

}  // namespace

int ApplyLayoutModeDefaults(const MarkupElement* image, LayoutDocument* document) {
    if (!document || document->SuspendsSmallScreenRules()) return kImageKept;
    return ApplyImageRule(image, document->GetLayoutMode(), document);
}

int ApplyImageRule(const MarkupElement* image, int layout_mode, LayoutDocument* sizes) {
    int mode = RenderingModeIndex(layout_mode);
    if (mode < 0) return kImageKept;
    int small_rule = RenderingModePref(mode, kModeIro);
    int large_rule = RenderingModePref(mode, kModeIrl);
    int alt_rule = RenderingModePref(mode, kModeIua);
    if (!small_rule && !large_rule && !alt_rule) return kImageKept;

    int ns = image->NamespaceIndex();
    ImageSizes s;
    s.w = static_cast<int>(image->GetAttr(kAttrWidth, kValueNumber, 0, ns));
    s.h = static_cast<int>(image->GetAttr(kAttrHeight, kValueNumber, 0, ns));
    if (!sizes || !sizes->GetKnownImageSize(image, s.real_w, s.real_h)) s.real_w = s.real_h = 0;
    bool in_link = image->FindEnclosingA() != nullptr;
    bool has_alt = image->HasAttr(kAttrAlt, ns) != 0;
    int hidden_unless_linked = in_link ? kImageKept : kImageHidden;

    bool kept_small = false;
    if (small_rule && IsSmall(s, 28, 15)) {
        if (small_rule != 2 || !has_alt) return hidden_unless_linked;
        kept_small = true;
    }
    // Links give no exemption at this step: 700 by 601 is hidden even inside one.
    if (large_rule && ((s.w >= 601 && s.h > 600) || (s.real_w >= 601 && s.real_h >= 601))) return kImageHidden;
    if (alt_rule && !kept_small && has_alt && IsSmall(s, 35, 34)) return kImageShownAsAltText;
    // Every tiny size also passes the 28 by 15 test above, so this step only catches images kept
    // for their ALT text under rule 2: 20 by 10 stays, 9 by 9 is hidden unless linked.
    if (small_rule && (IsTiny(s.w, s.h) || IsTiny(s.real_w, s.real_h))) return hidden_unless_linked;
    return kImageKept;
}

}  // namespace velka
