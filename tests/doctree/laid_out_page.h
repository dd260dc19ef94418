#pragma once

#include <memory>
#include <string>
#include <vector>

#include "doctree/document/parser_driver.h"
#include "fake_document.h"
#include "namespace_fixture.h"
#include "style/cascade/style_document_facts.h"
#include "style/sheets/style_sheet_manager.h"
#include "test_document.h"
#include "test_fonts.h"
#include "url/records/url_handle.h"

namespace velka {

class CssDeclarationList;
class MemoryManager;

// The page of a parsed document as the layout sees it: its view is a
// drawing device of 240 by 320 pixels whose text is set in DejaVu Sans Mono
// at 16 pixels.
class PageDocument : public FakeDocument, public TestDocument {
public:
    static constexpr int kViewWidth = 240;
    static constexpr int kViewHeight = 320;

    // The view and the tree are known once the fixture made them.
    DrawingDevice* GetDrawingDevice() override { return device; }
    DocumentTree* GetDocumentTree() override { return tree; }
    CascadeRootFacts GetRootFacts() override;

    DrawingDevice* device = nullptr;
    DocumentTree* tree = nullptr;
    int font_number = -1;
};

// A page parsed by the parser driver and laid out through the style and
// layout code and the layout module's box factory as the first layout pass
// of a document lays it out (the root's box is made, and its container
// makes the boxes of what it holds); the browser's default sheet applies.
class LaidOutPageTest : public NamespaceFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Parses the whole page: 0, or the failing status.
    int Parse(const std::u16string& page);
    // The first layout pass: 0, or the failing status.
    int Reflow();
    // Gives the element of the ID a STYLE attribute.
    void Style(const char16_t* id, const std::u16string& declarations);
    MarkupElement* ById(const char16_t* id) const { return driver_->FindElementById(id); }
    // The first text node below the element.
    static MarkupElement* TextOf(MarkupElement* element);

    PageDocument page_;
    ParserDriver* driver_ = nullptr;
    UrlHandle url_;
    MemoryManager* memory_ = nullptr;
    TestFonts fonts_;
    StyleSheetManager sheets_;
    std::vector<CssDeclarationList*> lists_;
};

}  // namespace velka
