#pragma once

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"

namespace velka {

class CssDeclarationList;
class MarkupElement;

// The relation of a LINK element, from its REL text.
enum LinkRelation : int {
    kLinkStylesheet = 1,
    kLinkAlternateStylesheet = 23,
    kLinkOther = 24,
};

// The relation of a REL text: "stylesheet", "alternate stylesheet" or
// anything else (ASCII letters folded; "stylesheet alternate" is a plain
// stylesheet).
int LinkRelationOf(const char16_t* rel);

// The element's MEDIA names the handheld medium.
bool HasHandheldMedia(const MarkupElement& element);

// One LINK element of the document (not owned) and its relation, in the
// order the LINK elements were met.
class LinkRecord : public ListLink {
public:
    LinkRecord(MarkupElement* element, int relation) : element_(element), relation_(relation) {}

    MarkupElement* Element() const { return element_; }
    int Relation() const { return relation_; }
    // A stylesheet, or an alternate stylesheet with a TITLE.
    bool IsEnabled() const;

private:
    MarkupElement* element_;
    int relation_;
};

// An author style sheet of the document as the document tree keeps it: the
// style side derives its sheets' entries from it, and deleting an entry
// deletes its sheet.
class AuthorSheet : public ListLink {
public:
    enum Kind : int { kPersistent = 0, kPreferred = 1, kAlternate = 2 };

    explicit AuthorSheet(MarkupElement* owner) : owner_(owner) {}

    // The STYLE or LINK element the sheet came from; null for a sheet of no
    // element. An imported sheet's owner lies inside its importer's.
    MarkupElement* Owner() const { return owner_; }
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    int GetKind() const { return kind_; }
    void SetKind(int kind) { kind_ = kind; }
    bool IsImported() const { return imported_; }
    void SetImported(bool imported) { imported_ = imported; }
    // How many element levels a change can reach through the selectors.
    int RestyleDepth() const { return restyle_depth_; }
    void SetRestyleDepth(int depth) { restyle_depth_ = depth; }
    // Rules on visited links, and whether they need a walk of the whole
    // tree.
    bool HasVisitedRules() const { return visited_rules_; }
    bool VisitedRulesNeedWalk() const { return visited_walk_; }
    void SetVisitedRules(bool rules, bool walk) {
        visited_rules_ = rules;
        visited_walk_ = walk;
    }

private:
    MarkupElement* owner_;
    bool enabled_ = true;
    int kind_ = kPersistent;
    bool imported_ = false;
    int restyle_depth_ = 0;
    bool visited_rules_ = false;
    bool visited_walk_ = false;
};

// Where an element's declarations come from, offered in cascade order by
// DocumentTree::CollectStyleDeclarations. The style side implements it:
// it matches the sheets and fills its winner table. Each call answers 0,
// or -2 when out of memory.
class StyleDeclarationSink {
public:
    // The browser sheets by index.
    enum BrowserSheet : int { kDefaultSheet = 0, kUserSheet = 1, kWmlSheet = 2, kType6Sheet = 3, kType7Sheet = 4 };

    virtual ~StyleDeclarationSink() = default;
    // The STYLE attribute's declarations with weight 1000; restricted: only
    // colour, float and background properties.
    [[nodiscard]] virtual int OfferStyleAttribute(CssDeclarationList* declarations, bool restricted) = 0;
    [[nodiscard]] virtual int OfferBrowserSheet(int index, int match_mode) = 0;
    [[nodiscard]] virtual int OfferAuthorSheet(AuthorSheet* sheet, int match_mode) = 0;
};

// The LINK records and author sheets of a document, and the flags that go
// with them.
struct DocumentStyleSources {
    ~DocumentStyleSources() {
        links.DeleteAll();
        sheets.DeleteAll();
    }

    ListHead links;
    ListHead sheets;
    // Author styles were off when a stylesheet link was met: the sheets load
    // at the next forced layout.
    bool sheets_deferred = false;
    // Visited links are matched as unvisited (during a script's layout
    // query); a visited link was noted.
    bool visited_hidden = false;
    bool visited_seen = false;
};

}  // namespace velka
