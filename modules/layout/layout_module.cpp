/*
 * Connects layout to callers that reach it through the LayoutPort interface and the global box
 * queries pointer. Init publishes both, and Shutdown withdraws them and frees the line layout
 * pool. The port's methods mostly forward to the factory, containers and float areas, adapting
 * arguments and results on the way.
 */
#include "layout/layout_module.h"

#include <algorithm>

#include "doctree/services/layout_box_queries.h"
#include "layout/boxes/layout_box.h"
#include "layout/content/container_content.h"
#include "layout/boxes/positioned_link.h"
#include "layout/factory/box_factory.h"
#include "layout/factory/box_queries.h"
#include "layout/factory/generated_content.h"
#include "layout/floats/float_area.h"
#include "layout/lines/line_layout_state.h"
#include "layout/lines/vertical_layout_element.h"

namespace velka {

namespace {

class LayoutPortImpl final : public LayoutPort {
public:
    LayoutBoxFace* Face(LayoutBox* box) override { return box; }

    int CreateLayoutBox(MarkupElement* element, CascadeEntry* level, LayoutContext* context) override {
        int made = velka::CreateLayoutBox(element, level, context, false);
        // Factory codes become port codes here: a restart maps to kLayoutRestart, done without a
        // box maps to 0, and the rest, errors included, pass through.
        if (made == kBoxFactoryRestart) return kLayoutRestart;
        return made == kBoxFactoryDone ? 0 : made;
    }

    int StopCurrentLine(ContainerContent* container, LayoutContext* context) override {
        int status = container->CommitLine(context, false);
        // The block around the container may be the content of an element
        // that ends here (a paragraph closed inside a FONT laid out as a
        // block): the container's height so far reaches that element first.
        if (status == kLayoutDone) container->UpdateBoxSize(context);
        return status;
    }

    int CreateGeneratedContent(MarkupElement* element, CascadeEntry* level, LayoutContext* context) override {
        // The fixed arguments ask for an after pseudo-element, made as the element's last child.
        return velka::CreateGeneratedContent(element, level, false, true, context);
    }

    void RestoreFloats(FloatArea* area, LayoutContext* context, const MarkupElement* element) override {
        area->RestoreFloats(context, element);
    }

    void RestorePositioned(StackingList* list, LayoutContext* context, const MarkupElement* element) override {
        list->RestoreInside(element, context);
    }

    int GetInnerWidth(ContainerContent* container, const CascadedProps& owner) override {
        // A negative width is raised to 0, so -5 is reported as 0.
        return std::max<int>(container->GetInnerWidth(owner), 0);
    }

    bool IsFirstContent(ContainerContent* container, const MarkupElement* element) override {
        ListLink* first = container->Entries().First();
        // With no entries yet, whatever comes next will be first, so the answer is yes.
        if (!first) return true;
        LayoutBox* box = static_cast<VerticalLayoutElement*>(first)->GetBlockBox();
        // A first entry without a block box answers no for every element.
        return box && box->GetElement() == element;
    }
};

LayoutPortImpl GlobalPort;

}  // namespace

void LayoutModule::Init() {
    SetLayoutPort(&GlobalPort);
    GlobalLayoutBoxQueries = GetBoxQueries();
}

void LayoutModule::Shutdown() {
    // Each pointer is cleared only while it still holds what Init stored, so a replacement set
    // since then stays in force.
    if (GetLayoutPort() == &GlobalPort) SetLayoutPort(nullptr);
    if (GlobalLayoutBoxQueries == GetBoxQueries()) GlobalLayoutBoxQueries = nullptr;
    LineLayoutState::FreePool();
}

}  // namespace velka
