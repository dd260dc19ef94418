#pragma once

#include <functional>

namespace velka {

class DocumentTree;
class MarkupElement;

// The tab order of a page: links and areas with a TABINDEX and the form
// controls that are shown and enabled, visited by increasing positive
// TABINDEX (equal values in document order), then the stops without a
// TABINDEX in document order, then again from the smallest positive
// TABINDEX; backward the same order reversed.
class TabOrder {
public:
    // Whether an element is laid out and visible.
    using ShownTest = std::function<bool(const MarkupElement*)>;

    TabOrder(const DocumentTree* tree, ShownTest shown) : tree_(tree), shown_(std::move(shown)) {}

    // Whether the element is a stop: an A (shown) or AREA with TABINDEX; a
    // shown, enabled INPUT (never a hidden one; a radio button only when it
    // is the checked one of its group; an image button even when not
    // shown), SELECT, KEYGEN, BUTTON or TEXTAREA.
    bool IsStop(const MarkupElement* element) const;
    // The TABINDEX of an element, 0 when absent.
    static int IndexOf(const MarkupElement* element);
    // The stop after (before) the current one below root; without a current
    // stop the walk starts at the root as if from index 1. Null when the
    // page has none.
    MarkupElement* Next(MarkupElement* root, MarkupElement* current, bool forward) const;

private:
    // One pass over the tree: from the start (exclusive) around once
    // (wrapping) when wrap is set, else from the first element to the end.
    MarkupElement* Pass(MarkupElement* root, MarkupElement* start, int current_index, bool forward, bool wrap) const;

    const DocumentTree* tree_;
    ShownTest shown_;
};

}  // namespace velka
