// Painting a top-level document: a page paints through its content
// document, a frameset its face and borders around its frames.
#include "doctree/document/document_tree.h"
#include "doctree/document/parser_driver.h"
#include "documents/document/top_level_document.h"
#include "documents/frames/frame_node.h"
#include "platform/graphics/color_value.h"
#include "layout/rect.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

// Widget colour kinds behind a frameset: the 3D face, the window.
constexpr int kFramesetFaceColor = 0;
constexpr int kFramesetWindowColor = 5;

}  // namespace

int TopLevelDocument::Paint(const Rect& rect, DrawingDevice* device) {
    // A frameset: the frames are views of their own; around them the face
    // colour with their borders, the window colour while there are none.
    if (frameset_root_ && device) {
        const bool frames = frameset_root_->FirstChildNode() != nullptr;
        device->FillRectWithColor(rect.x, rect.y, rect.width, rect.height,
                                  kSystemColorBit | (frames ? kFramesetFaceColor : kFramesetWindowColor));
        if (frames) DrawFrameBorders(frameset_root_, device);
        return 2;
    }
    if (!content_document_ || !device) return DocumentBase::Paint(rect, device);
    // An XML or WML page may leave parts of the view unpainted by its
    // boxes: the background goes first.
    DocumentTree* tree = GetDocumentTree();
    if ((driver_ && driver_->IsXml()) || (tree && tree->IsWml()))
        device->FillBackground(rect.x, rect.y, rect.x + rect.width - 1, rect.y + rect.height - 1);
    return content_document_->Paint(rect, device);
}

}  // namespace velka
