// Elements and subtrees that leave the tree: links re-pointed, the parse
// point moved out, the document and its view told, nothing left pointing at
// freed elements (run under AddressSanitizer).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "driver_fixture.h"
#include "tree_dump.h"

namespace velka {
namespace {

class SubtreeRemovalTest : public DriverFixture {
protected:
    // Only addresses are compared and nothing is read through the pointer, so this may be asked
    // about elements that are already freed.
    bool Dropped(const MarkupElement* element) const {
        return std::find(document_.dropped.begin(), document_.dropped.end(), element) != document_.dropped.end();
    }
};

TEST_F(SubtreeRemovalTest, RemovingTheOpenSubtreeWhileLoading) {
    // The true leaves the source open, so DIV, P and B are still open elements when the subtree is
    // deleted; the second Feed, with false, ends the document.
    Feed(u"<html><body><form name=f><div id=gone><p>one <b>two", true);
    DocumentTree* tree = Tree();
    MarkupElement* division = Find(kTagDiv);
    MarkupElement* form = Find(kTagForm);
    ASSERT_NE(division, nullptr);
    ASSERT_TRUE(division->IsAncestorOf(tree->InsertionElement())) << "parsing goes on inside the DIV";
    MarkupElement* bold = Find(kTagB);

    division->DeleteSubtree(tree);
    EXPECT_EQ(tree->InsertionElement(), form) << "the parse point moved out of the subtree";
    // The document is told once that something left, with the top of the subtree, while the view
    // hears of the elements one by one, such as the B deep inside.
    EXPECT_EQ(document_.left, std::vector<MarkupElement*>{division});
    EXPECT_TRUE(Dropped(bold)) << "the view forgets every element of the subtree";

    // The "two" was not yet in the tree when the DIV went, so it comes out joined with " three" as
    // one text inside the FORM. The end tags of B, P and DIV now match nothing and are passed
    // over.
    Feed(u" three</b></p></div>after</form><p>end", false);
    EXPECT_TRUE(driver_->IsFinished());
    EXPECT_EQ(DumpTree(driver_->GetRootElement()),
              "html\n  body\n    form\n      \"two three\"\n      \"after\"\n    p\n      \"end\"\n");
}

TEST_F(SubtreeRemovalTest, BodyAndLinksIntoTheSubtree) {
    Feed(u"<b>1<i>2</b>3</i><div>x</div>", false);
    // B ~"2" { "1", I { "2", "3" } }, DIV { "x" }
    DocumentTree* tree = Tree();
    MarkupElement* bold = Find(kTagB);
    MarkupElement* italic = Find(kTagI);
    ASSERT_NE(bold->LinkedElement(), nullptr) << "B was closed inside the I";
    ASSERT_TRUE(italic->IsAncestorOf(bold->LinkedElement()));
    MarkupElement* before = static_cast<MarkupElement*>(italic->PrevSibling());
    italic->DeleteSubtree(tree);
    EXPECT_EQ(bold->LinkedElement(), before) << "a link into the subtree moves to the leaf before it";
    EXPECT_TRUE(before->HasPackedBit(MarkupElement::kLinkTargetBit));
    // The first child is that same "1", which B is linked to by now. No leaf is left before it, so
    // the link cannot move once more.
    MarkupElement* first = static_cast<MarkupElement*>(bold->FirstChild());
    first->DeleteSubtree(tree);
    EXPECT_EQ(bold->LinkedElement(), nullptr) << "with nothing before it the parent's link goes";

    MarkupElement* body = tree->BodyElement();
    ASSERT_NE(body, nullptr);
    body->DeleteSubtree(tree);
    EXPECT_EQ(tree->BodyElement(), nullptr);
    EXPECT_EQ(DumpTree(driver_->GetRootElement()), "html*\n");
}

TEST_F(SubtreeRemovalTest, SubtreesHeldByScriptsAreNotFreed) {
    Feed(u"<div><p>a<span>b</span></p></div>", false);
    DocumentTree* tree = Tree();
    MarkupElement* division = Find(kTagDiv);
    MarkupElement* span = Find(kTagSpan);
    // Any non-null script node marks the SPAN as held, so its own address serves as one. It is set
    // back to null below, before the subtree is freed.
    span->SetScriptNode(reinterpret_cast<DomNode*>(span));
    // Taking the subtree out and freeing it are separate steps: this unhooks the DIV, CleanSubtree
    // then answers 1 if it may be freed and 0 if not, and the caller frees it with
    // DeleteElementSubtree.
    division->FixLinksOnRemove(tree, nullptr);
    EXPECT_EQ(division->Parent(), nullptr);
    EXPECT_EQ(division->CleanSubtree(tree, false), 0) << "a script holds the SPAN";
    span->SetScriptNode(nullptr);
    EXPECT_EQ(division->CleanSubtree(tree, false), 1);
    DeleteElementSubtree(division);

    tree->SetBeingDestroyed(true);
    document_.dropped.clear();
    Find(kTagBody)->CleanSubtree(tree, false);
    EXPECT_TRUE(document_.dropped.empty()) << "a document being destroyed is not told";
    // Set back so that the fixture can take its document down in the normal way.
    tree->SetBeingDestroyed(false);
}

}  // namespace
}  // namespace velka
