/*
 * Decides which rules of a sheet apply to an element and collects them. MatchSelectorRules merges
 * two rule lists, one for the element's type and one for any element. For each rule a Matcher
 * tests the media, then the subject selector, then the remaining selectors through parents and
 * siblings. The Matcher shares the class cache and adds to the caller's pseudo bits whenever a
 * pseudo-class is looked at, even if the rule fails in the end. Without a result list the walk
 * becomes a yes-or-no question that stops at the first match.
 */
#include "style/matching/selector_matching.h"

#include <algorithm>
#include <string>

#include "core/text/ascii.h"
#include "core/text/text_length.h"
#include "core/text/uni_string.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/markup_names.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/namespaces/namespace_type.h"
#include "style/cascade/matched_rule_list.h"
#include "style/declarations/css_declaration.h"
#include "style/declarations/css_declaration_list.h"
#include "style/matching/class_cache.h"
#include "style/matching/link_state.h"
#include "style/sheets/css_rule.h"
#include "style/sheets/css_style_sheet.h"
#include "style/vocabulary/css_pseudo.h"

namespace velka {

namespace {

// Word and dash matching look at no more than this many characters of a value; the equality test
// reads all of it.
constexpr int kValueScratchLength = 1023;
// Bits of the element's own flags, not of the pseudo-class mask; Pseudo pairs each with its
// kCssPseudo counterpart.
constexpr std::uint32_t kHoveredFlag = 0x80000;
constexpr std::uint32_t kFocusedFlag = 0x100000;
constexpr std::uint32_t kActiveFlag = 0x200000;
constexpr std::uint32_t kFirstLineElementFlag = 0x400000;
constexpr std::uint32_t kFirstLetterElementFlag = 0x800000;

bool Equal(const char16_t* a, int a_length, const char16_t* b, int b_length, bool exact) {
    // Equal lengths let the loop index both texts with one counter; neither text needs a
    // terminator.
    if (a_length != b_length) return false;
    for (int i = 0; i < a_length; ++i)
        if (exact ? a[i] != b[i] : LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// A tag name as 16-bit text: the stored name of an unknown element, else
// the name of its type in its namespace's table.
class TagName {
public:
    // A stored name is pointed to, not copied, so it must outlive this object. Text() stays null
    // when there is neither a stored name nor one in the table.
    TagName(int type, int namespace_index, const char16_t* stored) {
        if (stored) {
            text_ = stored;
            length_ = UniLength(stored);
            return;
        }
        const char* name = TagTypeToName(type, namespace_index);
        if (!name) return;
        while (name[length_] && length_ < kLongest) {
            // Going through unsigned char keeps a byte above 0x7F from being sign-extended into a
            // different 16-bit character.
            buffer_[length_] = static_cast<unsigned char>(name[length_]);
            ++length_;
        }
        // The text now points into the object itself, so a TagName must not be copied.
        text_ = buffer_;
    }
    const char16_t* Text() const { return text_; }
    int Length() const { return length_; }

private:
    // A name of 32 characters fills the buffer without a terminator, so readers have to go by
    // Length().
    static constexpr int kLongest = 32;
    char16_t buffer_[kLongest] = {};
    const char16_t* text_ = nullptr;
    int length_ = 0;
};

const char16_t* StoredTagName(const MarkupElement* element) {
    return element->Type() == kElementUnknown ? element->GetTagName() : nullptr;
}

bool IsA(const MarkupElement* element) { return element->IsHtmlType(kTagA); }

// The element a generated element is matched as.
MarkupElement* MatchedOwner(MarkupElement* element) {
    int kind = element->PseudoElementKind();
    // Kinds 1 and 2 are the ones Pseudo accepts for before and after; rules are matched against
    // the parent they belong to.
    if ((kind == 1 || kind == 2) && element->ParentElement()) return element->ParentElement();
    // Kind 4 stands for its nearest ancestor of the same type and namespace; without one it is
    // matched as itself.
    if (kind == 4) {
        for (MarkupElement* a = element->ParentElement(); a; a = a->ParentElement())
            if (a->Type() == element->Type() && a->NamespaceIndex() == element->NamespaceIndex()) return a;
    }
    return element;
}

// The previous sibling that is not text or a comment.
MarkupElement* PreviousElement(const MarkupElement* element) {
    MarkupElement* sibling = element->PrevSiblingElement();
    // Whitespace between two tags would otherwise keep a selector such as h1 + p from seeing the
    // heading.
    while (sibling && (sibling->Type() == kElementText || sibling->Type() == kElementComment))
        sibling = sibling->PrevSiblingElement();
    return sibling;
}

bool IsFirstChild(const MarkupElement* element) {
    if (!element->ParentElement()) return false;
    // Children of a type below kAnyElement do not count; the first other child decides.
    for (MarkupElement* child = element->ParentElement()->FirstChildElement(); child; child = child->NextSiblingElement())
        if (child->Type() >= CssSelector::kAnyElement) return child == element;
    return false;
}

bool LanguageBegins(const MarkupElement* element, const char16_t* prefix) {
    const char16_t* language = element->GetLanguage();
    if (!language || !prefix) return false;
    int length = UniLength(prefix);
    // Equal is given the prefix's length for both texts, so a shorter language has to be turned
    // away first: with the prefix en-us, an element in en fails here.
    return UniLength(language) >= length && Equal(language, length, prefix, length, false);
}

// The per-call state of matching one element against one sheet.
class Matcher {
public:
    Matcher(DocumentTree* document, ClassCache& cache, bool case_sensitive, bool exact_names, int state_flags,
            int& pseudo_bits)
        : document_(document),
          cache_(cache),
          case_sensitive_(case_sensitive),
          exact_names_(exact_names),
          state_flags_(state_flags),
          pseudo_bits_(pseudo_bits) {}

    // Runs the cheap tests first: media, declarations, pseudo-element, then selectors. It sets
    // dynamic to true but never back to false, so the caller clears it before each rule.
    bool Rule(const CssRule& rule, MarkupElement* element, int media_bits, bool& dynamic);

private:
    bool MatchSelectorChain(const CssRule& rule, MarkupElement* element, const CssSelector* next,
                            bool& dynamic, bool& exhausted);
    bool MatchSimpleSelector(const CssSelector& selector, MarkupElement* element, const CssRule& rule,
                             bool& dynamic);
    bool SelectorConditionsMatch(const CssSelector& selector, MarkupElement* element, const CssRule& rule);
    bool Pseudo(const CssSelector& selector, const CssCondition& condition, MarkupElement* element,
                const CssRule& rule);
    bool AttributeText(const CssCondition& condition, const MarkupElement* element);
    bool AttributeNumber(const CssCondition& condition, const MarkupElement* element);
    const char16_t* AttributeValue(const CssCondition& condition, const MarkupElement* element, bool& exact,
                                   const char16_t*& compared);

    DocumentTree* document_;
    ClassCache& cache_;
    bool case_sensitive_;
    bool exact_names_;
    // Compared as a whole with kMatchCandidates, and otherwise read bit by bit for the
    // pseudo-elements this pass is about.
    int state_flags_;
    int& pseudo_bits_;
    // Scratch lent to each attribute read, so text obtained from one read must not be kept across
    // the next.
    UniString value_;
};

// Fetches the attribute's text by key or by name. It also sets compared to the text the condition
// asks for and exact to whether case counts; a null result means that the condition cannot hold.
const char16_t* Matcher::AttributeValue(const CssCondition& condition, const MarkupElement* element, bool& exact,
                                        const char16_t*& compared) {
    int ns = element->NamespaceIndex();
    compared = condition.Text();
    exact = true;
    if (condition.Value() == CssCondition::kKeyByName) {
        if (!compared) return nullptr;
        const char16_t* name = compared;
        // A by-name condition keeps the name, a zero and the wanted value in one text. For the
        // name lang the value starts at index 4 + 1 = 5.
        compared = name + UniLength(name) + 1;
        return element->GetAttrByName(name, ns, false, &value_);
    }
    exact = IsCaseSensitiveAttribute(condition.Value());
    int key = condition.Value();
    // For an element of unknown type the key is turned back into a name and looked up as text; ID,
    // CLASS and STYLE are found by key on every element.
    if (element->Type() == kElementUnknown && key != kAttrId && key != kAttrClass && key != kAttrStyle) {
        const char* name = AttrKeyToName(key);
        if (!name) return nullptr;
        char16_t wide[32] = {};
        // At most 31 characters are copied, so the zeroed last place stays as the terminator.
        for (int i = 0; name[i] && i < 31; ++i) wide[i] = static_cast<unsigned char>(name[i]);
        return element->GetAttrByName(wide, ns, false, &value_);
    }
    // These three are looked up in the core attribute namespace that goes with the element's
    // namespace, all others in the element's own.
    const bool core = key == kAttrId || key == kAttrClass || key == kAttrStyle;
    return element->GetAttrText(key, core ? CoreAttributeNamespace(ns) : ns, false, &value_);
}

bool Matcher::AttributeText(const CssCondition& condition, const MarkupElement* element) {
    bool exact = true;
    const char16_t* compared = nullptr;
    const char16_t* value = AttributeValue(condition, element, exact, compared);
    if (!value || !compared) return false;
    int compared_length = UniLength(compared);
    if (condition.Type() == CssCondition::kAttrEquals) return Equal(value, UniLength(value), compared, compared_length, exact);
    char16_t separator = condition.Type() == CssCondition::kAttrIncludes ? u' ' : u'-';
    int length = std::min(UniLength(value), kValueScratchLength);
    int i = 0;
    while (i < length) {
        while (i < length && value[i] == separator) ++i;
        if (i >= length) break;
        int start = i;
        while (i < length && value[i] != separator) ++i;
        bool equal = Equal(value + start, i - start, compared, compared_length, exact);
        // A dash match is settled by the first piece alone, whereas the includes test goes on to
        // later words: en matches en-us but not us-en.
        if (condition.Type() == CssCondition::kAttrDashMatch) return equal;
        if (equal) return true;
    }
    return false;
}

bool Matcher::AttributeNumber(const CssCondition& condition, const MarkupElement* element) {
    if (condition.Value() == CssCondition::kKeyImageWidth || condition.Value() == CssCondition::kKeyImageHeight)
        return false;  // Decoded image sizes are not known to style.
    bool exact = true;
    const char16_t* compared = nullptr;
    // A numeric condition holds its number apart from its text, so the text is the bare name and
    // needs no splitting as in AttributeValue.
    const char16_t* value = condition.Value() == CssCondition::kKeyByName
                                ? element->GetAttrByName(condition.Text(), element->NamespaceIndex(), false, &value_)
                                : AttributeValue(condition, element, exact, compared);
    if (!value) return false;
    long long number = 0;
    int i = 0;
    while (value[i] == u' ') ++i;
    // After leading spaces a digit must follow; anything else satisfies no comparison. Text after
    // the digits is ignored, so 100px reads as 100.
    if (value[i] == u'-') return false;
    if (value[i] < u'0' || value[i] > u'9') return false;
    // The bound stops long digit strings before they overflow: the largest possible result is
    // 2147483646 * 10 + 9, which fits in long long.
    for (; value[i] >= u'0' && value[i] <= u'9' && number < 0x7fffffff; ++i) number = number * 10 + (value[i] - u'0');
    long long n = condition.GetNumber();
    switch (condition.Type()) {
        case CssCondition::kNumberEqual: return number == n;
        case CssCondition::kNumberGreater: return number > n;
        case CssCondition::kNumberGreaterOrEqual: return number >= n;
        case CssCondition::kNumberLess: return number < n;
        default: return number <= n;
    }
}

bool Matcher::Pseudo(const CssSelector& selector, const CssCondition& condition, MarkupElement* element,
                     const CssRule& rule) {
    // The value is a mask, and every pseudo-class set in it has to hold.
    int bits = condition.Value();
    bool state = bits & (kCssPseudoHover | kCssPseudoActive);
    const CssCondition* first = selector.FirstCondition();
    bool named = first && (first->Type() == CssCondition::kId || first->Type() == CssCondition::kClass);
    // Hover or active on a universal selector is not recorded unless the element is an A or the
    // first condition is an id or a class. A rule such as *:hover thus does not make nearly every
    // element look dependent on the pointer. This affects the recording only, not the match below.
    if (!(state && selector.ElementType() == CssSelector::kAnyElement && !IsA(element) && !named)) {
        int recorded = bits;
        // Bits that cannot matter are left out: link and visited for an element that is no link,
        // before and after for a rule that sets no generated content.
        if (!IsLinkElement(element)) recorded &= ~(kCssPseudoLink | kCssPseudoVisited);
        if (!(rule.Flags() & CssRule::kSetsGeneratedContent)) recorded &= ~(kCssPseudoBefore | kCssPseudoAfter);
        pseudo_bits_ |= recorded;
    }
    // A candidate pass takes every pseudo-class as holding, so it has to return after the
    // recording and before the state tests.
    if (state_flags_ == kMatchCandidates) return true;
    std::uint32_t flags = element->Flags();
    int kind = element->PseudoElementKind();
    if (bits & (kCssPseudoLink | kCssPseudoVisited)) {
        if (!IsLinkElement(element)) return false;
        // Link and visited exclude each other: a visited link fails the link test, so a mask with
        // both bits can never hold.
        bool visited = IsVisitedLinkElement(element, document_);
        if ((bits & kCssPseudoVisited) && !visited) return false;
        if ((bits & kCssPseudoLink) && visited) return false;
    }
    if ((bits & kCssPseudoActive) && !(flags & kActiveFlag)) return false;
    if ((bits & kCssPseudoHover) && !(flags & kHoveredFlag)) return false;
    if ((bits & kCssPseudoFocus) && !(flags & kFocusedFlag)) return false;
    // The pseudo-element tests accept either of two signs: this pass asks for the pseudo-element,
    // or the element itself is marked as one by its kind or flags.
    if ((bits & kCssPseudoBefore) && !(state_flags_ & kCssPseudoBefore) && kind != 1) return false;
    if ((bits & kCssPseudoAfter) && !(state_flags_ & kCssPseudoAfter) && kind != 2) return false;
    if ((bits & kCssPseudoFirstChild) && !IsFirstChild(element)) return false;
    if ((bits & kCssPseudoFirstLine) && !(state_flags_ & kCssPseudoFirstLine) && !(flags & kFirstLineElementFlag))
        return false;
    if ((bits & kCssPseudoFirstLetter) && !(state_flags_ & kCssPseudoFirstLetter) &&
        !(flags & kFirstLetterElementFlag))
        return false;
    if ((bits & kCssPseudoLang) && !LanguageBegins(element, condition.Text())) return false;
    return true;
}

bool Matcher::SelectorConditionsMatch(const CssSelector& selector, MarkupElement* element,
                                      const CssRule& rule) {
    // All conditions must hold. The first failure ends the loop, so a pseudo-class that comes
    // after it is not recorded for this element.
    for (const CssCondition* c = selector.FirstCondition(); c; c = CssSelector::NextCondition(c)) {
        bool holds = true;
        switch (c->Type()) {
            case CssCondition::kId: {
                int length = 0;
                const char16_t* id = element->GetId(length);
                holds = id && c->Text() && Equal(id, length, c->Text(), UniLength(c->Text()), exact_names_);
                break;
            }
            case CssCondition::kClass:
                // The bit is tested first so that an element without it does not use up one of the
                // cache's few entries.
                holds = element->HasPackedBit(MarkupElement::kHasClassBit) &&
                        cache_.Contains(element, c->Text(), exact_names_);
                break;
            case CssCondition::kAttrExists:
                if (c->Value() == CssCondition::kKeyByName) {
                    holds = c->Text() && element->FindAttrIndex(CssCondition::kKeyByName, c->Text(),
                                                               element->NamespaceIndex(), false) >= 0;
                } else {
                    bool dummy = true;
                    const char16_t* compared = nullptr;
                    // AttributeValue is used here for its lookup by name; only whether it finds a
                    // value counts, and its other two results are dropped.
                    holds = element->Type() == kElementUnknown
                                ? AttributeValue(*c, element, dummy, compared) != nullptr
                                : element->HasAttr(c->Value(), element->NamespaceIndex());
                }
                break;
            case CssCondition::kAttrEquals:
            case CssCondition::kAttrIncludes:
            case CssCondition::kAttrDashMatch:
                holds = AttributeText(*c, element);
                break;
            case CssCondition::kPseudo: holds = Pseudo(selector, *c, element, rule); break;
            default:
                // A condition type that is handled nowhere leaves holds true, so it does not
                // narrow the selector.
                if (CssCondition::IsNumeric(c->Type())) holds = AttributeNumber(*c, element);
        }
        if (!holds) return false;
    }
    return true;
}

bool Matcher::MatchSimpleSelector(const CssSelector& selector, MarkupElement* element, const CssRule& rule,
                                  bool& dynamic) {
    // With the type tested first, a selector for another type neither records pseudo bits nor sets
    // dynamic.
    if (!SelectorTypeMatches(selector, element, element->NamespaceIndex(), case_sensitive_)) return false;
    if (SelectorConditionsMatch(selector, element, rule)) return true;
    // The type fitted and only the conditions failed, so a selector that depends on images is
    // reported to the caller even though it does not match now.
    if (selector.DependsOnImages()) dynamic = true;
    return false;
}

// Matches the selectors beyond the subject, moving from the matched element to its parents and
// siblings. On failure, exhausted tells the caller that the ancestors ran out, in which case
// starting again from a higher ancestor cannot help.
bool Matcher::MatchSelectorChain(const CssRule& rule, MarkupElement* element, const CssSelector* next,
                                 bool& dynamic, bool& exhausted) {
    while (next) {
        switch (next->Combinator()) {
            case CssSelector::kChild: {
                MarkupElement* parent = element->ParentElement();
                // The root is not offered to selectors; reaching it counts as running out of
                // ancestors.
                if (!parent || parent->Type() == kElementRoot) {
                    exhausted = true;
                    return false;
                }
                if (!MatchSimpleSelector(*next, parent, rule, dynamic)) return false;
                element = parent;
                break;
            }
            case CssSelector::kAdjacentSibling: {
                if (!element->ParentElement()) {
                    exhausted = true;
                    return false;
                }
                MarkupElement* sibling = PreviousElement(element);
                // A mismatch here is not exhaustion, since an ancestor further up may have a
                // sibling that fits.
                if (!sibling || !MatchSimpleSelector(*next, sibling, rule, dynamic)) return false;
                element = sibling;
                break;
            }
            case CssSelector::kDescendant: {
                const CssSelector* after = CssRule::NextSelector(next);
                bool failed_without_exhaust = false;
                for (MarkupElement* a = element->ParentElement(); a && a->Type() != kElementRoot;
                     a = a->ParentElement()) {
                    if (a->LinkedElement() && a->LinkedElement()->Precedes(element)) continue;
                    if (!MatchSimpleSelector(*next, a, rule, dynamic)) continue;
                    if (!after) return true;
                    bool inner_exhausted = false;
                    // The nearest matching ancestor may be the wrong one, so the rest of the chain
                    // is tried from each in turn. For "ul > li a", a link in an li of an ol fails
                    // at the first li, but succeeds if that ol lies in an li of a ul.
                    if (MatchSelectorChain(rule, a, after, dynamic, inner_exhausted)) return true;
                    // Ancestors that ran out from the nearest candidate would run out sooner from
                    // a higher one, so the search can stop. Once an earlier candidate has failed
                    // for another reason, the remaining ones are all tried.
                    if (inner_exhausted && !failed_without_exhaust) {
                        exhausted = true;
                        return false;
                    }
                    failed_without_exhaust = true;
                }
                // Here the flag is still false only if no ancestor matched this selector at all,
                // so an outer descendant search need not go on either.
                if (!failed_without_exhaust) exhausted = true;
                return false;
            }
            default:
                return false;
        }
        // Child and sibling steps have a single candidate, so the loop simply moves on from it;
        // only the descendant step needs recursion.
        next = CssRule::NextSelector(next);
    }
    return true;
}

bool Matcher::Rule(const CssRule& rule, MarkupElement* element, int media_bits, bool& dynamic) {
    // One medium in common is enough.
    if (!(rule.MediaBits() & media_bits)) return false;
    const CssSelector* subject = rule.FirstSelector();
    const CssDeclarationList* declarations = rule.Declarations();
    if (!subject || !declarations) return false;
    int pass_pseudo = state_flags_ & kCssPseudoElementBits;
    if (pass_pseudo) {
        // On a pseudo-element pass the first declaration must carry every requested bit, which its
        // flags hold eight places higher: 0x10 is looked for as 0x1000. Other rules are dropped
        // before any selector work.
        const CssDeclaration* first = declarations->First();
        if (!first || (first->Flags() & (static_cast<std::uint32_t>(pass_pseudo) << 8)) !=
                          static_cast<std::uint32_t>(pass_pseudo) << 8)
            return false;
    }
    if (!MatchSimpleSelector(*subject, element, rule, dynamic)) return false;
    const CssSelector* next = CssRule::NextSelector(subject);
    bool exhausted = false;
    return !next || MatchSelectorChain(rule, element, next, dynamic, exhausted);
}

// The rule list of the element's type in a sheet, or null when the element
// can match no rule of its own type.
const ListHead* TypeList(const CssStyleSheet& sheet, const MarkupElement* element, bool& matches_nothing) {
    int ns_type = NamespaceTypeOf(element->NamespaceIndex());
    int type = element->Type();
    bool prefixed = GlobalNamespaceTable && element->NamespaceIndex() < GlobalNamespaceTable->Count() &&
                    !GlobalNamespaceTable->PrefixOf(element->NamespaceIndex()).IsEmpty();
    // An element without a prefix in the WML namespace uses the rules of its HTML namesake, so a p
    // there gets the list of the HTML P type. A name with no namesake gets the list for unknown
    // elements.
    if (ns_type == kNamespaceWml && !prefixed) {
        TagName name(type, element->NamespaceIndex(), StoredTagName(element));
        int html = name.Text() ? LookupTagType(name.Text(), name.Length(), kNamespaceHtml) : kElementUnknown;
        return sheet.RulesFor(html >= kFirstHtmlTag && html < kHtmlTagEnd ? html : kElementUnknown);
    }
    if (ns_type == kNamespaceHtml || ns_type == kNamespaceUnknown || ns_type == kNamespaceWml) {
        if (type < kElementUnknown) {
            // The flag ends the whole search, whereas a null list alone still leaves the rules for
            // any element to be tried.
            matches_nothing = true;
            return nullptr;
        }
        // In a case-sensitive sheet known types are looked up in the unknown list as well;
        // SelectorTypeMatches then makes the finer test.
        if (type == kElementUnknown || sheet.IsCaseSensitive()) return sheet.RulesFor(kElementUnknown);
        return sheet.RulesFor(type);
    }
    return sheet.RulesFor(kElementUnknown);
}

}  // namespace

bool IsCaseSensitiveAttribute(int key) {
    // Values of these keys compare without regard to case. A key that is not listed compares
    // exactly, so a new attribute is exact until it is added here.
    static constexpr int kInsensitive[] = {13, 14, 15, 19, 23, 24, 26, 29, 33, 38, 40, 41, 42, 44, 46,
                                           49, 50, 51, 52, 53, 54, 57, 59, 65, 68, 73, 79, 80, 81, 82,
                                           83, 92, 94, 101, 102, 103, 105, 106, 113, 115, 118, 123, 127, 130, 150};
    for (int insensitive : kInsensitive)
        if (key == insensitive) return false;
    return true;
}

bool SelectorTypeMatches(const CssSelector& selector, const MarkupElement* element, int namespace_index,
                         bool case_sensitive) {
    int type = selector.ElementType();
    if (type == 0) return false;
    int ns = selector.Namespace();
    if (ns == CssSelector::kNoNamespace) return false;
    // The namespace is settled before the universal type returns true, so a universal selector
    // with a namespace is still held to it.
    if (ns != CssSelector::kAnyNamespace) {
        if (!GlobalNamespaceTable || !GlobalNamespaceTable->IsSameType(ns, namespace_index, false)) return false;
        // Being of unknown type does not make two namespaces the same, so their URIs have to agree
        // too.
        if (NamespaceTypeOf(namespace_index) == kNamespaceUnknown) {
            const UniText& a = GlobalNamespaceTable->UriOf(ns);
            const UniText& b = GlobalNamespaceTable->UriOf(namespace_index);
            if (!Equal(a.Text(), a.Length(), b.Text(), b.Length(), false)) return false;
        }
    }
    if (type == CssSelector::kAnyElement) return true;
    // Type numbers decide only when both types are known. They also do not serve a selector for
    // any namespace on an element outside HTML, where the same name may have another number; such
    // pairs are compared by name.
    bool by_name = element->Type() == kElementUnknown || type == kElementUnknown ||
                   (ns == CssSelector::kAnyNamespace && NamespaceTypeOf(namespace_index) != kNamespaceHtml);
    if (!by_name) return element->Type() == type;
    TagName own(element->Type(), namespace_index, StoredTagName(element));
    // A selector with a negative namespace takes its name from the table of index 0.
    TagName wanted(type, ns >= 0 ? ns : 0, selector.Name());
    if (!own.Text() || !wanted.Text()) return false;
    // Case counts only for an unknown element in a case-sensitive sheet; names of known types
    // match in any case.
    bool exact = case_sensitive && element->Type() == kElementUnknown;
    return Equal(own.Text(), own.Length(), wanted.Text(), wanted.Length(), exact);
}

bool MatchRule(const CssRule& rule, DocumentTree* document, MarkupElement* element, ClassCache& cache,
               int media_bits, bool case_sensitive, bool exact_names, int state_flags, int& pseudo_bits,
               bool& dynamic) {
    Matcher matcher(document, cache, case_sensitive, exact_names, state_flags, pseudo_bits);
    return matcher.Rule(rule, element, media_bits, dynamic);
}

// Gives kRuleMatched, kNoRuleMatched or the negative status of a failed Add; rules added before
// such a failure are not taken back.
int MatchSelectorRules(const CssStyleSheet& sheet, DocumentTree* document, MarkupElement* element,
                       ClassCache& cache, MatchedRuleList* matched, int media_bits, bool exact_names,
                       int state_flags, int& pseudo_bits) {
    element = MatchedOwner(element);
    bool matches_nothing = false;
    const ListHead* own = TypeList(sheet, element, matches_nothing);
    if (matches_nothing) return kNoRuleMatched;
    const ListHead* any = sheet.RulesFor(CssSelector::kAnyElement);
    // Both lookups can give the same list, and walking it twice would add each of its rules twice.
    if (own == any) own = nullptr;
    Matcher matcher(document, cache, sheet.IsCaseSensitive(), exact_names, state_flags, pseudo_bits);
    // Rules are taken from the highest order down, which relies on each list being in rising
    // order. With orders 2 and 7 in the element's own list and 3 and 5 in the other, the sequence
    // is 7, 5, 3, 2.
    auto* a = static_cast<const CssRule*>(any ? any->Last() : nullptr);
    auto* b = static_cast<const CssRule*>(own ? own->Last() : nullptr);
    bool from_own = true;
    bool any_match = false;
    while (a || b) {
        bool take_own;
        if (!a) {
            take_own = true;
        } else if (!b) {
            take_own = false;
        } else if (a->Order() != b->Order()) {
            take_own = b->Order() > a->Order();
        } else {
            // On equal orders the walk stays with the list it last took from, and starts with the
            // element's own.
            take_own = from_own;
        }
        const CssRule* rule = take_own ? b : a;
        // The position moves on before the rule is tested, so the continue below cannot meet the
        // same rule again.
        if (take_own) {
            b = static_cast<const CssRule*>(b->Prev());
        } else {
            a = static_cast<const CssRule*>(a->Prev());
        }
        from_own = take_own;
        bool dynamic = false;
        bool matches = matcher.Rule(*rule, element, media_bits, dynamic);
        // This comes before the match is looked at because a rule that failed over images must
        // mark the list too.
        if (dynamic && matched) matched->SetDynamic();
        if (!matches) continue;
        if (!matched) return kRuleMatched;
        int status = matched->Add(const_cast<CssRule*>(rule), 0);
        if (status < 0) return status;
        any_match = true;
    }
    return any_match ? kRuleMatched : kNoRuleMatched;
}

}  // namespace velka
