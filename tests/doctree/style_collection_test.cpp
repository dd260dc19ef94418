/*
 * Checks how a document tree gathers its style sources: the order CollectStyleDeclarations offers
 * them in, how REL texts are sorted, which LINKs are recorded and loaded, which sheets are
 * enabled, and how hiding visited links shows. The fixtures parse a small page into tree_ with a
 * FakeDocument attached, then tests change modes, preferences or sheets and ask the tree again.
 * State set in a test carries over to its later checks, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "doctree/document/style_sources.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "element_fixture.h"
#include "fake_document.h"
#include "test_preferences.h"
#include "tree_dump.h"

namespace velka {
namespace {

// Records the sources in the order they are offered.
class RecordingSink : public StyleDeclarationSink {
public:
    int OfferStyleAttribute(CssDeclarationList*, bool restricted) override {
        Add(restricted ? "attribute(restricted)" : "attribute");
        return 0;
    }
    int OfferBrowserSheet(int index, int) override {
        // The index picks the name directly, 0 for the default sheet up to 4 for type7, so an
        // index outside that range would read past the table.
        static const char* const kNames[] = {"default", "user", "wml", "type6", "type7"};
        Add(kNames[index]);
        return 0;
    }
    int OfferAuthorSheet(AuthorSheet* sheet, int) override {
        // The owner tells the two kinds of sheet apart: a LINK gives "link", any other owner
        // "style", and a sheet without an owner "sheet".
        Add(sheet->Owner() ? (sheet->Owner()->Type() == kTagLink ? "link" : "style") : "sheet");
        return 0;
    }
    void Add(const std::string& name) { order += (order.empty() ? "" : " ") + name; }
    std::string order;
};

// A STYLE element, a LINK and a STYLE attribute, each sheet filed as the
// style side files them.
class StyleCollectionTest : public ElementFixture {
protected:
    void SetUp() override {
        ElementFixture::SetUp();
        // The document has to be set before the parse, because the LINK asks it for a load while
        // it is being parsed.
        tree_.SetDocument(&document_);
        root_ = ParseInto(tree_, u"<head><style>p {}</style><link rel=stylesheet href=\"http://example.org/a.css\">"
                                 u"</head><p style=\"color: red\">x");
        made_.push_back(root_);
        // Parsing does not fill the STYLE attribute without the style side;
        // any list stands for it here.
        ASSERT_EQ(Find(kTagP)->SetAttr(kAttrStyle, kValueDeclarations, reinterpret_cast<std::intptr_t>(&fake_list_),
                                       false, 0, false),
                  0);
        // Filed out of document order: the tree orders them.
        tree_.AddAuthorSheet(new AuthorSheet(Find(kTagLink)));
        tree_.AddAuthorSheet(new AuthorSheet(Find(kTagStyle)));
    }
    // The parsed LINK asked the document to load its sheet: that URL goes
    // before the URL manager does.
    void TearDown() override {
        document_.loads.clear();
        ElementFixture::TearDown();
    }
    MarkupElement* Find(int type, int n = 0) const {
        return FindElementOfType(root_, type, n);
    }
    // Each call collects for the P into a new sink, so several checks in one test don't add up.
    std::string Order() {
        RecordingSink sink;
        EXPECT_EQ(tree_.CollectStyleDeclarations(Find(kTagP), sink), 0);
        return sink.order;
    }

    FakeDocument document_;
    MarkupElement* root_ = nullptr;
    // Only its address is used: RecordingSink never looks into the list it is offered.
    int fake_list_ = 0;
};

// The extra browser sheets (wml, type6, type7) come between the attribute and the author sheets,
// while the default sheet stays last. Each mode is undone or replaced before the next check, so
// one extra sheet shows at a time.
TEST_F(StyleCollectionTest, SourcesInCascadeOrder) {
    EXPECT_EQ(Order(), "attribute style link default");
    tree_.SetWml(true);
    EXPECT_EQ(Order(), "attribute wml style link default");
    tree_.SetWml(false);
    tree_.SetContentType(6);
    EXPECT_EQ(Order(), "attribute type6 style link default");
    tree_.SetContentType(7);
    EXPECT_EQ(Order(), "attribute type7 style link default");
    tree_.SetContentType(37);
    // First() is the STYLE's sheet although it was added second, since the tree keeps document
    // order. Disabling it therefore leaves "link" and takes "style" out.
    static_cast<AuthorSheet*>(tree_.StyleSources().sheets.First())->SetEnabled(false);
    EXPECT_EQ(Order(), "attribute link default") << "a disabled sheet is passed over";
}

// The steps build on each other: layout mode 1 stays on throughout, and the mobile profile set
// inside the block is still on for the checks behind it.
TEST_F(StyleCollectionTest, SmallScreenModes) {
    document_.layout_mode = 1;
    EXPECT_EQ(Order(), "default") << "no author style in the first small-screen mode";
    tree_.SetDisplayMode(0);
    EXPECT_EQ(Order(), "user default") << "user mode takes the user sheet";
    tree_.SetWml(true);
    EXPECT_EQ(Order(), "wml default") << "WML documents never take the user sheet";
    tree_.SetWml(false);
    tree_.SetDisplayMode(1);
    {
        // The preference holds while prefs lives, so the closing brace ends it. Inside, the
        // attribute is offered as restricted until the mobile profile is switched on.
        TestPreferences prefs("[User Prefs]\nExperimental CSS=1\n");
        EXPECT_EQ(Order(), "attribute(restricted) style link default");
        EXPECT_EQ(tree_.SetMobileProfileMode(1), 0);
        EXPECT_EQ(Order(), "attribute style link default") << "author mode and mobile profile";
    }
    EXPECT_EQ(Order(), "attribute style link default") << "author mode and mobile profile without Experimental CSS";
    document_.document_kind = 7;
    tree_.SetDisplayMode(0);
    EXPECT_EQ(Order(), "default") << "document kind 7 takes no user sheet";
}

// Case and extra spaces don't matter, but order does: "alternate stylesheet" is an alternate,
// while "stylesheet alternate" counts as a plain stylesheet. Words must match whole, so
// "stylesheets" is kLinkOther, as are empty and null texts.
TEST(LinkRelationTest, RelTexts) {
    const struct {
        const char16_t* rel;
        int relation;
    } cases[] = {
        {u"stylesheet", kLinkStylesheet},      {u"StyleSheet", kLinkStylesheet},
        {u" alternate  stylesheet ", kLinkAlternateStylesheet}, {u"ALTERNATE STYLESHEET", kLinkAlternateStylesheet},
        {u"stylesheet alternate", kLinkStylesheet}, {u"alternate", kLinkOther},
        {u"icon", kLinkOther},                 {u"stylesheets", kLinkOther},
        {u"", kLinkOther},                     {nullptr, kLinkOther},
    };
    for (const auto& c : cases) EXPECT_EQ(LinkRelationOf(c.rel), c.relation);
}

// Works on LINKs and links parsed from each test's own markup. The document's loads hold URL
// handles, so they are cleared before the base fixture is torn down.
class StylesheetLinkTest : public ElementFixture {
protected:
    void TearDown() override {
        document_.loads.clear();
        ElementFixture::TearDown();
    }
    void Parse(const std::u16string& source) {
        tree_.SetDocument(&document_);
        root_ = ParseInto(tree_, source);
        made_.push_back(root_);
    }
    // Counts LINKs only: n-- is reached just when the type matches, so Link(1) is the second LINK
    // in document order. Answers null when there are too few.
    MarkupElement* Link(int n) const {
        for (TreeNode* node = root_; node; node = node->Next())
            if (static_cast<MarkupElement*>(node)->Type() == kTagLink && n-- == 0)
                return static_cast<MarkupElement*>(node);
        return nullptr;
    }
    int Register(int n) { return tree_.AddStyleSheetElement(Link(n)); }

    FakeDocument document_;
    MarkupElement* root_ = nullptr;
};

TEST_F(StylesheetLinkTest, RegistrationAndLoading) {
    Parse(u"<link rel=stylesheet href=\"http://example.org/a.css\">"
          u"<link rel=\"alternate stylesheet\" href=\"http://example.org/b.css\">"
          u"<link rel=\"alternate stylesheet\" title=Big href=\"http://example.org/c.css\">"
          u"<link rel=icon href=\"http://example.org/i.ico\"><link rel=stylesheet>");
    // Each LINK was registered as it was parsed.
    EXPECT_EQ(tree_.StyleSources().links.Count(), 4) << "no record without HREF";
    // Four records but two loads: the untitled alternate b.css and the icon are recorded without
    // being requested. The count is asserted because both entries are indexed below.
    ASSERT_EQ(document_.loads.size(), 2u) << "the stylesheet and the titled alternate";
    UrlHandle a, c;
    url_manager_->GetUrl(u"http://example.org/a.css", a);
    url_manager_->GetUrl(u"http://example.org/c.css", c);
    EXPECT_TRUE(document_.loads[0] == a);
    EXPECT_TRUE(document_.loads[1] == c);
    EXPECT_EQ(document_.load_kinds[0], 128);
    EXPECT_TRUE(Link(0)->HasPackedBit(MarkupElement::kRegisteredBit));

    tree_.RemoveLinkRecordsOf(Link(0));
    EXPECT_EQ(tree_.StyleSources().links.Count(), 3);
}

TEST_F(StylesheetLinkTest, HandheldLinkSwitchesToMobileProfile) {
    Parse(u"<link rel=stylesheet media=handheld href=\"http://example.org/h.css\">");
    // Registered again below with the handheld medium, which only the style
    // side reads from the markup.
    tree_.RemoveLinkRecordsOf(Link(0));
    // Drops the load that parsing asked for, so the empty list checked below speaks for Register
    // alone.
    document_.loads.clear();
    ASSERT_EQ(Link(0)->SetAttr(kAttrMedia, kValueNumber, 0x1000, false, 0, false), 0);
    document_.layout_mode = 3;
    {
        // Author styles are switched off by preference first, to show that the handheld LINK
        // brings the mobile profile on regardless. The sheet is then deferred, not loaded.
        TestPreferences prefs("[Author Display Mode]\nAuthor CSS=0\n");
        EXPECT_FALSE(tree_.AuthorStylesActive());
        EXPECT_EQ(Register(0), 0);
    }
    EXPECT_TRUE(tree_.IsMobileProfile()) << "even with author styles off";
    EXPECT_TRUE(tree_.StyleSources().sheets_deferred);
    EXPECT_TRUE(document_.loads.empty());
    EXPECT_EQ(document_.layout_mode_changes, 1);
}

TEST_F(StylesheetLinkTest, PreferredSheetsFollowTheFirstTitle) {
    Parse(u"<link rel=stylesheet title=Blue href=\"http://example.org/blue.css\">"
          u"<link rel=stylesheet title=Red href=\"http://example.org/red.css\">"
          u"<link rel=stylesheet href=\"http://example.org/base.css\">");
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Register(i), 0);
    AuthorSheet* sheets[3];
    for (int i = 0; i < 3; ++i) {
        sheets[i] = new AuthorSheet(Link(i));
        // Only the two titled sheets are preferred. Blue is the first title registered, so Red is
        // disabled when it is added, while the untitled sheet keeps its default kind and isn't
        // held to a title.
        if (i < 2) sheets[i]->SetKind(AuthorSheet::kPreferred);
        tree_.AddAuthorSheet(sheets[i]);
    }
    EXPECT_TRUE(sheets[0]->IsEnabled());
    EXPECT_FALSE(sheets[1]->IsEnabled()) << "another title than the first titled link's";
    EXPECT_TRUE(sheets[2]->IsEnabled()) << "persistent";

    sheets[0]->SetRestyleDepth(3);
    sheets[1]->SetRestyleDepth(9);
    sheets[2]->SetVisitedRules(true, false);
    EXPECT_EQ(tree_.GetMaxSheetValue(), 3) << "disabled sheets do not count";
    // Starts as true so that the false checked below must have been written by HasVisitedRules.
    bool walk = true;
    EXPECT_EQ(tree_.HasVisitedRules(walk), 1);
    EXPECT_FALSE(walk);

    tree_.RemoveStyleSheetOf(Link(0), false);
    EXPECT_EQ(tree_.StyleSources().sheets.Count(), 2);
    // Red still has depth 9 but stays disabled, and the base sheet was never given a depth, so
    // with Blue's 3 gone the maximum falls to 0.
    EXPECT_EQ(tree_.GetMaxSheetValue(), 0);
}

TEST_F(StylesheetLinkTest, VisitedStateCanBeHidden) {
    Parse(u"<a href=\"http://example.org/seen\"><b>x</b></a><a href=\"http://example.org/new\">y</a>");
    UrlHandle seen, fresh;
    url_manager_->GetUrl(u"http://example.org/seen", seen);
    url_manager_->GetUrl(u"http://example.org/new", fresh);
    // Marks this URL as visited; the other one is left alone, so the two links differ only in
    // that.
    seen.Access(true);
    EXPECT_EQ(tree_.NoteVisitedUrl(fresh), 0);
    EXPECT_EQ(tree_.NoteVisitedUrl(seen), 1);
    tree_.SetVisitedHidden(true, nullptr);
    EXPECT_EQ(tree_.NoteVisitedUrl(seen), 0) << "hidden while a script measures";
    MarkupElement* first_a = nullptr;
    // The first A in document order is the link to the visited URL, and its next sibling is the
    // unvisited one. Hiding must mark the first for rebuilding and leave the second untouched.
    for (TreeNode* node = root_; node; node = node->Next())
        if (static_cast<MarkupElement*>(node)->Type() == kTagA) {
            first_a = static_cast<MarkupElement*>(node);
            break;
        }
    ASSERT_NE(first_a, nullptr);
    EXPECT_TRUE(first_a->Flags() & MarkupElement::kRebuildFlag) << "the visited link is restyled";
    EXPECT_FALSE(first_a->NextSiblingElement()->Flags() & MarkupElement::kRebuildFlag);
    tree_.SetVisitedHidden(false, nullptr);
    EXPECT_EQ(tree_.NoteVisitedUrl(seen), 1);
}

}  // namespace
}  // namespace velka
