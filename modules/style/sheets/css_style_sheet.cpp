/*
 * Collects the rules of a sheet while it is parsed and files them for matching. Rules wait in a
 * pending list until AddRules gives them the finished declaration block, then each moves to the
 * list for its subject's element type or is deleted. Filing also updates the sheet-wide facts
 * about links and sibling runs. Namespaces are kept as indices into the global namespace table,
 * and without that table no prefix or default is recorded.
 */
#include "style/sheets/css_style_sheet.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "core/status.h"
#include "core/text/ascii.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/text/character_classes.h"
#include "style/declarations/css_declaration_list.h"
#include "url/records/url_handle.h"

namespace velka {

namespace {

// A prefix the sheet declared: a reference to its namespace that keeps the
// prefix's text.
class DeclaredPrefix final : public NamespaceRef {
public:
    DeclaredPrefix(int index, std::u16string prefix) : NamespaceRef(index, 0), prefix_(std::move(prefix)) {}
    const std::u16string& Prefix() const { return prefix_; }

private:
    std::u16string prefix_;
};

}  // namespace

CssStyleSheet::CssStyleSheet(MarkupElement* owner) : AuthorSheet(owner) {
    if (!owner) return;
    const char16_t* rel = owner->GetAttrText(kAttrRel, owner->NamespaceIndex(), false, nullptr);
    if (rel && EqualIgnoringAsciiCase(rel, "ALTERNATE STYLESHEET")) {
        SetKind(kAlternate);
        SetEnabled(false);
    } else if (rel && StartsWithIgnoringAsciiCase(rel, "STYLESHEET") &&
               owner->HasAttr(kAttrTitle, owner->NamespaceIndex())) {
        SetKind(kPreferred);
    }
}

int CssStyleSheet::SetUrl(const UrlHandle* url) {
    if (!url) {
        url_.reset();
        return kStatusOk;
    }
    // The copy is made before the old URL goes, so a failed allocation leaves the sheet with the
    // URL it had.
    auto* copy = new (std::nothrow) UrlHandle(*url);
    if (!copy) return kStatusOutOfMemory;
    url_.reset(copy);
    return kStatusOk;
}

CssStyleSheet::~CssStyleSheet() {
    if (GlobalNamespaceTable) GlobalNamespaceTable->DropUse(default_namespace_);
    while (NamespaceRef* prefix = prefixes_) {
        prefixes_ = prefix->Next();
        delete prefix;
    }
    pending_rules_.DeleteAll();
    page_rules_.DeleteAll();
    for (ListHead& rules : rule_lists_) rules.DeleteAll();
}

int CssStyleSheet::FindNamespacePrefix(const char16_t* prefix) const {
    if (!prefix) return -1;
    for (const NamespaceRef* entry = prefixes_; entry; entry = entry->Next())
        if (static_cast<const DeclaredPrefix*>(entry)->Prefix() == prefix) return entry->Index();
    return -1;
}

int CssStyleSheet::AddNamespacePrefix(const char16_t* prefix, int prefix_length, const char16_t* uri,
                                      int uri_length) {
    if (!GlobalNamespaceTable) return kStatusOk;
    const int index = GlobalNamespaceTable->Find(uri, uri_length, prefix, prefix_length, false, false, false);
    if (index < 0) return kStatusOk;
    DeclaredPrefix* entry = nullptr;
    try {
        entry = new DeclaredPrefix(index, std::u16string(prefix, static_cast<std::size_t>(prefix_length)));
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    entry->SetNext(prefixes_);
    prefixes_ = entry;
    return kStatusOk;
}

void CssStyleSheet::SetDefaultNamespace(const char16_t* uri, int uri_length) {
    if (!GlobalNamespaceTable) return;
    // The sheet holds one use of its default namespace, so the old use is given back before the
    // index is replaced.
    GlobalNamespaceTable->DropUse(default_namespace_);
    default_namespace_ = GlobalNamespaceTable->Find(uri, uri_length, nullptr, 0, false, false, false);
    GlobalNamespaceTable->AddUse(default_namespace_);
    current_namespace_ = default_namespace_ >= 0 ? default_namespace_ : CssSelector::kAnyNamespace;
}

int CssStyleSheet::RuleListIndex(int element_type) {
    // 254 gives 0, 256 gives 2 and 360 gives 106, the last list; 253 and 361 both give -1.
    int index = element_type - CssSelector::kAnyElement;
    return index >= 0 && index < kRuleListCount ? index : -1;
}

const ListHead* CssStyleSheet::RulesFor(int element_type) const {
    int index = RuleListIndex(element_type);
    return index >= 0 ? &rule_lists_[index] : nullptr;
}

void CssStyleSheet::AddRules(CssDeclarationList* declarations) {
    // Read before the loop takes rules out, so that in a group of two even the last rule treats
    // the list as shared.
    bool shared = pending_rules_.First() && pending_rules_.First()->Next();
    while (auto* rule = static_cast<CssRule*>(pending_rules_.First())) {
        rule->Unlink();
        CssSelector* subject = rule->FirstSelector();
        int index = subject ? RuleListIndex(subject->ElementType()) : -1;
        // A subject type outside 254 to 360 has no list, so its rule is deleted too. Deleted rules
        // do not raise the counter.
        if (!declarations || declarations->IsEmpty() || index < 0) {
            delete rule;
            continue;
        }
        ++rule_counter_;
        try {
            rule->SetDeclarations(declarations, shared);
        } catch (int) {
            // The rule is already off the pending list, so nothing else would free it; the rules
            // not yet reached stay pending.
            delete rule;
            throw;
        }
        rule->AppendTo(&rule_lists_[index]);
        // Comes after SetDeclarations because it walks the rule's declarations.
        NoteLinkRules(*rule);
    }
}

void CssStyleSheet::NoteLinkRules(const CssRule& rule) {
    int run = 0;
    int longest = 0;
    for (CssSelector* selector = rule.FirstSelector(); selector; selector = CssRule::NextSelector(selector)) {
        if (selector->HasLinkPseudo()) {
            has_link_rules_ = true;
            // The answer never goes back to false, so once it is true later rules need no scan.
            if (!link_rules_affect_layout_)
                for (CssDeclaration* declaration = rule.Declarations()->First(); declaration;
                     declaration = CssDeclarationList::Next(declaration))
                    if (!IsLinkSafeProperty(declaration->Property())) link_rules_affect_layout_ = true;
        }
        // Selectors run from right to left, each with the combinator to its right: "a + b + c d"
        // gives runs of 0, 0, 1 and 2, so the longest is 2. Any other combinator starts again at
        // 0.
        run = selector->Combinator() == CssSelector::kAdjacentSibling ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    longest_sibling_run_ = std::max(longest_sibling_run_, longest);
}

}  // namespace velka
