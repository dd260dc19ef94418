#pragma once

namespace velka {

class CharTableStore;
class Clipboard;
class FileDialog;
class FileIconBitmap;
class FontManager;
class LanguageTable;
class LibraryLoader;
class MainThreadBridge;
class PlatformBitmap;
class PlatformMessageQueue;
class ScreenInfo;
class SettingsFile;
class SystemInfo;
class Timer;
class TopLevelWindow;
class ViewWindow;

// The single object through which the rest of the system obtains every
// platform service that is an object. Each creation method stores the new
// object, owned by the caller from then on, or null through its first
// argument and answers a status; the factory keeps no record of what it made.
class PlatformFactory {
public:
    virtual ~PlatformFactory() = default;
    [[nodiscard]] virtual int CreateFontManager(FontManager*& out) = 0;
    // A device-independent bitmap, else (unless no_fallback) a cached device
    // bitmap of the same size.
    [[nodiscard]] virtual int CreateBitmap(PlatformBitmap*& out, int width, int height, int has_transparent_index,
                                           int has_alpha, int transparent_index, int palette_bits,
                                           int no_fallback) = 0;
    [[nodiscard]] virtual int CreateFileIconBitmap(FileIconBitmap*& out, const char16_t* file_name) = 0;
    [[nodiscard]] virtual int CreateViewWindow(ViewWindow*& out, TopLevelWindow* parent) = 0;
    [[nodiscard]] virtual int CreateChildViewWindow(ViewWindow*& out, ViewWindow* parent) = 0;
    [[nodiscard]] virtual int CreateTopLevelWindow(TopLevelWindow*& out) = 0;
    [[nodiscard]] virtual int CreateScreenInfo(ScreenInfo*& out) = 0;
    [[nodiscard]] virtual int CreateSystemInfo(SystemInfo*& out) = 0;
    // In the main-thread bridge's heap; -2 without a bridge.
    [[nodiscard]] virtual int CreateMessageQueue(PlatformMessageQueue*& out) = 0;
    [[nodiscard]] virtual int CreateTimer(Timer*& out) = 0;
    [[nodiscard]] virtual int CreateLibraryLoader(LibraryLoader*& out) = 0;
    [[nodiscard]] virtual int CreateClipboard(Clipboard*& out) = 0;
    // This platform has no file-selection dialog: -1.
    [[nodiscard]] virtual int CreateFileDialog(FileDialog*& out) = 0;
    // Takes ownership of the opened language file; failures are thrown.
    virtual void CreateLanguageTable(LanguageTable*& out, SettingsFile* file) = 0;
    // The caller runs the bridge's Init.
    [[nodiscard]] virtual int CreateMainThreadBridge(MainThreadBridge*& out) = 0;
    // With its index read; a missing file gives a store without tables.
    [[nodiscard]] virtual int CreateCharTableStore(CharTableStore*& out) = 0;
};

// Created first by the start routine and deleted last.
inline PlatformFactory* GlobalPlatformFactory = nullptr;

}  // namespace velka
