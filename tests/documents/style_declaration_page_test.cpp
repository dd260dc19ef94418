// Scripts' style objects over laid-out pages: the computed style of an
// element and of its pseudo-elements as text, its STYLE declarations read,
// set and removed by name, and the work each change leaves behind in the
// document (elements marked for relayout or rebuilding, areas of the view
// waiting to be drawn again).

#include <memory>
#include <string>
#include <vector>

#include "../core/failing_allocations.h"
#include "core/memory/memory_manager.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "doctree/element/style_declarations.h"
#include "doctree/services/style_object_environment.h"
#include "documents/document/top_level_document.h"
#include "documents/frames/frame_node.h"
#include "layout/tables/table_content.h"
#include "netbase/encoding/base64.h"
#include "platform/host/surface.h"
#include "platform/host/window_system.h"
#include "render/device/drawing_device.h"
#include "render/images/image_manager.h"
#include "style/script/computed_style_export.h"
#include "style/script/style_declaration.h"
#include "style/stack/layout_box_face.h"
#include "style/vocabulary/css_vocabulary.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

// The script environment of a shown page, as the script side keeps one.
class PageEnvironment : public StyleObjectEnvironment {
public:
    explicit PageEnvironment(TopLevelDocument* document) : document_(document) {}
    bool IsDocumentAlive() override { return alive; }
    DocumentTree* GetDocumentTree() override { return document_->GetDocumentTree(); }
    bool alive = true;

private:
    TopLevelDocument* document_;
};

class StyleDeclarationPageTest : public ViewedPageTest {
protected:
    // Shows the page in the desktop rendering at 240 pixels.
    bool Open(const std::string& page) {
        document_ = Show(EscapeForDataUrl(page), 0);
        if (!document_) return false;
        environment_ = std::make_unique<PageEnvironment>(document_);
        return true;
    }
    MarkupElement* Find(const char16_t* id) { return document_->GetParserDriver()->FindElementById(id); }
    DocumentTree* Tree() { return document_->GetDocumentTree(); }

    std::unique_ptr<StyleDeclaration> Style(const char16_t* id) {
        StyleDeclaration* made = nullptr;
        EXPECT_EQ(CreateStyleDeclaration(environment_.get(), Find(id), made), 0);
        return std::unique_ptr<StyleDeclaration>(made);
    }
    std::unique_ptr<StyleDeclaration> Computed(const char16_t* id, const char16_t* pseudo = nullptr) {
        StyleDeclaration* made = nullptr;
        EXPECT_EQ(CreateComputedStyleDeclaration(environment_.get(), Find(id), pseudo, made), 0);
        return std::unique_ptr<StyleDeclaration>(made);
    }
    static std::string Value(StyleDeclaration& style, const char16_t* name) {
        std::u16string text;
        EXPECT_EQ(style.GetPropertyValueByName(text, name), 0);
        return Narrow(text.c_str());
    }
    // Lets the page reflow and paint what the last change asked for.
    void Settle() { EXPECT_TRUE(RunUntilPagesDone()); }

    TopLevelDocument* document_ = nullptr;
    std::unique_ptr<PageEnvironment> environment_;
};

const std::string kComputedPage =
    "<style>"
    "#plain { margin: 0 }"
    "#lines { font-size: 16px; line-height: 1.5; text-decoration: underline overline; color: rgb(0, 128, 0);"
    " text-transform: uppercase; font-weight: bold; font-style: italic }"
    "#box { position: absolute; top: 10px; left: 20px; width: 50px; height: 30px; padding: 2px 4px;"
    " border: 3px dashed red; cursor: move; z-index: 5; background-color: #ffff00 }"
    "#inner { cursor: auto; border-style: inherit }"
    "#after:after { content: 'tail' }"
    "#flow { margin: 5px 7px; padding: 1px; width: 100px }"
    "</style>"
    "<body style=\"margin: 8px\"><p id=plain>plain</p><p id=lines>Lines</p>"
    "<div id=box><span id=inner>in</span></div><p id=after>with after</p><div id=flow>flow</div></body>";

TEST_F(StyleDeclarationPageTest, ComputedValuesAsText) {
    ASSERT_TRUE(Open(kComputedPage));
    struct Case {
        const char16_t* id;
        const char16_t* property;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // No colour of its own: black, as a number.
        {u"plain", u"color", "#000000"},
        {u"plain", u"background-color", "transparent"},
        {u"plain", u"display", "block"},
        {u"plain", u"position", "static"},
        {u"plain", u"float", "none"},
        {u"plain", u"z-index", "auto"},
        {u"plain", u"text-decoration", "none"},
        {u"plain", u"line-height", "normal"},
        {u"plain", u"max-width", "none"},
        {u"plain", u"font-stretch", "normal"},
        {u"plain", u"size", "portrait"},
        {u"plain", u"marks", "none"},
        {u"plain", u"page", "auto"},
        {u"plain", u"content", "none"},
        {u"plain", u"background-image", "none"},
        {u"plain", u"cursor", "default"},
        {u"plain", u"margin-top", "0px"},
        // No size of its own: the size it inherits.
        {u"plain", u"font-size", "16px"},
        // A multiplier of the font size.
        {u"lines", u"line-height", "24px"},
        {u"lines", u"font-size", "16px"},
        {u"lines", u"text-decoration", "underline overline"},
        {u"lines", u"color", "#008000"},
        {u"lines", u"text-transform", "uppercase"},
        {u"lines", u"font-weight", "700"},
        {u"lines", u"font-style", "italic"},
        {u"box", u"top", "10px"},
        {u"box", u"left", "20px"},
        {u"box", u"position", "absolute"},
        {u"box", u"z-index", "5"},
        {u"box", u"cursor", "move"},
        {u"box", u"border-top-style", "dashed"},
        {u"box", u"border-left-width", "3px"},
        {u"box", u"border-right-color", "#ff0000"},
        {u"box", u"background-color", "#ffff00"},
        {u"box", u"padding-left", "4px"},
        {u"box", u"padding-top", "2px"},
        // An automatic cursor and an inherited border style come from the
        // levels above.
        {u"inner", u"cursor", "move"},
        {u"inner", u"border-top-style", "dashed"},
        {u"flow", u"margin-left", "7px"},
        {u"flow", u"margin-bottom", "5px"},
        // Shorthands are written back from the computed longhands.
        {u"flow", u"margin", "5px 7px"},
        {u"flow", u"padding", "1px"},
        // Unknown names and properties without a computed answer: nothing.
        {u"flow", u"no-such-property", ""},
        {u"flow", u"text-shadow", ""},
    };
    for (const Case& c : cases) {
        auto style = Computed(c.id);
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(Value(*style, c.property), c.expected) << Narrow(c.id) << " " << Narrow(c.property);
    }
}

TEST_F(StyleDeclarationPageTest, SizesAndAutomaticOffsetsComeFromTheLaidOutBox) {
    ASSERT_TRUE(Open(kComputedPage));
    ElementRectangle flow = BoxOf(document_, u"flow");
    ASSERT_GT(flow.right, flow.left);
    auto style = Computed(u"flow");
    EXPECT_EQ(Value(*style, u"width"), std::to_string(flow.right - flow.left) + "px");
    EXPECT_EQ(Value(*style, u"height"), std::to_string(flow.bottom - flow.top) + "px");
    // RIGHT is the page coordinate of the box's right edge, not a distance
    // from its container.
    EXPECT_EQ(Value(*style, u"right"), std::to_string(flow.right) + "px");
    EXPECT_EQ(Value(*style, u"top"), std::to_string(flow.top) + "px");
    EXPECT_EQ(style->GetPropertyPixels(kCssPropertyRight), flow.right);
}

TEST_F(StyleDeclarationPageTest, PseudoElementsAndShorthandsHaveNoComputedDeclaration) {
    ASSERT_TRUE(Open(kComputedPage));
    // Without before rules there is no ::before to read.
    auto before = Computed(u"plain", u"::before");
    EXPECT_EQ(Value(*before, u"color"), "");
    auto after = Computed(u"after", u":after");
    EXPECT_EQ(Value(*after, u"content"), "\"tail\"");
    EXPECT_EQ(Value(*after, u"display"), "inline");
    EXPECT_EQ(ExportComputedStyle(Find(u"flow"), kCssPropertyMargin, 0, Tree()), nullptr);
    EXPECT_EQ(ExportComputedStyle(Find(u"flow"), kCssPropertyBorder, 0, Tree()), nullptr);
}

TEST_F(StyleDeclarationPageTest, AVisitedLinkComputesLikeAnUnvisitedOne) {
    UrlHandle seen = Url("http://a.test/seen.html");
    ASSERT_FALSE(seen.IsEmpty());
    seen.Record()->SetVisited(true);
    ASSERT_TRUE(Open("<style>a:link { color: #0000ff } a:visited { color: #800080 }</style>"
                     "<a id=seen href=\"http://a.test/seen.html\">seen</a> <a id=new href=\"http://a.test/new.html\">new</a>"));
    ASSERT_TRUE(Tree()->StyleSources().visited_seen) << "the page matched a visited link";
    EXPECT_EQ(Value(*Computed(u"seen"), u"color"), "#0000ff");
    EXPECT_EQ(Value(*Computed(u"new"), u"color"), "#0000ff");
    // The page itself goes on showing the visited link as visited.
    EXPECT_FALSE(Tree()->StyleSources().visited_hidden);
}

TEST_F(StyleDeclarationPageTest, FirstLineAndFirstLetterHaveStylesOfTheirOwn) {
    ASSERT_TRUE(Open("<style>p { color: #000080 } p:first-line { font-weight: bold }"
                     " p:first-letter { color: #ff0000 }</style><p id=p>Once upon a time</p>"));
    EXPECT_EQ(Value(*Computed(u"p", u"::first-line"), u"font-weight"), "700");
    EXPECT_EQ(Value(*Computed(u"p", u"::first-letter"), u"color"), "#ff0000");
    EXPECT_EQ(Value(*Computed(u"p"), u"color"), "#000080");
    EXPECT_EQ(Value(*Computed(u"p"), u"font-weight"), "400");
}

TEST_F(StyleDeclarationPageTest, LengthsInPixels) {
    ASSERT_TRUE(Open("<body style=\"font-size: 20px\"><div id=d>block</div></body>"));
    auto style = Style(u"d");
    int code = -1;
    ASSERT_EQ(style->SetPropertyByName(u"width", u"50%", code), 0);
    ASSERT_EQ(style->SetPropertyByName(u"margin-left", u"2em", code), 0);
    ASSERT_EQ(style->SetPropertyByName(u"height", u"12px", code), 0);
    ElementRectangle body;
    MarkupElement* body_element = Tree()->BodyElement();
    ASSERT_TRUE(body_element->GetBoxRectangle(Tree(), BoxRectangleKind::kBorder, body));
    // A width's percentage is of the container's width; em is the parent's
    // font size.
    EXPECT_EQ(style->GetPropertyPixels(kCssPropertyWidth), (body.right - body.left) / 2);
    EXPECT_EQ(style->GetPropertyPixels(kCssPropertyMarginLeft), 40);
    EXPECT_EQ(style->GetPropertyPixels(kCssPropertyHeight), 12);
    EXPECT_EQ(style->GetPropertyNumber(kCssPropertyMarginLeft), 2);
    EXPECT_EQ(style->GetPropertyPixels(kCssPropertyColor), 0) << "no length";
}

TEST_F(StyleDeclarationPageTest, ComputedStyleRefusesChangesAndListsOnlyTheStyleAttribute) {
    ASSERT_TRUE(Open(kComputedPage));
    auto style = Computed(u"plain");
    int code = 0;
    EXPECT_EQ(style->SetPropertyByName(u"color", u"red", code), -1);
    EXPECT_EQ(code, kStyleReadOnlyCode);
    code = 0;
    EXPECT_EQ(style->RemovePropertyByName(nullptr, u"color", code), -1);
    EXPECT_EQ(code, kStyleReadOnlyCode);
    code = 0;
    EXPECT_EQ(style->SetPropertyPixels(kCssPropertyWidth, u"5", code), -1);
    EXPECT_EQ(code, kStyleReadOnlyCode);
    EXPECT_EQ(style->GetLength(), 0);
    auto body = Computed(u"plain");
    std::u16string name;
    EXPECT_EQ(body->GetItem(name, 0), 0);
    EXPECT_EQ(name, u"") << "the paragraph has no STYLE";
}

TEST_F(StyleDeclarationPageTest, AGoneDocumentAnswersNothing) {
    ASSERT_TRUE(Open(kComputedPage));
    auto style = Style(u"plain");
    auto computed = Computed(u"plain");
    environment_->alive = false;
    int code = 0;
    EXPECT_EQ(style->SetPropertyByName(u"color", u"red", code), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Value(*style, u"color"), "");
    EXPECT_EQ(Value(*computed, u"color"), "");
    EXPECT_EQ(style->GetLength(), 0);
    environment_->alive = true;
    EXPECT_EQ(Value(*style, u"color"), "") << "nothing was set while the document was gone";
}

const std::string kStylePage =
    "<body><p id=p style=\"color: red\">text</p><div id=d>block</div></body>";

TEST_F(StyleDeclarationPageTest, StyleDeclarationsAreReadSetAndRemovedByName) {
    ASSERT_TRUE(Open(kStylePage));
    auto style = Style(u"d");
    struct Case {
        const char16_t* property;
        const char16_t* text;
        const char16_t* read;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {u"margin", u"1px 2px", u"margin", "1px 2px"},
        {u"margin", u"1px 2px", u"margin-left", "2px"},
        {u"margin", u"3px", u"margin", "3px"},
        {u"margin", u"1px 2px 3px", u"margin", "1px 2px 3px"},
        {u"margin", u"1px 2px 3px 4px", u"margin", "1px 2px 3px 4px"},
        // Longhands at their initial values are left out, unless nothing
        // else would be written.
        {u"background", u"repeat-x", u"background", "repeat-x"},
        {u"background", u"transparent", u"background", "transparent none repeat scroll 0% 0%"},
        {u"border", u"2px solid", u"border-top-width", "2px"},
        {u"border-width", u"1px 2px", u"border-width", "1px 2px"},
        {u"list-style", u"square inside", u"list-style", "square inside"},
        {u"width", u"3em", u"width", "3em"},
        {u"color", u"#0000ff", u"color", "#0000ff"},
        // Families the machine has no font for are left out of the text.
        {u"font-family", u"Nowhere, 'No Such Face', serif", u"font-family", "serif"},
        {u"font", u"12px Nowhere, serif", u"font", "normal normal 400 12px/normal serif"},
        {u"font", u"12px Nowhere", u"font", "normal normal 400 12px/normal"},
    };
    for (const Case& c : cases) {
        int code = -1;
        EXPECT_EQ(style->SetPropertyByName(c.property, c.text, code), 0) << Narrow(c.property);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(Value(*style, c.read), c.expected) << Narrow(c.property) << ": " << Narrow(c.text);
    }

    // The font shorthand from its longhands.
    auto font = Style(u"p");
    int code = 0;
    ASSERT_EQ(font->SetPropertyByName(u"font-size", u"12px", code), 0);
    ASSERT_EQ(font->SetPropertyByName(u"font-family", u"Arial", code), 0);
    EXPECT_EQ(Value(*font, u"font"), "12px Arial");
    ASSERT_EQ(font->SetPropertyByName(u"line-height", u"14px", code), 0);
    EXPECT_EQ(Value(*font, u"font"), "12px/14px Arial");

    // The unit setter keeps the unit of the present value.
    ASSERT_EQ(style->SetPropertyByName(u"width", u"3em", code), 0);
    ASSERT_EQ(style->SetPropertyWithUnit(kCssPropertyWidth, u"5", code), 0);
    EXPECT_EQ(Value(*style, u"width"), "5em");
    ASSERT_EQ(style->SetPropertyPixels(kCssPropertyWidth, u"7", code), 0);
    EXPECT_EQ(Value(*style, u"width"), "7px");
    EXPECT_EQ(style->GetPropertyNumber(kCssPropertyWidth), 7);

    // Removing answers the old value; a shorthand removes its longhands.
    std::u16string old;
    ASSERT_EQ(style->RemovePropertyByName(&old, u"width", code), 0);
    EXPECT_EQ(old, u"7px");
    EXPECT_EQ(Value(*style, u"width"), "");
    ASSERT_EQ(style->SetPropertyByName(u"margin", u"1px 2px", code), 0);
    old.clear();
    ASSERT_EQ(style->RemovePropertyByName(&old, u"margin", code), 0);
    EXPECT_EQ(old, u"1px 2px");
    EXPECT_EQ(Value(*style, u"margin-top"), "");
    // An empty text removes.
    ASSERT_EQ(style->SetProperty(kCssPropertyColor, u"", code), 0);
    EXPECT_EQ(Value(*style, u"color"), "");

    // The declarations in order, by name.
    auto listed = Style(u"p");
    std::vector<std::string> names;
    for (int i = 0; i < listed->GetLength(); ++i) {
        std::u16string name;
        ASSERT_EQ(listed->GetItem(name, i), 0);
        names.push_back(Narrow(name.c_str()));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"color", "font-size", "font-family", "line-height"}));

    // A value that does not parse changes nothing.
    EXPECT_EQ(listed->SetPropertyByName(u"color", u"no colour at all", code), 0);
    EXPECT_EQ(Value(*listed, u"color"), "#ff0000");
    // An unknown name sets nothing.
    EXPECT_EQ(listed->SetPropertyByName(u"no-such-property", u"1px", code), -1);
    EXPECT_EQ(code, 0);
}

TEST_F(StyleDeclarationPageTest, EachChangeDoesTheLeastWorkItNeeds) {
    ASSERT_TRUE(Open(kStylePage + "<p id=q style=\"border: 2px solid red\">border</p>"));
    DrawingDevice* device = document_->GetDrawingDevice();
    ASSERT_NE(device, nullptr);
    auto is_dirty = [&](const char16_t* id) { return (Find(id)->Flags() & MarkupElement::kReflowDirtyFlag) != 0; };
    auto rebuilds = [&](const char16_t* id) { return (Find(id)->Flags() & MarkupElement::kRebuildFlag) != 0; };
    // The area of the view a change leaves to be drawn again: the view's
    // updates are held while the change runs, and the page settles after.
    auto repainted = [&](StyleDeclaration& style, const char16_t* name, const char16_t* text) {
        int code = -1;
        device->LockUpdates(true);
        EXPECT_EQ(style.SetPropertyByName(name, text, code), 0) << Narrow(name);
        EXPECT_EQ(code, 0);
        PlatformRect update = device->GetPendingUpdate();
        device->LockUpdates(false);
        return update;
    };
    Settle();
    ASSERT_FALSE(is_dirty(u"p"));

    // The value it already has: nothing to do.
    auto p = Style(u"p");
    EXPECT_TRUE(repainted(*p, u"color", u"red").IsEmpty());
    EXPECT_FALSE(is_dirty(u"p"));

    // A new colour only repaints the paragraph's area.
    PlatformRect update = repainted(*p, u"color", u"blue");
    EXPECT_FALSE(update.IsEmpty());
    EXPECT_LT(update.height, device->GetVisibleHeight());
    EXPECT_FALSE(is_dirty(u"p"));
    Settle();

    // A border colour only repaints.
    auto q = Style(u"q");
    EXPECT_FALSE(repainted(*q, u"border-color", u"green").IsEmpty());
    EXPECT_FALSE(is_dirty(u"q"));
    Settle();

    // CONTENT restyles even when its declaration stays the same.
    repainted(*p, u"content", u"none");
    Settle();
    ASSERT_FALSE(is_dirty(u"p"));
    repainted(*p, u"content", u"none");
    EXPECT_TRUE(is_dirty(u"p"));
    Settle();

    // A width relayouts the element, keeping its box.
    auto d = Style(u"d");
    repainted(*d, u"width", u"100px");
    EXPECT_TRUE(is_dirty(u"d"));
    EXPECT_FALSE(rebuilds(u"d"));
    Settle();
    EXPECT_EQ(BoxOf(document_, u"d").right - BoxOf(document_, u"d").left, 100);

    // A font size relayouts the text inside.
    const int height = BoxOf(document_, u"d").bottom - BoxOf(document_, u"d").top;
    repainted(*d, u"font-size", u"40px");
    EXPECT_TRUE(is_dirty(u"d"));
    Settle();
    EXPECT_GT(BoxOf(document_, u"d").bottom - BoxOf(document_, u"d").top, height);

    // FLOAT rebuilds the box.
    repainted(*d, u"float", u"right");
    EXPECT_TRUE(rebuilds(u"d"));
    Settle();
    EXPECT_FALSE(rebuilds(u"d"));
    EXPECT_EQ(Value(*Computed(u"d"), u"float"), "right");

    // BODY's background repaints the whole view.
    MarkupElement* body_element = Tree()->BodyElement();
    ASSERT_NE(body_element, nullptr);
    StyleDeclaration* made = nullptr;
    ASSERT_EQ(CreateStyleDeclaration(environment_.get(), body_element, made), 0);
    std::unique_ptr<StyleDeclaration> body(made);
    update = repainted(*body, u"background-color", u"#336699");
    EXPECT_EQ(update.x, 0);
    EXPECT_EQ(update.y, 0);
    EXPECT_GE(update.width, device->GetVisibleWidth());
    EXPECT_GE(update.height, device->GetVisibleHeight());
    EXPECT_FALSE(rebuilds(u"d"));
}

TEST_F(StyleDeclarationPageTest, AFloatingTablePartRebuildsItsBoxAndTheTable) {
    ASSERT_TRUE(Open("<table id=t><tr><td id=a>one</td><td id=b>two</td></tr></table>"));
    Settle();
    LayoutBoxFace* table_box = BoxFaceOf(Find(u"t"));
    ASSERT_NE(table_box, nullptr);
    TableContent* table = table_box->GetTableContent();
    ASSERT_NE(table, nullptr);
    ASSERT_FALSE(table->Flags() & TableContent::kRecomputeColumns);
    auto cell = Style(u"a");
    int code = -1;
    ASSERT_EQ(cell->SetPropertyByName(u"float", u"left", code), 0);
    EXPECT_TRUE(Find(u"a")->Flags() & MarkupElement::kRebuildFlag);
    EXPECT_TRUE(table->Flags() & TableContent::kRecomputeColumns);
    EXPECT_TRUE(Find(u"t")->Flags() & MarkupElement::kReflowDirtyFlag);
    Settle();
    EXPECT_FALSE(Find(u"a")->Flags() & MarkupElement::kRebuildFlag);
    EXPECT_NE(Find(u"b")->GetLayoutBox(), nullptr);
}

// A table part (and the table itself) that floats, leaves the flow or
// takes another display changes the table's structure: once the page has
// settled it is laid out as the page written with that style from the
// start, and (for cells and rows that stay parts) as it was before once
// the style is removed again. A cell that floats or takes display: block
// becomes a block in an anonymous cell: it keeps its own size where a cell
// would fill its column and row, so the second column is as wide as d and
// the first row as high as b.
TEST_F(StyleDeclarationPageTest, AChangedTablePartLaysOutAsIfWrittenSo) {
    const std::string page =
        "<table border=1 id=t><tr id=r1><td id=a>one</td><td id=b>two<br>two</td></tr>"
        "<tr id=r2><td id=c>three</td><td id=d>four four four</td></tr></table><p id=after>after</p>";
    const std::initializer_list<const char16_t*> ids = {u"t", u"r1", u"a", u"b", u"r2", u"c", u"d", u"after"};
    struct Case {
        const char* id;
        const char* property;
        const char* value;
    };
    const std::vector<Case> cases = {
        {"a", "float", "left"},     {"b", "float", "right"},       {"b", "display", "none"},
        {"a", "display", "block"},  {"d", "display", "inline"},    {"c", "position", "absolute"},
        {"r1", "display", "none"},  {"r2", "display", "block"},    {"r2", "position", "absolute"},
        {"t", "float", "right"},    {"t", "display", "inline"},    {"t", "position", "absolute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.property + ": " + c.value);
        // The page written with the style from the start.
        std::string styled = page;
        const std::string tag = std::string("id=") + c.id + ">";
        styled.replace(styled.find(tag), tag.size(),
                       std::string("id=") + c.id + " style=\"" + c.property + ": " + c.value + "\">");
        ASSERT_TRUE(Open(styled));
        Settle();
        const std::string expected = DumpBoxes(document_, ids);

        ASSERT_TRUE(Open(page));
        Settle();
        const std::string before = DumpBoxes(document_, ids);
        ASSERT_NE(before, expected) << "the style changes the page";
        const std::u16string id = WidenedString(c.id);
        auto style = Style(id.c_str());
        int code = -1;
        ASSERT_EQ(
            style->SetPropertyByName(WidenedString(c.property).c_str(), WidenedString(c.value).c_str(), code),
            0);
        Settle();
        EXPECT_EQ(DumpBoxes(document_, ids), expected);
        ASSERT_EQ(style->RemovePropertyByName(nullptr, WidenedString(c.property).c_str(), code), 0);
        Settle();
        EXPECT_EQ(DumpBoxes(document_, ids), before);
    }
}

// The text of the generated content the element's first or last child
// holds.
std::u16string GeneratedText(const MarkupElement* element, bool before) {
    const MarkupElement* pseudo = before ? element->FirstChildElement() : element->LastChildElement();
    if (!pseudo || pseudo->PseudoElementKind() != (before ? 1 : 2)) return u"(none)";
    std::u16string text;
    for (const MarkupElement* child = pseudo->FirstChildElement(); child; child = child->NextSiblingElement())
        if (child->IsTextNode()) text.append(child->Text(), static_cast<std::size_t>(child->TextLength()));
    return text;
}

TEST_F(StyleDeclarationPageTest, AChangedAttributeMakesTheGeneratedContentAnew) {
    // Generated content reading attributes, and a rule selecting on one:
    // after a script sets or removes them the element shows what the page
    // written with them shows.
    const std::string style =
        "<style>#g:before { content: attr(title) } #g:after { content: '[' attr(lang) ']' }"
        " #g.wide:before { content: 'wide ' attr(title) }</style>";
    ASSERT_TRUE(Open(style + "<p id=g title=\"two words\" class=wide>mid</p><p id=next>next</p>"));
    Settle();
    const std::string expected = DumpBoxes(document_, {u"g", u"next"});
    EXPECT_EQ(GeneratedText(Find(u"g"), true), u"wide two words");
    EXPECT_EQ(GeneratedText(Find(u"g"), false), u"[]");

    ASSERT_TRUE(Open(style + "<p id=g lang=en>mid</p><p id=next>next</p>"));
    Settle();
    MarkupElement* g = Find(u"g");
    EXPECT_EQ(GeneratedText(g, false), u"[en]");
    ASSERT_EQ(g->DomSetAttribute(Tree(), u"title", -2, u"two words"), 0);
    ASSERT_EQ(g->DomSetAttribute(Tree(), u"class", -2, u"wide"), 0);
    ASSERT_EQ(g->DomRemoveAttribute(Tree(), u"lang", -2), 0);
    Settle();
    EXPECT_EQ(GeneratedText(g, true), u"wide two words");
    EXPECT_EQ(GeneratedText(g, false), u"[]");
    EXPECT_EQ(DumpBoxes(document_, {u"g", u"next"}), expected);
}

TEST_F(StyleDeclarationPageTest, ChangedTextOrAttributesSplitTheFirstLetterAnew) {
    // The ::first-letter element holds a copy of the first characters: a
    // new text takes its own first letter, and a rule that no longer
    // selects the block leaves no first letter.
    const std::string style = "<style>#x:first-letter { color: blue; font-size: 2em }</style>";
    auto letter_of = [](const MarkupElement* block) {
        const MarkupElement* first = block->FirstChildElement();
        if (!first || first->PseudoElementKind() != 4 || !first->FirstChildElement()) return std::u16string(u"(none)");
        const MarkupElement* copy = first->FirstChildElement();
        return std::u16string(copy->Text(), static_cast<std::size_t>(copy->TextLength()));
    };
    ASSERT_TRUE(Open(style + "<div id=x>x</div>"));
    Settle();
    MarkupElement* block = Find(u"x");
    EXPECT_EQ(letter_of(block), u"x");
    MarkupElement* text = block->LastChildElement();
    ASSERT_TRUE(text && text->IsTextNode());
    ASSERT_EQ(text->DomSetTextContent(Tree(), u"Text"), 0);
    Settle();
    EXPECT_EQ(letter_of(block), u"T");
    ASSERT_EQ(block->DomSetAttribute(Tree(), u"id", -2, u"y"), 0);
    Settle();
    EXPECT_EQ(letter_of(block), u"(none)");
    const std::string shown = DumpBoxes(document_, {u"y"});

    ASSERT_TRUE(Open(style + "<div id=y>Text</div>"));
    Settle();
    EXPECT_EQ(DumpBoxes(document_, {u"y"}), shown);
}

// A script's visibility changes: hidden content is not painted and shows
// again without its boxes being made again; an inline frame hides its view
// with its element.
class StyleVisibilityPageTest : public StyleDeclarationPageTest {
protected:
    void SetUp() override {
        StyleDeclarationPageTest::SetUp();
        CreateImageManager();
    }
    void TearDown() override {
        StyleDeclarationPageTest::TearDown();
        DeleteImageManager();
    }
    // A data: URL of a 2 x 2 image all of pure red (a 24-bit BMP).
    static std::string RedImageUrl() {
        const unsigned char bmp[] = {
            'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                             // file header
            40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0,  // info header
            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            0, 0, 255, 0, 0, 255, 0, 0,  // two rows of two blue-green-red pixels, padded to 8 bytes
            0, 0, 255, 0, 0, 255, 0, 0,
        };
        std::string text(Base64EncodedCapacity(sizeof bmp), '\0');
        text.resize(EncodeBase64(bmp, sizeof bmp, text.data()));
        return "data:image/bmp;base64," + text;
    }
    // The pixels of the screen that show pure red.
    static int RedPixels() {
        const host::Surface& screen = host::WindowSystem::Current()->GetFramebuffer().GetSurface();
        int count = 0;
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x) count += (screen.GetPixel(x, y) & 0xFFFFFF) == 0xFF0000 ? 1 : 0;
        return count;
    }
    void SetVisibility(const char16_t* id, const char16_t* value) {
        int code = -1;
        ASSERT_EQ(Style(id)->SetPropertyByName(u"visibility", value, code), 0);
        EXPECT_EQ(code, 0);
    }
    bool Rebuilds(const char16_t* id) { return (Find(id)->Flags() & MarkupElement::kRebuildFlag) != 0; }
};

TEST_F(StyleVisibilityPageTest, HiddenContentIsNotPaintedAndShowsAgainWithoutNewBoxes) {
    const std::string image = "<img id=image width=40 height=30 src=\"" + RedImageUrl() + "\">";
    ASSERT_TRUE(Open("<p>Shown</p><div id=around>" + image + "</div>"));
    ASSERT_TRUE(RunUntil([] { return RedPixels() == 40 * 30; })) << RedPixels();

    SetVisibility(u"around", u"hidden");
    EXPECT_FALSE(Rebuilds(u"around"));
    EXPECT_FALSE(Rebuilds(u"image"));
    Settle();
    EXPECT_EQ(RedPixels(), 0) << "a hidden image is not painted";

    SetVisibility(u"around", u"visible");
    EXPECT_FALSE(Rebuilds(u"image"));
    EXPECT_TRUE(RunUntil([] { return RedPixels() == 40 * 30; })) << RedPixels();

    // Hidden from the start: nothing shows, until the image itself is made
    // visible inside its hidden parent.
    ASSERT_TRUE(Open("<div id=around style=\"visibility: hidden\">" + image + "</div>"));
    Settle();
    EXPECT_EQ(RedPixels(), 0);
    SetVisibility(u"image", u"visible");
    EXPECT_TRUE(RunUntil([] { return RedPixels() == 40 * 30; })) << RedPixels();
}

TEST_F(StyleVisibilityPageTest, AnIframeHidesItsViewWithItsElementAndShowsItAgain) {
    Write("a.html", "<title>A</title><p>Page A.</p>");
    Write("frames.html",
          "<div id=around><p>Before</p><iframe id=first src=a.html width=100 height=60></iframe></div>"
          "<p id=hidden style=\"visibility: hidden\"><iframe id=second src=a.html width=50 height=30></iframe></p>");
    document_ = ShowFile("frames.html", 0);
    ASSERT_NE(document_, nullptr);
    environment_ = std::make_unique<PageEnvironment>(document_);
    FrameNode* first = document_->FindInlineFrame(Find(u"first"));
    FrameNode* second = document_->FindInlineFrame(Find(u"second"));
    ASSERT_TRUE(first && first->Device() && first->Device()->GetViewWindow());
    ASSERT_TRUE(second && second->Device() && second->Device()->GetViewWindow());
    EXPECT_TRUE(first->Device()->GetViewWindow()->IsVisible());
    EXPECT_FALSE(second->Device()->GetViewWindow()->IsVisible()) << "made hidden";

    // The view follows at once, and the boxes stay.
    SetVisibility(u"around", u"hidden");
    EXPECT_FALSE(first->Device()->GetViewWindow()->IsVisible());
    EXPECT_FALSE(Rebuilds(u"first"));
    Settle();
    EXPECT_FALSE(first->Device()->GetViewWindow()->IsVisible()) << "painting keeps it hidden";
    EXPECT_EQ(document_->FindInlineFrame(Find(u"first")), first) << "the same frame";

    SetVisibility(u"around", u"visible");
    EXPECT_TRUE(first->Device()->GetViewWindow()->IsVisible());
    Settle();
    EXPECT_TRUE(first->Device()->GetViewWindow()->IsVisible());

    // A frame made visible inside a hidden paragraph shows.
    SetVisibility(u"second", u"visible");
    EXPECT_TRUE(second->Device()->GetViewWindow()->IsVisible());
    Settle();
    EXPECT_TRUE(second->Device()->GetViewWindow()->IsVisible());
    // Hiding the paragraph again leaves the frame shown: its own
    // visibility holds once the page is painted.
    SetVisibility(u"hidden", u"hidden");
    Settle();
    EXPECT_TRUE(second->Device()->GetViewWindow()->IsVisible());
}

TEST_F(StyleDeclarationPageTest, RunningOutOfMemoryLeavesNoHalfChange) {
    ASSERT_TRUE(Open(kStylePage));
    auto style = Style(u"p");
    MemoryPool* pool = GlobalMemoryManager->SetCurrentPool(nullptr);
    GlobalMemoryManager->SetCurrentPool(pool);
    bool completed = false;
    for (int allowed = 0; allowed < 400 && !completed; ++allowed) {
        int code = -1;
        int status;
        {
            FailingAllocations failing(allowed);
            status = style->SetPropertyByName(u"margin", u"1px 2px", code);
        }
        EXPECT_TRUE(status == 0 || status == -2) << allowed << ": " << status;
        EXPECT_EQ(GlobalMemoryManager->SetCurrentPool(pool), pool) << "the current pool came back";
        // The shorthand's four sides went in together, or not at all.
        const std::string margin = Value(*style, u"margin");
        EXPECT_TRUE(margin.empty() || margin == "1px 2px") << allowed << ": " << margin;
        EXPECT_EQ(Value(*style, u"color"), "#ff0000");
        completed = status == 0 && margin == "1px 2px";
        Tree()->SetError(0);
        ASSERT_EQ(style->RemovePropertyByName(nullptr, u"margin", code), 0);
    }
    EXPECT_TRUE(completed);
}

TEST_F(StyleDeclarationPageTest, ReadingEveryElementLaysNothingOutAgain) {
    std::string page = "<body>";
    for (int i = 0; i < 2000; ++i) page += "<p id=e" + std::to_string(i) + ">Paragraph " + std::to_string(i) + "</p>";
    ASSERT_TRUE(Open(page));
    Settle();
    const int passes = document_->LayoutPassCount();
    int read = 0;
    for (int i = 0; i < 2000; ++i) {
        std::u16string id = u"e" + WidenedString(std::to_string(i));
        auto style = Computed(id.c_str());
        ASSERT_NE(style, nullptr);
        if (Value(*style, u"width") != "0px" && Value(*style, u"color") == "#000000") ++read;
    }
    EXPECT_EQ(read, 2000);
    EXPECT_EQ(document_->LayoutPassCount(), passes);
}

}  // namespace
}  // namespace velka::testing
