#pragma once

namespace velka {

class MarkupElement;

// The class names of the elements that matching one element asks about, so
// that the class conditions of many rules and of ancestor selectors do not
// split the same CLASS value again: the first five elements asked about
// keep entries of their own; every further element is set up afresh in the
// sixth entry at each use. One cache serves the styling of one element.
class ClassCache {
public:
    // 1 when the element's CLASS value holds the class name (exactly, or
    // without regard to ASCII case).
    bool Contains(const MarkupElement* element, const char16_t* name, bool exact);

private:
    static constexpr int kEntries = 6;
    static constexpr int kNames = 5;

    struct Entry {
        const MarkupElement* element = nullptr;
        const char16_t* value = nullptr;
        int name_count = 0;
        int starts[kNames] = {};
        int lengths[kNames] = {};
        // Where scanning goes on after the fifth name.
        int rest = 0;
    };

    Entry& EntryFor(const MarkupElement* element);
    static void Split(Entry& entry, const MarkupElement* element);

    Entry entries_[kEntries];
    int count_ = 0;
};

}  // namespace velka
