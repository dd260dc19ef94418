/*
 * Decides whether a single media feature, such as a maximum width, holds for given sizes.
 * MediaFeatureSizesOf takes the sizes from the screen and the document's drawing device, and
 * EvaluateMediaFeature then looks the feature up in two constant tables, one for lengths and one
 * for ratios. The row found there says which size to take and how to compare it with the value
 * from the style sheet. No state is kept between calls, so a change of window size shows only when
 * the sizes are taken again.
 */
#include "style/parser/css_media_features.h"

#include "doctree/document/document_tree.h"
#include "doctree/services/document_hooks.h"
#include "render/device/drawing_device.h"
#include "render/device/screen_queries.h"
#include "style/context/layout_document.h"
#include "style/vocabulary/css_media_feature_list.h"

namespace velka {

namespace {

enum class Comparison { kEqual, kAtMost, kAtLeast };

// The measured size comes first and the number from the sheet second, so a "max" feature maps to
// kAtMost: a view 800 wide meets a limit of 800 but not one of 799.
bool Compare(float value, float limit, Comparison comparison) {
    switch (comparison) {
        case Comparison::kEqual: return value == limit;
        case Comparison::kAtMost: return value <= limit;
        case Comparison::kAtLeast: return value >= limit;
    }
    return false;
}

// Two flags choose among four sizes: screen takes the screen instead of the view, width takes the
// width instead of the height.
struct LengthFeature {
    int feature;
    bool screen;
    bool width;
    Comparison comparison;
};

constexpr LengthFeature kLengthFeatures[] = {
    {kCssMediaFeatureWidth, false, true, Comparison::kEqual},
    {kCssMediaFeatureHeight, false, false, Comparison::kEqual},
    {kCssMediaFeatureMaxWidth, false, true, Comparison::kAtMost},
    {kCssMediaFeatureMinWidth, false, true, Comparison::kAtLeast},
    {kCssMediaFeatureMaxHeight, false, false, Comparison::kAtMost},
    {kCssMediaFeatureMinHeight, false, false, Comparison::kAtLeast},
    {kCssMediaFeatureDeviceWidth, true, true, Comparison::kEqual},
    {kCssMediaFeatureDeviceHeight, true, false, Comparison::kEqual},
    {kCssMediaFeatureMaxDeviceWidth, true, true, Comparison::kAtMost},
    {kCssMediaFeatureMinDeviceWidth, true, true, Comparison::kAtLeast},
    {kCssMediaFeatureMaxDeviceHeight, true, false, Comparison::kAtMost},
    {kCssMediaFeatureMinDeviceHeight, true, false, Comparison::kAtLeast},
};

struct RatioFeature {
    int feature;
    Comparison comparison;
};

constexpr RatioFeature kRatioFeatures[] = {
    {kCssMediaFeatureDeviceAspectRatio, Comparison::kEqual},
    {kCssMediaFeatureMaxDeviceAspectRatio, Comparison::kAtMost},
    {kCssMediaFeatureMinDeviceAspectRatio, Comparison::kAtLeast},
};

}  // namespace

MediaFeatureSizes MediaFeatureSizesOf(DocumentTree* document) {
    MediaFeatureSizes sizes;
    sizes.screen_width = static_cast<float>(GetScreenWidth());
    sizes.screen_height = static_cast<float>(GetScreenHeight());
    sizes.view_width = sizes.screen_width;
    sizes.view_height = sizes.screen_height;
    LayoutDocument* layout = LayoutDocumentOfTree(document);
    // Without a layout document or a device, the view keeps the screen sizes copied above.
    if (DrawingDevice* device = layout ? layout->GetDrawingDevice() : nullptr) {
        sizes.view_width = static_cast<float>(device->GetVisibleWidth());
        sizes.view_height = static_cast<float>(device->GetVisibleHeight());
    }
    return sizes;
}

bool EvaluateMediaFeature(int feature, const CssTerm* terms, int count, const MediaFeatureSizes& sizes) {
    for (const LengthFeature& row : kLengthFeatures) {
        if (row.feature != feature) continue;
        // The count is tested first, so an empty value is refused before terms[0] is read.
        if (count != 1 || terms[0].kind != CssTerm::kPx) return false;
        float size = row.screen ? (row.width ? sizes.screen_width : sizes.screen_height)
                                : (row.width ? sizes.view_width : sizes.view_height);
        return Compare(size, terms[0].number, row.comparison);
    }
    // Ratios test the screen and not the view. For a screen of 1280 by 1024 and a minimum of 4/3,
    // 1280 * 3 = 3840 is compared with 1024 * 4 = 4096, so the feature does not hold.
    for (const RatioFeature& row : kRatioFeatures) {
        if (row.feature != feature) continue;
        if (count != 3 || terms[0].kind != CssTerm::kNumber || terms[1].kind != CssTerm::kSlash ||
            terms[2].kind != CssTerm::kNumber)
            return false;
        // width / height against a / b, without dividing.
        return Compare(sizes.screen_width * terms[2].number, sizes.screen_height * terms[0].number, row.comparison);
    }
    return false;
}

}  // namespace velka
