#include "platform/application/ui_document_window.h"

#include <string>

#include "core/language/language_table.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "platform/application/application.h"
#include "platform/host/menu.h"
#include "platform/host/menu_bar.h"
#include "platform/host/window_system.h"
#include "platform/platform_factory.h"
#include "platform/windows/menu_bar_resources.h"
#include "platform/windows/top_level_window.h"
#include "platform/windows/window_controller.h"
#include "platform/windows/window_controller_manager.h"

namespace velka {

namespace {

constexpr int kBrowserStyleWord = 75;
constexpr int kUntitledText = 70782;
constexpr unsigned kCommandLoadImages = 40039;

}  // namespace

UiDocumentWindow::~UiDocumentWindow() {
    Unlink();
    if (controller_) {
        controller_->Close();
        if (GlobalWindowControllerManager) GlobalWindowControllerManager->ReleaseController(controller_);
    }
    if (top_level_) top_level_->SetActivationListener(nullptr);
}

int UiDocumentWindow::Init(Application* application, WindowController* controller) {
    if (!controller || !GlobalPlatformFactory) return kStatusFailed;
    TopLevelWindow* window = nullptr;
    int status = GlobalPlatformFactory->CreateTopLevelWindow(window);
    if (status < 0) return status;
    top_level_.reset(window);
    controller_ = controller;
    window->SetActivationListener(application);
    status = window->Init(kWindowTypeFrame, kBrowserStyleWord, nullptr, nullptr, nullptr);
    if (status < 0) return status;

    image_mode_ = GlobalPreferenceStore && GlobalPreferenceStore->GetInterfacePrefs().load_figures ? 2 : 1;
    controller->SetLoadingListener(this);
    controller->SetUiListener(this);
    status = controller->SetUiWindow(window);
    if (status < 0) {
        controller_ = nullptr;
        return status;
    }
    controller->SetLayoutMode2(1);

    host::Rect work = host::WindowSystem::Current()->GetWorkArea();
    window->SetOuterSize(work.right - work.left, work.bottom - work.top);
    window->SetOuterPosition(work.left, work.top);
    window->SetVisible(1);
    if (window->CreateMenuBar() < 0) return kStatusFailed;
    if (host::Menu* menu = host::GetMenuBarMenu(host::FindMenuBar(window->window())))
        menu->CheckItem(kCommandLoadImages, image_mode_ == 2);

    number_ = next_window_number++;
    UniString untitled;
    if (g_language_table) (void)g_language_table->GetString(kUntitledText, untitled);
    SetTitle(untitled.Text());
    return kStatusOk;
}

void UiDocumentWindow::SetTitle(const char16_t* title) {
    (void)title_.SetText(title ? title : u"");
    if (!top_level_) return;
    std::u16string text;
    for (char c : std::to_string(number_)) text += static_cast<char16_t>(c);
    text += u":";
    if (title) text += title;
    top_level_->SetTitle(text.c_str());
}

}  // namespace velka
