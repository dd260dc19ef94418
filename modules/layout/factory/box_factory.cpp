#include "layout/factory/box_factory.h"

#include <new>

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "layout/boxes/inline_box.h"
#include "layout/boxes/layout_box.h"
#include "layout/boxes/option_box.h"
#include "layout/content/container_content.h"
#include "layout/content/viewport_container.h"
#include "layout/factory/box_making.h"
#include "layout/factory/class_choice.h"
#include "layout/factory/element_content_copy.h"
#include "layout/factory/first_letter.h"
#include "layout/factory/object_choice.h"
#include "layout/factory/resource_loads.h"
#include "layout/lines/line_layout_state.h"
#include "layout/tables/table_content.h"
#include "layout/lists/css_counters.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_context.h"
#include "style/context/layout_document.h"
#include "style/stack/element_layout_queries.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

constexpr std::uint32_t kClearedReflowBits = MarkupElement::kReflowDirtyFlag | MarkupElement::kRebuildFlag;

// Comments, processing instructions and the other nodes that are no
// elements.
bool IsNonElementNode(int type) { return type >= kElementComment && type <= 253; }

bool IsHidden(const CascadedProps& props, const LayoutContext* context) {
    if (props.display == kDisplayNone) return true;
    if (props.visibility == kCssKeywordVisible || !context->document) return false;
    int mode = context->document->GetLayoutMode();
    return mode == 1 || mode == 2;
}

bool IsTableColumnDisplay(int display) { return display == kDisplayColumn || display == kDisplayColumnGroup; }

bool IsRowGroupDisplay(int display) {
    return display == kDisplayRowGroup || display == kDisplayHeaderGroup || display == kDisplayFooterGroup;
}

bool IsPreformatted(int white_space) { return white_space == kCssKeywordPre || white_space == kCssKeywordPreWrap; }

bool IsBlankText(const MarkupElement* element) { return element->IsTextNode() && element->IsWhitespaceText(); }

// A text of collapsible white space (a text node, or a BR taken as its
// line feed) where no line has begun gets no box.
bool SkipsBlankText(const MarkupElement* text, const CascadeEntry* level) {
    if (!(IsBlankText(text) || text->IsHtmlType(kTagBr)) || IsPreformatted(level->properties.white_space))
        return false;
    LineLayoutState* state = level->container ? level->container->GetState() : nullptr;
    return !state || state->space_pending || !state->HasPendingPieces();
}

// A SCRIPT that is the last node parsed so far, while the tree is still
// being built: the line its container is filling is committed, so that
// what came before the script shows while the script runs. False when
// memory ran out.
bool CommitBeforeTrailingScript(MarkupElement* element, CascadeEntry* level, LayoutContext* context) {
    DocumentTree* tree = context->tree;
    if (!element->IsHtmlType(kTagScript) || !tree || !tree->InsertionElement() ||
        element->NextSiblingOrAncestorSibling() || !level->container || !level->container->GetState())
        return true;
    return level->container->CommitLine(context, true) != kLayoutFailed;
}

// The answer of EnsureTableWrapper when it made a wrapper around the
// element.
constexpr int kWrapperMade = 3;

// Puts the table wrapper of the type around the element when its parent
// lacks it. The pass goes on after the wrapper, which holds the element
// and the table parts that followed it now: the wrapper is marked for the
// next pass, which lays it out with them.
int WrapForTable(MarkupElement* element, CascadeEntry* level, LayoutContext* context, int type) {
    int wrapped = level->EnsureTableWrapper(context, type);
    if (wrapped == kWrapperMade && element->ParentElement()) element->ParentElement()->MarkDirty(context->tree, false, false);
    return wrapped;
}

// The place of the element inside its container: 1 to go on, else the
// factory's answer (no box, or the status of a table wrapper).
int CheckContainer(MarkupElement* element, CascadeEntry* level, LayoutContext* context, int display) {
    // Inside an inline element the element goes where that element went:
    // its container was checked when it was laid out. Asked for the child,
    // the search could pass over an element closed early by mis-nested
    // markup (a CAPTION ended inside a SPAN that goes on) and find the
    // table: a cell wrapper put inside the SPAN would need a row, a row
    // group and a table there, each pass wrapping the last wrapper anew.
    MarkupElement* parent = element->ParentElement();
    LayoutBox* parent_box = parent ? parent->GetLayoutBox() : nullptr;
    MarkupElement* from = parent_box && parent_box->IsInlineBox() ? parent : element;
    MarkupElement* container = FindContainerElement(from, false, false, false);
    LayoutBox* box = container ? container->GetLayoutBox() : nullptr;
    if (!box) return 1;
    if (box->GetContainer() || IsTableColumnDisplay(display)) return 1;
    // An absolutely placed box leaves the flow: it needs no cell around it
    // among the parts of a table.
    int position = level->properties.position;
    if (position == kCssKeywordAbsolute || position == kCssKeywordFixed) return 1;
    bool allowed = false;
    if (box->IsTableRow()) {
        allowed = display == kDisplayCell || display == kDisplayCaption;
    } else if (box->IsTableRowGroup()) {
        allowed = display == kDisplayRow || display == kDisplayCell || display == kDisplayCaption;
    } else if (box->GetTableContent()) {
        allowed = IsRowGroupDisplay(display) || display == kDisplayRow || display == kDisplayCell ||
                  display == kDisplayCaption;
    } else {
        // A container that holds no child boxes: a SELECT keeps its options
        // as records of its own.
        if (box->IsTableColumn() || !element->IsHtml()) return kBoxFactoryDone;
        int type = element->Type();
        if ((type == kTagOption || type == kTagOptgroup) && container->IsHtmlType(kTagSelect)) {
            if (InstallOptionBox(element, box, context->tree) != kStatusOk) return -2;
            int status = element->GetLayoutBox()->Layout(level, context, nullptr, 0);
            if (status == kLayoutFailed) return -2;
            return status == kLayoutRestart ? kBoxFactoryRestart : kBoxFactoryDone;
        }
        return kBoxFactoryDone;
    }
    if (allowed) return 1;
    if (IsBlankText(element) && level->properties.white_space != kCssKeywordPre) return kBoxFactoryDone;
    int wrapped = WrapForTable(element, level, context, kTagTd);
    return wrapped == kBoxFactoryDone ? 1 : wrapped;
}

// The table wrapper a table part needs around it (TABLE for row groups,
// TBODY for rows, TR for cells), 0 for none.
int WrapperTypeFor(int display) {
    if (IsRowGroupDisplay(display)) return kTagTable;
    if (display == kDisplayRow) return kTagTbody;
    if (display == kDisplayCell) return kTagTr;
    return 0;
}

// A row or a cell of a table whose borders collapse gets a class of its
// own.
TableFacts FactsOfTable(const CascadeEntry* level) {
    TableFacts facts;
    int display = level->properties.display;
    if (display != kDisplayRow && display != kDisplayCell) return facts;
    if (TableContent* table = level->FindEnclosingTable()) facts.collapsed = table->IsCollapsed();
    return facts;
}

ClassChoice ChooseForElement(MarkupElement* element, CascadeEntry* level, bool as_text) {
    const CascadedProps& props = level->properties;
    int type = element->Type();
    if (as_text) return {BoxClass::kText, ContentClass::kNone};
    if (type == kTagBr && element->IsHtml() && !props.content && !props.has_before_rules && !props.has_after_rules)
        return {BoxClass::kLineBreak, ContentClass::kNone};
    if (type == kElementRoot && !element->PseudoElementKind())
        return {BoxClass::kStackingAbsolute, ContentClass::kViewport};
    return ChooseClasses(element, props, FactsOfTable(level));
}

// Builds the chosen box with its content and installs it in the element:
// 1 made, 0 the classes cannot be made yet (no box), -2 out of memory.
int Install(MarkupElement* element, const ClassChoice& choice) {
    if (!CanMake(choice.box) || (choice.content != ContentClass::kNone && !CanMake(choice.content))) return 0;
    BoxContent* content = nullptr;
    if (choice.content != ContentClass::kNone) {
        content = MakeContent(choice.content);
        if (!content) return -2;
    }
    LayoutBox* box = MakeBox(choice.box, element, content);
    if (!box) {
        delete content;
        return -2;
    }
    element->SetLayoutBox(box);
    return 1;
}

// The canvas behind the document takes over the background of the element
// directly below the root (HTML), or, when that has none, the one of BODY;
// a background that paints repaints the whole view. False when memory ran
// out.
bool TakeCanvasBackground(MarkupElement* element, const CascadedProps& props, LayoutContext* context) {
    MarkupElement* parent = element->ParentElement();
    if (!parent || element->IsTextNode()) return true;
    bool below_root = parent->Type() == kElementRoot;
    bool body = element->IsHtmlType(kTagBody) && parent->ParentElement() &&
                parent->ParentElement()->Type() == kElementRoot;
    if (!below_root && !body) return true;
    MarkupElement* root = below_root ? parent : parent->ParentElement();
    LayoutBox* root_box = root->GetLayoutBox();
    auto* viewport = root_box ? dynamic_cast<ViewportContainer*>(root_box->GetContent()) : nullptr;
    if (!viewport || (body && viewport->GetCanvasBackground() && !viewport->CanvasFromBody())) return true;
    if (!viewport->TakeCanvasBackground(props.background, body)) return false;
    if (DrawingDevice* device = context->device; device && viewport->GetCanvasBackground())
        device->InvalidateRect(device->GetScrollX(), device->GetScrollY(), device->GetVisibleWidth(),
                               device->GetVisibleHeight());
    return true;
}

// The element's counter-reset and then its counter-increment values go to
// the document's counters (a document that keeps none has nothing to
// record): 0, -2 when memory ran out.
int RecordCounters(MarkupElement* element, const CascadedProps& props, LayoutContext* context) {
    CssCounters* counters = FindCssCounters(context->document);
    if (!counters) return 0;
    if (props.counter_reset && counters->AddDirectives(element, props.counter_reset, true) == -2) return -2;
    if (props.counter_increment && counters->AddDirectives(element, props.counter_increment, false) == -2) return -2;
    return 0;
}

}  // namespace

int CreateLayoutBox(MarkupElement* element, CascadeEntry* level, LayoutContext* context, bool nested) {
    (void)nested;
    if (IsNonElementNode(element->Type())) return kBoxFactoryDone;
    const CascadedProps& props = level->properties;
    element->SetFlags((element->Flags() & ~kClearedReflowBits) | MarkupElement::kBoxToldFlag);
    if (element->GetLayoutBox()) DeleteLayoutBox(element, context->document, false);
    if (!CommitBeforeTrailingScript(element, level, context)) return -2;
    if (IsHidden(props, context)) return kBoxFactoryDone;

    if (MarkupElement* parent = element->ParentElement()) {
        LayoutBox* parent_box = parent->GetLayoutBox();
        if (!parent_box) return kBoxFactoryDone;
        bool has_state = level->container && level->container->GetState();
        if (!has_state && parent_box->SuppressesChildBoxes()) return kBoxFactoryDone;
    }
    int display = props.display;
    if (element->IsTextNode() || (element->IsHtmlType(kTagSelect) && display == kDisplayCell)) display = kDisplayInline;
    if (element->ParentElement()) {
        int checked = CheckContainer(element, level, context, display);
        if (checked != 1) return checked;
    }
    bool as_text = element->IsTextNode();
    if (as_text && (!element->GetDisplayText() || SkipsBlankText(element, level))) return kBoxFactoryDone;
    if (IsStrayFirstLetter(element)) return kBoxFactoryDone;
    if (!SplitFirstLetter(element, level, context)) return -2;

    if (!TakeCanvasBackground(element, props, context)) return -2;
    ClassChoice choice = ChooseForElement(element, level, as_text);
    if (choice.box == BoxClass::kObjectPlaceholder) {
        const int chosen = ChooseObjectContent(element, props, display, context, choice);
        if (chosen == kObjectShownAsText) as_text = true;
        else if (chosen != kObjectChosen) return chosen;
    }
    // An inline frame whose source the document does not admit is laid out
    // as an ordinary element.
    if (choice.content == ContentClass::kReplaced &&
        !(context->document && context->document->AdmitsInlineFrame(element)))
        choice.content = ChooseContentByDisplay(element, props, display);
    if (int wrapper = WrapperTypeFor(display); wrapper && element->ParentElement() && !element->IsTextNode()) {
        int wrapped = WrapForTable(element, level, context, wrapper);
        if (wrapped != kBoxFactoryDone) return wrapped;
    }
    int installed = Install(element, choice);
    if (installed < 0) return -2;
    if (installed == 0) return kBoxFactoryDone;
    if (!as_text && NeedsElementContentCopy(element, props) &&
        MakeElementContentCopy(element, context->tree) == kStatusOutOfMemory)
        return -2;

    if (!as_text && StartResourceLoads(element, level, context, choice) == -2) return -2;
    if (!element->IsTextNode() && RecordCounters(element, props, context) == -2) return -2;
    LayoutBox* box = element->GetLayoutBox();
    int status = box->Layout(level, context, nullptr, 0);
    if (status == kLayoutFailed) return -2;
    return status == kLayoutRestart ? kBoxFactoryRestart : kBoxFactoryDone;
}

LayoutBox* ReplaceBoxWithBlock(MarkupElement* element, CascadeEntry* level, LayoutContext* context) {
    BoxClass kind = level->properties.display == kDisplayCompact ? BoxClass::kCompact : BoxClass::kBlock;
    BoxContent* content = MakeContent(ContentClass::kBlockContainer);
    if (!content) return nullptr;
    LayoutBox* box = MakeBox(kind, element, content);
    if (!box) {
        delete content;
        return nullptr;
    }
    if (element->GetLayoutBox()) DeleteLayoutBox(element, context->document, false);
    element->SetLayoutBox(box);
    return box;
}

int InsertRunInBox(MarkupElement* element, CascadeEntry* level, LayoutContext* context) {
    BoxContent* content = MakeContent(ContentClass::kInline);
    if (!content) return 0;
    InsertedInlineBox* box = level->properties.display == kDisplayCompact
                                 ? new (std::nothrow) InsertedCompactInlineBox(element, content)
                                 : new (std::nothrow) InsertedInlineBox(element, content);
    if (!box) {
        delete content;
        return 0;
    }
    content->SetOwner(box);
    if (element->GetLayoutBox()) DeleteLayoutBox(element, context->document, false);
    element->SetLayoutBox(box);
    // The merged layout: the box's own Layout would turn it back into a
    // block.
    return box->InlineBox::Layout(level, context, nullptr, 0) == kLayoutDone ? 1 : 0;
}

}  // namespace velka
