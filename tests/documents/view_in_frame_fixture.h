#pragma once

#include <memory>

#include "documents_fixture.h"
#include "platform/platform_factory.h"
#include "platform/windows/top_level_window.h"
#include "render/device/drawing_device.h"

namespace velka::testing {

// A window whose view is made in a frame window of the test's own (the
// test's windows have no user interface) and shown at a given size.
class ViewInFrameTest : public DocumentsTest {
protected:
    // Opens the window and shows its view; a failure is fatal to the test.
    void OpenView(int width, int height) {
        window_ = NewWindow();
        ASSERT_NE(window_, nullptr);
        device_ = window_->GetDrawingDevice();
        ASSERT_NE(device_, nullptr);
        TopLevelWindow* frame = nullptr;
        ASSERT_EQ(GlobalPlatformFactory->CreateTopLevelWindow(frame), 0);
        frame_.reset(frame);
        ASSERT_EQ(frame_->Init(kWindowTypeFrame, 68, nullptr, nullptr, nullptr), 0);
        frame_->Show({}, kPlacementNormal, 0, 0, 0);
        ASSERT_EQ(device_->CreateWindow(frame_.get(), nullptr), 0);
        device_->SetWindowGeometry(0, 0, width, height, 0, 0, false, false);
        device_->Show(true, false, 0, 0, nullptr);
    }
    void TearDown() override {
        if (device_) device_->DestroyWindow();
        frame_.reset();
        DocumentsTest::TearDown();
    }

    BrowserWindow* window_ = nullptr;
    DrawingDevice* device_ = nullptr;
    std::unique_ptr<TopLevelWindow> frame_;
};

}  // namespace velka::testing
