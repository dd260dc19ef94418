// Image and plug-in URLs opened directly: the document parses a generated
// page that shows them instead of their content.
#include <new>
#include <string>

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/document/parser_driver.h"
#include "documents/document/generated_pages.h"
#include "documents/document/top_level_document.h"
#include "documents/window/browser_window.h"
#include "url/loading/content_sniffing.h"
#include "url/names/url_name.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// Windows of this type show an image without the centring page.
constexpr int kPlainImageWindowType = 7;

}  // namespace

bool TopLevelDocument::IsImageDocument() const {
    UrlRecord* record = TargetRecord();
    return !plugin_document_ && record && IsImageUrl(record);
}

int TopLevelDocument::FeedGeneratedPage() {
    if (!generated_page_fed_) {
        generated_page_fed_ = true;
        BrowserWindow* window = DocumentBase::GetWindow();
        MediaPage kind = plugin_document_                                         ? MediaPage::kPlugin
                         : window && window->GetType() == kPlainImageWindowType ? MediaPage::kPlainImage
                                                                                  : MediaPage::kCentredImage;
        UrlRecord* record = TargetRecord();
        std::u16string page;
        try {
            page = MediaPageMarkup(kind, record ? record->Name().GetUniName(kUrlNameFull) : nullptr);
        } catch (const std::bad_alloc&) {
            return kStatusOutOfMemory;
        }
        // The page is the browser's own: parsed as HTML whatever the URL's
        // type, its EMBED shown.
        if (DocumentTree* tree = GetDocumentTree()) tree->SetGeneratedPage(true);
        const char16_t* text = page.c_str();
        auto count = static_cast<int>(page.size());
        for (;;) {
            bool wanted = false;
            int left = driver_->ProcessData(url_, text, count, wanted, false, false);
            if (left < 0) return left;
            characters_fed_ += count - left;
            if (left == 0 || left == count || driver_->IsFinished()) break;
            text += count - left;
            count = left;
        }
    }
    VELKA_RETURN_IF_FAILED(RecreateContentDocument());
    if (driver_->IsReadyForLayout()) PostReflowMessage();
    return FinishIfAllLoaded();
}

}  // namespace velka
