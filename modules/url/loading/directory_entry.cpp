/*
 * Sorts a linked list of directory entries by relinking its nodes, so no entry is copied. The sort
 * halves the list, sorts each half by recursion and merges both back into the emptied list, asking
 * the comparison that the caller passes in.
 */
#include "url/loading/directory_entry.h"

#include "core/text/ascii.h"

namespace velka {

namespace {

using Compare = int (*)(const DirectoryEntry* first, const DirectoryEntry* second);

// Merges two sorted runs; the first run wins ties, which keeps the sort
// stable.
void Merge(ListHead& into, ListHead& left, ListHead& right, Compare compare) {
    while (!left.IsEmpty() && !right.IsEmpty()) {
        auto* a = static_cast<DirectoryEntry*>(left.First());
        auto* b = static_cast<DirectoryEntry*>(right.First());
        ListLink* next = compare(a, b) <= 0 ? static_cast<ListLink*>(a) : b;
        next->Unlink();
        next->AppendTo(&into);
    }
    // One run is empty by now; the other is already in order and follows as it is.
    into.TakeAll(&left);
    into.TakeAll(&right);
}

void MergeSort(ListHead& list, Compare compare) {
    int count = list.Count();
    if (count < 2) return;
    ListHead left;
    ListHead right;
    // Empties the list, so that the merge can refill it; of five entries the first two go left and
    // three go right.
    for (int i = 0; i < count; ++i) {
        ListLink* element = list.First();
        element->Unlink();
        element->AppendTo(i < count / 2 ? &left : &right);
    }
    MergeSort(left, compare);
    MergeSort(right, compare);
    Merge(list, left, right, compare);
}

}  // namespace

int CompareDirectoryEntries(const DirectoryEntry* first, const DirectoryEntry* second) {
    bool first_directory = first->kind == DirectoryEntry::kDirectory;
    bool second_directory = second->kind == DirectoryEntry::kDirectory;
    // A link ranks with the files here.
    if (first_directory != second_directory) return first_directory ? -1 : 1;
    const char16_t* a = first->name.Text() ? first->name.Text() : u"";
    const char16_t* b = second->name.Text() ? second->name.Text() : u"";
    for (;; ++a, ++b) {
        char16_t x = LowerAscii(*a);
        char16_t y = LowerAscii(*b);
        // The closing zero is the lowest character, so "ab" comes before "abc".
        if (x != y) return x < y ? -1 : 1;
        if (!x) return 0;
    }
}

void SortDirectoryEntries(DirectoryEntryList& list, Compare compare) {
    MergeSort(list, compare);
}

}  // namespace velka
