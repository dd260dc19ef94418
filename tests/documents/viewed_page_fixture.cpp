/*
 * Builds the surroundings in which tests load real pages into visible windows, and gives them the
 * means to measure and click what was laid out. Set-up starts the fonts, styles, layout and
 * viewers and then the default sheet; tear-down deletes the browser windows first and stops the
 * modules after them. A page comes in as a data URL or as a file, and events run until loading and
 * layout are done. Element boxes are in document coordinates, and are turned into screen points
 * before a pointer message is injected.
 */
#include "viewed_page_fixture.h"

#include <filesystem>
#include <fstream>

#include "core/files/disk_file.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/hint_entry_cache.h"
#include "doctree/element/markup_element.h"
#include "documents/document/background_images.h"
#include "documents/document/content_document.h"
#include "documents/document/object_types.h"
#include "layout/layout_module.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/input/focus_target.h"
#include "platform/platform_factory.h"
#include "platform/windows/view_window.h"
#include "render/device/drawing_device.h"
#include "render/fonts/font_cache.h"
#include "style/cascade/style_module.h"
#include "style/fonts/style_table.h"
#include "style/services/css_style_services.h"
#include "style/sheets/browser_styles.h"
#include "style/sheets/style_sheet_manager.h"
#include "url/viewers/viewer_list.h"

namespace velka::testing {

namespace {

constexpr int kBrowserStyleWord = 75;
// The focus reason the application gives a new window's view.
constexpr int kFocusReasonNewWindow = 6;

}  // namespace

// Makes the frame window for a controller and returns a negative status on failure. Until the last
// step the window belongs to a local pointer, so each early return destroys it again.
int ViewingApplication::CreateUiWindow(WindowController* controller, WindowController*, int) {
    controller->SetLoadingListener(&listener);
    controller->SetUiListener(&listener);
    TopLevelWindow* made = nullptr;
    int status = GlobalPlatformFactory->CreateTopLevelWindow(made);
    if (status < 0) return status;
    std::unique_ptr<TopLevelWindow> window(made);
    status = window->Init(kWindowTypeFrame, kBrowserStyleWord, nullptr, nullptr, nullptr);
    if (status < 0) return status;
    window->SetInnerSize(width, height);
    window->SetVisible(1);
    status = controller->SetUiWindow(window.get());
    if (status < 0) return status;
    // Comes after the controller has its window, since the view being focused is shown inside it.
    if (focus_new_windows) {
        window->Activate(1);
        if (FocusTarget* view = controller->GetWindow()->GetFocusTarget())
            view->SetFocus(kFocusReasonNewWindow);
    }
    // From here the application owns the window; the controller was given only a plain pointer, so
    // the window must outlive the controller's use of it.
    windows_.push_back(std::move(window));
    return 0;
}

void ViewedPageTest::SetUp() {
    DocumentsTest::SetUp();
    // Registered before any window is made, so that new browser windows get their frame from
    // CreateUiWindow.
    controllers_.SetUiListener(&viewing_);
    ASSERT_EQ(HintEntryCache::Create(GlobalHintEntryCache), 0);
    GlobalFontCache = new FontCache();
    ASSERT_NE(StyleTable::Create(), nullptr);
    ASSERT_EQ(StyleModule::Init(), 0);
    RegisterStyleServices();
    LayoutModule::Init();
    RegisterBackgroundImages();
    // The viewers table and the decision how an OBJECT is shown.
    GlobalViewerList = new ViewerList();
    GlobalViewerList->ReadFileTypes();
    RegisterObjectTypes();
    ASSERT_EQ(StartBrowserStyles(), 0);
    // The browser's own default sheet, from the source tree.
    std::filesystem::copy_file(VELKA_SOURCE_DIR "/modules/style/defaults/browser.css", root_ + "/browser.css");
    DiskFile sheet;
    sheet.SetPath(u"\\browser.css");
    ASSERT_EQ(GlobalStyleSheetManager->LoadSheet(StyleSheetManager::kDefaultSheet, sheet), 0);
    // Set last, when the styles and layout that a content document relies on are in place.
    GlobalContentDocumentMaker = &ContentDocument::Create;
}

void ViewedPageTest::TearDown() {
    // The browser windows go before the windows they show in.
    delete GlobalWindowManager;
    GlobalWindowManager = nullptr;
    viewing_.CloseWindows();
    GlobalContentDocumentMaker = nullptr;
    StopBrowserStyles();
    UnregisterObjectTypes();
    delete GlobalViewerList;
    GlobalViewerList = nullptr;
    UnregisterBackgroundImages();
    LayoutModule::Shutdown();
    UnregisterStyleServices();
    StyleModule::Shutdown();
    delete GlobalStyleTable;
    delete GlobalFontCache;
    GlobalFontCache = nullptr;
    HintEntryCache::Destroy(GlobalHintEntryCache);
    // The base class goes last, as it was set up first and the modules above were started on top
    // of it.
    DocumentsTest::TearDown();
}

// Opens the page in a new window and returns its document, or null if no window could be made. The
// text goes into the URL as it is, so a page containing "#" or "%" should pass through
// EscapeForDataUrl first.
TopLevelDocument* ViewedPageTest::Show(const std::string& page, int layout_mode) {
    window_ = NewWindow();
    if (!window_) return nullptr;
    // Set before the URL is opened, so that the first layout already uses this mode.
    window_->SetLayoutMode(layout_mode);
    std::string url = "data:text/html," + page;
    EXPECT_EQ(window_->OpenUrlText(WidenedString(url).c_str(), 1), 0);
    // The load, its reflows and a narrow fit's second layout.
    EXPECT_TRUE(RunUntilPagesDone());
    return window_->Holder()->GetCurrentTopLevelDocument();
}

void ViewedPageTest::Write(const std::string& name, const std::string& text) {
    std::ofstream(root_ + "/" + name) << text;
}

// Works like Show for a page stored under the test's root folder, usually by Write. Such a page
// needs no escaping and can refer to other files beside it.
TopLevelDocument* ViewedPageTest::ShowFile(const std::string& name, int layout_mode) {
    window_ = NewWindow();
    if (!window_) return nullptr;
    window_->SetLayoutMode(layout_mode);
    EXPECT_EQ(window_->OpenUrlText(WidenedString("file:///" + name).c_str(), 1), 0);
    EXPECT_TRUE(RunUntilPagesDone());
    return window_->Holder()->GetCurrentTopLevelDocument();
}

std::string ViewedPageTest::EscapeForDataUrl(const std::string& page) {
    std::string escaped;
    // A bare "#" would start the fragment and cut the page short, and "%" would start an escape.
    // One pass over the input keeps the added percent signs from being escaped again: "#a 50%"
    // becomes "%23a 50%25".
    for (char c : page) escaped += c == '#' ? std::string("%23") : c == '%' ? std::string("%25") : std::string(1, c);
    return escaped;
}

// Gives the border box in document coordinates. An unknown id leaves the rectangle as constructed,
// so callers who must tell the difference have to look up the element themselves.
ElementRectangle ViewedPageTest::BoxOf(TopLevelDocument* document, const char16_t* id) {
    ElementRectangle box;
    MarkupElement* element = document->GetParserDriver()->FindElementById(id);
    if (element) element->GetBoxRectangle(document->GetDocumentTree(), BoxRectangleKind::kBorder, box);
    return box;
}

host::Point ViewedPageTest::ScreenPoint(int x, int y) {
    DrawingDevice* device = window_->GetDrawingDevice();
    host::Rect view;
    host::WindowSystem::Current()->GetScreenRect(device->GetViewWindow()->GetWindow(), view);
    // Adds the view's place on the screen and takes off what is scrolled away: with the view at
    // 10,20 and scrolled down by 100, the document point 30,150 lies at 40,70.
    return {view.left + x - device->GetScrollX(), view.top + y - device->GetScrollY()};
}

host::Point ViewedPageTest::MiddleOf(TopLevelDocument* document, const char16_t* id) {
    const ElementRectangle box = BoxOf(document, id);
    return ScreenPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
}

void ViewedPageTest::InjectPointer(unsigned message, host::Point point) {
    host::WindowSystem::Current()->InjectMouse(message, point.x, point.y);
}

void ViewedPageTest::ClickAt(host::Point point) {
    // Raises the frame so that no other test window covers the point and receives the click. The
    // two flags make the zero position and size count for nothing.
    host::WindowSystem::Current()->SetWindowPos(window_->UiWindow()->GetWindow(), host::kHwndTop, 0, 0, 0, 0,
                                                host::kSwpNoMove | host::kSwpNoSize);
    // The move comes first, so the pointer is already over the target when the button goes down,
    // as with a real mouse.
    InjectPointer(host::kWmMouseMove, point);
    InjectPointer(host::kWmLButtonDown, point);
    InjectPointer(host::kWmLButtonUp, point);
}

std::string ViewedPageTest::DumpBoxes(TopLevelDocument* document, std::initializer_list<const char16_t*> ids) {
    std::string dump;
    for (const char16_t* id : ids) {
        dump += Narrow(id);
        MarkupElement* element = document->GetParserDriver()->FindElementById(id);
        // Checked here because BoxOf cannot report a missing element; a dash in the dump then
        // differs from a box that is really empty.
        if (!element || !element->GetLayoutBox()) {
            dump += " -\n";
            continue;
        }
        ElementRectangle box = BoxOf(document, id);
        // One line for each id, with left, top, width and height: a box from 8,10 to 108,30 is
        // written as "8,10 100x20" after its id.
        dump += " " + std::to_string(box.left) + "," + std::to_string(box.top) + " " +
                std::to_string(box.right - box.left) + "x" + std::to_string(box.bottom - box.top) + "\n";
    }
    return dump;
}

}  // namespace velka::testing
