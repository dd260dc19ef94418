#include "layout/layout_module.h"

#include "core/status.h"
#include "layout/boxes/layout_box.h"
#include "layout/content/container_content.h"
#include "layout/lines/line_layout_state.h"
#include "layout/lines/vertical_layout_element.h"

namespace velka {

namespace {

class LayoutPortImpl final : public LayoutPort {
public:
    LayoutBoxFace* Face(LayoutBox* box) override { return box; }

    int CreateLayoutBox(MarkupElement* element, CascadeEntry* level, LayoutContext* context) override {
        (void)element, (void)level, (void)context;
        // Stand-in: the box factory is not built yet; no box is made and
        // the caller is told so.
        return kStatusFailed;
    }

    int StopCurrentLine(ContainerContent* container, LayoutContext* context) override {
        return container->CommitLine(context, false);
    }

    int IsFirstContent(ContainerContent* container, const MarkupElement* element) override {
        ListLink* first = container->entries().First();
        if (!first) return 1;
        LayoutBox* box = static_cast<VerticalLayoutElement*>(first)->GetBlockBox();
        return box && box->GetElement() == element ? 1 : 0;
    }
};

LayoutPortImpl g_port;

}  // namespace

void LayoutModule::Init() { SetLayoutPort(&g_port); }

void LayoutModule::Shutdown() {
    if (GetLayoutPort() == &g_port) SetLayoutPort(nullptr);
    LineLayoutState::FreePool();
}

}  // namespace velka
