#pragma once

#include <cstdint>
#include <new>

#include "core/containers/list_link.h"
#include "style/cascade/cascaded_props.h"

namespace velka {

class CascadeWalker;
class ContainerContent;
class DocumentTree;
class FloatArea;
class ListHead;
class LayoutBoxFace;
class MarkupElement;
class StackingList;
class TableContent;
struct LayoutContext;
struct StyleDocumentFacts;

// An element that mis-nested markup links to from elsewhere.
[[nodiscard]] bool CarriesMisnestingMark(const MarkupElement* element);
// Whether the element mis-nested markup linked it to comes before target.
[[nodiscard]] bool LinkedPrecedes(const MarkupElement* element, const MarkupElement* target);

// One level of the cascade stack that layout walks: the element, its
// computed properties and the layout state of the level. Its next link is
// the child level, its previous link the parent level. Records come from a
// pool of at most 100 spare records.
class CascadeEntry : public ListLink {
public:
    static constexpr int kMaxPooledEntries = 100;

    CascadeEntry() = default;
    // Gives the saved copy back to its pool.
    ~CascadeEntry() override;

    // The memory of entries: taken from the pool of spare records, or new
    // (counted in the document memory); deleting puts it back unless the
    // pool is full.
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;
    static void operator delete(void* block, const std::nothrow_t&) noexcept { operator delete(block); }
    static void FreePool();
    static int PoolSize();

    // Keeps a saved copy of the properties: with copy the live properties
    // are copied into it, else it is reset to the initial values. True when
    // the level has a saved copy afterwards (false when memory ran out).
    bool SaveProperties(bool copy);
    // The properties that deeper levels inherit: the saved copy when there
    // is one, else the live properties.
    const CascadedProps& InheritedProperties() const { return saved_props ? *saved_props : properties; }
    CascadeEntry* Deeper() const { return static_cast<CascadeEntry*>(Next()); }
    CascadeEntry* Shallower() const { return static_cast<CascadeEntry*>(Prev()); }

    // Chain queries: each walks from this level towards the root, passing
    // over levels without an element and skipped levels (and, where said,
    // detached ones).
    //
    // The box of the nearest level whose box is a table row group; null at
    // a level whose box has a table content.
    LayoutBoxFace* FindAncestorBox() const;
    // The table content of the nearest level whose box has one.
    TableContent* FindEnclosingTable() const;
    // The element of the nearest level (not detached) whose box is not a
    // plain inline box: the element whose box receives inline content.
    MarkupElement* FindAncestorElement() const;
    // The element of the nearest level (not detached) whose box is
    // positioned, or with root the root element.
    MarkupElement* FindContainingElement(bool root) const;
    // 1 when for some level up to the root the linked element of its
    // element is this level's element or inside it.
    bool IsInsideLinkedElement() const;
    // The quote text for open-quote or close-quote at a quote depth from
    // the QUOTES of the nearest level that decides (up to a skipped level);
    // a straight double quote when none does. The text is not terminated.
    const char16_t* FindContentText(int depth, bool open, int& length) const;
    // 1 when a default top margin of this level would reach the top of the
    // BODY or of a box with a float area: no level on the way up (inline
    // holders passed over) lacks a container, stands after other content of
    // its container or has a top padding or border.
    int NeedsSavedProperties() const;
    // A default (unspecified) top margin that NeedsSavedProperties finds is
    // saved away and cleared; 1, or 0 when memory ran out.
    [[nodiscard]] int SaveIfNeeded();

    // Chain changes while layout walks the element tree (statuses as the
    // layout statuses; -2 out of memory).
    //
    // The next deeper level set up for the element, its properties
    // computed; a deeper level that held another element is popped with
    // its own deeper levels first. Null on failure (the level is left
    // clear).
    CascadeEntry* PushElement(LayoutContext* context, MarkupElement* element, bool run_in);
    // Leaves the level (with the deeper levels first when asked): the
    // element's box finishes its layout. 2 done, 3 the pass must restart,
    // -2 out of memory.
    [[nodiscard]] int Pop(LayoutContext* context, bool with_deeper);
    // Clears the level: element, flags, container and saved copy.
    void Clear();
    // Clears the deeper levels (and this one when asked) that hold an
    // element; 1 when one of them was skipped.
    int ClearDeeper(bool include_this);
    // The same, ending the text decorations of the cleared levels on the
    // walker.
    int ReleaseDeeper(CascadeWalker* walker);
    // Clears the deeper levels and this level's first-line state; skipped
    // levels up to the root whose linked element does not precede this
    // level's element take part again.
    void ResetChain();
    // After the element's children: a pending resynchronisation runs. 1, or
    // 0 on failure.
    [[nodiscard]] int FinishElement(LayoutContext* context, bool move_floats, bool move_positioned);
    // Takes levels whose element is linked to the element (exact) or to one
    // before it out of use, and computes the properties again below them.
    // 1, or 0 on failure.
    [[nodiscard]] int Resynchronise(MarkupElement* target, bool exact, DocumentTree* tree, LayoutContext* context,
                                    bool restart, CascadeWalker* walker);
    // Computes the level's properties (or with save its saved copy) from
    // the parent level's; the container, float area and stacking list come
    // from the parent's box. 1, or 0 on failure.
    [[nodiscard]] int ComputeProperties(DocumentTree* tree, CascadeEntry* parent, bool save, bool run_in);
    // The level of the element for a walk that resumes inside the tree:
    // levels are pushed for the ancestors that are not on the chain yet, and
    // levels of elements the walk has left are released (ending their text
    // decorations on the walker) or kept below a new level for an ancestor
    // of theirs. Start: the element at which the walk resumed, or null.
    // Null on failure (the walker's failure flag is set when the pool gives
    // nothing).
    CascadeEntry* PushElementPath(DocumentTree* tree, MarkupElement* target, CascadeWalker* walker,
                                  MarkupElement* start);
    // Computes the first-line properties of the level's element into its
    // saved copy, through a scratch element of the same type, class and ID
    // matched with the first-line pass. 1, or 0 when memory ran out.
    [[nodiscard]] int RecomputeSavedProperties(DocumentTree* tree);
    // Copies the chain from the root down to this level into the (empty)
    // target list, for work on the element inside the tree: levels whose
    // element's linked element precedes the element are skipped; below a
    // skipped source level properties are computed again. 3 everything was
    // copied, 2 levels were computed again, -2 out of memory.
    [[nodiscard]] int CopyChain(MarkupElement* target_element, ListHead& target, DocumentTree* tree);
    // Lays out the children of the level's element from the one holding the
    // resume element: 1 done, 0 the stop element was reached, 3 failure.
    [[nodiscard]] int LayoutChildren(LayoutContext* context, MarkupElement* resume, int resume_offset);
    // Every non-skipped level from the deepest up to this one has its box's
    // layout state reset, or its geometry compared after the pass.
    void ResetLayoutStates();
    void UpdateLayouts(LayoutContext* context);
    // For the box factory when a table part stands without its structure:
    // unless the shallower level's display already holds it, an anonymous
    // element of the wrapper type (TD, TR, TBODY or TABLE) is put in the
    // element's place with the element and the run of following siblings
    // that the anonymous box holds inside (their layout dropped; later
    // siblings stay where they are), and the level is cleared. 2 nothing to
    // do, 3 the pass must restart, -2 out of memory.
    [[nodiscard]] int EnsureTableWrapper(LayoutContext* context, int wrapper_type);
    // The nearest shallower level that is not skipped.
    CascadeEntry* NearestActiveShallower() const;

    // What the level's computations use of the document being laid out;
    // without a document the defaults.
    StyleDocumentFacts* facts = nullptr;

    MarkupElement* element = nullptr;
    CascadedProps properties{};
    std::int32_t skipped = 0;
    std::int32_t detached = 0;
    std::int32_t uses_first_line_props = 0;
    std::int32_t pending_resync = 0;
    std::int32_t in_linked_chain = 0;
    // When set, children inherit from this copy instead of the properties.
    CascadedProps* saved_props = nullptr;
    ContainerContent* container = nullptr;
    FloatArea* float_area = nullptr;
    StackingList* stacking_list = nullptr;
};

// A cleared entry from the pool or new; null when memory runs out.
CascadeEntry* AllocateCascadeEntry();
// Back to the pool (at most 100 spare entries; the rest are freed); null is
// ignored.
void ReleaseCascadeEntry(CascadeEntry* entry);
// Frees every spare entry (shut-down).
void FreeCascadeEntryPool();

// A scratch chain in the (empty) target list that ends at the element's
// level, copied from the source chain down to the source level and pushed
// on from there. 0 with the element's level, or -2 when memory ran out.
[[nodiscard]] int PrepareCascadeLevel(MarkupElement* element, ListHead& target, CascadeEntry* source,
                                      DocumentTree* tree, CascadeEntry*& level);
// Pushes the levels from the given level's element down to the element,
// each with its properties: the element's level, or null on failure.
CascadeEntry* PushAncestorLevels(MarkupElement* element, LayoutContext* context, CascadeEntry* level);

}  // namespace velka
