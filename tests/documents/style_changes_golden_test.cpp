// A page whose styles a script changes through its style objects, shown on
// both device screens in the desktop and in the small-screen rendering: the
// screen after the changes matches its golden picture, and the page written
// with those styles from the start.

#include <memory>
#include <string>
#include <vector>

#include "../host/golden_image.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "doctree/element/style_declarations.h"
#include "doctree/services/style_object_environment.h"
#include "documents/document/top_level_document.h"
#include "platform/host/window_system.h"
#include "style/script/style_declaration.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

// The ids are the ones the test looks up, and the texts have to stay equal to those of
// kStyledPage, because the two pages are compared pixel by pixel. The last paragraph works the
// other way round: it starts with styles that the script takes away.
const std::string kRestylePage =
    "<title>Styles</title><body>"
    "<h3 id=title>Changed by a script</h3>"
    "<p id=note>A note that turns white on blue.</p>"
    "<div id=box>A box that gets a border and floats right.</div>"
    "<p id=big>Bigger text</p>"
    "<p id=gone style=\"color: #c00000; text-decoration: underline\">No longer red or underlined.</p>"
    "</body>";

// The same page with the styles the script gives it.
const std::string kStyledPage =
    "<title>Styles</title><body style=\"background-color: #ffffee\">"
    "<h3 id=title style=\"color: #008000; margin: 4px 12px\">Changed by a script</h3>"
    "<p id=note style=\"background: #336699; color: white; padding: 4px\">A note that turns white on blue.</p>"
    "<div id=box style=\"border: 3px solid #c00000; width: 50%; float: right\">A box that gets a border and floats "
    "right.</div>"
    "<p id=big style=\"font-size: 24px; font-weight: bold\">Bigger text</p>"
    "<p id=gone>No longer red or underlined.</p>"
    "</body>";

// The whole screen, which the page's window covers.
std::vector<std::uint32_t> ScreenPixels() {
    // Copies the pixels row by row, so the result stays as it was when another page is painted
    // over the screen.
    const host::Surface& screen = host::WindowSystem::Current()->GetFramebuffer().GetSurface();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) pixels.push_back(screen.GetPixel(x, y));
    return pixels;
}

// The least a style object needs from its script side. It does not own the document and reports it
// alive without checking, which holds because Change makes one for the length of a single call
// while the page is shown.
class ScriptEnvironment : public StyleObjectEnvironment {
public:
    explicit ScriptEnvironment(TopLevelDocument* document) : document_(document) {}
    bool IsDocumentAlive() override { return true; }
    DocumentTree* GetDocumentTree() override { return document_->GetDocumentTree(); }

private:
    TopLevelDocument* document_;
};

// One run of the test. Layout mode 0 is the desktop rendering and 2 the small-screen one; the name
// serves both as the golden picture's name and as the test's name.
struct RestyleShot {
    const char* profile;
    int width;
    int height;
    int layout_mode;
    const char* name;
};

class StyleChangesGoldenTest : public ViewedPageTest, public ::testing::WithParamInterface<RestyleShot> {
protected:
    // The profile is set in the constructor because googletest runs SetUp after it, so the fixture
    // finds the value there.
    StyleChangesGoldenTest() { profile_ = GetParam().profile; }

    // Sets the properties of the element as a script sets them.
    void Change(TopLevelDocument* document, MarkupElement* element,
                std::initializer_list<std::pair<const char16_t*, const char16_t*>> values) {
        // A failed ASSERT leaves this helper but not the test that called it, so the remaining
        // changes are still tried.
        ASSERT_NE(element, nullptr);
        // Declared before the style object, which was made with its address, so that it is
        // destroyed after it.
        ScriptEnvironment environment(document);
        StyleDeclaration* made = nullptr;
        ASSERT_EQ(CreateStyleDeclaration(&environment, element, made), 0);
        std::unique_ptr<StyleDeclaration> style(made);
        for (const auto& [name, text] : values) {
            // Starts at -1 so that a call which leaves the code unwritten fails the check for 0.
            int code = -1;
            EXPECT_EQ(style->SetPropertyByName(name, text, code), 0) << Narrow(name);
            EXPECT_EQ(code, 0);
        }
    }
};

// Shows the plain page, changes it through style objects, lets it settle and keeps its pixels.
// Then it shows the page written with the final styles and compares the two screens.
TEST_P(StyleChangesGoldenTest, TheChangedPageMatchesItsPicture) {
    const RestyleShot& shot = GetParam();
    // The size has to be in place before Show lays out the page.
    viewing_.width = shot.width;
    viewing_.height = shot.height;
    TopLevelDocument* document = Show(EscapeForDataUrl(kRestylePage), shot.layout_mode);
    ASSERT_NE(document, nullptr);
    ParserDriver* driver = document->GetParserDriver();
    Change(document, driver->FindElementById(u"title"), {{u"color", u"#008000"}, {u"margin", u"4px 12px"}});
    Change(document, driver->FindElementById(u"note"),
           {{u"background", u"#336699"}, {u"color", u"white"}, {u"padding", u"4px"}});
    Change(document, driver->FindElementById(u"box"),
           {{u"border", u"3px solid #c00000"}, {u"width", u"50%"}, {u"float", u"right"}});
    Change(document, driver->FindElementById(u"big"), {{u"font-size", u"24px"}, {u"font-weight", u"bold"}});
    // An empty text removes a declaration, so the colour and underline of the STYLE attribute go.
    Change(document, driver->FindElementById(u"gone"), {{u"color", u""}, {u"text-decoration", u""}});
    // BODY has no id in the page, so it is reached through the document tree.
    Change(document, document->GetDocumentTree()->BodyElement(), {{u"background-color", u"#ffffee"}});
    // The reflow and painting the changes asked for.
    EXPECT_TRUE(RunUntilPagesDone());
    // Taken now, since the second Show paints over the same screen.
    const std::vector<std::uint32_t> changed = ScreenPixels();
    EXPECT_TRUE(MatchesGolden(host::WindowSystem::Current()->GetFramebuffer().GetSurface(), "documents",
                              shot.name, kPageGlyphEdgeTolerance));

    // The page written with those styles from the start looks the same.
    ASSERT_NE(Show(EscapeForDataUrl(kStyledPage), shot.layout_mode), nullptr);
    // This comparison allows no tolerance, unlike the golden one. Comparing inside EXPECT_TRUE
    // keeps a failure from printing pixel values.
    EXPECT_TRUE(ScreenPixels() == changed) << "the changed page differs from the page styled from the start";
}

// Both screen sizes are paired with both layout modes, and each pair has a golden picture of its
// own.
INSTANTIATE_TEST_SUITE_P(Screens, StyleChangesGoldenTest,
                         ::testing::Values(RestyleShot{"qvga", 240, 320, 0, "style_changes_desktop_qvga"},
                                           RestyleShot{"qvga", 240, 320, 2, "style_changes_qvga"},
                                           RestyleShot{"vga", 480, 640, 0, "style_changes_desktop_vga"},
                                           RestyleShot{"vga", 480, 640, 2, "style_changes_vga"}),
                         [](const ::testing::TestParamInfo<RestyleShot>& info) {
                             // googletest accepts letters, digits and underscores here and needs
                             // the names to be unique, which limits what a shot may be called.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace velka::testing
