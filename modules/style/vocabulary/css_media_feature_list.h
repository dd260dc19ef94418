/*
 * Keeps the media features in one macro list and derives their numbers from it. A user passes a
 * macro taking an identifier and an upper-case text, and the list expands it once per feature. The
 * enum below uses the identifiers alone; expanding the list again with the texts gives a table
 * whose positions agree with the enum.
 */
#pragma once

// The media features, numbered 0 to 28 by their place in this list, which is
// grouped by name length.
#define VELKA_CSS_MEDIA_FEATURES(X)                        \
    X(Grid, "GRID")                                        \
    X(Scan, "SCAN")                                        \
    X(Color, "COLOR")                                      \
    X(Width, "WIDTH")                                      \
    X(Height, "HEIGHT")                                    \
    X(MaxColor, "MAX-COLOR")                               \
    X(MaxWidth, "MAX-WIDTH")                               \
    X(MinColor, "MIN-COLOR")                               \
    X(MinWidth, "MIN-WIDTH")                               \
    X(MaxHeight, "MAX-HEIGHT")                             \
    X(MinHeight, "MIN-HEIGHT")                             \
    X(Monochrome, "MONOCHROME")                            \
    X(Resolution, "RESOLUTION")                            \
    X(ColorIndex, "COLOR-INDEX")                           \
    X(DeviceWidth, "DEVICE-WIDTH")                         \
    X(DeviceHeight, "DEVICE-HEIGHT")                       \
    X(MaxMonochrome, "MAX-MONOCHROME")                     \
    X(MaxResolution, "MAX-RESOLUTION")                     \
    X(MinMonochrome, "MIN-MONOCHROME")                     \
    X(MinResolution, "MIN-RESOLUTION")                     \
    X(MaxColorIndex, "MAX-COLOR-INDEX")                    \
    X(MinColorIndex, "MIN-COLOR-INDEX")                    \
    X(MaxDeviceWidth, "MAX-DEVICE-WIDTH")                  \
    X(MinDeviceWidth, "MIN-DEVICE-WIDTH")                  \
    X(MaxDeviceHeight, "MAX-DEVICE-HEIGHT")                \
    X(MinDeviceHeight, "MIN-DEVICE-HEIGHT")                \
    X(DeviceAspectRatio, "DEVICE-ASPECT-RATIO")            \
    X(MaxDeviceAspectRatio, "MAX-DEVICE-ASPECT-RATIO")     \
    X(MinDeviceAspectRatio, "MIN-DEVICE-ASPECT-RATIO")

namespace velka {

// Numbering starts at 0 with Grid, so Color is 2 and MinDeviceAspectRatio is 28. The last
// enumerator is no feature: it follows the list and so equals the number of features, 29, which
// suits it as an array size or an upper bound.
enum CssMediaFeature : int {
// Drops the text and joins the identifier to the prefix: X(MaxWidth, "MAX-WIDTH") becomes
// kCssMediaFeatureMaxWidth, number 6. A row inserted earlier in the list raises the numbers of all
// rows after it.
#define VELKA_CSS_MEDIA_FEATURE_ENUM(name, text) kCssMediaFeature##name,
    VELKA_CSS_MEDIA_FEATURES(VELKA_CSS_MEDIA_FEATURE_ENUM)
#undef VELKA_CSS_MEDIA_FEATURE_ENUM
    kCssMediaFeatureCount
};

}  // namespace velka
