// What scripts change through the element accessors: attribute values stored
// as the parser stores them with the reactions of the document, and nodes
// made, inserted, cloned, removed and freed.
#include <gtest/gtest.h>

#include <string>

#include "doctree/document/style_sources.h"
#include "doctree/element/attribute_entry.h"
#include "doctree/element/markup_element.h"
#include "doctree/element/style_declarations.h"
#include "doctree/services/style_object_environment.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "driver_fixture.h"
#include "text_style_services.h"
#include "tree_dump.h"
#include "url/records/content_type.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {
namespace {

class DomChangesTest : public DriverFixture {
protected:
    // Missing values become "(null)", so a failed comparison tells them from empty ones.
    std::u16string Reflected(const MarkupElement* element, int key) {
        const char16_t* text = element->DomGetReflectedAttribute(key);
        return text ? text : u"(null)";
    }
    // Looks at the first author sheet only and also returns false when there is none. A test that
    // expects false should therefore see true first, or a missing sheet would pass as a disabled
    // one.
    bool SheetEnabled() {
        auto* first = static_cast<AuthorSheet*>(Tree()->StyleSources().sheets.First());
        return first && first->IsEnabled();
    }
    // The dump lists the children of the body and not the body itself, so expected strings start
    // at the first child without indentation.
    std::string Body() const { return DumpTree(driver_->GetBodyElement()); }

    // Stands in for the style side and records the text of the sheets it is given in parsed.
    TextStyleServices style_;
};

TEST_F(DomChangesTest, AttributesAreStoredAsTheParserStoresThem) {
    // The second argument of Feed tells whether more source will follow; with false the page is
    // complete.
    Feed(u"<html><body><img src=a.png><input type=file name=f><p id=x title=t class=c>p</p>", false);
    MarkupElement* img = Find(kTagImg);
    ASSERT_EQ(img->DomSetReflectedAttribute(Tree(), kAttrWidth, u"50%"), 0);
    EXPECT_EQ(Reflected(img, kAttrWidth), u"50%");
    ASSERT_EQ(img->DomSetNumericAttribute(Tree(), kAttrHeight, 20), 0);
    EXPECT_EQ(img->DomGetImageSize(Tree(), kAttrHeight), 20);
    // A new SRC keeps the previous image URL.
    ASSERT_EQ(img->DomSetReflectedAttribute(Tree(), kAttrSrc, u"b.png"), 0);
    EXPECT_NE(img->GetAttr(kAttrSrcCopy, kValueUrl, 0, kNsHtml), 0);

    MarkupElement* file = Find(kTagInput);
    ASSERT_EQ(file->DomSetReflectedAttribute(Tree(), kAttrValue, u"/etc/passwd"), 0);
    // The setter above still returned 0, so its result does not tell a caller that the value was
    // refused.
    EXPECT_EQ(file->HasAttr(kAttrValue, kNsHtml), 0) << "a file input's value is never set by script";

    MarkupElement* p = Find(kTagP);
    ASSERT_EQ(p->DomSetAttribute(Tree(), u"data-x", 0, u"1"), 0);
    EXPECT_EQ(std::u16string(p->GetAttrByName(u"data-x", 0, false, nullptr)), u"1");
    ASSERT_EQ(p->DomRemoveAttribute(Tree(), u"id", 0), 0);
    EXPECT_EQ(p->DomHasAttribute(u"id", 0, true, false), 0);
    // The paragraph began with id, title and class; data-x made four and removing id leaves three.
    // TITLE is read next to show that closing the gap did not disturb the other entries.
    EXPECT_EQ(p->DomCountAttributes(), 3) << "the last entry took the freed place";
    EXPECT_EQ(Reflected(p, kAttrTitle), u"t");
    ASSERT_EQ(p->DomSetBooleanAttribute(Tree(), kAttrHidden, true), 0);
    EXPECT_EQ(p->DomGetBooleanAttribute(kAttrHidden), 1);

    // Outside any document the text is only stored.
    MarkupElement* loose = Make(kTagDiv);
    // An element outside any document is given a null tree, so there is nobody to react to the new
    // value.
    ASSERT_EQ(loose->DomSetReflectedAttribute(nullptr, kAttrId, u"free"), 0);
    int length = 0;
    EXPECT_EQ(std::u16string(loose->GetId(length)), u"free");
}

TEST_F(DomChangesTest, DisablingAStyleElementDisablesItsSheet) {
    Feed(u"<html><head><style>p { }</style></head><body>x", false);
    MarkupElement* style = Find(kTagStyle);
    ASSERT_TRUE(SheetEnabled());
    // Loading may already have caused reflows, so the count is taken just before the change and
    // only its growth is checked.
    const int reflows = document_.reflows;
    ASSERT_EQ(style->DomSetBooleanAttribute(Tree(), kAttrDisabled, true), 0);
    EXPECT_FALSE(SheetEnabled());
    EXPECT_GT(document_.reflows, reflows) << "the document is laid out again";
    ASSERT_EQ(style->DomSetBooleanAttribute(Tree(), kAttrDisabled, false), 0);
    EXPECT_TRUE(SheetEnabled());

    // New text in the STYLE builds its sheet again.
    ASSERT_EQ(style->DomSetTextContent(Tree(), u"b { }"), 0);
    EXPECT_EQ(style_.parsed.back(), u"b { }");
}

// While the page still loads.
TEST_F(DomChangesTest, NodesAreMadeInsertedClonedAndRemoved) {
    Feed(u"<html><body><p>one</p>", true);
    MarkupElement* body = driver_->GetBodyElement();
    MarkupElement* div = nullptr;
    MarkupElement* text = nullptr;
    MarkupElement* comment = nullptr;
    // New nodes come back through the last argument and belong to no parent until they are
    // inserted.
    ASSERT_EQ(MarkupElement::DomCreateElement(Tree(), u"div", 0, div), 0);
    // The text is taken literally: the ampersand and the angle brackets stay characters and make
    // no element, unlike the markup given to DomSetInnerMarkup further down.
    ASSERT_EQ(MarkupElement::DomCreateTextOrComment(Tree(), u"two & <three>", false, false, text), 0);
    ASSERT_EQ(MarkupElement::DomCreateTextOrComment(Tree(), u"note", true, false, comment), 0);
    // The last argument is the sibling to insert before, and null appends. The text goes in first
    // and the comment is then put before it, so the comment leads in the dump.
    ASSERT_EQ(div->DomInsertChild(Tree(), text, nullptr), 0);
    ASSERT_EQ(div->DomInsertChild(Tree(), comment, text), 0);
    ASSERT_EQ(body->DomInsertChild(Tree(), div, body->FirstChildElement()), 0);
    EXPECT_EQ(Body(), "div\n  <!--note-->\n  \"two & <three>\"\np\n  \"one\"\n");
    EXPECT_EQ(div->InsertedBy(), kInsertedByScript);
    EXPECT_EQ(text->InsertedBy(), kInsertedByScript);
    EXPECT_EQ(body->DomInsertChild(Tree(), body, nullptr), -1) << "no element goes into itself";

    MarkupElement* copy = nullptr;
    // With true the children are copied as well, which is why both dumps agree. The copy was never
    // inserted, so it can be freed without being removed first.
    ASSERT_EQ(div->DomCloneElement(Tree(), true, copy), 0);
    EXPECT_EQ(DumpTree(copy), DumpTree(div));
    copy->DomFreeElement(Tree());

    // Removing only unlinks the DIV. It stays readable, as the next line shows, and has to be
    // freed separately.
    ASSERT_EQ(div->DomRemoveFromParent(Tree()), 0);
    EXPECT_EQ(div->Parent(), nullptr);
    EXPECT_EQ(Body(), "p\n  \"one\"\n");
    div->DomFreeElement(Tree());

    // New content from markup, and text replacing the children.
    MarkupElement* p = Find(kTagP);
    ASSERT_EQ(p->DomSetInnerMarkup(Tree(), u"<b>bold</b> &amp; <i>it"), 0);
    EXPECT_EQ(DumpTree(p), "b\n  \"bold\"\n\" & \"\ni\n  \"it\"\n");
    EXPECT_EQ(Find(kTagB)->InsertedBy(), kInsertedByScript);
    ASSERT_EQ(p->DomSetTextContent(Tree(), u"plain"), 0);
    EXPECT_EQ(DumpTree(p), "\"plain\"\n");
    // The rest of the page arrives after the changes and is still added to the body, behind the
    // changed paragraph.
    Feed(u"<p>after</p>", false);
    EXPECT_TRUE(driver_->IsFinished());
    EXPECT_EQ(Body(), "p\n  \"plain\"\np\n  \"after\"\n");
}

TEST_F(DomChangesTest, XmlDocumentsKeepTheNameAsWritten) {
    // The content type has to be on the record before the first text is fed, as it decides how the
    // document is treated.
    url_.Record()->SetContentType(kContentXml);
    Feed(u"<feed><entry/></feed>", false);
    MarkupElement* element = nullptr;
    ASSERT_EQ(MarkupElement::DomCreateElement(Tree(), u"myElement", 0, element), 0);
    // The element has no known type, so its name is kept as an attribute with its capital E
    // intact.
    EXPECT_EQ(element->Type(), kElementUnknown);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(element->GetAttr(kAttrTagName, kValueText, 0, 0))),
              u"myElement");
    element->DomFreeElement(Tree());
    // Creating an element needs a tree, unlike setting an attribute, and fails with -1 without
    // one.
    EXPECT_EQ(MarkupElement::DomCreateElement(nullptr, u"p", 0, element), -1);
}

TEST_F(DomChangesTest, ALinksCharsetReachesItsSheet) {
    Feed(u"<html><head><link rel=stylesheet href=a.css></head><body>x", false);
    MarkupElement* link = Find(kTagLink);
    // The link keeps its address as a URL handle; the record behind it is the one whose charset
    // the sheet uses.
    const auto* href = reinterpret_cast<const UrlHandle*>(link->GetAttr(kAttrHref, kValueUrl, 0, kNsHtml));
    ASSERT_NE(href, nullptr);
    UrlRecord* record = href->Record();
    ASSERT_EQ(record->EnsureLoadState(), 1);
    // Reads the charset anew at each call and turns null into an empty string, so "no charset" can
    // be compared like any other value.
    auto charset = [record] { return std::string(record->GetCharset() ? record->GetCharset() : ""); };

    // A sheet that loaded keeps its charset unless one is named.
    record->SetLoadStatus(kUrlLoaded);
    ASSERT_EQ(record->SetCharset("utf-8"), 0);
    ASSERT_EQ(link->DomSetReflectedAttribute(Tree(), kAttrCharset, u""), 0);
    EXPECT_EQ(charset(), "utf-8");
    const int reflows = document_.reflows;
    ASSERT_EQ(link->DomSetReflectedAttribute(Tree(), kAttrCharset, u"iso-8859-2"), 0);
    EXPECT_EQ(charset(), "iso-8859-2");
    EXPECT_GT(document_.reflows, reflows) << "the page is laid out again";

    // One that still loads takes the change either way.
    record->SetLoadStatus(kUrlLoading);
    // Removing the attribute clears "iso-8859-2" here, whereas the empty value set above on a
    // loaded sheet left "utf-8" in place.
    ASSERT_EQ(link->DomRemoveAttribute(Tree(), u"charset", -2), 0);
    EXPECT_EQ(charset(), "");

    // CHARSET means nothing to other elements.
    MarkupElement* body = Find(kTagBody);
    ASSERT_EQ(body->DomSetReflectedAttribute(Tree(), kAttrCharset, u"koi8-r"), 0);
    EXPECT_EQ(charset(), "");
}

TEST_F(DomChangesTest, ContentStillBeingParsedIsNotReplaced) {
    Feed(u"<html><body><div><p>first", true);
    MarkupElement* div = Find(kTagDiv);
    // The insertion point lies deeper than the DIV, so comparing the DIV with the insertion
    // element alone would not be enough to refuse the change; its ancestors count too.
    ASSERT_NE(Tree()->InsertionElement(), div) << "the parser stands inside the DIV";
    EXPECT_EQ(div->DomSetInnerMarkup(Tree(), u"<b>new</b>"), -1);
    EXPECT_NE(Find(kTagP), nullptr) << "the content stays";
    // The end tag takes the parser out of the first DIV and the new DIV becomes the open one, so
    // the same call that gave -1 now succeeds.
    Feed(u"</p></div><div id=next>", true);
    EXPECT_EQ(div->DomSetInnerMarkup(Tree(), u"<b>new</b>"), 0) << "parsing has left it";
    EXPECT_EQ(Find(kTagP), nullptr);
    EXPECT_NE(Find(kTagB), nullptr);
}

TEST_F(DomChangesTest, AnInsertedIframeAsksForItsInlineFrame) {
    Feed(u"<html><body><div></div>", false);
    MarkupElement* div = Find(kTagDiv);
    MarkupElement* iframe = nullptr;
    ASSERT_EQ(MarkupElement::DomCreateElement(Tree(), u"iframe", 0, iframe), 0);
    MarkupElement* inner = nullptr;
    ASSERT_EQ(MarkupElement::DomCreateElement(Tree(), u"iframe", 0, inner), 0);
    // The parent is not in the document yet, so even a nested iframe asks for nothing at this
    // point.
    ASSERT_EQ(iframe->DomInsertChild(Tree(), inner, nullptr), 0) << "outside the document: no frame";
    EXPECT_TRUE(document_.inline_frames.empty());
    // Now the outer iframe enters the document with the inner one inside it. Only the outer one is
    // requested, at 300 by 150, as neither width nor height was set on it.
    ASSERT_EQ(div->DomInsertChild(Tree(), iframe, nullptr), 0);
    using Request = FakeDocument::InlineFrameRequest;
    EXPECT_EQ(document_.inline_frames, (std::vector<Request>{{iframe, 300, 150}})) << "its subtree is skipped";

    // Out of memory in the document fails the insertion's reactions.
    document_.inline_frame_status = -2;
    MarkupElement* next = nullptr;
    ASSERT_EQ(MarkupElement::DomCreateElement(Tree(), u"iframe", 0, next), 0);
    EXPECT_EQ(div->DomInsertChild(Tree(), next, nullptr), -2);
    // A document without frames makes none, and that is no failure.
    document_.inline_frame_status = -1;
    ASSERT_EQ(MarkupElement::DomCreateElement(Tree(), u"iframe", 0, next), 0);
    EXPECT_EQ(div->DomInsertChild(Tree(), next, nullptr), 0);
    EXPECT_EQ(iframe->DomGetFrameEnvironment(Tree()), nullptr) << "no frames, no environment";
}

// The style services of this fixture make no style objects, so both creation calls must fail with
// -1 and leave the output pointer null.
TEST_F(DomChangesTest, StyleObjectsNeedAStyleSideThatMakesThem) {
    Feed(u"<html><body><p style=\"color: red\">x", false);
    // The document's script environment, as the script side keeps it.
    class Environment : public StyleObjectEnvironment {
    public:
        explicit Environment(DocumentTree* tree) : tree_(tree) {}
        bool IsDocumentAlive() override { return true; }
        DocumentTree* GetDocumentTree() override { return tree_; }

    private:
        // Borrowed from the fixture and not deleted here.
        DocumentTree* tree_;
    } environment(Tree());
    StyleDeclaration* declaration = nullptr;
    EXPECT_EQ(CreateStyleDeclaration(&environment, Find(kTagP), declaration), -1);
    EXPECT_EQ(CreateComputedStyleDeclaration(&environment, Find(kTagP), nullptr, declaration), -1);
    EXPECT_EQ(declaration, nullptr);
}

}  // namespace
}  // namespace velka
