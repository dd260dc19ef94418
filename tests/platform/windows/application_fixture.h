#pragma once

#include "core_window_double.h"
#include "platform/application/application.h"
#include "platform/application/ui_document_window.h"
#include "platform/network/connection_manager.h"
#include "platform/shell_windows.h"
#include "platform/windows/window_controller.h"
#include "platform/windows/window_controller_manager.h"
#include "window_fixture.h"

using velka::GlobalApplication;
using velka::UiDocumentWindow;
using velka::WindowController;

// The application with core windows made by a double of the core's window
// manager.
class ApplicationTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        velka::GlobalCoreWindowHost = &host_;
        manager_.SetUiListener(&GlobalApplication);
        velka::GlobalWindowControllerManager = &manager_;
    }
    void TearDown() override {
        while (velka::ListLink* link = GlobalApplication.Windows().First()) {
            auto* window = static_cast<UiDocumentWindow*>(link);
            GlobalApplication.ReleaseUiWindow(window->Controller());
        }
        velka::GlobalActiveTopLevelWindow = nullptr;
        velka::GlobalRememberedActiveWindow = nullptr;
        velka::ConnectionManager::Instance()->SetScript(nullptr);
        velka::GlobalCoreWindowHost = nullptr;
        velka::GlobalWindowControllerManager = nullptr;
        WindowTest::TearDown();
    }
    // What the core's window manager does for a new window.
    WindowController* OpenWindow() {
        WindowController* controller = nullptr;
        EXPECT_EQ(manager_.CreateController(controller), 0);
        if (manager_.GetUiListener()->CreateUiWindow(controller, nullptr, 0) < 0) {
            manager_.ReleaseController(controller);
            return nullptr;
        }
        return controller;
    }

    CoreWindowHostDouble host_;
    velka::WindowControllerManager manager_;
};

