/*
 * Translates a rectangle from widget coordinates to document coordinates and asks the content
 * document to scroll to it. Any link missing on the way from device to holder to document ends the
 * call without scrolling.
 */
#include "forms/widgets/page_scroll.h"

#include "documents/document/content_document.h"
#include "documents/document/top_level_document.h"
#include "documents/holder/document_holder.h"
#include "forms/widgets/widget.h"
#include "render/device/drawing_device.h"

namespace velka {

void ScrollPageToWidgetRect(Widget* widget, const PlatformRect& rect) {
    if (!widget->IsPageWidget() || !widget->GetDevice()) return;
    auto* holder = dynamic_cast<DocumentHolder*>(widget->GetDevice()->GetHolder());
    DocumentBase* current = holder ? holder->GetCurrentDocument() : nullptr;
    // The kind is checked before each static_cast, since the cast itself verifies nothing.
    if (!current || current->GetKind() != DocumentBase::kKindTopLevel) return;
    auto* top = static_cast<TopLevelDocument*>(current);
    DocumentBase* content = top->GetContentDocument();
    if (top->Reflowing() || !content || content->GetKind() != DocumentBase::kKindContent) return;
    const Widget* root = widget;
    while (root->GetParent()) root = root->GetParent();
    PlatformPoint origin = root->GetDocumentPosition();
    PlatformRect place = widget->GetRect(true);
    PlatformRect root_rect = root->GetRect(false);
    // The absolute place includes the root's own offset, which the document position replaces.
    // With origin.x 100, place.x 15, root_rect.x 5 and rect.x 3, x is 113.
    int x = origin.x + place.x - root_rect.x + rect.x;
    int y = origin.y + place.y - root_rect.y + rect.y;
    (void)static_cast<ContentDocument*>(content)->ScrollToRect(x, y, rect.width, rect.height, true,
                                                                ScrollAlign::kNearest);
}

}  // namespace velka
