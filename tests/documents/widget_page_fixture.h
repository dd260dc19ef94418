#pragma once

#include <memory>

#include "forms/contents/form_control_content.h"
#include "forms/painter/widget_painter_registry.h"
#include "forms/widgets/page_widget_makers.h"
#include "forms/widgets/widget.h"
#include "viewed_page_fixture.h"

namespace velka::testing {

// Pages shown with the widget toolkit as start-up sets it up: the painter
// registry, the queue of deleted widgets, the form controls' contents and
// submission, and the makers of the scrollbars and buttons that pages
// show.
class WidgetPageTest : public ViewedPageTest {
protected:
    void SetUp() override {
        ViewedPageTest::SetUp();
        registry_ = std::make_unique<WidgetPainterRegistry>();
        GlobalWidgetPainterRegistry = registry_.get();
        WidgetModuleInit();
        RegisterFormControls();
        RegisterPageWidgetMakers();
    }
    void TearDown() override {
        ViewedPageTest::TearDown();
        UnregisterPageWidgetMakers();
        UnregisterFormControls();
        WidgetModuleShutdown();
        GlobalWidgetPainterRegistry = nullptr;
    }

private:
    std::unique_ptr<WidgetPainterRegistry> registry_;
};

}  // namespace velka::testing
