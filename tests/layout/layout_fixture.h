#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "layout/boxes/layout_box.h"
#include "layout/lines/vertical_layout_element.h"

namespace velka {

class MemoryManager;
class NamespaceTable;

// A box that serves nothing beyond the root class, with an optional content
// it owns.
class PlainBox : public LayoutBox {
public:
    explicit PlainBox(MarkupElement* element, BoxContent* content = nullptr)
        : LayoutBox(element), content_(content) {}
    ~PlainBox() override;
    BoxContent* GetContent() override { return content_; }
    void SetContent(BoxContent* content) { content_ = content; }
    ContainerContent* GetContainer() override;
    // Starts a layout record for the level, as a block's layout does.
    bool BeginRecord(CascadeEntry* level) { return GetElementReference().Begin<BlockSnapshot>(level) != nullptr; }

private:
    BoxContent* content_;
};

// The entry of a block child in a container's list, at a fixed place.
class BlockEntry : public VerticalLayoutElement {
public:
    BlockEntry(LayoutBox* box, int y, int height) : box_(box), y_(y), height_(height) {}
    bool IsBlock() override { return true; }
    LayoutBox* GetBlockBox() override { return box_; }
    std::int32_t GetHeight() override { return height_; }
    std::int32_t GetBaseline() override { return height_; }
    std::int32_t GetY() override { return y_; }

private:
    LayoutBox* box_;
    int y_;
    int height_;
};

// The program's memory manager and namespace table, a document tree with
// HTML elements, and the layout module registered; everything made is freed
// after the test.
class LayoutFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // An HTML element of the type, a child of the parent when one is given.
    MarkupElement* Make(int type, MarkupElement* parent = nullptr);
    // The document-memory counter.
    std::uint32_t Used() const;

    DocumentTree tree_;
    NamespaceTable* table_ = nullptr;
    MemoryManager* memory_ = nullptr;
    std::vector<MarkupElement*> made_;
};

}  // namespace velka
