#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/text/uni_string.h"
#include "platform/input/focus_target.h"
#include "platform/windows/core_window.h"
#include "platform/windows/window_listeners.h"

// A core browser window as the documents subsystem will provide it, kept to
// what the controllers ask: it records what it is told.
class CoreWindowDouble : public velka::CoreWindow {
public:
    int OpenUrlText(const char16_t* text, int flag) override {
        opened.push_back(text ? text : u"");
        open_flags.push_back(flag);
        return open_status;
    }
    void Reload() override { ++reloads; }
    void GoForward() override { ++current; }
    void GoBack() override { --current; }
    void StopLoading() override {
        ++stops;
        loading = 0;
    }
    int GetLayoutMode() override { return layout_mode; }
    void SetLayoutMode(int mode) override { layout_mode = mode; }
    void SetFollowDocumentMode(int follow) override { follow_document = follow; }
    bool IsLoading() override { return loading != 0; }
    int GetSecurityLevel() override { return security_level; }
    void GetHistoryNumbers(int& low, int& cur, int& high) override {
        low = lowest;
        cur = current;
        high = highest;
    }
    void GetCurrentUrl(int, velka::UniString& out) override { (void)out.SetText(url.c_str()); }
    const char16_t* GetTitle() override { return title.c_str(); }
    int FindHistoryEntry(int number, velka::HistoryEntryRecord& out) override {
        if (number < lowest || number > highest) return 0;
        out.url = url.c_str();
        out.title = title.c_str();
        return 1;
    }
    void SetScale(int percent) override { scale = percent; }
    int GetScale() override { return scale; }
    void SetImageMode(int mode) override { image_mode = mode; }
    int GetImageMode() override { return image_mode; }
    velka::FocusTarget* GetFocusTarget() override { return &focus_target; }
    void SetDocumentMode(int mode, int) override { document_mode = mode; }
    int GetDocumentMode() override { return document_mode; }
    void SetShowScrollbars(int show) override { scrollbars = show; }
    void SetForcedEncoding(const char* name, int) override { encoding = name; }
    int GetStyleSheetCount() override { return static_cast<int>(sheets.size()); }
    velka::CoreStyleSheet GetStyleSheet(int index) override { return sheets[index]; }
    void SetStyleSheetEnabled(int index, int enabled) override { sheets[index].enabled = enabled; }
    int Relayout() override {
        ++relayouts;
        return 0;
    }
    int LoadElementImage(void*) override { return 0; }
    void OnViewResized(int width, int height) override { view_sizes.emplace_back(width, height); }

    std::vector<std::u16string> opened;
    std::vector<int> open_flags;
    int open_status = 0;
    int reloads = 0;
    int stops = 0;
    int layout_mode = 0;
    int follow_document = 1;
    int loading = 0;
    int security_level = 10;
    int lowest = 1;
    int current = 1;
    int highest = 1;
    std::u16string url = u"http://example.com/";
    std::u16string title = u"Example";
    int scale = 100;
    int image_mode = 3;
    int document_mode = 1;
    int scrollbars = 1;
    std::string encoding = "unset";
    std::vector<velka::CoreStyleSheet> sheets;
    int relayouts = 0;
    std::vector<std::pair<int, int>> view_sizes;
    velka::FocusTarget focus_target;
};

// The core's window manager side: makes a double for every controller.
class CoreWindowHostDouble : public velka::CoreWindowHost {
public:
    velka::CoreWindow* CreateWindow(velka::TopLevelWindow*, velka::WindowController*, int width, int height) override {
        if (refuse) return nullptr;
        last_width = width;
        last_height = height;
        windows.push_back(std::make_unique<CoreWindowDouble>());
        return windows.back().get();
    }
    [[nodiscard]] int RemoveWindow(velka::CoreWindow* window) override {
        for (auto it = windows.begin(); it != windows.end(); ++it)
            if (it->get() == window) {
                windows.erase(it);
                return 0;
            }
        return -1;
    }
    velka::CoreWindow* OpenWindow(velka::CoreWindow* opener) override {
        openers.push_back(opener);
        return nullptr;
    }
    int GetWindowCount() override { return static_cast<int>(windows.size()); }
    int CloseWindow(velka::CoreWindow* window) override {
        closed.push_back(window);
        return 0;
    }
    CoreWindowDouble* Last() { return windows.empty() ? nullptr : windows.back().get(); }

    std::vector<velka::CoreWindow*> openers;
    std::vector<velka::CoreWindow*> closed;

    std::vector<std::unique_ptr<CoreWindowDouble>> windows;
    bool refuse = false;
    int last_width = -1;
    int last_height = -1;
};
