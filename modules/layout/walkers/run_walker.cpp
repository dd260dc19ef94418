/*
 * Starts a walk partway down the tree: the cascade levels leading to the element are built on a
 * scratch list, the element's box is traversed against its parent's level, and the list is freed
 * whether the walk ended, stopped or failed.
 */
#include "layout/walkers/run_walker.h"

#include "core/containers/list_head.h"
#include "doctree/element/markup_element.h"
#include "layout/boxes/block_box.h"
#include "layout/walkers/box_walker.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_document.h"
#include "style/stack/layout_element.h"

namespace velka {

namespace {

// Frees the levels of a scratch chain.
void FreeChain(ListHead& chain) {
    while (ListLink* link = chain.First()) {
        auto* level = static_cast<CascadeEntry*>(link);
        level->Unlink();
        delete level;
    }
}

}  // namespace

int RunWalker(MarkupElement* element, BoxWalker* walker) {
    LayoutBox* box = element ? element->GetLayoutBox() : nullptr;
    if (!box) return 0;
    LayoutContext& context = walker->Context();
    ListHead chain;
    bool rebuilt = false;
    CascadeEntry* own = BuildCascadeChain(element, chain, nullptr, context.tree, walker->document, rebuilt);
    CascadeEntry* parent = own ? own->Shallower() : nullptr;
    int answer = 0;
    if (!parent) {
        // With no parent level there is nothing to cascade from, so this counts as a failure, not
        // as a walk that was stopped.
        walker->failed = 1;
    } else {
        // The element's own level is made again by the box as it is entered.
        own->Clear();
        // Only a walk with a non-zero pass and no target is moved to pass 2; single-pass walkers,
        // which set pass 0, keep it.
        if (walker->Pass() != 0 && !walker->Target()) walker->SetPass(2);
        auto* block = dynamic_cast<BlockBox*>(box);
        answer = block ? block->Face()->Traverse(walker, parent) : box->Traverse(walker, parent, nullptr, 0);
    }
    FreeChain(chain);
    return answer && !walker->failed ? 1 : 0;
}

}  // namespace velka
