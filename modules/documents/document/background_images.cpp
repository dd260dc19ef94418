/*
 * Serves layout's requests for a page's style images: whether images are shown, how large one is,
 * which area it covers and how to tile it. Each call turns the plain document pointer into its
 * page and asks that page for its use of the URL, so the port object declares no fields of its
 * own. FindImage is the call that reports a newly made use; the painting calls look the same use
 * up again.
 */
#include "documents/document/background_images.h"

#include "documents/document/inline_image_use.h"
#include "documents/document/top_level_document.h"
#include "layout/paint/box_decorations.h"
#include "render/device/drawing_device.h"
#include "render/images/image.h"

namespace velka {

namespace {

// Null for a null document and for one that is not a top-level page, so callers test the result.
TopLevelDocument* PageOf(LayoutDocument* document) { return dynamic_cast<TopLevelDocument*>(document); }

// The page's use of the URL's image (the painting's FindImage made it).
InlineImageUse* KnownUse(LayoutDocument* document, const char16_t* url) {
    TopLevelDocument* page = PageOf(document);
    bool created = false;
    return page ? page->FindStyleImageUse(url, created) : nullptr;
}

class DocumentBackgroundImages final : public BackgroundImagePort {
public:
    bool ShowsImages(LayoutDocument* document) override {
        TopLevelDocument* page = PageOf(document);
        return page && page->ShowsImages();
    }

    bool FindImage(LayoutDocument* document, MarkupElement* /*element*/, const char16_t* url,
                   BackgroundImage& image) override {
        TopLevelDocument* page = PageOf(document);
        bool created = false;
        InlineImageUse* use = page ? page->FindStyleImageUse(url, created) : nullptr;
        if (!use) return false;
        // Cleared only once a use exists: on a false answer the caller's struct is left untouched.
        image = {};
        image.just_created = created;
        Image& shared = use->GetImage();
        // True with size_known unset means the use exists but has no size to lay out with yet.
        if (!IsShowableImage(shared)) return true;
        image.size_known = true;
        image.width = shared.Width();
        // With a height of 100 and 99 decoded lines the size is known, yet drawable stays false.
        image.height = shared.Height();
        // Tiles repeat the whole image: it is drawn once every row is there.
        image.drawable = shared.GetDecodedLineCount() >= shared.Height();
        return true;
    }

    void SetImagePaintedArea(LayoutDocument* document, MarkupElement* /*element*/, const char16_t* url, int x,
                             int y, int width, int height) override {
        if (InlineImageUse* use = KnownUse(document, url)) (void)use->ShowAt({x, y, width, height});
    }

    void MarkFixedBackground(LayoutDocument* document) override {
        if (TopLevelDocument* page = PageOf(document)) page->MarkFixedBackground();
    }

    void DrawTiled(LayoutDocument* document, MarkupElement* /*element*/, const char16_t* url,
                   DrawingDevice* device, int x, int y, int width, int height, int origin_x, int origin_y,
                   int percent) override {
        InlineImageUse* use = device ? KnownUse(document, url) : nullptr;
        // The second point is the area's corner measured from the tiling origin: x 30 with
        // origin_x 10 gives 20.
        if (use) (void)use->DrawTiled(device, {x, y, width, height}, {x - origin_x, y - origin_y}, percent);
    }
};

DocumentBackgroundImages GlobalBackgroundImages;

}  // namespace

void RegisterBackgroundImages() { SetBackgroundImagePort(&GlobalBackgroundImages); }

void UnregisterBackgroundImages() {
    // A port that someone else has set since stays in place.
    if (GetBackgroundImagePort() == &GlobalBackgroundImages) SetBackgroundImagePort(nullptr);
}

}  // namespace velka
