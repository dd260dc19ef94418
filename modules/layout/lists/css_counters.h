#pragma once

namespace velka {

class CssDeclaration;
class LayoutDocument;
class MarkupElement;

// Where generated content collects its text: the counters append the text
// of counter() and counters() items to it.
class GeneratedText {
public:
    virtual ~GeneratedText() = default;
    // False when memory ran out.
    virtual bool Append(const char16_t* text, int length) = 0;
};

// The CSS counters of a top-level document as layout reaches them. The box
// factory records the counter-reset and counter-increment values of each
// element it makes a box for; generated content evaluates counter() and
// counters(); an element whose layout is dropped leaves its entries. The
// documents side keeps the counters with each top-level document (their
// order, scopes and values) and registers the lookup below.
class CssCounters {
public:
    // Item types of the generated-content items that name counters.
    static constexpr int kCounterItem = 2061;
    static constexpr int kCountersItem = 2062;

    virtual ~CssCounters() = default;

    // Records the element's counter-reset list (is_reset; default value 0)
    // or counter-increment list (default step 1): 0, -2 when memory ran out.
    [[nodiscard]] virtual int AddDirectives(MarkupElement* element, const CssDeclaration* declaration,
                                            bool is_reset) = 0;
    // Appends the text of a counter() or counters() item (the item type and
    // its argument text) for the element: 0 (also when the arguments are
    // malformed), -2 when memory ran out.
    [[nodiscard]] virtual int EvaluateFunction(MarkupElement* element, int item_type, const char16_t* arguments,
                                               GeneratedText& text) = 0;
    // Drops every entry of the element.
    virtual void RemoveElement(MarkupElement* element) = 0;
};

// The counters of a document, null when it keeps none.
using CssCountersLookup = CssCounters* (*)(LayoutDocument* document);
void SetCssCountersLookup(CssCountersLookup lookup);
// The document's counters through the registered lookup; null without a
// lookup or a document.
CssCounters* FindCssCounters(LayoutDocument* document);

}  // namespace velka
