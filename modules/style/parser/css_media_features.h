#pragma once

#include "style/parser/css_term.h"

namespace velka {

class DocumentTree;

// The sizes that media features test, in pixels: the view (the visible
// size of the document's drawing device, else the screen's) and the
// screen; -1 where nothing tells.
struct MediaFeatureSizes {
    float view_width = -1.0f;
    float view_height = -1.0f;
    float screen_width = -1.0f;
    float screen_height = -1.0f;
};

// The sizes at this moment for a sheet of the document (none: the screen's
// alone). A parsed sheet keeps what they were when it was read.
MediaFeatureSizes MediaFeatureSizesOf(DocumentTree* document);

// Whether a media feature (its number from LookupCssMediaFeature, -1 for an
// unknown name) holds for the terms of its value: the width and height
// features take one pixel length, the aspect-ratio features two plain
// numbers around "/". A value of another form, a feature without value and
// the colour, resolution, grid and scan features never hold.
bool EvaluateMediaFeature(int feature, const CssTerm* terms, int count, const MediaFeatureSizes& sizes);

}  // namespace velka
