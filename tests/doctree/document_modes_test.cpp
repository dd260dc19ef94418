/*
 * Checks which match mode and which XHTML, transitional and mobile flags a DocumentTree holds
 * after reading a DOCTYPE. One table of sources and expected modes drives two tests: the first
 * parses each source with two slice settings, the second parses them again under a preference that
 * forces the match mode. The other tests mostly hand ParseDoctype the text that follows the
 * DOCTYPE keyword, to look at the kept name and identifiers and at the mobile flag, which stays on
 * once set.
 */
#include <gtest/gtest.h>

#include <string>

#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "fake_document.h"
#include "namespace_fixture.h"
#include "test_preferences.h"
#include "tree_dump.h"

namespace velka {
namespace {

class DocumentModesTest : public NamespaceFixture {};

// One row of the table below. The source holds only what decides the modes, since the tests append
// "<p>text" to it. Rows are filled by position and end in three bools side by side, so two swapped
// flags would still compile; keep the order xhtml, transitional, mobile.
struct ModeCase {
    const char* name;
    std::u16string source;
    int match_mode;
    bool xhtml;
    bool transitional;
    bool mobile;
};

// Plain copies of the modes, so they stay valid after ModesOf has destroyed its tree.
struct ParsedModes {
    int match_mode;
    bool xhtml;
    bool transitional;
    bool mobile;
};

// The modes a document ends with once the tree builder read its source.
ParsedModes ModesOf(const std::u16string& source) {
    DocumentTree tree;
    // The parsed elements are deleted before the modes are read, because the modes belong to the
    // tree and not to its elements.
    DeleteElementSubtree(ParseInto(tree, source + u"<p>text"));
    return {tree.MatchMode(), tree.IsXhtml(), tree.IsTransitional(), tree.IsMobileProfile()};
}

// Several rows differ in one detail on purpose. HTML 4.01 Transitional gives mode 0 without a
// system identifier and mode 1 with one, and only the second sets the transitional flag; an empty
// '' counts as no identifier. For XHTML 1.0 Transitional the draft address lowers the mode to 0
// but keeps both flags. The same strict DOCTYPE gives 1 after a comment and 0 after a paragraph.
// Identifiers inside or behind an internal subset do not count, so those rows stay at 1.
const ModeCase kModeCases[] = {
    {"no DOCTYPE", u"", 0, false, false, false},
    {"HTML 2.0", u"<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">", 0, false, false, false},
    {"HTML without version", u"<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">", 0, false, false, false},
    {"HTML 3.2", u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">", 0, false, false, false},
    {"HTML 4.01 strict", u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">", 1, false, false, false},
    {"HTML 4.01 strict with system id",
     u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">", 1, false,
     false, false},
    {"HTML 4.01 transitional", u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">", 0, false, false,
     false},
    {"HTML 4.01 transitional with system id",
     u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">",
     1, false, true, false},
    {"HTML 4.01 frameset", u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\">", 0, false, false, false},
    {"HTML 4.01 frameset with system id",
     u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\" \"http://www.w3.org/TR/html4/frameset.dtd\">", 1,
     false, true, false},
    {"HTML 4.01 transitional, single quotes and empty system id",
     u"<!doctype html public '-//W3C//DTD HTML 4.01 Transitional//EN' ''>", 0, false, false, false},
    {"HoTMetaL",
     u"<!DOCTYPE HTML PUBLIC \"-//SoftQuad Software//DTD HoTMetaL PRO 6.0::19990601::extensions to HTML 4.0//EN\" "
     u"\"hmpro6.dtd\">",
     0, false, false, false},
    {"XHTML 1.0 strict",
     u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
     u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">",
     1, true, false, false},
    {"XHTML 1.0 transitional",
     u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
     u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">",
     1, true, true, false},
    {"XHTML 1.0 transitional of the drafts",
     u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
     u"\"http://www.w3.org/TR/xhtml1/DTD/transitional.dtd\">",
     0, true, true, false},
    {"XHTML 1.0 frameset",
     u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Frameset//EN\" "
     u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd\">",
     1, true, true, false},
    {"XHTML 1.1",
     u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">", 1,
     true, false, false},
    {"XHTML Basic",
     u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML Basic 1.0//EN\" "
     u"\"http://www.w3.org/TR/xhtml-basic/xhtml-basic10.dtd\">",
     1, true, false, false},
    {"XHTML Mobile 1.0",
     u"<!DOCTYPE html PUBLIC \"-//WAPFORUM//DTD XHTML Mobile 1.0//EN\" "
     u"\"http://www.wapforum.org/DTD/xhtml-mobile10.dtd\">",
     1, true, false, true},
    {"XHTML Mobile 1.1 named HTML is not mobile",
     u"<!DOCTYPE HTML PUBLIC \"-//WAPFORUM//DTD XHTML Mobile 1.1//EN\">", 1, true, false, false},
    {"Compact HTML", u"<!DOCTYPE Html PUBLIC \"-//W3C//DTD Compact HTML 1.0 Draft//EN\">", 0, false, false, true},
    {"WML 1.3", u"<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.3//EN\" \"http://www.wapforum.org/DTD/wml13.dtd\">",
     1, false, false, true},
    {"WML 1.1", u"<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.1//EN\" \"http://www.wapforum.org/DTD/wml_1.1.xml\">",
     1, false, false, false},
    {"HTML5", u"<!DOCTYPE html>", 1, false, false, false},
    {"garbage", u"<!DOCTYPE %% ]] \"unclosed>", 1, false, false, false},
    {"internal subset",
     u"<!DOCTYPE html SYSTEM \"about:legacy\" [ <!ENTITY x \"-//W3C//DTD HTML 3.2//EN\"> ]>", 1, false, false, false},
    {"internal subset before identifiers",
     u"<!DOCTYPE html [ <!ENTITY x 'y'> ] PUBLIC \"-//W3C//DTD HTML 3.2//EN\">", 1, false, false, false},
    {"DOCTYPE after content is dropped", u"<p>x</p><!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">", 0, false,
     false, false},
    {"DOCTYPE after a comment", u"<!-- c --><!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">", 1, false, false,
     false},
};

TEST_F(DocumentModesTest, DoctypeChoosesTheModes) {
    for (const ModeCase& c : kModeCases) {
        // The row must come out the same for both slice values, so where the input is cut may not
        // influence the modes.
        for (int slice : {0, 3}) {
            // Each pass needs a new tree, because a mobile flag left by an earlier row would not
            // be cleared by the next DOCTYPE.
            DocumentTree tree;
            DeleteElementSubtree(ParseInto(tree, c.source + u"<p>text", slice));
            EXPECT_EQ(tree.MatchMode(), c.match_mode) << c.name << ", slices of " << slice;
            EXPECT_EQ(tree.IsXhtml(), c.xhtml) << c.name;
            EXPECT_EQ(tree.IsTransitional(), c.transitional) << c.name;
            EXPECT_EQ(tree.IsMobileProfile(), c.mobile) << c.name;
        }
    }
}

// Parses two DOCTYPE texts into the same tree, so the second half also shows that the identifiers
// of the first do not linger.
TEST_F(DocumentModesTest, KeepsTheNameAndIdentifiers) {
    DocumentTree tree;
    // The text begins with the space after the keyword and leaves out the closing bracket. One
    // identifier is in double quotes and the other in single quotes; both are returned without
    // them.
    const std::u16string text = u" html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" 'strict.dtd'";
    EXPECT_EQ(tree.ParseDoctype(text.data(), static_cast<int>(text.size())), 0);
    EXPECT_EQ(std::u16string(tree.DoctypeName()), u"html");
    EXPECT_EQ(std::u16string(tree.DoctypePublicId()), u"-//W3C//DTD XHTML 1.0 Strict//EN");
    EXPECT_EQ(std::u16string(tree.DoctypeSystemId()), u"strict.dtd");

    const std::u16string bare = u" html";
    EXPECT_EQ(tree.ParseDoctype(bare.data(), static_cast<int>(bare.size())), 0);
    EXPECT_EQ(std::u16string(tree.DoctypeName()), u"html");
    // An identifier that was not given is a null pointer and not an empty string, so callers have
    // to test for null before building a string from it.
    EXPECT_EQ(tree.DoctypePublicId(), nullptr);
    EXPECT_EQ(tree.DoctypeSystemId(), nullptr);
    EXPECT_EQ(tree.ErrorState(), 0);
}

// Walks through the three override values: 2 forces match mode 1, 1 forces match mode 0, and 0
// leaves the choice to the DOCTYPE.
TEST_F(DocumentModesTest, CompatModeOverrideWins) {
    {
        // The inner block ends the life of these preferences before the next ones are made.
        TestPreferences prefs("[User Prefs]\nCompatMode Override=2\n");
        for (const ModeCase& c : kModeCases) EXPECT_EQ(ModesOf(c.source).match_mode, 1) << c.name;
        DocumentTree tree;
        // The override also beats a direct call: 0 is set here, yet 1 is read back.
        tree.SetMatchMode(0);
        EXPECT_EQ(tree.MatchMode(), 1);
    }
    {
        TestPreferences prefs("[User Prefs]\nCompatMode Override=1\n");
        // Even the rows that expect 1, such as HTML 4.01 strict, must now give 0.
        for (const ModeCase& c : kModeCases) EXPECT_EQ(ModesOf(c.source).match_mode, 0) << c.name;
        EXPECT_TRUE(ModesOf(u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\">").xhtml)
            << "the other flags are kept";
    }
    // With 0 the usual results return: 1 for the HTML5 DOCTYPE and 0 for a source without any.
    TestPreferences prefs("[User Prefs]\nCompatMode Override=0\n");
    EXPECT_EQ(ModesOf(u"<!DOCTYPE html>").match_mode, 1);
    EXPECT_EQ(ModesOf(u"").match_mode, 0);
}

TEST_F(DocumentModesTest, MobileProfileIsSetOnce) {
    // Declared before the tree, so it is destroyed after it and the tree's pointer to it never
    // dangles.
    FakeDocument document;
    DocumentTree tree;
    // The document has to be attached before the first DOCTYPE is parsed, or its counter would
    // miss the change.
    tree.SetDocument(&document);
    // There is no system identifier here, so the name and the public identifier are enough to turn
    // the mobile profile on.
    const std::u16string mobile = u" html PUBLIC \"-//WAPFORUM//DTD XHTML Mobile 1.0//EN\"";
    EXPECT_EQ(tree.ParseDoctype(mobile.data(), static_cast<int>(mobile.size())), 0);
    EXPECT_TRUE(tree.IsMobileProfile());
    EXPECT_EQ(document.layout_mode_changes, 1);

    const std::u16string plain = u" HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"";
    EXPECT_EQ(tree.ParseDoctype(plain.data(), static_cast<int>(plain.size())), 0);
    // Clearing the flag and setting it again both report success with 0 but change nothing, which
    // is why the counter below still stands at 1.
    EXPECT_EQ(tree.SetMobileProfileMode(0), 0);
    EXPECT_EQ(tree.SetMobileProfileMode(1), 0);
    EXPECT_TRUE(tree.IsMobileProfile()) << "a later DOCTYPE cannot clear it";
    EXPECT_EQ(document.layout_mode_changes, 1) << "the document is told once";
}

}  // namespace
}  // namespace velka
