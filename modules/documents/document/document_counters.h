#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "layout/lists/css_counters.h"

namespace velka {

class DocumentTree;

// The CSS counters of one top-level document: for each counter name, in
// the order the names were met, the places in document order where
// elements reset it, increment it or show it in generated content.
// Showing a counter gives its value at that place; removing elements and
// reflowing bring the shown values up to date.
class DocumentCounters : public CssCounters {
public:
    int AddDirectives(MarkupElement* element, const CssDeclaration* declaration, bool is_reset) override;
    int EvaluateFunction(MarkupElement* element, int item_type, const char16_t* arguments,
                         GeneratedText& text) override;
    void RemoveElement(MarkupElement* element) override;
    // After a reflow: the counters that lost entries compute their values
    // again, and the elements whose shown value changed are restyled so
    // that their generated text is made again.
    void RecomputeAll(DocumentTree* tree);
    // Forgets every counter (the document is emptied).
    void Clear();

private:
    enum EntryKind { kReset = 0, kIncrement = 1, kUse = 2 };
    struct Entry {
        MarkupElement* element;
        int kind;
        int value;
    };
    struct Counter {
        std::u16string name;
        std::vector<Entry> entries;
        bool changed = false;

        // Index of the new entry, kept in document order.
        std::size_t AddEntry(MarkupElement* element, int kind, int value);
        bool RemoveElement(const MarkupElement* element);
        // The values of the use entries from the first entry on; with a
        // tree, the elements whose value changed are restyled.
        void ComputeValues(DocumentTree* tree);
        std::size_t Walk(std::size_t at, DocumentTree* tree, MarkupElement* scope, int value);
        // The text of counters(): the values of the enclosing scopes, each
        // followed by the separator.
        bool AppendScopes(const MarkupElement* element, std::size_t use, int style, const std::u16string& separator,
                          GeneratedText& text) const;
    };

    Counter* FindCounter(const std::u16string& name);

    std::vector<Counter> counters_;
    bool changed_ = false;
};

}  // namespace velka
