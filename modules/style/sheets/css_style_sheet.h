#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/list_head.h"
#include "doctree/document/style_sources.h"
#include "style/sheets/css_rule.h"
#include "style/style_allocated.h"

namespace velka {

class CssDeclarationList;
class DocumentTree;
class NamespaceRef;
class MarkupElement;
class UrlHandle;

// The compiled form of one style sheet: its rules filed by the element type
// of their subject, so that matching an element looks at two short lists
// (any element, and its own type); its page rules; and what the parser and
// the document need to know about it. The document tree keeps its author
// sheets in document order with their owner, kind and enabled state.
class CssStyleSheet : public AuthorSheet, public StyleAllocated {
public:
    // Rule lists: any element, an element given by name, and the HTML
    // element types 256 to 360.
    static constexpr int kRuleListCount = 107;

    // A sheet of the owner (null for a browser sheet): an owner whose REL
    // is "alternate stylesheet" gives a disabled alternate sheet; one whose
    // REL begins with "stylesheet" and that has a TITLE a preferred sheet;
    // any other (a STYLE element) a persistent one.
    explicit CssStyleSheet(MarkupElement* owner);
    ~CssStyleSheet() override;

    // The URL that relative URLs of the sheet resolve against; null when
    // none was set.
    const UrlHandle* Url() const { return url_.get(); }
    // Keeps a copy of the URL (null forgets it): 0, or -2.
    [[nodiscard]] int SetUrl(const UrlHandle* url);

    DocumentTree* Document() const { return document_; }
    void SetDocument(DocumentTree* document) { document_ = document; }
    bool IsUser() const { return user_; }
    void SetUser(bool user) { user_ = user; }
    int MediaBits() const { return media_bits_; }
    void SetMediaBits(int bits) { media_bits_ = static_cast<std::uint16_t>(bits); }
    bool IsCaseSensitive() const { return case_sensitive_; }
    [[nodiscard]] int SetCaseSensitive() {
        case_sensitive_ = true;
        return 0;
    }

    // The rules whose subject has the element type (254 any, 255 by name,
    // 256 to 360), in commit order; null for other types.
    const ListHead* RulesFor(int element_type) const;
    const ListHead& PageRules() const { return page_rules_; }
    int RuleCounter() const { return rule_counter_; }
    int LongestSiblingRun() const { return longest_sibling_run_; }
    bool HasLinkRules() const { return has_link_rules_; }
    bool LinkRulesAffectLayout() const { return link_rules_affect_layout_; }

    // The namespace the parser gives to the selector it reads.
    int CurrentNamespace() const { return current_namespace_; }
    void SetCurrentNamespace(int index) { current_namespace_ = index; }
    int DefaultNamespace() const { return default_namespace_; }
    // The namespace index of a declared prefix (the latest declaration of
    // it), -1 when undeclared.
    int FindNamespacePrefix(const char16_t* prefix) const;
    // Declares a prefix for a namespace URI, found or added in the
    // program's namespace table: 0, or -2. A table that cannot take the URI
    // leaves the prefix undeclared.
    [[nodiscard]] int AddNamespacePrefix(const char16_t* prefix, int prefix_length, const char16_t* uri,
                                         int uri_length);
    // Makes the namespace URI, found or added in the program's namespace
    // table, the one of the element names without a prefix that follow
    // (the previous default is given back). A table that cannot take the
    // URI leaves no default: names then match in any namespace.
    void SetDefaultNamespace(const char16_t* uri, int uri_length);

    // An @import of the URL for the media bits (0 all media): the owner
    // gets a hidden LINK child for it, which the document loads like a
    // linked sheet. Nothing is imported for an unknown medium, for the
    // sheet's own URL, without a document or an owner, or in the
    // small-screen rendering that leaves author sheets out (a handheld
    // import switches the document to its handheld profile there). 0, or
    // -2.
    [[nodiscard]] int AddImport(const UrlHandle& url, int media_bits);

    // A rule of a selector group whose declaration block is still being read.
    void AddPendingRule(CssRule* rule) { rule->AppendTo(&pending_rules_); }
    bool HasPendingRules() const { return !pending_rules_.IsEmpty(); }
    // Gives the declarations of a finished block to every pending rule and
    // files the rules (rules of an empty block are deleted). Throws -2.
    void AddRules(CssDeclarationList* declarations);
    void DiscardPendingRules() { pending_rules_.DeleteAll(); }
    void AddPageRule(CssPageRule* rule) { rule->AppendTo(&page_rules_); }

private:
    static int RuleListIndex(int element_type);
    void NoteLinkRules(const CssRule& rule);

    DocumentTree* document_ = nullptr;
    std::unique_ptr<UrlHandle> url_;
    bool user_ = false;
    std::uint16_t media_bits_ = 0;
    std::int32_t default_namespace_ = -1;
    ListHead rule_lists_[kRuleListCount];
    std::uint16_t rule_counter_ = 0;
    ListHead page_rules_;
    ListHead pending_rules_;
    int longest_sibling_run_ = 0;
    bool case_sensitive_ = false;
    std::int32_t current_namespace_ = -2;
    bool has_link_rules_ = false;
    bool link_rules_affect_layout_ = false;
    // The declared prefixes, latest first (owned).
    NamespaceRef* prefixes_ = nullptr;
};

}  // namespace velka
