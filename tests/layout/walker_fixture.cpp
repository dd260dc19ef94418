/*
 * Builds text nodes and block boxes by hand and plays words to a walker, with no layout pass
 * behind them. SetUp hangs six cascade levels on the chain, which the walks use as they go down
 * the tree, and TearDown frees them. Text and Block make the elements and their boxes, and
 * WalkWords then reads a text node's characters and its box, so the node must come from Text.
 */
#include "walker_fixture.h"

#include "doctree/names/element_types.h"
#include "layout/boxes/block_box.h"
#include "layout/content/container_content.h"

namespace velka {

void WalkerFixture::SetUp() {
    LayoutFixture::SetUp();
    // The view's level and levels for the elements below it, whose
    // properties (the initial ones) stay when an element's level is pushed
    // without a document.
    for (int depth = 0; depth < 6; ++depth) {
        CascadeEntry* level = AllocateCascadeEntry();
        level->properties.Reset(nullptr, nullptr);
        level->AppendTo(&chain_);
    }
}

void WalkerFixture::TearDown() {
    // Unlinking first makes the next level the head, so the loop ends when the chain is empty.
    while (ListLink* link = chain_.First()) {
        link->Unlink();
        delete static_cast<CascadeEntry*>(link);
    }
    LayoutFixture::TearDown();
}

MarkupElement* WalkerFixture::Text(MarkupElement* parent, const char16_t* text) {
    auto* node = new MarkupElement;
    int length = 0;
    while (text[length]) ++length;
    EXPECT_EQ(node->ConstructText(&tree_, text, length, true), 0);
    node->AppendTo(parent);
    made_.push_back(node);
    node->SetLayoutBox(new (std::nothrow) WordsBox(node));
    return node;
}

MarkupElement* WalkerFixture::Block(int type, MarkupElement* parent, int width, int height) {
    MarkupElement* element = Make(type, parent);
    // Container and box refer to each other: the container starts without an owner and gets the
    // box once that exists.
    auto* container = new (std::nothrow) BlockContainer(nullptr);
    auto* box = new (std::nothrow) BlockBox(element, container);
    container->SetOwner(box);
    container->SetUsedWidth(width);
    container->AddHeight(height);
    element->SetLayoutBox(box);
    return element;
}

void WalkerFixture::WalkWords(BoxWalker& walker, MarkupElement* text, const std::vector<int>& word_starts,
                              int baseline) {
    const char16_t* chars = text->Text();
    int length = text->TextLength();
    CascadedProps props;
    props.Reset(nullptr, nullptr);
    LayoutBox* box = text->GetLayoutBox();
    walker.BeginTextBox(props, box);
    for (std::size_t i = 0; i < word_starts.size(); ++i) {
        int start = word_starts[i];
        // A word runs to the next start, the last one to the end of the text, so the starts must
        // ascend.
        int end = i + 1 < word_starts.size() ? word_starts[i + 1] : length;
        int word_end = end;
        while (word_end > start && chars[word_end - 1] == u' ') --word_end;
        // With starts 0 and 6, "first para" gives "first" at x 0, 50 wide with a space of 10, then
        // "para" at x 60, 40 wide.
        TextWord word;
        word.text = chars + start;
        word.length = word_end - start;
        word.width = 10 * word.length;
        word.space = 10 * (end - word_end);
        word.flags = end > word_end ? TextWord::kFollowedBySpace : 0;
        word.x = 10 * start;
        word.baseline = baseline;
        word.offset = start;
        walker.VisitText(box, props, word);
    }
    walker.EndTextBox(props, box, 10 * length);
}

}  // namespace velka
