/*
 * Sorts element types into inline ones and ones that count as content. The two sets are
 * independent: a script is inline but not content, while an input is both.
 */
#include "core/prefs/preference_store.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"

namespace velka {

bool IsInlineElementType(int type) {
    if (type >= kElementText && type <= 133) return true;
    switch (type) {
    case kElementUnknown: case kTagA: case kTagI: case kTagB: case kTagU: case kTagS: case kTagBr: case kTagEm:
    case kTagTt: case kTagImg: case kTagKbd: case kTagVar: case kTagMap: case kTagWbr: case kTagBig: case kTagDfn:
    case kTagSub: case kTagSup: case kTagFont: case kTagNobr: case kTagCite: case kTagCode: case kTagSamp:
    case kTagSpan: case kTagInput: case kTagSmall: case kTagEmbed: case kTagLabel: case kTagStrike:
    case kTagStrong: case kTagSelect: case kTagOption: case kTagScript: case kTagKeygen: case kTagNoembed:
    case kTagTextarea:
        return true;
    // The answer depends on a preference read at each call, so it can change while the program
    // runs. Without a preference store the element counts as inline.
    case kTagNoscript: return !GlobalPreferenceStore || GlobalPreferenceStore->IntegerPrefValue(kPrefScripting) != 0;
    // Unlisted types are not inline, whereas in the content test below they do count, so a new
    // type may need an entry in either list.
    default: return false;
    }
}

bool IsContentElementType(int type, const DocumentTree* tree) {
    if ((type >= kElementComment && type <= 133) || type == kElementDeclaration) return false;
    switch (type) {
    // An unknown element is content only in an XML tree. Without a tree it is not.
    case kElementUnknown: return tree && tree->IsXml();
    case kTagMap: case kTagArea: case kTagMeta: case kTagHead: case kTagBody: case kTagBase: case kTagHtml:
    case kTagLink: case kTagTitle: case kTagStyle: case kTagScript: case kTagFrameset: case kTagNoframes:
    case kTagNoscript:
        return false;
    default: return true;
    }
}

}  // namespace velka
