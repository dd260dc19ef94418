/*
 * Assembles a style rule from selectors, media bits, a specificity number and a declaration list
 * that can be shared. Selectors have to be added before ComputeSpecificity and SetDeclarations
 * run, since both walk the ones attached so far. SetDeclarations also reads the user-rule flag,
 * and it uses PseudoAllowsProperty to strip declarations that a pseudo condition does not admit.
 * The two functions at the end are plain lookups over property codes and touch no rule.
 */
#include "style/sheets/css_rule.h"

#include <algorithm>

#include "style/declarations/css_declaration_list.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// These repeat the values of kCssMediaAll, kCssMediaHandheld and kCssMediaHandheldNamed, and the
// two sets have to stay equal.
constexpr int kAllMedia = 0xFFF;
constexpr int kHandheld = 8;
constexpr int kHandheldNamed = 0x1000;

}  // namespace

// The selectors belong to this rule and are deleted; the declarations may be in use elsewhere, so
// only this rule's use is given back.
CssRule::~CssRule() {
    selectors_.DeleteAll();
    if (declarations_) declarations_->Release();
}

CssPageRule::~CssPageRule() { Deallocate(name_); }

// The rule takes over the selector: once it is on the list, the destructor deletes it.
void CssRule::AddSelector(CssSelector* selector, int combinator) {
    selector->SetCombinator(combinator);
    selector->AppendTo(&selectors_);
}

void CssRule::ComputeSpecificity() {
    int ids = 0;
    int others = 0;
    int typed = 0;
    for (CssSelector* selector = FirstSelector(); selector; selector = NextSelector(selector)) {
        if (selector->ElementType() != CssSelector::kAnyElement) ++typed;
        selector->CountSpecificity(ids, others);
    }
    // Works as a number in base 25 with ids on top. One id, two others and three element types
    // give 625 + 50 + 3 = 678. Capping the lower two at 24 keeps their sum at 24 * 25 + 24 = 624
    // or less, so no number of them outweighs a single id.
    specificity_ = static_cast<std::uint16_t>(ids * 625 + std::min(others, 24) * 25 + std::min(typed, 24));
}

void CssRule::AddMedia(int media_bits, int sheet_media_bits) {
    // A sheet with no media bits puts no limit on the rule.
    int sheet = sheet_media_bits ? sheet_media_bits : kAllMedia;
    int media = media_bits & sheet;
    // The AND above can lose the named flag, because kAllMedia does not contain 0x1000. It is put
    // back if either side had it and handheld survived: a rule for 0x1008 in a sheet with 0 first
    // gives 8, then 0x1008 again.
    if ((media & kHandheld) && ((media_bits | sheet_media_bits) & kHandheldNamed)) media |= kHandheldNamed;
    flags_ = static_cast<std::uint16_t>(flags_ | (media & kMediaMask));
}

void CssRule::SetDeclarations(CssDeclarationList* list, bool copy_if_shared) {
    declarations_ = list;
    if (!list) return;
    list->AddUse();
    bool copied = false;
    for (CssSelector* selector = FirstSelector(); selector; selector = NextSelector(selector)) {
        for (CssCondition* condition = selector->FirstCondition(); condition;
             condition = CssSelector::NextCondition(condition)) {
            if (condition->Type() != CssCondition::kPseudo) continue;
            int pseudo = condition->Value();
            // The loop below flags and deletes declarations in place, which would show in every
            // other user of the list. A caller can therefore ask for a copy; it is made at the
            // first non-zero pseudo and once at most, so a rule without pseudo conditions keeps
            // sharing.
            if (pseudo && copy_if_shared && !copied) {
                CssDeclarationList* copy = declarations_->CopyOrThrow();
                declarations_->Release();
                declarations_ = copy;
                copied = true;
            }
            CssDeclaration* declaration = declarations_->First();
            while (declaration) {
                // Fetched now because the declaration may be unlinked and deleted below.
                CssDeclaration* next = CssDeclarationList::Next(declaration);
                // The pseudo bits sit 8 places up in the declaration's flags, so a pseudo value of
                // 1 becomes 0x100 before the mask is applied.
                declaration->AddFlags((static_cast<std::uint32_t>(pseudo) << 8) & CssDeclaration::kPseudoMask);
                int property = declaration->Property();
                // The list is filtered once for each pseudo condition, so with several of them a
                // property has to be admitted by all to stay. A pseudo value of 0 filters nothing.
                if (!pseudo || PseudoAllowsProperty(pseudo, property)) {
                    if (property == kCssPropertyContent && (pseudo & (kCssPseudoBefore | kCssPseudoAfter)))
                        flags_ |= kSetsGeneratedContent;
                } else {
                    declaration->Unlink();
                    delete declaration;
                }
                declaration = next;
            }
        }
    }
    // Comes last so that it marks the list the rule ends up with, which may be the copy, and only
    // the declarations that passed the filter.
    if (flags_ & kUserRule)
        for (CssDeclaration* declaration = declarations_->First(); declaration;
             declaration = CssDeclarationList::Next(declaration))
            declaration->AddFlags(CssDeclaration::kUserOriginFlag);
}

// The whole value has to equal one of the cases; anything else admits no property.
bool PseudoAllowsProperty(int pseudo_bits, int property) {
    switch (pseudo_bits) {
        case kCssPseudoFirstLetter:
            switch (property) {
                case kCssPropertyFloat:
                case kCssPropertyMarginTop: case kCssPropertyMarginLeft: case kCssPropertyMarginRight:
                case kCssPropertyMarginBottom:
                case kCssPropertyPaddingTop: case kCssPropertyPaddingLeft: case kCssPropertyPaddingRight:
                case kCssPropertyPaddingBottom:
                case kCssPropertyBorderTopColor: case kCssPropertyBorderTopStyle: case kCssPropertyBorderTopWidth:
                case kCssPropertyBorderLeftColor: case kCssPropertyBorderLeftStyle:
                case kCssPropertyBorderLeftWidth:
                case kCssPropertyBorderRightColor: case kCssPropertyBorderRightStyle:
                case kCssPropertyBorderRightWidth:
                case kCssPropertyBorderBottomColor: case kCssPropertyBorderBottomStyle:
                case kCssPropertyBorderBottomWidth:
                    return true;
                default:
                    break;
            }
            // A first letter takes everything a first line does, on top of float, margins, padding
            // and borders. Font size gets through this way, while a margin has already returned
            // true above.
            [[fallthrough]];
        case kCssPseudoFirstLine:
            switch (property) {
                case kCssPropertyClear: case kCssPropertyColor: case kCssPropertyFontSize:
                case kCssPropertyFontStyle: case kCssPropertyLineHeight: case kCssPropertyFontFamily:
                case kCssPropertyFontWeight: case kCssPropertyFontVariant: case kCssPropertyWordSpacing:
                case kCssPropertyLetterSpacing: case kCssPropertyTextTransform: case kCssPropertyVerticalAlign:
                case kCssPropertyTextDecoration: case kCssPropertyBackgroundColor:
                case kCssPropertyBackgroundImage: case kCssPropertyBackgroundRepeat:
                case kCssPropertyBackgroundPosition:
                    return true;
                default:
                    return false;
            }
        case kCssPseudoFirst:
        case kCssPseudoLeft:
        case kCssPseudoRight:
            // These three admit only the size and the four margins.
            return property == kCssPropertySize || property == kCssPropertyMarginTop ||
                   property == kCssPropertyMarginLeft || property == kCssPropertyMarginRight ||
                   property == kCssPropertyMarginBottom;
        case kCssPseudoLink: case kCssPseudoVisited: case kCssPseudoActive: case kCssPseudoHover:
        case kCssPseudoAfter: case kCssPseudoBefore: case kCssPseudoFocus: case kCssPseudoFirstChild:
        case kCssPseudoLang:
            return true;
        default:
            return false;
    }
}

// A fixed list with nothing worked out from the declaration's value. Fonts, margins, padding and
// border widths are absent, though the outline width is present, and a property not named here
// gets false.
bool IsLinkSafeProperty(int property) {
    switch (property) {
        case kCssPropertyColor: case kCssPropertyOutline: case kCssPropertyTextAlign: case kCssPropertyBackground:
        case kCssPropertyVisibility: case kCssPropertyEmptyCells: case kCssPropertyBorderColor:
        case kCssPropertyBorderStyle: case kCssPropertyCounterReset: case kCssPropertyOutlineColor:
        case kCssPropertyOutlineStyle: case kCssPropertyOutlineWidth: case kCssPropertyTextTransform:
        case kCssPropertyVerticalAlign: case kCssPropertyTextDecoration: case kCssPropertyListStyleType:
        case kCssPropertyBackgroundColor: case kCssPropertyBackgroundImage: case kCssPropertyBorderTopColor:
        case kCssPropertyBorderTopStyle: case kCssPropertyBackgroundRepeat: case kCssPropertyBorderLeftColor:
        case kCssPropertyBorderLeftStyle: case kCssPropertyCounterIncrement: case kCssPropertyBorderRightColor:
        case kCssPropertyBorderRightStyle: case kCssPropertyBorderBottomColor: case kCssPropertyBorderBottomStyle:
        case kCssPropertyBackgroundPosition: case kCssPropertyBackgroundAttachment:
            return true;
        default:
            return false;
    }
}

}  // namespace velka
