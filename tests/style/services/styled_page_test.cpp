/*
 * Runs whole pages through the parser driver with the style services registered, then checks the
 * properties computed for elements found by ID. Each test parses its page first; linked sheets, a
 * style table, a link selection or the WML sheet are added by hand where a test needs them. A
 * helper cascades and computes every ancestor from the outside in, so inherited and relative
 * values come out as they would in a page. Much of the state sits in global pointers that setup
 * fills and teardown clears again.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/files/disk_file.h"
#include "core/memory/memory_manager.h"
#include "core/text/uni_string.h"
#include "doctree/document/document_tree.h"
#include "doctree/document/parser_driver.h"
#include "doctree/document/style_sources.h"
#include "doctree/element/hint_entry_cache.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/services/document_hooks.h"
#include "doctree/services/style_services.h"
#include "fonts/fixed_faces_factory.h"
#include "platform/host/file_system.h"
#include "platform/platform_factory.h"
#include "style/cascade/active_link_query.h"
#include "style/cascade/cascaded_props.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/cascade/style_document_facts.h"
#include "style/cascade/style_module.h"
#include "style/computed/compute_element_properties.h"
#include "style/fonts/default_element_styles.h"
#include "style/fonts/style_table.h"
#include "style/services/css_style_services.h"
#include "style/sheets/style_sheet_manager.h"
#include "style/vocabulary/css_keyword_list.h"
#include "url/records/content_type.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {
namespace {

// A document whose linked resources are read by the test itself.
class TestDocument : public DocumentHooks {
public:
    void RecomputeLayoutMode() override {}
    void PostDeferredReflow() override {}
    void ClearCachedLayout() override {}
    bool HasFrames() override { return false; }
    void PostFramesetReflow() override {}
    int LayoutMode() override { return 0; }
    int WindowDocumentKind() override { return 0; }
    // Reports success without loading anything, so a LINK's sheet reaches the tree only when a
    // test calls LoadLinkedSheet.
    int LoadInlineResource(const UrlHandle&, int) override { return 0; }
    ContentReader* GetContentReader() override { return nullptr; }
    WindowPort* GetWindow() override { return nullptr; }
    void RequestRestart() override {}
    bool IsRestartRequested() const override { return false; }
    void UpdateTitle() override {}
};

// A page parsed by the parser driver with the style side registered as the
// program registers it: STYLE elements, linked sheets (read from a file of
// a device root of the test's own) and STYLE attributes go through the CSS
// parser, and elements get the properties the cascade computes.
class StyledPageTest : public ::testing::Test {
protected:
    // The global services are put in place before the parser driver is created, and the driver
    // comes before the page's URL handle. The memory manager is the first to be made and the last
    // to be deleted.
    void SetUp() override {
        ASSERT_EQ(MemoryManager::Create(memory_), 0);
        GlobalMemoryManager = memory_;
        ASSERT_EQ(NamespaceTable::Create(namespaces_), 0);
        GlobalNamespaceTable = namespaces_;
        ASSERT_EQ(UrlManager::Create(urls_), 0);
        ASSERT_EQ(HintEntryCache::Create(GlobalHintEntryCache), 0);
        ASSERT_EQ(StyleModule::Init(), 0);
        RegisterStyleServices();
        // The process number and the test's name make the directory unique, so tests running at
        // the same time do not read or remove each other's files.
        root_ = std::filesystem::temp_directory_path() /
                ("velka-styled-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_);
        host::SetDeviceRoot(root_.string());
        ASSERT_EQ(ParserDriver::Create(&document_, driver_), 0);
        urls_->GetUrl(u"file://localhost/page.html", url_);
    }
    // Takes things down roughly in reverse: the driver goes first, while the style services, the
    // namespace table and the memory manager it was created under still exist.
    void TearDown() override {
        ParserDriver::Release(driver_);
        // The handle is a member and would otherwise be destroyed after this function, when the
        // URL manager is already deleted. It is emptied here for that reason.
        url_ = UrlHandle();
        host::SetDeviceRoot("");
        std::filesystem::remove_all(root_);
        // Reset by hand so that the table goes before the platform pointer is cleared and before
        // the memory manager is deleted. In tests that never made a table this does nothing.
        styles_.reset();
        GlobalPlatformFactory = nullptr;
        UnregisterStyleServices();
        StyleModule::Shutdown();
        HintEntryCache::Destroy(GlobalHintEntryCache);
        delete urls_;
        // Each of these globals is cleared before the object it points to is deleted, so it never
        // names a dead object.
        GlobalNamespaceTable = nullptr;
        delete namespaces_;
        GlobalMemoryManager = nullptr;
        delete memory_;
    }

    // The style table of a platform with fixed faces, with the browser's
    // default element styles.
    void MakeStyleTable() {
        // Called by the tests that need fonts or default styles; the others run with no table. The
        // platform is set before the table is created, and the generic families before the default
        // styles are built.
        GlobalPlatformFactory = &platform_;
        styles_.reset(StyleTable::Create());
        ASSERT_TRUE(styles_);
        styles_->SetGenericFamily(u"monospace", u"DejaVu Sans Mono");
        styles_->SetGenericFamily(u"sans-serif", u"DejaVu Sans");
        ASSERT_EQ(CreateDefaultElementStyles(*styles_, nullptr), 0);
    }

    void WriteFile(const char* name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and is complete when a sheet is read from it. Binary mode keeps the line ends
        // as given.
        std::ofstream(root_ / name, std::ios::binary) << text;
    }

    // Hands over the whole page as one piece under url_. A content type other than the default
    // must be set on that URL's record before this call.
    void Parse(const std::u16string& page) {
        bool wanted = false;
        ASSERT_GE(driver_->ProcessData(url_, page.data(), static_cast<int>(page.size()), wanted, false, false), 0);
    }

    // Reads the file as the linked sheet of the LINK element, as the
    // document does once the sheet has loaded.
    void LoadLinkedSheet(const char16_t* path) {
        // Needs a parsed page with a LINK in it, and a file already written below the device root.
        MarkupElement* link = driver_->FindElementOfType(kTagLink);
        ASSERT_NE(link, nullptr);
        DiskFile file;
        file.SetPath(path);
        ASSERT_EQ(Tree()->ParseLinkedStyleSheet(&file, link), 0);
    }

    DocumentTree* Tree() { return driver_->GetDocumentTree(); }

    // The element's computed properties: every ancestor below the root is
    // cascaded and computed first, the outermost from the root facts.
    CascadedProps Computed(const char16_t* id) {
        // The check here cannot be an ASSERT, as the function returns a value. For an unknown ID
        // the failure is recorded, the chain stays empty and an untouched record is returned.
        MarkupElement* element = driver_->FindElementById(id);
        EXPECT_NE(element, nullptr) << "no element with that ID";
        std::vector<MarkupElement*> chain;
        // Walks upwards and inserts at the front, so the outermost element comes first. For the
        // SPAN of the first test the chain is HTML, BODY, P, SPAN.
        for (MarkupElement* e = element; e && e->Type() != kElementRoot; e = e->ParentElement())
            chain.insert(chain.begin(), e);
        // These facts stand in for a parent of the outermost element. The font size of 16 is what
        // an element ends up with when no rule on its chain sets one.
        CascadeRootFacts root;
        root.visible_width = 240;
        root.visible_height = 320;
        root.font_size = 16;
        CascadedProps parent;
        CascadedProps record;
        // Each element is matched before it is computed, and its result is copied to parent before
        // record is used again. The whole chain is redone on every call, so a change to the tree
        // or to facts_ between two calls shows in the second.
        for (std::size_t i = 0; i < chain.size(); ++i) {
            MatchAndApplyStyle(chain[i], Tree(), facts_, 2, 0, false);
            ComputeElementProperties(chain[i], record, i == 0 ? nullptr : &parent, Tree(), facts_, &root);
            parent = record;
        }
        return record;
    }

    MemoryManager* memory_ = nullptr;
    NamespaceTable* namespaces_ = nullptr;
    UrlManager* urls_ = nullptr;
    FixedFacesFactory platform_;
    std::unique_ptr<StyleTable> styles_;
    std::filesystem::path root_;
    // The driver is given a pointer to this object, which outlives it because TearDown releases
    // the driver first.
    TestDocument document_;
    ParserDriver* driver_ = nullptr;
    UrlHandle url_;
    // Passed to every cascade of the test. A test that points active_link at a local object has to
    // set it back to null before that object goes.
    StyleDocumentFacts facts_;
};

// Red takes the lowest byte: Rgb(1, 2, 3) is 1 + 0x200 + 0x30000 = 0x030201, the reverse of the
// order in a CSS colour.
constexpr int Rgb(int red, int green, int blue) { return red | green << 8 | blue << 16; }

TEST_F(StyledPageTest, StyleElementLinkedSheetAndStyleAttributeGiveTheComputedValues) {
    WriteFile("site.css", "p { color: #112233; border: 3px dashed #445566 }\n"
                          "span { display: block; font-size: 2em }\n");
    Parse(u"<html><head>"
          u"<link rel=\"stylesheet\" href=\"site.css\">"
          u"<style>h1 { color: #ff0000; background-color: #00ff00 } .big { font-size: 24px }</style>"
          u"</head><body>"
          u"<h1 id=\"h\">Title</h1>"
          u"<p id=\"p\" class=\"big\">Text <span id=\"s\">inside</span></p>"
          u"<div id=\"d\" style=\"background-color: #0000ff; color: #010203; border-top: 4px solid red\">x</div>"
          u"<div id=\"n\" style=\"display: none\">hidden</div>"
          u"<p id=\"plain\">plain</p>"
          u"</body></html>");
    // Comes after Parse because the sheet is tied to the LINK element, which exists only once the
    // page is parsed.
    LoadLinkedSheet(u"\\site.css");

    const CascadedProps h = Computed(u"h");
    EXPECT_EQ(h.color, Rgb(0xff, 0, 0));
    EXPECT_EQ(h.background.color, Rgb(0, 0xff, 0));

    // Both sheets meet in this element: the linked P rule gives colour and border, the .big class
    // in the STYLE element gives the size.
    const CascadedProps p = Computed(u"p");
    EXPECT_EQ(p.color, Rgb(0x11, 0x22, 0x33)) << "from the linked sheet";
    EXPECT_EQ(p.font_size, 24) << "the STYLE element's class rule";
    EXPECT_EQ(p.border.left.width, 3);
    EXPECT_EQ(p.border.left.style, kCssKeywordDashed);
    EXPECT_EQ(p.border.bottom.color, Rgb(0x44, 0x55, 0x66));

    // The SPAN has no colour rule, so its colour shows that the parent's record is passed on. Its
    // relative size shows that the parent is computed first.
    const CascadedProps s = Computed(u"s");
    EXPECT_EQ(s.display, kCssKeywordBlock);
    EXPECT_EQ(s.font_size, 48) << "2em of the P's 24px";
    EXPECT_EQ(s.color, Rgb(0x11, 0x22, 0x33)) << "inherited";

    const CascadedProps d = Computed(u"d");
    EXPECT_EQ(d.background.color, Rgb(0, 0, 0xff));
    EXPECT_EQ(d.color, Rgb(1, 2, 3));
    EXPECT_EQ(d.border.top.width, 4);
    EXPECT_EQ(d.border.top.style, kCssKeywordSolid);
    EXPECT_EQ(d.border.top.color, Rgb(0xff, 0, 0));

    EXPECT_EQ(Computed(u"n").display, kCssKeywordNone);

    // The same P rule without the class: the border still arrives, the size does not.
    const CascadedProps plain = Computed(u"plain");
    EXPECT_EQ(plain.font_size, 16) << "the root's size";
    EXPECT_EQ(plain.border.left.width, 3);
}

TEST_F(StyledPageTest, StyleAttributeTextIsWrittenBackAndCopied) {
    Parse(u"<div id=\"d\" style=\"COLOR: #ff0000; width: 10px; font-weight: bold; margin: 5px\">x</div>");
    MarkupElement* div = driver_->FindElementById(u"d");
    ASSERT_NE(div, nullptr);
    UniString text;
    ASSERT_NE(div->GetAttrText(kAttrStyle, div->NamespaceIndex(), false, &text), nullptr);
    // The text is rebuilt from the parsed declarations, not kept as typed: the property name is in
    // lower case, bold has become 700, and margin is spread over its four sides in the order top,
    // right, bottom, left.
    EXPECT_EQ(std::u16string(text.Text()), u"color: #ff0000; width: 10px; font-weight: 700; margin-top: 5px; "
                                           u"margin-right: 5px; margin-bottom: 5px; margin-left: 5px");

    // A copy of the element keeps its own declarations.
    MarkupElement* copy = nullptr;
    ASSERT_EQ(div->DomCloneElement(Tree(), false, copy), 0);
    ASSERT_NE(copy, nullptr);
    // The original loses its attribute before the copy is read, so declarations merely shared
    // between the two would show up here.
    ASSERT_EQ(div->DomRemoveAttribute(Tree(), u"style", div->NamespaceIndex()), 0);
    UniString copied;
    ASSERT_NE(copy->GetAttrText(kAttrStyle, copy->NamespaceIndex(), false, &copied), nullptr);
    EXPECT_EQ(std::u16string(copied.Text()).substr(0, 15), u"color: #ff0000;");
    // The copy was never put into the tree, so the test deletes it itself.
    EXPECT_EQ(DeleteElementSubtree(copy), 1);
}

TEST_F(StyledPageTest, MediaNamesKeywordsAndFonts) {
    ASSERT_NE(GlobalStyleServices, nullptr);
    // Media names give bit masks and are read without regard to case. One name may set more than
    // one bit, as handheld does with 0x1008. Read back, 3 is 1 and 2 together and gives "print,
    // screen".
    EXPECT_EQ(GlobalStyleServices->ParseMediaTypes(u"Screen", 6), 2);
    EXPECT_EQ(GlobalStyleServices->ParseMediaTypes(u"handheld", 8), 0x1008);
    EXPECT_EQ(GlobalStyleServices->ParseMediaTypes(u"tv", 2), 32);
    UniString text;
    ASSERT_EQ(GlobalStyleServices->MediaTypesToText(3, text), 0);
    EXPECT_EQ(std::u16string(text.Text()), u"print, screen");
    EXPECT_STREQ(GlobalStyleServices->CssKeywordName(kCssKeywordBlock), "block");
    // A number that names no keyword gives a null pointer, not an empty string.
    EXPECT_EQ(GlobalStyleServices->CssKeywordName(-5), nullptr);

    EXPECT_EQ(GlobalStyleServices->FindFontNumber(u"DejaVu Serif", 12), -1) << "no style table, no font";
    MakeStyleTable();
    // The length ends the name: 12 units cover "DejaVu Serif", and the rest of the text is
    // ignored.
    EXPECT_EQ(GlobalStyleServices->FindFontNumber(u"DejaVu Serif, more", 12), 1);
    EXPECT_EQ(GlobalStyleServices->FindFontNumber(u"No Such Face", 12), -1);
}

// The tree asks whether a sheet may apply to an element: selectors are
// tested with their pseudo-classes counted as met, for the media asked.
TEST_F(StyledPageTest, SheetMayMatchAnElement) {
    Parse(u"<html><head><style>.warn { color: red } #main em { color: blue } a:hover { color: green }"
          u" @media print { p { color: gray } }</style></head>"
          u"<body><p id=p1 class=warn>w</p><div id=main><em id=e1>e</em></div><em id=e2>f</em>"
          u"<a id=a1 href=x.html>a</a><p id=p2>p</p></body></html>");
    MarkupElement* style = driver_->FindElementOfType(kTagStyle);
    // The parser keeps the STYLE element's sheet as an attribute of that element, so it is taken
    // from there and not created anew.
    auto* sheet = reinterpret_cast<AuthorSheet*>(style->GetAttr(kAttrStyleSheet, kValueStyleSheet, 0, 0));
    ASSERT_NE(sheet, nullptr);
    // p2 has no class, so for media 2 nothing applies to it, while for media 1 the P rule of the
    // print block does. The #main element itself fails because it is only the ancestor in "#main
    // em". The link passes although nothing hovers over it.
    const struct {
        const char16_t* id;
        int media;
        bool matches;
    } cases[] = {
        {u"p1", 2, true},   {u"e1", 2, true},  {u"e2", 2, false}, {u"a1", 2, true},
        {u"p2", 2, false},  {u"p2", 1, true},  {u"main", 2, false},
    };
    for (const auto& c : cases) {
        MarkupElement* element = driver_->FindElementById(c.id);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(GlobalStyleServices->SheetMayMatch(sheet, Tree(), element, c.media, false), c.matches)
            << std::string(c.id, c.id + std::char_traits<char16_t>::length(c.id)) << " media " << c.media;
    }
}

TEST_F(StyledPageTest, SheetKindFollowsTheLinkRelation) {
    struct Case {
        const char16_t* markup;
        int kind;
        bool enabled;
    };
    // The title makes the difference between the two plain stylesheet links: with one the sheet is
    // preferred, without one persistent. Only the alternate sheet starts disabled.
    const Case cases[] = {
        {u"<link rel=\"Alternate Stylesheet\" title=\"a\" href=\"x.css\">", AuthorSheet::kAlternate, false},
        {u"<link rel=\"stylesheet\" title=\"t\" href=\"x.css\">", AuthorSheet::kPreferred, true},
        {u"<link rel=\"stylesheet\" href=\"x.css\">", AuthorSheet::kPersistent, true},
        {u"<style>p{}</style>", AuthorSheet::kPersistent, true},
    };
    for (const Case& c : cases) {
        Parse(c.markup);
        MarkupElement* owner = driver_->FindElementOfType(kTagLink);
        // The last row has no LINK, so its sheet belongs to the STYLE element.
        if (!owner) owner = driver_->FindElementOfType(kTagStyle);
        ASSERT_NE(owner, nullptr);
        std::unique_ptr<AuthorSheet> sheet(GlobalStyleServices->CreateStyleSheet(owner, &url_, Tree(), false));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->GetKind(), c.kind) << std::string(c.markup, c.markup + 20);
        EXPECT_EQ(sheet->IsEnabled(), c.enabled);
        // Every row gets a new driver, so the search for the owner cannot find an element of the
        // row before. The last one created is left for TearDown to release.
        ParserDriver::Release(driver_);
        ASSERT_EQ(ParserDriver::Create(&document_, driver_), 0);
    }
}

TEST_F(StyledPageTest, DefaultElementStylesGiveMarginsAndFonts) {
    Parse(u"<p id=\"p\">x</p><blockquote id=\"q\">q</blockquote><ul id=\"u\"><li>a</li></ul><h4 id=\"h\">h</h4>"
          u"<b id=\"b\">b</b><pre id=\"pre\">pre</pre>");
    // The page is parsed before the style table exists. The same paragraph gets its margins later
    // without being parsed again, so the default styles are looked up when properties are
    // computed.
    EXPECT_EQ(Computed(u"p").margin_top, 0) << "no default styles yet";
    MakeStyleTable();
    ASSERT_TRUE(styles_->HasElementStyle(kTagBlockquote)) << "the last element type has its slot";
    const CascadedProps p = Computed(u"p");
    EXPECT_EQ(p.margin_top, 18);
    EXPECT_EQ(p.margin_bottom, 18);
    const CascadedProps q = Computed(u"q");
    EXPECT_EQ(q.margin_left, 40);
    EXPECT_EQ(q.margin_right, 10);
    EXPECT_EQ(Computed(u"u").margin_left, 40);
    EXPECT_EQ(Computed(u"h").margin_bottom, 20);
    // Computed weights count in hundreds: bold is 7 here, while a declaration's text says 700.
    EXPECT_EQ(Computed(u"b").font_weight, 7);
    EXPECT_EQ(Computed(u"b").display, kCssKeywordInline);
    EXPECT_EQ(Computed(u"pre").font_number, styles_->GetElementStyle(kTagPre)->font.font_number)
        << "the fixed-width element takes its style's face";
}

// The window's link selection as the test chooses it.
class ChosenLink : public ActiveLinkQuery {
public:
    // Compares element pointers; while link is null, no element of the tree is the active one.
    bool IsActiveLink(const MarkupElement* element) const override { return element == link; }
    const MarkupElement* link = nullptr;
};

// The BODY's LINK, VLINK and ALINK colours and the :link and :visited rules
// follow each link's state: visited through the URL's record, active
// through the window's link selection.
TEST_F(StyledPageTest, LinksTakeTheLooksOfTheirState) {
    Parse(u"<html><head><style>a:visited { font-weight: bold } a:link { font-style: italic }</style></head>"
          u"<body text=\"#102030\" link=\"#0000ff\" vlink=\"#800080\" alink=\"#ff0000\">"
          u"<a id=\"seen\" href=\"http://example.org/seen\">seen</a>"
          u"<a id=\"fresh\" href=\"http://example.org/new\">new</a>"
          u"<a id=\"anchor\" name=\"here\">anchor</a></body></html>");
    UrlHandle seen;
    urls_->GetUrl(u"http://example.org/seen", seen);
    // Marks the URL's record as visited. The link to the same address then counts as visited when
    // its properties are computed.
    seen.Access(true);
    ChosenLink chosen;

    struct Row {
        const char16_t* id;
        const char* state;
        std::int32_t color;
        int weight;
        int style;
    };
    // Weight 7 comes from the a:visited rule and style 2 from the a:link rule; 4 and 1 are the
    // plain values. The anchor has no href, so neither rule reaches it and it takes the BODY's
    // text colour.
    const Row rows[] = {
        {u"seen", "visited", Rgb(0x80, 0, 0x80), 7, 1},
        {u"fresh", "unvisited", Rgb(0, 0, 0xff), 4, 2},
        {u"anchor", "not a link", Rgb(0x10, 0x20, 0x30), 4, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        const CascadedProps r = Computed(row.id);
        EXPECT_EQ(r.color, row.color);
        EXPECT_EQ(r.font_weight, row.weight);
        EXPECT_EQ(r.font_style, row.style);
        // The right side is true for a row with a changed weight or style: the visited row has 7
        // instead of 4, the unvisited one style 2 instead of 1. The anchor has 4 and 1, so its
        // underline bit must be clear.
        EXPECT_EQ((r.text_decoration & 1) != 0, row.weight != 4 || row.style != 1) << "links are underlined";
    }
    EXPECT_TRUE(driver_->FindElementById(u"fresh")->Flags() & kElementStateRulesFlag)
        << "with an ALINK colour a link is restyled when its state changes";

    // The baseline before a selection is set: an unvisited link in the BODY's link colour.
    EXPECT_EQ(Computed(u"fresh").color, Rgb(0, 0, 0xff)) << "nothing keeps a link selection yet";
    facts_.active_link = &chosen;
    chosen.link = driver_->FindElementById(u"fresh");
    EXPECT_EQ(Computed(u"fresh").color, Rgb(0xff, 0, 0)) << "the active link";
    // Only the chosen link takes the active colour; the other one keeps its visited colour.
    EXPECT_EQ(Computed(u"seen").color, Rgb(0x80, 0, 0x80));
    // The selection object is local to this test, so the pointer to it is dropped as soon as it
    // has served.
    facts_.active_link = nullptr;

    // While visited links are hidden (a script measures the page) a visited
    // link looks like any other.
    Tree()->SetVisitedHidden(true, nullptr);
    // Not just the colour changes: the a:visited weight is gone and the a:link italic applies, so
    // a script measuring the text cannot tell the two links apart.
    const CascadedProps hidden = Computed(u"seen");
    EXPECT_EQ(hidden.color, Rgb(0, 0, 0xff));
    EXPECT_EQ(hidden.font_weight, 4);
    EXPECT_EQ(hidden.font_style, 2);
    Tree()->SetVisitedHidden(false, nullptr);
    EXPECT_EQ(Computed(u"seen").color, Rgb(0x80, 0, 0x80));
}

// A paragraph of a WML deck keeps its lines whole in the "nowrap" mode.
// The browser's WML sheet names the deck's own elements in the WML
// namespace: its ANCHORs are underlined in the link colour, its tasks and timers take no room,
// its card is a block; a deck's P (an HTML element) takes the sheet's P.
TEST_F(StyledPageTest, TheWmlSheetReachesTheDecksOwnElements) {
    StyleSheetManager sheets;
    // The sheet's path is resolved below the device root, so the root points at the shipped
    // defaults just for this load and then returns to the test's directory.
    host::SetDeviceRoot(VELKA_SOURCE_DIR "/modules/style/defaults");
    DiskFile file;
    file.SetPath(u"\\wml.css");
    ASSERT_EQ(sheets.LoadSheet(StyleSheetManager::kWmlSheet, file), 0);
    host::SetDeviceRoot(root_.string());
    // Installed before the page is parsed and its elements are computed.
    GlobalStyleSheetManager = &sheets;
    // The content type is what makes the driver read the page as a WML deck, so it is set before
    // Parse.
    url_.Record()->SetContentType(kContentWml);
    Parse(u"<?xml version=\"1.0\"?><wml><card id=\"c\"><do id=\"do\" type=\"prev\"><prev/></do>"
          u"<p id=\"p\"><anchor id=\"an\">back<prev/></anchor> <a id=\"a\" href=\"#c\">c</a></p></card></wml>");
    ASSERT_FALSE(driver_->HasXmlError());
    // The anchor is compared with a real link first, and the next check rules out that both are
    // merely without decoration.
    EXPECT_EQ(Computed(u"an").text_decoration, Computed(u"a").text_decoration);
    EXPECT_NE(Computed(u"an").text_decoration, 0) << "an ANCHOR is underlined like a link";
    EXPECT_EQ(Computed(u"an").color, Rgb(0, 0, 0xcc)) << "an ANCHOR takes the default link colour";
    EXPECT_EQ(Computed(u"do").display, kCssKeywordNone);
    EXPECT_EQ(Computed(u"c").display, kCssKeywordBlock);
    EXPECT_EQ(Computed(u"p").margin_top, 2);
    // The manager is a local object, so the global is cleared before it goes out of scope.
    GlobalStyleSheetManager = nullptr;
}

// This test loads no WML sheet, so nowrap has to come from the mode attribute itself. A paragraph
// with mode "wrap" and one with no mode give the same normal value.
TEST_F(StyledPageTest, WmlParagraphModes) {
    url_.Record()->SetContentType(kContentWml);
    Parse(u"<?xml version=\"1.0\"?><wml><card id=\"c\">"
          u"<p id=\"kept\" mode=\"nowrap\">a long line</p><p id=\"wrapped\" mode=\"wrap\">b</p>"
          u"<p id=\"plain\">c</p></card></wml>");
    ASSERT_FALSE(driver_->HasXmlError());
    EXPECT_EQ(Computed(u"kept").white_space, kCssKeywordNowrap);
    EXPECT_EQ(Computed(u"kept").display, kCssKeywordBlock);
    EXPECT_EQ(Computed(u"wrapped").white_space, kCssKeywordNormal);
    EXPECT_EQ(Computed(u"plain").white_space, kCssKeywordNormal);
}

}  // namespace
}  // namespace velka
