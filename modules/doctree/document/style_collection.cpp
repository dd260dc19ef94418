/*
 * Decides which style sources apply to an element and in which order they are offered, keeps the
 * list of author sheets in document order, and restyles links when visited styling is switched.
 * The choice depends on the layout mode, the display mode, the mobile profile and the preferences.
 * Sheets enter the list through AddAuthorSheet, and CollectStyleDeclarations later offers them in
 * that order. The restyle depth of the enabled sheets then limits how far SetVisitedHidden has to
 * reach around a link.
 */
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/document/style_sources.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/document_hooks.h"
#include "url/records/url_handle.h"

namespace velka {

namespace {

bool ExperimentalCss() {
    return GlobalPreferenceStore && GlobalPreferenceStore->IntegerPrefValue(kPrefExperimentalCSS) != 0;
}

// Without a preference store author styles count as on, whereas the user sheet below counts as
// off.
bool AuthorCssSwitch(int display_mode) {
    return !GlobalPreferenceStore || GlobalPreferenceStore->GetAuthorCssEnabled(display_mode) != 0;
}

bool UserCssSwitch(int display_mode) {
    return GlobalPreferenceStore && GlobalPreferenceStore->GetUserCssEnabled(display_mode) != 0;
}

const char16_t* TitleOf(const MarkupElement* element) {
    return element ? element->GetAttrText(kAttrTitle, element->NamespaceIndex(), false, nullptr) : nullptr;
}

// Two nulls are equal, but null and an empty text are not. The comparison is exact: "Blue" and
// "Blues" differ where the first one ends.
bool SameText(const char16_t* a, const char16_t* b) {
    if (!a || !b) return a == b;
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

bool IsVisitedLink(const MarkupElement& element) {
    if (!element.IsHtmlType(kTagA)) return false;
    const auto* url = reinterpret_cast<const UrlHandle*>(element.GetAttr(kAttrHref, kValueUrl, 0, element.NamespaceIndex()));
    return url && url->IsVisited();
}

// Restyles an element and the chain of its first children, depth levels
// down; answers the last element of the chain.
MarkupElement* RestyleFirstChildChain(MarkupElement* element, int depth, DocumentTree* tree) {
    MarkupElement* last = element;
    // Depth 0 marks the element alone; depth 2 marks it, its first child and that child's first
    // child. A shorter chain ends the loop early, and last stays on the deepest element marked.
    for (int level = 0; element && level <= depth; ++level) {
        element->MarkForRestyle(tree, 0);
        last = element;
        element = element->FirstChildElement();
    }
    return last;
}

}  // namespace

// In layout modes 1 and 2 experimental CSS, or display mode 1 with a mobile profile, is enough by
// itself. Failing that, mode 1 refuses author styles, while mode 2 follows the preference switch
// like the other modes.
bool DocumentTree::AuthorStylesActive() const {
    const int layout_mode = document_ ? document_->LayoutMode() : 0;
    if ((layout_mode == 1 || layout_mode == 2) && (ExperimentalCss() || (display_mode_ == 1 && mobile_profile_)))
        return true;
    return layout_mode != 1 && AuthorCssSwitch(display_mode_);
}

// Offers the sources from the element's STYLE attribute down to the default sheet. The first
// negative status stops the later offers.
int DocumentTree::CollectStyleDeclarations(MarkupElement* element, StyleDeclarationSink& sink) {
    if (!element) return kStatusOk;
    const int layout_mode = document_ ? document_->LayoutMode() : 0;
    const bool author_mobile = display_mode_ == 1 && mobile_profile_;
    bool author = false;
    bool restricted = false;
    if (layout_mode == 1) {
        author = ExperimentalCss() || author_mobile;
        // The STYLE attribute is offered as restricted when experimental CSS alone, without the
        // mobile profile, let author styles into layout mode 1.
        restricted = ExperimentalCss() && !author_mobile;
    } else {
        author = AuthorCssSwitch(display_mode_);
    }
    const int match_mode = MatchMode();
    int status = kStatusOk;
    if (author) {
        auto* declarations = reinterpret_cast<CssDeclarationList*>(
            element->GetAttr(kAttrStyle, kValueDeclarations, 0, element->NamespaceIndex()));
        if (declarations) status = sink.OfferStyleAttribute(declarations, restricted);
    }
    if (status >= 0 && wml_) status = sink.OfferBrowserSheet(StyleDeclarationSink::kWmlSheet, match_mode);
    if (status >= 0 && IsType6Document()) status = sink.OfferBrowserSheet(StyleDeclarationSink::kType6Sheet, match_mode);
    if (status >= 0 && IsType7Document()) status = sink.OfferBrowserSheet(StyleDeclarationSink::kType7Sheet, match_mode);
    for (ListLink* link = style_sources_.sheets.First(); author && link && status >= 0; link = link->Next()) {
        auto* sheet = static_cast<AuthorSheet*>(link);
        if (sheet->IsEnabled()) status = sink.OfferAuthorSheet(sheet, match_mode);
    }
    if (status >= 0 && !wml_) {
        // Layout mode 1 ignores the user's preference and goes by the display mode.
        const bool user = layout_mode == 1 ? display_mode_ == 0 : UserCssSwitch(display_mode_);
        const bool kind_seven = document_ && document_->WindowDocumentKind() == 7;
        if (user && !kind_seven) status = sink.OfferBrowserSheet(StyleDeclarationSink::kUserSheet, match_mode);
    }
    if (status >= 0) status = sink.OfferBrowserSheet(StyleDeclarationSink::kDefaultSheet, match_mode);
    // Whatever negative status the sink gave, the caller sees out of memory.
    return status < 0 ? kStatusOutOfMemory : kStatusOk;
}

// The author CSS preference is not consulted here, unlike in AuthorStylesActive: in layout mode 0
// this is true even with the switch off.
bool DocumentTree::AuthorSheetsApply() const {
    const int layout_mode = document_ ? document_->LayoutMode() : 0;
    return layout_mode != 1 || ExperimentalCss() || (display_mode_ == 1 && mobile_profile_);
}

// Builds the sheet directly when author styles are active. Otherwise, on a small screen in display
// mode 1, handheld media switch the document to the mobile profile, and other sheets are built but
// noted as deferred. In the remaining cases nothing is built.
int DocumentTree::StyleElementComplete(MarkupElement* style) {
    const int layout_mode = document_ ? document_->LayoutMode() : 0;
    const bool small_screen = layout_mode == 1 || layout_mode == 2;
    const bool handheld = HasHandheldMedia(*style);
    int status = kStatusOk;
    if ((small_screen && (ExperimentalCss() || (display_mode_ == 1 && mobile_profile_))) ||
        (layout_mode != 1 && AuthorCssSwitch(display_mode_))) {
        status = style->BuildStyleSheet(this, xml_);
    } else if (small_screen && display_mode_ == 1) {
        if (handheld) {
            // The document becomes mobile-profile first, so that the sheets
            // that waited and this one apply.
            SetMobileProfileMode(1);
            RestyleAfterSheetChange(nullptr);
            status = LoadStyleSheets();
            if (status >= 0) status = style->BuildStyleSheet(this, xml_);
        } else {
            status = style->BuildStyleSheet(this, xml_);
            style_sources_.sheets_deferred = true;
        }
    }
    if (handheld) SetMobileProfileMode(1);
    // A sheet that merely failed does not stop the document; other errors, such as lack of memory,
    // are passed on.
    return status == kStatusFailed ? kStatusOk : status;
}

// Puts the sheet where its owner stands in the document. With owners at places 1, 3 and 5, a sheet
// owned at place 4 goes in front of the last one. A sheet without an owner goes to the end, and is
// passed over when later ones look for their place.
void DocumentTree::AddAuthorSheet(AuthorSheet* sheet) {
    if (!sheet) return;
    MarkupElement* owner = sheet->Owner();
    if (!owner) {
        sheet->AppendTo(&style_sources_.sheets);
        return;
    }
    owner->SetPackedBit(MarkupElement::kRegisteredBit, true);
    AuthorSheet* before = nullptr;
    for (ListLink* link = style_sources_.sheets.First(); link && !before; link = link->Next()) {
        auto* other = static_cast<AuthorSheet*>(link);
        const MarkupElement* other_owner = other->Owner();
        if (!other_owner) continue;
        // An imported sheet also goes before the sheet of an element that contains its owner, so
        // the importing sheet follows its imports.
        if (owner->Precedes(other_owner) || (sheet->IsImported() && other_owner->IsAncestorOf(owner))) before = other;
    }
    if (before) {
        sheet->InsertBefore(before);
    } else {
        sheet->AppendTo(&style_sources_.sheets);
    }
    if (sheet->GetKind() != AuthorSheet::kPreferred) return;
    const char16_t* preferred = nullptr;
    // The first titled style sheet link ahead of this owner names the preferred set. If that title
    // is "Blue", a preferred sheet titled "Red" is added disabled. Reaching the owner's own link
    // first leaves the sheet as it is.
    for (ListLink* link = style_sources_.links.First(); link; link = link->Next()) {
        auto* record = static_cast<LinkRecord*>(link);
        if (record->Element() == owner) break;
        if (record->Relation() == kLinkStylesheet && TitleOf(record->Element())) {
            preferred = TitleOf(record->Element());
            break;
        }
    }
    if (preferred && !SameText(preferred, TitleOf(owner))) sheet->SetEnabled(false);
}

// Deletes each sheet whose owner is the element, as there can be more than one. A null element
// matches the sheets without an owner.
void DocumentTree::RemoveStyleSheetOf(MarkupElement* element, bool mark) {
    // The element forgets its sheet (replacing an entry needs no memory).
    if (element && element->HasAttr(kAttrStyleSheet, kNsHtml))
        (void)element->SetAttr(kAttrStyleSheet, kValueStyleSheet, 0, false, kNsHtml, false);
    for (ListLink* link = style_sources_.sheets.First(); link;) {
        // Read before the entry may be deleted.
        ListLink* next = link->Next();
        if (static_cast<AuthorSheet*>(link)->Owner() == element) {
            link->Unlink();
            delete link;
        }
        link = next;
    }
    if (mark && root_) root_->MarkDirty(this, true, false);
}

// With enabled sheets of depth 1 and 2 and a disabled one of depth 3 the answer is 2; without
// enabled sheets it is 0.
int DocumentTree::GetMaxSheetValue() const {
    int deepest = 0;
    for (ListLink* link = style_sources_.sheets.First(); link; link = link->Next()) {
        const auto* sheet = static_cast<const AuthorSheet*>(link);
        if (sheet->IsEnabled() && sheet->RestyleDepth() > deepest) deepest = sheet->RestyleDepth();
    }
    return deepest;
}

// Looks at the whole list instead of stopping at the first hit, because a later sheet may be the
// one that sets needs_walk.
bool DocumentTree::HasVisitedRules(bool& needs_walk) const {
    needs_walk = false;
    int any = 0;
    for (ListLink* link = style_sources_.sheets.First(); link; link = link->Next()) {
        const auto* sheet = static_cast<const AuthorSheet*>(link);
        if (!sheet->IsEnabled() || !sheet->HasVisitedRules()) continue;
        any = 1;
        if (sheet->VisitedRulesNeedWalk()) needs_walk = true;
    }
    return any;
}

// The visit is noted even while visited styling is hidden, so that SetVisitedHidden knows there is
// something to restyle when it is shown again.
int DocumentTree::NoteVisitedUrl(const UrlHandle& url) {
    if (!url.IsVisited()) return 0;
    style_sources_.visited_seen = true;
    return style_sources_.visited_hidden ? 0 : 1;
}

// Does nothing to the tree when the setting is unchanged or no visited URL has been noted.
void DocumentTree::SetVisitedHidden(bool hide, MarkupElement* element) {
    if (style_sources_.visited_hidden == hide) return;
    style_sources_.visited_hidden = hide;
    if (!style_sources_.visited_seen) return;
    const int depth = GetMaxSheetValue();
    bool needs_walk = false;
    HasVisitedRules(needs_walk);
    if (needs_walk || !element) {
        MarkupElement* start = document_element_;
        const TreeNode* end = start ? start->NextSkipChildren() : nullptr;
        for (TreeNode* node = start; node && node != end;) {
            auto* current = static_cast<MarkupElement*>(node);
            // Behind a visited link the walk continues after the last element of the restyled
            // chain, whose members are already marked.
            node = IsVisitedLink(*current) ? RestyleFirstChildChain(current, depth, this)->NextSkipChildren()
                                           : current->Next();
        }
        return;
    }
    // Without the full walk, just the surroundings of the element are searched. On each level up
    // to the root this looks at the element and up to depth siblings before it, so three elements
    // for depth 2, and restyles the nearest visited link.
    for (MarkupElement* level = element; level; level = level->ParentElement()) {
        MarkupElement* sibling = level;
        for (int count = 0; sibling && count <= depth; ++count, sibling = sibling->PrevSiblingElement()) {
            if (!IsVisitedLink(*sibling)) continue;
            RestyleFirstChildChain(sibling, depth, this);
            break;
        }
    }
}

}  // namespace velka
