#include "doctree/element/markup_element.h"
#include "layout/boxes/layout_box.h"
#include "layout/content/container_content.h"
#include "layout/lines/line.h"
#include "layout/lines/vertical_layout_element.h"
#include "layout/walkers/box_walker.h"
#include "style/cascade/cascade_entry.h"

namespace velka {

namespace {

// A run-in element merged into the container's block: a sibling before
// it whose content opens the container's first lines.
bool IsMergedRunIn(const MarkupElement* element, const MarkupElement* container) {
    LayoutBox* box = element->GetLayoutBox();
    return box && box->IsRunInHolder() && container && element->ParentElement() != container &&
           element->ParentElement() == container->ParentElement();
}

// The element on the line directly inside the container that holds the
// line's first element (or the run-in merged into it): an inline element
// begun on an earlier line resumes its content from the line's first
// element.
MarkupElement* FirstOnLine(MarkupElement* start, const MarkupElement* container) {
    MarkupElement* at = start;
    while (at && container && at->ParentElement() && at->ParentElement() != container &&
           !IsMergedRunIn(at, container))
        at = at->ParentElement();
    return at;
}

// The next element of the line after one whose box walked its own
// content: its next sibling, else the next sibling of an ancestor inside
// the container; after a merged run-in, the container's first child.
MarkupElement* NextOnLine(MarkupElement* element, const MarkupElement* container) {
    for (MarkupElement* at = element; at && at != container; at = at->ParentElement()) {
        if (IsMergedRunIn(at, container)) return container->FirstChildElement();
        if (MarkupElement* next = at->NextSiblingElement()) return next;
    }
    return nullptr;
}

}  // namespace

int ContainerContent::Traverse(BoxWalker* walker, CascadeEntry* level) {
    for (ListLink* link = Entries().First(); link; link = link->Next()) {
        if (walker->Stopped()) return 0;
        auto* entry = static_cast<VerticalLayoutElement*>(link);
        if (walker->Pass() == 1 && !entry->TakesPart(1)) continue;
        bool first_line = link == Entries().First() && entry->IsLine() && UsesFirstLineRules(level);
        int walked = first_line ? TraverseFirstLine(walker, level, static_cast<Line*>(entry))
                                : entry->Traverse(walker, level);
        if (!walked || walker->Stopped()) return 0;
    }
    return 1;
}

bool ContainerContent::UsesFirstLineRules(const CascadeEntry* level) {
    return level && level->element && level->element->ParentElement() && level->properties.has_first_line_rules;
}

int ContainerContent::TraverseFirstLine(BoxWalker* walker, CascadeEntry* level, Line* line) {
    // The first line was laid out with the container's first-line
    // properties: the elements on it inherit them in the walk too (colour,
    // font), and the levels pushed for it are left behind after it.
    CascadedProps* kept = level->saved_props;
    level->saved_props = nullptr;
    level->uses_first_line_props = 1;
    int walked = 0;
    if (level->RecomputeSavedProperties(walker->Context().tree)) {
        walked = line->Traverse(walker, level);
    } else {
        walker->failed = 1;
    }
    (void)level->ReleaseDeeper(walker);  // whether a level was skipped does not matter here
    CascadedProps::Give(level->saved_props);
    level->saved_props = kept;
    level->uses_first_line_props = 0;
    return walked;
}

int Line::Traverse(BoxWalker* walker, CascadeEntry* level) {
    MarkupElement* container = level ? level->element : nullptr;
    walker->Translate(start_x, top);
    if (!walker->EnterLine(level, this, container)) {
        walker->Translate(-start_x, -top);
        walker->SetSkippedLine(nullptr);
        return 1;
    }
    int shift = AlignShift(level ? level->properties.text_align : 0);
    walker->Translate(shift, 0);
    for (MarkupElement* element = FirstOnLine(start_element, container); element;
         element = NextOnLine(element, container)) {
        LayoutBox* box = element->GetLayoutBox();
        if (!box) continue;
        if (!box->Traverse(walker, level, this, 0) || walker->Stopped()) break;
    }
    walker->LeaveLine(level, this, container);
    walker->Translate(-start_x - shift, -top);
    return walker->Stopped() ? 0 : 1;
}

}  // namespace velka
