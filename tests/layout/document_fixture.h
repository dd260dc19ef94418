#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/containers/list_head.h"
#include "layout/walkers/box_walker.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "style/cascade/style_document_facts.h"
#include "style/context/layout_context.h"
#include "style/stack/layout_box_face.h"
#include "test_fonts.h"

namespace velka {

// The root element's style of the tests' documents: one block in a
// monospaced 16 px font with 20 px lines.
inline constexpr char16_t kRoot[] = u"display:block;font-family:monospace;font-size:16px;line-height:20px";

class CharTableStore;
class CssDeclarationList;
class MemoryManager;
class NamespaceTable;

// The boxes these tests need until the box factory is in use: a text box
// for a text node, a block box over a block container for a block or list
// item (one that starts a formatting context when its overflow is not
// visible); an inline element gets no box and its children go into the
// container around it. The new box is laid out at once.
class BlockAndTextFactory : public LayoutPort {
public:
    LayoutBoxFace* Face(LayoutBox* box) override;
    int CreateLayoutBox(MarkupElement* element, CascadeEntry* level, LayoutContext* context) override;
    int StopCurrentLine(ContainerContent* container, LayoutContext* context) override;
    bool IsFirstContent(ContainerContent* container, const MarkupElement* element) override;
};

// Writes down each word the text boxes hand it in a single-pass walk, at
// its x on the line and the y of its baseline in the page, with the extra
// space a justified line gives it.
class WordWalker : public BoxWalker {
public:
    explicit WordWalker(DocumentTree* tree);
    int GetOriginX() override { return x_; }
    int GetOriginY() override { return y_; }
    void Translate(int dx, int dy) override { x_ += dx, y_ += dy; }
    void BeginTextBox(const CascadedProps& props, LayoutBox* text_box) override;
    void EndTextBox(const CascadedProps& props, LayoutBox* text_box, int x) override;
    void VisitText(LayoutBox* text_box, const CascadedProps& props, const TextWord& word) override;

    // "word@x,y" for each word, one space apart.
    std::string trace;
    int runs_open = 0;

private:
    int x_ = 0;
    int y_ = 0;
};

// Small documents laid out with the real cascade and the line building,
// text measured on a drawing device in the installed faces (DejaVu Sans
// Mono for "monospace", whose characters all have one width).
class DocumentLayoutTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // An HTML element with a STYLE attribute, a child of the parent when
    // one is given.
    MarkupElement* Element(int type, MarkupElement* parent, const std::u16string& style);
    MarkupElement* Text(MarkupElement* parent, const std::u16string& text);
    // Adds an author style sheet of the CSS text to the document.
    void AddSheet(const std::u16string& css);
    // Gives the element a new STYLE attribute (the next Layout restyles).
    void SetStyle(MarkupElement* element, const std::u16string& style);
    // Styles every element below the root and lays the root out with the
    // width in pixels added to its style: the dump of its boxes, or the
    // failing status.
    std::string Layout(MarkupElement* root, int width);
    // Lays the root out again as it stands (a relayout).
    std::string Relayout(MarkupElement* root);
    // Walks the laid-out root's box from the view's level, as a document
    // walks its page: the box's answer, -2 without a box or a level.
    int WalkRoot(MarkupElement* root, BoxWalker& walker);
    // The words of the laid-out root as a WordWalker writes them down, or
    // why the walk failed.
    std::string WalkWords(MarkupElement* root);
    // The advance of one character of the monospace face at a size.
    int CharWidth(int size);
    // The boxes below an element: a block as "TAG x,y wxh" with its lines
    // ("line x,y used/available h base b"), the markers of its forced
    // line breaks ("br y kind k") and page breaks ("page y") and nested
    // blocks indented.
    static std::string Dump(MarkupElement* root);

    DocumentTree tree_;
    StyleDocumentFacts facts_;
    NamespaceTable* table_ = nullptr;
    MemoryManager* memory_ = nullptr;
    CharTableStore* char_tables_ = nullptr;
    std::vector<MarkupElement*> made_;
    std::vector<CssDeclarationList*> lists_;
    TestFonts fonts_;
    BlockAndTextFactory factory_;
    int last_status_ = 0;
    // The pass may break words longer than a line.
    bool break_long_words_ = false;
    // The pass mode of the layout context (paged layout marks page breaks).
    int pass_mode_ = kPassNormal;
    // The page mode of a paged pass (the context's window flag).
    int page_mode_ = kPageModeContinuous;
    // The "ttt" rendering-mode setting of the pass, -1 for the document's.
    int table_text_ = -1;
    // The document the pass lays out, null for none.
    LayoutDocument* document_ = nullptr;
    std::map<const MarkupElement*, std::u16string> style_texts_;

    // The level of the view (480 x 640, monospace 16 px) at the top of the
    // chain, null when the pool gives none.
    CascadeEntry* PushViewLevel(ListHead& chain);
    static void FreeChain(ListHead& chain);

private:
    int RunPass(MarkupElement* root);
};

}  // namespace velka
