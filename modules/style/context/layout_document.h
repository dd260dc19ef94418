#pragma once

#include "platform/graphics/platform_rect.h"

namespace velka {

class DocumentTree;
class DrawingDevice;
class MarkupElement;
class TextSelection;
struct CascadeRootFacts;
struct StyleDocumentFacts;

// What layout knows of the image an element shows.
struct ElementImage {
    // The decoded size: 0 until the header gives it, and for an image that
    // cannot be shown (it failed, or it is too large to decode).
    int width = 0;
    int height = 0;
    // Rows from the top that can be drawn.
    int decoded_lines = 0;
    // All of its data has arrived.
    bool loaded = false;
};

// What a layout pass asks of the top-level document it lays out, which lies
// above the style and layout code: the documents side implements it for
// each of its documents. Every answer describes the document as it is now.
class LayoutDocument {
public:
    virtual ~LayoutDocument() = default;

    // The drawing device that measures and draws the document, null without
    // a view.
    virtual DrawingDevice* GetDrawingDevice() = 0;
    // The element tree of the document's parser, null before parsing.
    virtual DocumentTree* GetDocumentTree() = 0;
    // The window's layout mode: 0 normal, 1 to 4 the small-screen modes.
    virtual int GetLayoutMode() = 0;
    // The small-screen rules are suspended for this document.
    virtual bool SuspendsSmallScreenRules() = 0;
    // The document's window asks for a paged projection pass.
    virtual bool HasWindowPassFlag() = 0;
    // The document's own table-header flag, which stands in for the
    // rendering mode's "tsh" setting when set.
    virtual bool HasTableHeaderFlag() = 0;
    // The text selection of the document's view, null when there is none.
    virtual TextSelection* GetTextSelection() = 0;
    // The element's layout is being dropped: the document forgets what it
    // kept of it (its place in the element lists when asked, counters,
    // focus and access key) and counts the document as changed.
    virtual void ElementLayoutDropped(MarkupElement* element, bool unregister) = 0;
    // Sets the blink flag of this document and of every parent document.
    virtual void SetBlinkFlag() = 0;
    // What the cascade needs of the document and its window, and what the
    // root level of a layout pass takes from the view.
    virtual StyleDocumentFacts& GetStyleFacts() = 0;
    virtual CascadeRootFacts GetRootFacts() = 0;
    // The media bit the cascade matches: projection, handheld or screen.
    virtual int GetMediaType() = 0;
    static constexpr int kMediaScreen = 2;
    // The size of the decoded image of an element's resource: false when
    // the resource is not known as an image yet.
    virtual bool GetKnownImageSize(const MarkupElement* element, int& width, int& height) = 0;
    // Whether an IFRAME may show its source as an inline frame; one that may
    // not is laid out as an ordinary element. A document that cannot frame
    // documents admits none.
    virtual bool AdmitsInlineFrame(const MarkupElement* frame) {
        (void)frame;
        return false;
    }
    // The inline frame that shows an admitted IFRAME: made on first use
    // (its page starts loading) and given the size, in screen pixels; 0,
    // or -2 when it cannot be made. A document that cannot frame documents
    // keeps none.
    [[nodiscard]] virtual int SizeInlineFrame(MarkupElement* frame, int width, int height) {
        (void)frame, (void)width, (void)height;
        return 0;
    }
    // The IFRAME's content box is painted at the rectangle (document units)
    // of the device: its inline frame's view goes there.
    virtual void PlaceInlineFrame(MarkupElement* frame, DrawingDevice* device, const PlatformRect& area) {
        (void)frame, (void)device, (void)area;
    }
    // The IFRAME's inline frame shows its view, or hides it while the
    // element is hidden (its visibility); the view shows only while the
    // document itself is shown.
    virtual void ShowInlineFrame(MarkupElement* frame, bool shown) { (void)frame, (void)shown; }
    // Queues an element whose box looks at itself again (CheckAfterReflow)
    // once the reflow's pass is over; with unique, an element queued
    // already is not queued twice: 0, or -2. A document that reflows
    // nothing queues nothing and answers -1.
    [[nodiscard]] virtual int AddPostReflowElement(MarkupElement* element, bool unique) {
        (void)element, (void)unique;
        return -1;
    }
    // Whether the document shows images (the user may switch them off).
    virtual bool ShowsImages() { return true; }
    // Whether the element holds the keyboard highlight of the document's
    // view or its focus: a push button then shows its focused look. A
    // document without a highlight answers false.
    virtual bool IsHighlightElement(const MarkupElement* element) {
        (void)element;
        return false;
    }
    // The image of an element's resource as it is now: false when the
    // element has none (no resource, or no load of it was recorded). A
    // document that decodes nothing by rows tells a known image as whole.
    virtual bool GetElementImage(const MarkupElement* element, ElementImage& image) {
        int width = 0;
        int height = 0;
        if (!GetKnownImageSize(element, width, height)) return false;
        image = {width, height, height, true};
        return true;
    }
    // While painting, draws the source rectangle of the decoded image of an
    // element's resource into the destination (the device's document
    // coordinates); the area is where the element shows the image, which
    // is repainted as more of it is decoded: 0, or a negative status. A
    // document without images draws nothing.
    [[nodiscard]] virtual int DrawElementImage(const MarkupElement* element, DrawingDevice* device,
                                               const PlatformRect& area, const PlatformRect& source,
                                               const PlatformRect& destination) {
        (void)element, (void)device, (void)area, (void)source, (void)destination;
        return 0;
    }

    // The pages of a paged pass. A document that keeps no pages answers as
    // one whose pages cannot be opened: no current page, no next page, and
    // nothing fits on a page.
    //
    // Makes the page that holds y (relative to the drawing device's
    // vertical origin) the current one: false when no page can be had.
    virtual bool MakePageCurrentAt(int y) {
        (void)y;
        return false;
    }
    // Closes the current page at y (document coordinates) and makes the
    // page after it current: false when there is none.
    virtual bool OpenNextPage(int y) {
        (void)y;
        return false;
    }
    // The top and height of the current page in document coordinates:
    // false when no page is open.
    virtual bool GetCurrentPage(int& top, int& height) {
        (void)top, (void)height;
        return false;
    }
    // 1 when content at y (relative to the device's vertical origin) of the
    // height does not fit on the current page: no page is open, or it
    // reaches below the page's bottom while not being taller than a page.
    virtual int DoesNotFitOnPage(int y, int height) {
        (void)y, (void)height;
        return 1;
    }
};

// The document that shows the tree as layout sees it: the tree's document
// when it is a page that lays out (null otherwise).
LayoutDocument* LayoutDocumentOfTree(const DocumentTree* tree);

}  // namespace velka
