/*
 * Stands up the services a page needs, parses markup into a tree and runs style matching and box
 * layout over it. SetUp comes first, then Parse to fill the tree, then Style calls if a test needs
 * extra declarations, and finally Reflow, which works from the root element down. The page object
 * hands the style and layout code its device, font and tree. Memory, hint entries and style sheets
 * are process-wide globals held for one test, so TearDown has to undo them before the next one
 * starts.
 */
#include "laid_out_page.h"

#include "core/containers/list_head.h"
#include "core/files/disk_file.h"
#include "core/memory/memory_manager.h"
#include "doctree/element/hint_entry_cache.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "layout/layout_module.h"
#include "platform/host/file_system.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/cascade/style_module.h"
#include "style/context/layout_context.h"
#include "style/declarations/css_declaration_list.h"
#include "style/parser/css_parse_entry_points.h"
#include "style/stack/layout_element.h"
#include "url/records/url_record.h"

namespace velka {

CascadeRootFacts PageDocument::GetRootFacts() {
    CascadeRootFacts root;
    root.visible_width = kViewWidth;
    root.visible_height = kViewHeight;
    root.font_number = font_number;
    root.font_size = 16;
    return root;
}

void LaidOutPageTest::SetUp() {
    ASSERT_EQ(MemoryManager::Create(memory_), 0);
    GlobalMemoryManager = memory_;
    NamespaceFixture::SetUp();
    ASSERT_EQ(HintEntryCache::Create(GlobalHintEntryCache), 0);
    ASSERT_EQ(StyleModule::Init(), 0);
    LayoutModule::Init();
    ASSERT_TRUE(fonts_.SetUp(TestFonts::Families::kAllMonospace));
    page_.device = fonts_.device.get();
    page_.font_number = fonts_.MonospaceFont();
    page_.facts.font_device = fonts_.metrics.get();
    page_.facts.layout_document = &page_;

    // The browser's own default sheet, read from the source tree.
    host::SetDeviceRoot(VELKA_SOURCE_DIR "/modules/style/defaults");
    DiskFile sheet;
    sheet.SetPath(u"\\browser.css");
    ASSERT_EQ(sheets_.LoadSheet(StyleSheetManager::kDefaultSheet, sheet), 0);
    host::SetDeviceRoot("");
    ASSERT_NE(sheets_.GetSheet(StyleSheetManager::kDefaultSheet), nullptr);
    GlobalStyleSheetManager = &sheets_;

    // The tree comes from the driver, so page_.tree is a borrowed pointer and is not to be used
    // once TearDown has released the driver.
    ASSERT_EQ(ParserDriver::Create(&page_, driver_), 0);
    page_.tree = driver_->GetDocumentTree();
    url_manager_->GetUrl(u"http://example.com/page.html", url_);
    url_.Record()->SetContentType(0);
}

// The driver goes before the lists, because STYLE values set by Style are raw pointers to them.
void LaidOutPageTest::TearDown() {
    ParserDriver::Release(driver_);
    url_ = UrlHandle();
    for (CssDeclarationList* list : lists_) list->Release();
    GlobalStyleSheetManager = nullptr;
    LayoutModule::Shutdown();
    fonts_.TearDown();
    StyleModule::Shutdown();
    HintEntryCache::Destroy(GlobalHintEntryCache);
    NamespaceFixture::TearDown();
    GlobalMemoryManager = nullptr;
    delete memory_;
}

// A negative result is passed on as the failure; any other count becomes 0.
int LaidOutPageTest::Parse(const std::u16string& page) {
    bool wanted = false;
    const int left = driver_->ProcessData(url_, page.data(), static_cast<int>(page.size()), wanted, false, false);
    return left < 0 ? left : 0;
}

int LaidOutPageTest::Reflow() {
    MarkupElement* root = driver_->GetRootElement();
    if (!root) return -1;
    // Every element's style is matched as the layout step of a parsed
    // element matches it.
    for (TreeNode* node = root; node; node = node->Next()) {
        auto* element = static_cast<MarkupElement*>(node);
        if (!element->IsTextNode()) MatchAndApplyStyle(element, page_.tree, page_.facts, page_.GetMediaType(), 0, false);
    }
    // The loop checks nothing per element, so a failed match is caught here, before any box is
    // made.
    if (page_.tree->ErrorState()) return -2;
    ListHead chain;
    bool rebuilt = false;
    CascadeEntry* level = BuildCascadeChain(root, chain, nullptr, page_.tree, &page_, rebuilt);
    int status = -2;
    if (level) {
        LayoutContext context(&page_);
        // The root's box is made and laid out; its container makes and
        // lays out the boxes of what it holds.
        status = LayoutElement(root, level->Shallower(), &context, false, false, 0) < 0 ? -2 : 0;
        // Popping the root's level can fail by itself, and that turns a successful layout into -2.
        if (level->element && level->Pop(&context, true) == -2) status = -2;
    }
    // The chain is emptied on failure too, and after the context built over it has gone out of
    // scope.
    chain.DeleteAll();
    return status;
}

// Call it between Parse and Reflow. A failed assertion leaves only this function, so the calling
// test runs on.
void LaidOutPageTest::Style(const char16_t* id, const std::u16string& declarations) {
    MarkupElement* element = ById(id);
    ASSERT_NE(element, nullptr) << "no element with that ID";
    int status = 0;
    CssDeclarationList* list = ParseDeclarationText(declarations.data(), static_cast<int>(declarations.size()),
                                                    nullptr, page_.tree, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(list, nullptr);
    // Stored before SetAttr, so TearDown releases the list even if setting the attribute fails.
    lists_.push_back(list);
    ASSERT_EQ(element->SetAttr(kAttrStyle, kValueDeclarations, reinterpret_cast<std::intptr_t>(list), false, 0, false),
              0);
}

// The walk ends at the first node outside the element, so a later sibling's text is never
// returned. A text node yields itself.
MarkupElement* LaidOutPageTest::TextOf(MarkupElement* element) {
    for (TreeNode* node = element; node && (node == element || element->IsAncestorOf(node)); node = node->Next())
        if (static_cast<MarkupElement*>(node)->IsTextNode()) return static_cast<MarkupElement*>(node);
    return nullptr;
}

}  // namespace velka
