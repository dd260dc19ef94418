/*
 * Works out the numbers of CSS counters. A counter holds one list of entries in document order:
 * resets, increments and the places that use the value. AddDirectives enters resets and
 * increments; EvaluateFunction enters a use, computes the list and writes the number as text.
 * RemoveElement only takes entries out and sets flags; RecomputeAll later walks the flagged
 * counters and marks for restyle the elements whose number changed. Scopes are not stored but
 * found during the walk from the ancestry of the elements.
 */
#include "documents/document/document_counters.h"

#include <algorithm>
#include <limits>
#include <new>

#include "core/text/ascii.h"

#include "doctree/element/markup_element.h"
#include "layout/lists/list_marker_text.h"
#include "style/declarations/css_declaration.h"
#include "style/declarations/css_gen_content_item.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

constexpr int kOutOfMemory = -2;
// Arguments of counter() and counters() are read from at most this many
// characters.
constexpr std::size_t kLongestArguments = 1023;
// The longest text of one counter value.
constexpr int kValueTextSize = 101;

// The numbering of a counter() or counters() style name: a list-style
// keyword or "none"; anything else numbers in decimal.
int CounterStyle(const std::u16string& name) {
    constexpr int kNoneStyle = 1;
    constexpr int kDecimalStyle = 352;
    if (name.empty()) return kDecimalStyle;
    int code = LookupCssKeyword(name.data(), static_cast<int>(name.size()));
    // These are keyword codes of the vocabulary and must stay in step with it: 360 is kept, while
    // 100 falls outside and becomes 352.
    bool list_style = (code >= 96 && code <= 99) || (code >= kDecimalStyle && code <= 368) || code == kNoneStyle;
    return list_style ? code : kDecimalStyle;
}

bool AppendValue(int value, int style, GeneratedText& text) {
    char16_t buffer[kValueTextSize];
    int length = MakeListMarkerText(value, style, nullptr, buffer, kValueTextSize, false);
    return text.Append(buffer, length);
}

// The element a reset's scope hangs on: generated content counts as its
// element's.
MarkupElement* ScopeElement(MarkupElement* element) {
    // Otherwise a reset on generated content would have the element itself as parent, and its
    // scope would end with that element instead of reaching the later siblings.
    return element->InsertedBy() == kInsertedByLayout && element->ParentElement() ? element->ParentElement()
                                                                                   : element;
}

// A counter's value plus an increment; a hostile page's increments stop at
// the ends of int instead of overflowing.
int CountOn(int value, int increment) {
    int sum = 0;
    if (!__builtin_add_overflow(value, increment, &sum)) return sum;
    // Overflow can only go the way the increment points, so its sign picks the end: 2147483646
    // plus 5 gives 2147483647.
    return increment > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

// The arguments of counter(name[, style]) or counters(name, "separator"[,
// style]); false when they are malformed.
struct CounterArguments {
    std::u16string name;
    std::u16string separator;
    std::u16string style;

    // Reads from left to right, with at as the only position. The arguments item, ".", upper-roman
    // yield the name item, a dot as separator and the style upper-roman. A missing style stays
    // empty, which CounterStyle turns into decimal.
    bool Read(const char16_t* arguments, bool with_separator) {
        std::u16string text(arguments ? arguments : u"");
        if (text.size() > kLongestArguments) text.resize(kLongestArguments);
        std::size_t at = 0;
        auto skip_spaces = [&] {
            while (at < text.size() && IsMarkupSpace(text[at])) ++at;
        };
        auto token = [&] {
            std::size_t start = at;
            while (at < text.size() && !IsMarkupSpace(text[at]) && text[at] != u',') ++at;
            return text.substr(start, at - start);
        };
        skip_spaces();
        name = token();
        skip_spaces();
        if (with_separator) {
            if (at >= text.size() || text[at] != u',') return false;
            ++at;
            skip_spaces();
            if (at >= text.size() || (text[at] != u'"' && text[at] != u'\'')) return false;
            // The look back at the previous character first meets this opening quote, so an empty
            // separator closes at once. A quote after a backslash does not close the string.
            char16_t quote = text[at++];
            std::size_t start = at;
            while (at < text.size() && !(text[at] == quote && text[at - 1] != u'\\')) ++at;
            if (at >= text.size()) return false;
            separator = text.substr(start, at - start);
            ++at;
            skip_spaces();
        }
        if (at < text.size() && text[at] == u',') {
            ++at;
            skip_spaces();
        }
        style = token();
        skip_spaces();
        // Anything left over makes the whole call malformed: in "a, b c" the c remains.
        return at == text.size();
    }
};

}  // namespace

// Searches back from the end for an entry of the same element or of one before it, and inserts
// behind that. With A and C listed, B from between them lands at index 1. Entries of one element
// thus stay adjacent and in the order they were added, which RemoveElement and Walk rely on. The
// returned index holds until the list next changes.
std::size_t DocumentCounters::Counter::AddEntry(MarkupElement* element, int kind, int value) {
    std::size_t at = entries.size();
    while (at > 0 && entries[at - 1].element != element && !entries[at - 1].element->Precedes(element)) --at;
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), Entry{element, kind, value});
    element->SetPackedBit(MarkupElement::kRegisteredBit, true);
    return at;
}

bool DocumentCounters::Counter::RemoveElement(const MarkupElement* element) {
    auto first = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.element == element; });
    if (first == entries.end()) return false;
    auto last = std::find_if(first, entries.end(), [&](const Entry& e) { return e.element != element; });
    entries.erase(first, last);
    // Later uses may now hold outdated numbers; they are computed again only in RecomputeAll.
    changed = true;
    return true;
}

// Runs one scope and calls itself for a reset inside it, returning the index of the first entry
// outside the scope, or kEnd. An entry's value is the start for a reset, the amount for an
// increment and the last result for a use. Reset 0, increment 1, use, increment 1, use in one
// scope stores 1 and then 2.
std::size_t DocumentCounters::Counter::Walk(std::size_t at, DocumentTree* tree, MarkupElement* scope, int value) {
    constexpr std::size_t kEnd = static_cast<std::size_t>(-1);
    // Without a scope or a parent there is no boundary, and the walk runs to the end of the list.
    const MarkupElement* scope_parent = scope ? scope->ParentElement() : nullptr;
    while (true) {
        Entry& entry = entries[at];
        // A reset counts for its element's later siblings and everything
        // inside them: its scope ends outside its element's parent.
        if (scope_parent && !scope_parent->IsAncestorOf(entry.element)) return at;
        // Only a changed number is stored and marked, so unaffected elements are not restyled. A
        // null tree stores without marking.
        if (entry.kind == kUse && entry.value != value) {
            entry.value = value;
            if (tree) ScopeElement(entry.element)->MarkForRestyle(tree, 0);
        }
        if (at + 1 == entries.size()) return kEnd;
        if (entry.kind == kReset) {
            // The nested call counts in its own value, so this scope goes on from its number
            // before the reset. The returned entry has not been handled yet and is tested again
            // against this scope.
            at = Walk(at + 1, tree, ScopeElement(entry.element), entry.value);
            if (at == kEnd) return kEnd;
            continue;
        }
        if (entry.kind == kIncrement) value = CountOn(value, entry.value);
        ++at;
    }
}

void DocumentCounters::Counter::ComputeValues(DocumentTree* tree) {
    // Walk reads the entry at its start index at once, so an empty list must not reach it.
    if (!entries.empty()) Walk(0, tree, nullptr, 0);
}

// Writes the numbers of the outer scopes, each followed by the separator; the innermost is left to
// EvaluateFunction. Take an outer list reset to 0, its item adding 1, an inner list reset to 0 and
// its item adding 1: the inner reset writes "1." and the caller adds "1", giving "1.1".
bool DocumentCounters::Counter::AppendScopes(const MarkupElement* element, std::size_t use, int style,
                                             const std::u16string& separator, GeneratedText& text) const {
    const MarkupElement* scope = nullptr;
    int value = 0;
    std::size_t at = 0;
    while (at < use) {
        const Entry& entry = entries[at];
        if (scope && entry.kind == kReset && !entry.element->IsAncestorOf(element)) {
            // A reset elsewhere: its own scope is left out.
            const MarkupElement* skipped = entry.element;
            // Steps over the reset itself before testing, so the loop advances even when nothing
            // lies inside.
            do ++at;
            while (at < use && skipped->IsAncestorOf(entries[at].element));
            continue;
        }
        if (scope && entry.kind == kReset) {
            const MarkupElement* parent = scope->ParentElement();
            // The scope being left is written only if it covers the element, which is when the
            // parent of its own element contains that element.
            if ((!parent || parent->IsAncestorOf(element)) &&
                (!AppendValue(value, style, text) ||
                 !text.Append(separator.data(), static_cast<int>(separator.size()))))
                return false;
        }
        // A list may begin without a reset; its first entry then opens the scope.
        if (entry.kind == kReset || !scope) scope = ScopeElement(entry.element);
        value = entry.kind == kIncrement ? CountOn(value, entry.value) : entry.value;
        ++at;
    }
    return true;
}

DocumentCounters::Counter* DocumentCounters::FindCounter(const std::u16string& name) {
    for (Counter& counter : counters_)
        if (counter.name == name) return &counter;
    return nullptr;
}

// A name may be followed by its number: "chapter 3 section" gives chapter 3 and section the
// default, 0 for a reset and 1 for an increment. For one element, resets must be added before
// increments, since entries keep the order of the calls. A second call adds the entries again.
// After a failure, those already added stay.
int DocumentCounters::AddDirectives(MarkupElement* element, const CssDeclaration* declaration, bool is_reset) {
    if (!element || !declaration || declaration->GetKind() != CssDeclaration::kGenContent) return 0;
    const CssGenContentItem* items = declaration->GetGenContent();
    int count = declaration->GetCount();
    try {
        for (int i = 0; i < count; ++i) {
            if (items[i].type != CssGenContentItem::kString || !items[i].text) continue;
            std::u16string name(items[i].text);
            int value = is_reset ? 0 : 1;
            if (i + 1 < count && items[i + 1].type == CssGenContentItem::kInteger) value = items[++i].number;
            Counter* counter = FindCounter(name);
            if (!counter) {
                counters_.push_back(Counter{name, {}, false});
                counter = &counters_.back();
            }
            counter->AddEntry(element, is_reset ? kReset : kIncrement, value);
        }
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    return 0;
}

// Malformed arguments or a null element leave text as it was and return 0. After kOutOfMemory,
// text may already hold some outer numbers.
int DocumentCounters::EvaluateFunction(MarkupElement* element, int item_type, const char16_t* arguments,
                                       GeneratedText& text) {
    try {
        CounterArguments read;
        if (!element || !read.Read(arguments, item_type == kCountersItem)) return 0;
        int style = CounterStyle(read.style);
        Counter* counter = FindCounter(read.name);
        // A name that no directive has entered shows as 0, and no use is entered for it.
        if (!counter) return AppendValue(0, style, text) ? 0 : kOutOfMemory;
        // The element's place among the counter's entries.
        auto first = std::find_if(counter->entries.begin(), counter->entries.end(),
                                  [&](const Entry& e) { return e.element == element; });
        // Stops at the element's use or at the next element, so evaluating again finds the old use
        // instead of adding another.
        auto use = std::find_if(first, counter->entries.end(),
                                [&](const Entry& e) { return e.element != element || e.kind == kUse; });
        std::size_t at;
        if (use != counter->entries.end() && use->element == element) {
            at = static_cast<std::size_t>(use - counter->entries.begin());
        } else {
            at = counter->AddEntry(element, kUse, 0);
            // The new entry starts at 0 and gets its real number only from this walk.
            counter->ComputeValues(nullptr);
        }
        if (item_type == kCountersItem && !counter->AppendScopes(element, at, style, read.separator, text))
            return kOutOfMemory;
        return AppendValue(counter->entries[at].value, style, text) ? 0 : kOutOfMemory;
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

void DocumentCounters::RemoveElement(MarkupElement* element) {
    // One element can have entries in several counters, so the search does not stop at the first.
    for (Counter& counter : counters_)
        if (counter.RemoveElement(element)) changed_ = true;
}

// If uses showing 1, 2 and 3 lose the first element with its increment, the other two become 1 and
// 2 and are marked through Walk. Several removals before the call cost one walk per changed
// counter.
void DocumentCounters::RecomputeAll(DocumentTree* tree) {
    if (!changed_) return;
    changed_ = false;
    for (Counter& counter : counters_) {
        if (!counter.changed) continue;
        counter.changed = false;
        counter.ComputeValues(tree);
    }
}

// Forgets the counters and any pending recomputation without marking elements for restyle.
void DocumentCounters::Clear() {
    counters_.clear();
    changed_ = false;
}

}  // namespace velka
