#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "documents/document/top_level_document.h"
#include "doctree/services/layout_box_queries.h"
#include "documents_fixture.h"
#include "platform/host/host_types.h"
#include "platform/windows/top_level_window.h"

namespace velka::testing {

// The application's side of new windows, as the program makes them: each
// controller gets a real top-level window of the view's size on the
// headless screen, so that its document has a view to lay out and paint
// into.
class ViewingApplication : public ApplicationUiListener {
public:
    int CreateUiWindow(WindowController* controller, WindowController*, int) override;
    void ReleaseUiWindow(WindowController*) override {}
    // Closes the windows (after the browser windows that used them).
    void CloseWindows() { windows_.clear(); }

    int width = 240;
    int height = 320;
    // A new window comes to the front and its view takes the keyboard, as
    // the program's own windows do.
    bool focus_new_windows = false;
    RecordingListener listener;

private:
    std::vector<std::unique_ptr<TopLevelWindow>> windows_;
};

// Pages shown in a browser window with a real view: the style table, the
// browser's default styles, the style services and the layout module are
// set up as start-up sets them up, and every page gets its content
// document.
class ViewedPageTest : public DocumentsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the page (HTML text) as a data: URL in a new window of the
    // view's size with the window's layout mode, and runs the messages
    // until its layout has settled: the page's top-level document, null
    // when it did not come.
    TopLevelDocument* Show(const std::string& page, int layout_mode);
    // Writes a file into the device root.
    void Write(const std::string& name, const std::string& text);
    // Opens the file of the device root in a new window of the layout mode
    // and waits until it and its frames are done.
    TopLevelDocument* ShowFile(const std::string& name, int layout_mode);
    // The page with every "%" and "#" escaped, so that a data: URL keeps
    // them in its text rather than decoding them or starting its fragment.
    static std::string EscapeForDataUrl(const std::string& page);
    // The border boxes of the elements of the IDs, one line each:
    // "id left,top widthxheight" ("id -" without a box).
    std::string DumpBoxes(TopLevelDocument* document, std::initializer_list<const char16_t*> ids);
    // The border box of the element with the ID (all 0 without one).
    ElementRectangle BoxOf(TopLevelDocument* document, const char16_t* id);

    // The pointer as the screen delivers it, through the window system's
    // input queue: the screen point of a document point of the window's
    // view, the screen point at the middle of the element's box, one
    // pointer message, and a click (move, press, release) at the point of
    // the test's window, raised above the windows its page opened.
    host::Point ScreenPoint(int x, int y);
    host::Point MiddleOf(TopLevelDocument* document, const char16_t* id);
    static void InjectPointer(unsigned message, host::Point point);
    void ClickAt(host::Point point);

    ViewingApplication viewing_;
    BrowserWindow* window_ = nullptr;
};

}  // namespace velka::testing
