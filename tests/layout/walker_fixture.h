#pragma once

#include <vector>

#include "core/containers/list_head.h"
#include "layout/boxes/leaf_box.h"
#include "layout/walkers/box_walker.h"
#include "layout_fixture.h"
#include "style/cascade/cascade_entry.h"

namespace velka {

// The box of a text node as the walkers see it: its element and its
// selected flag.
class WordsBox : public LeafBox {
public:
    using LeafBox::LeafBox;
    bool IsSelected() override { return selected_; }
    void SetSelected(bool selected) override { selected_ = selected; }

private:
    bool selected_ = false;
};

// Elements with boxes and a cascade chain of levels, and a driver that
// calls a walker in the order in which the boxes call it while they walk
// themselves.
class WalkerFixture : public LayoutFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A text node under the parent with a words box.
    MarkupElement* Text(MarkupElement* parent, const char16_t* text);
    // A block element under the parent (or a root without one) with a
    // plain block box of the size.
    MarkupElement* Block(int type, MarkupElement* parent, int width = 200, int height = 20);

    // The level of the view, above every element's level.
    CascadeEntry* RootLevel() const { return static_cast<CascadeEntry*>(chain_.First()); }

    // Walks the words of a text node on one line of its block: one word
    // per entry of `words` (text pointers into the node's text), at x
    // positions 10 units apart per character.
    void WalkWords(BoxWalker& walker, MarkupElement* text, const std::vector<int>& word_starts, int baseline = 12);

    ListHead chain_;
};

}  // namespace velka
