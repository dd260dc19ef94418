// A page with every kind of form control, unstyled and styled by the page,
// on both device screens in the desktop and the small-screen rendering,
// matches its golden picture.

#include <memory>
#include <string>

#include "../host/golden_image.h"
#include "platform/host/window_system.h"
#include "widget_page_fixture.h"

namespace velka::testing {
namespace {

// Anti-aliased glyph edges may differ between FreeType builds.
constexpr int kPageGlyphEdgeTolerance = 96;

// The checked, selected and filled-in states are in the markup, so the picture shows them without
// any input. The &#10; breaks the text area's text into two lines.
const std::string kControls =
    "<form><p>Name <input name=q value='Jane Doe' size=12> Pass <input type=password value=secret size=6>"
    "<p><input type=checkbox checked> Box <input type=radio name=r> One <input type=radio name=r checked> Two"
    "<p><select><option>Alpha<option selected>Beta</select> "
    "<select multiple size=3><option>x<option selected>y<option>z</select>"
    "<p><textarea rows=2 cols=16>Text in an area&#10;second line</textarea>"
    "<p><input type=file size=8><p><input type=submit value=Send> <input type=reset> "
    "<input type=button value=Other></form>";

// The element rule reaches the buttons, check box and radio buttons too, as they are all INPUTs;
// the second rule makes only the submit button bold.
const std::string kStyles =
    "<style>input, select, textarea { border: 2px solid #336699; background: #ffffee; color: #660000 }"
    "input[type=submit] { font-weight: bold }</style>";

// One picture to take. In the table below, layout_mode 0 goes with the names containing "desktop"
// and 2 with the others.
struct Shot {
    const char* profile;
    int width;
    int height;
    int layout_mode;
    bool styled;
    const char* name;
};

class FormPageGoldenTest : public WidgetPageTest, public ::testing::WithParamInterface<Shot> {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the profile is already chosen
    // when any set-up code runs.
    FormPageGoldenTest() { profile_ = GetParam().profile; }
};

TEST_P(FormPageGoldenTest, TheControlsMatchTheirPicture) {
    const Shot& shot = GetParam();
    // The size is set before Show, and must agree with the profile's screen: 240 by 320 for qvga,
    // 480 by 640 for vga.
    viewing_.width = shot.width;
    viewing_.height = shot.height;
    const std::string page = (shot.styled ? kStyles : std::string()) + kControls;
    ASSERT_NE(Show(EscapeForDataUrl(page), shot.layout_mode), nullptr);
    // The framebuffer is read only after the pages are done, so that a half-drawn page is not
    // compared.
    EXPECT_TRUE(RunUntilPagesDone());
    EXPECT_TRUE(MatchesGolden(host::WindowSystem::Current()->GetFramebuffer().GetSurface(), "forms",
                              shot.name, kPageGlyphEdgeTolerance));
}

// Not every combination is taken: vga appears unstyled only in mode 0 and styled only in mode 2.
// The name serves both as the picture's name and as the test's suffix, so it must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Screens, FormPageGoldenTest,
                         ::testing::Values(Shot{"qvga", 240, 320, 0, false, "form_page_desktop_qvga"},
                                           Shot{"qvga", 240, 320, 2, false, "form_page_qvga"},
                                           Shot{"vga", 480, 640, 0, false, "form_page_desktop_vga"},
                                           Shot{"qvga", 240, 320, 0, true, "form_page_styled_desktop_qvga"},
                                           Shot{"qvga", 240, 320, 2, true, "form_page_styled_qvga"},
                                           Shot{"vga", 480, 640, 2, true, "form_page_styled_vga"}),
                         [](const ::testing::TestParamInfo<Shot>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velka::testing
