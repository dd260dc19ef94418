/*
 * Declares a factory through which callers holding a PlatformFactory obtain host-layer objects
 * such as windows, timers, a clipboard or a message queue. The object comes back through a
 * reference to a pointer, while the int result, marked nodiscard, tells whether there is one.
 * Since a lacking service leaves that pointer untouched, callers should set it to null beforehand
 * or go by the status alone.
 */
#pragma once

#include "platform/platform_factory.h"

namespace velka {

// The platform factory over the host layer.
// Services the platform lacks answer -1 and leave the out-parameter
// untouched.
class HostPlatformFactory : public PlatformFactory {
public:
    [[nodiscard]] int CreateFontManager(FontManager*& out) override;
    [[nodiscard]] int CreateBitmap(PlatformBitmap*& out, int width, int height, int has_transparent_index,
                                   int has_alpha, int transparent_index, int palette_bits,
                                   int no_fallback) override;
    [[nodiscard]] int CreateFileIconBitmap(FileIconBitmap*& out, const char16_t* file_name) override;
    [[nodiscard]] int CreateViewWindow(ViewWindow*& out, TopLevelWindow* parent) override;
    [[nodiscard]] int CreateChildViewWindow(ViewWindow*& out, ViewWindow* parent) override;
    [[nodiscard]] int CreateTopLevelWindow(TopLevelWindow*& out) override;
    [[nodiscard]] int CreateScreenInfo(ScreenInfo*& out) override;
    [[nodiscard]] int CreateSystemInfo(SystemInfo*& out) override;
    [[nodiscard]] int CreateMessageQueue(PlatformMessageQueue*& out) override;
    [[nodiscard]] int CreateTimer(Timer*& out) override;
    [[nodiscard]] int CreateLibraryLoader(LibraryLoader*& out) override;
    [[nodiscard]] int CreateClipboard(Clipboard*& out) override;
    [[nodiscard]] int CreateFileDialog(FileDialog*& out) override;
    // The one creator without a status, so a caller can judge the outcome only by the out pointer.
    void CreateLanguageTable(LanguageTable*& out, SettingsFile* file) override;
    [[nodiscard]] int CreateMainThreadBridge(MainThreadBridge*& out) override;
    [[nodiscard]] int CreateCharTableStore(CharTableStore*& out) override;
};

}  // namespace velka
