#pragma once

#include "style/cascade/cascaded_props.h"
#include "style/cascade/style_document_facts.h"
#include "style/context/layout_document.h"

namespace velka {

// A document as the layout tests need one: a drawing device and a tree
// (either may be null), a layout mode, and style facts of its own or
// shared with the test.
class TestDocument : public LayoutDocument {
public:
    explicit TestDocument(DrawingDevice* device = nullptr, DocumentTree* tree = nullptr,
                          StyleDocumentFacts* shared_facts = nullptr)
        : device_(device), tree_(tree), shared_facts_(shared_facts) {}

    DrawingDevice* GetDrawingDevice() override { return device_; }
    DocumentTree* GetDocumentTree() override { return tree_; }
    int GetLayoutMode() override { return mode; }
    bool SuspendsSmallScreenRules() override { return false; }
    bool HasWindowPassFlag() override { return false; }
    bool HasTableHeaderFlag() override { return false; }
    TextSelection* GetTextSelection() override { return nullptr; }
    void ElementLayoutDropped(MarkupElement*, bool) override {}
    void SetBlinkFlag() override {}
    StyleDocumentFacts& GetStyleFacts() override { return shared_facts_ ? *shared_facts_ : facts; }
    CascadeRootFacts GetRootFacts() override { return {}; }
    int GetMediaType() override { return 2; }
    bool GetKnownImageSize(const MarkupElement*, int&, int&) override { return false; }

    int mode = 0;
    StyleDocumentFacts facts;

private:
    DrawingDevice* device_;
    DocumentTree* tree_;
    StyleDocumentFacts* shared_facts_;
};

}  // namespace velka
