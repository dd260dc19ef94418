// Painting a top-level document: a page paints through its content
// document.
#include "doctree/document/document_tree.h"
#include "doctree/document/parser_driver.h"
#include "documents/document/top_level_document.h"
#include "layout/rect.h"
#include "render/device/drawing_device.h"

namespace velka {

int TopLevelDocument::Paint(const Rect& rect, DrawingDevice* device) {
    if (!content_document_ || !device) return DocumentBase::Paint(rect, device);
    // An XML or WML page may leave parts of the view unpainted by its
    // boxes: the background goes first.
    DocumentTree* tree = GetDocumentTree();
    if ((driver_ && driver_->IsXml()) || (tree && tree->IsWml()))
        device->FillBackground(rect.x, rect.y, rect.x + rect.width - 1, rect.y + rect.height - 1);
    return content_document_->Paint(rect, device);
}

}  // namespace velka
