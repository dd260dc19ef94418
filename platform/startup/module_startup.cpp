#include "platform/startup/module_startup.h"

#include <new>
#include <string>

#include "core/prefs/preference_hooks.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "doctree/element/hint_entry_cache.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/services/sniffing_tag_names.h"
#include "doctree/xml/xml_text_buffer.h"
#include "documents/document/background_images.h"
#include "documents/document/content_document.h"
#include "documents/document/object_types.h"
#include "documents/document/top_level_document.h"
#include "documents/history/history_files.h"
#include "documents/window/browser_window.h"
#include "documents/window/page_information.h"
#include "documents/window/window_manager.h"
#include "dom/environment/document_scripting.h"
#include "dom/home_page.h"
#include "dom/runtime/script_engine_manager.h"
#include "forms/contents/form_control_content.h"
#include "forms/painter/widget_painter_registry.h"
#include "forms/widgets/page_widget_makers.h"
#include "forms/widgets/widget.h"
#include "forms/widgets/widget_ime_listener.h"
#include "layout/layout_module.h"
#include "network/chain/pending_socket_list.h"
#include "network/chain/server_manager.h"
#include "network/headers/user_agent_info.h"
#include "network/http/http_loading.h"
#include "platform/application/application.h"
#include "platform/host/page_done_check.h"
#include "platform/host/window_system.h"
#include "platform/startup/browser_windows_port.h"
#include "platform/startup/startup_steps.h"
#include "platform/windows/window_controller_manager.h"
#include "render/fonts/font_cache.h"
#include "render/images/image_manager.h"
#include "security/protocol/ssl_port_info.h"
#include "security/random/random_seed.h"
#include "security/keygen/key_generation.h"
#include "security/setup/http_digest_makers.h"
#include "security/setup/ssl_connection_makers.h"
#include "security/setup/security_dialog_queue.h"
#include "security/setup/ssl_library.h"
#include "security/transfer/certificate_import.h"
#include "security/store/security_store.h"
#include "style/cascade/style_module.h"
#include "style/fonts/style_table.h"
#include "style/services/css_style_services.h"
#include "style/sheets/browser_styles.h"
#include "url/loading/content_sniffing.h"
#include "url/names/url_filter.h"
#include "url/cookies/cookie_store.h"
#include "url/records/url_manager.h"
#include "url/viewers/viewer_list.h"

namespace velka {

namespace {

void StartStyleTable() {
    if (!GlobalStyleTable && !StyleTable::Create()) ThrowStatus(kStatusOutOfMemory);
}

void DeleteStyleTable() {
    delete GlobalStyleTable;
    GlobalStyleTable = nullptr;
}

void StartXmlTextBuffer() {
    ThrowIfFailed(XmlTextBuffer::Create());
}

void StartUrlFilter() {
    if (!GlobalUrlFilter) ThrowIfFailed(UrlFilter::Create(GlobalUrlFilter));
}

void DeleteUrlFilter() {
    delete GlobalUrlFilter;
    GlobalUrlFilter = nullptr;
}

// The viewers table, filled from the "File Types" settings and the built-in
// rows.
void StartViewerList() {
    if (GlobalViewerList) return;
    GlobalViewerList = new ViewerList();
    GlobalViewerList->ReadFileTypes();
}

void DeleteViewerList() {
    delete GlobalViewerList;
    GlobalViewerList = nullptr;
}

void StartDocumentModules() {
    // Elements share their arrays of style hints through the interning
    // table; without it no element keeps the style its sheets give it.
    if (!GlobalHintEntryCache) ThrowIfFailed(HintEntryCache::Create(GlobalHintEntryCache));
    // The namespaces of XML documents: without the table every element
    // counts as HTML, and a WML deck's elements are never WML.
    if (!GlobalNamespaceTable) ThrowIfFailed(NamespaceTable::Create(GlobalNamespaceTable));
    RegisterSniffingTagNames();
    ThrowIfFailed(StyleModule::Init());
    RegisterStyleServices();
    LayoutModule::Init();
    RegisterBackgroundImages();
    // The style side asks how an OBJECT is shown when a page's display
    // changes.
    RegisterObjectTypes();
    // Pages get their view, which paints them.
    GlobalContentDocumentMaker = &ContentDocument::Create;
}

void ShutDownDocumentModules() {
    GlobalContentDocumentMaker = nullptr;
    UnregisterObjectTypes();
    UnregisterBackgroundImages();
    LayoutModule::Shutdown();
    UnregisterStyleServices();
    StyleModule::Shutdown();
    SetHtmlTagLookup(nullptr);
    HintEntryCache::Destroy(GlobalHintEntryCache);
    delete GlobalNamespaceTable;
    GlobalNamespaceTable = nullptr;
}

// The widget toolkit: the input-method listener that every view window
// is given, the painter registry that draws the standard look, and the
// queue of deleted widgets, whose leftovers go at shut-down, and the makers
// of the widgets that pages show.
void StartWidgets() {
    if (!GlobalImeListener) GlobalImeListener = new WidgetImeListener();
    if (!GlobalWidgetPainterRegistry) GlobalWidgetPainterRegistry = new WidgetPainterRegistry();
    WidgetModuleInit();
    RegisterFormControls();
    RegisterPageWidgetMakers();
}

void DeleteWidgets() {
    UnregisterPageWidgetMakers();
    UnregisterFormControls();
    WidgetModuleShutdown();
    delete GlobalWidgetPainterRegistry;
    GlobalWidgetPainterRegistry = nullptr;
    delete GlobalImeListener;
    GlobalImeListener = nullptr;
}

// The main window reaches the browser windows through this port.
class WindowManagerPort final : public BrowserWindowsPort {
public:
    void OpenUrlInNewWindow(const char16_t* url_text) override {
        (void)GlobalWindowManager->OpenUrlInNewWindow(url_text, 1, 1, 0);
    }
    void OpenHomePage() override {
        std::u16string home_page;
        GetHomePageUrl(nullptr, home_page);
        if (!home_page.empty()) OpenUrlInNewWindow(home_page.c_str());
    }
    void RunWindowPass() override { GlobalWindowManager->ToggleBlinkPhase(); }
};

WindowManagerPort GlobalWindowManagerPort;

// The window system's screenshot and menu commands wait until the pages
// are done and the program has nothing queued or about to fire.
class PagesDoneCheck final : public host::PageDoneCheck {
public:
    bool IsPageDone(std::uint32_t horizon_ms) override {
        return GlobalWindowManager && GlobalWindowManager->AreAllPagesDoneAndIdle(horizon_ms);
    }
};

PagesDoneCheck GlobalPagesDoneCheck;

void SetPagesDoneCheck(host::PageDoneCheck* check) {
    if (host::WindowSystem* system = host::WindowSystem::Current()) system->SetPageDoneCheck(check);
}

// The controller manager made here; one set up by the caller stays its own.
WindowControllerManager* GlobalOwnControllers = nullptr;

// The window manager and the window controllers' manager, through which it
// makes the user interface's windows.
void StartWindowManager() {
    if (!GlobalWindowControllerManager) {
        if (!(GlobalOwnControllers = new (std::nothrow) WindowControllerManager())) ThrowStatus(kStatusOutOfMemory);
        GlobalWindowControllerManager = GlobalOwnControllers;
    }
    if (!GlobalWindowManager && !(GlobalWindowManager = new (std::nothrow) WindowManager()))
        ThrowStatus(kStatusOutOfMemory);
    GlobalBrowserWindowsPort = &GlobalWindowManagerPort;
    SetPagesDoneCheck(&GlobalPagesDoneCheck);
    // The menu's "home page" and "page information".
    GlobalApplicationHooks.home_page_url = [] {
        std::u16string home_page;
        GetHomePageUrl(nullptr, home_page);
        return home_page;
    };
    GlobalApplicationHooks.get_page_information = [](CoreWindow* window, PageInformation& out) {
        const auto* browser_window = dynamic_cast<BrowserWindow*>(window);
        return browser_window && DescribeCurrentPage(*browser_window, out);
    };
}

// The global and typed-URL histories: read before the first window shows a
// page, written when the program ends and whenever the user types an
// address or clears them.
void StartHistoryLists() {
    StartHistories();
    GlobalApplicationHooks.add_typed_url = &AddTypedUrl;
    GlobalApplicationHooks.save_histories = &SaveHistories;
    GlobalApplicationHooks.clear_histories = &ClearHistories;
}

void ShutDownHistoryLists() {
    GlobalApplicationHooks.add_typed_url = nullptr;
    GlobalApplicationHooks.save_histories = nullptr;
    GlobalApplicationHooks.clear_histories = nullptr;
    ShutDownHistories();
}

// The windows give their controllers back before the controllers' manager
// goes.
void DeleteWindowManager() {
    GlobalApplicationHooks.home_page_url = nullptr;
    GlobalApplicationHooks.get_page_information = nullptr;
    SetPagesDoneCheck(nullptr);
    GlobalBrowserWindowsPort = nullptr;
    delete GlobalWindowManager;
    GlobalWindowManager = nullptr;
    if (GlobalWindowControllerManager == GlobalOwnControllers) GlobalWindowControllerManager = nullptr;
    delete GlobalOwnControllers;
    GlobalOwnControllers = nullptr;
}

// What stopping every load leaves of the network: the idle connections
// close and the sockets waiting for deletion go.
void StopIdleNetwork() {
    if (GlobalServerManager) GlobalServerManager->CloseIdleConnections();
    PurgeDeletedSockets();
}

void StartUrlManager() {
    UrlManager* manager = nullptr;
    if (GlobalUrlManager) return;
    ThrowIfFailed(UrlManager::Create(manager));
    // The disk cache and the visited links of the last run.
    const char16_t* folder = GlobalPreferenceStore ? GlobalPreferenceStore->GetCachePrefs().folder.Text() : nullptr;
    ThrowIfFailed(manager->AdoptCacheFolder(folder));
    manager->LoadCacheIndex();
    manager->LoadVisitedLinks();
    // The menu's "clear cache": the emptied cache is written at once, so
    // that a run ending without a shut-down does not bring it back.
    GlobalApplicationHooks.clear_cache = [] {
        if (!GlobalUrlManager) return;
        // Loads stop first (those of local files go on), with the idle
        // connections and the sockets waiting for deletion.
        GlobalUrlManager->StopAllLoading(true);
        StopIdleNetwork();
        GlobalUrlManager->EmptyCache();
        static_cast<void>(GlobalUrlManager->WriteCacheIndex());
    };
    // The menu's "delete cookies": the emptied store is written at once.
    GlobalApplicationHooks.clear_cookies = [] {
        if (GlobalUrlManager) GlobalUrlManager->Cookies().ClearCookies();
    };
}

void DeleteUrlManager() {
    GlobalApplicationHooks.clear_cache = nullptr;
    GlobalApplicationHooks.clear_cookies = nullptr;
    if (GlobalUrlManager) {
        GlobalUrlManager->StopAllLoading(false);
        StopIdleNetwork();
    }
    delete GlobalUrlManager;
}

// The URL manager writes the cookies stored since the last write once a
// minute, so that a run that ends without a shut-down loses at most a minute
// of them; deleting the manager takes the next write back.
void StartPeriodicWrites() {
    if (GlobalUrlManager) ThrowIfFailed(GlobalUrlManager->StartPeriodicWrites());
}

// The default element styles and the browser's own style sheets.
void StartDefaultStyles() { ThrowIfFailed(StartBrowserStyles()); }

// The script engine manager; the engine itself starts with the first
// script runtime.
void StartScriptEngineManager() {
    if (!GlobalScriptEngineManager && !new (std::nothrow) ScriptEngineManager()) ThrowStatus(kStatusOutOfMemory);
    // Pages run their scripts through the DOM's environments.
    RegisterDocumentScripting();
}

void DeleteScriptEngineManager() {
    UnregisterDocumentScripting();
    delete GlobalScriptEngineManager;
}

void StartFontCache() {
    if (!GlobalFontCache && !(GlobalFontCache = new (std::nothrow) FontCache())) ThrowStatus(kStatusOutOfMemory);
}

void DeleteFontCache() {
    delete GlobalFontCache;
    GlobalFontCache = nullptr;
}

// The secure layer is set up on first need; at shut-down the random seed
// file keeps the generator's state for the next run, and the security store
// and the library's objects go.
void ShutDownSecurity() {
    (void)SaveRandomSeed();
    ForgetSslSessions();
    ReleaseSecurityStore();
    ShutdownSslLibrary();
}

}  // namespace

void RegisterModuleStartup() {
    ClearStartupSteps();
    // The preferences configure the User-Agent identity as they are read.
    GetPreferenceHooks().configure_user_agent = &ConfigureUserAgent;
    RegisterStartupStep({StartupStage::kSettings, &StartStyleTable, &DeleteStyleTable});
    RegisterStartupStep({StartupStage::kSettings, nullptr, &DeleteUserAgentInfo});
    RegisterStartupStep({StartupStage::kCoreUrlFilter, &StartXmlTextBuffer, &XmlTextBuffer::Destroy});
    RegisterStartupStep({StartupStage::kCoreUrlFilter, &StartUrlFilter, &DeleteUrlFilter});
    RegisterStartupStep({StartupStage::kCoreUrlFilter, &StartViewerList, &DeleteViewerList});
    RegisterStartupStep({StartupStage::kCoreDocumentModules, &StartDocumentModules, &ShutDownDocumentModules});
    RegisterStartupStep({StartupStage::kCoreDocumentModules, &StartWidgets, &DeleteWidgets});
    RegisterStartupStep({StartupStage::kCoreImageManager, &CreateImageManager, &DeleteImageManager});
    // Security dialogs queue on the global dispatcher, one on screen at a time.
    RegisterStartupStep({StartupStage::kCoreImageManager, &CreateSecurityDialogQueue, &DestroySecurityDialogQueue});
    RegisterStartupStep({StartupStage::kCoreWindowManager, &StartHistoryLists, &ShutDownHistoryLists});
    RegisterStartupStep({StartupStage::kCoreWindowManager, &StartWindowManager, &DeleteWindowManager});
    RegisterStartupStep({StartupStage::kCoreUrlManager, &StartUrlManager, &DeleteUrlManager});
    // The secure layer shuts down after the HTTP servers (steps shut down in
    // reverse order): a connection kept open to an https server closes
    // through its secure layer and the port record it points to.
    RegisterStartupStep({StartupStage::kCoreUrlManager, nullptr, &ShutDownSecurity});
    // The HTTP servers and their connections live as long as the URL manager.
    RegisterStartupStep({StartupStage::kCoreUrlManager, &CreateServerManager, &DeleteServerManager});
    // http and https URLs load through the HTTP loader, and stored content
    // is read through its content-coding decoders.
    RegisterStartupStep({StartupStage::kCoreUrlManager, &StartHttpLoading, &StopHttpLoading});
    // HTTP Digest authentication takes its MD5 digests and client nonces
    // from the secure layer.
    RegisterStartupStep({StartupStage::kCoreUrlManager, &RegisterHttpDigestMakers, &UnregisterHttpDigestMakers});
    // https chains take their secure layer from the security module.
    RegisterStartupStep({StartupStage::kCoreUrlManager, &RegisterSslConnectionMakers, &UnregisterSslConnectionMakers});
    // Certificate documents are installed through the secure layer.
    RegisterStartupStep({StartupStage::kCoreUrlManager, &RegisterCertificateImport, &UnregisterCertificateImport});
    // KEYGEN controls take their key sizes and requests from the secure layer.
    RegisterStartupStep({StartupStage::kCoreUrlManager, &RegisterKeyGeneration, &UnregisterKeyGeneration});
    RegisterStartupStep({StartupStage::kCorePeriodic, &StartPeriodicWrites, nullptr});
    RegisterStartupStep({StartupStage::kCorePeriodic, &StartDefaultStyles, &StopBrowserStyles});
    RegisterStartupStep({StartupStage::kCorePeriodic, &StartScriptEngineManager, &DeleteScriptEngineManager});
    RegisterStartupStep({StartupStage::kCoreFontCache, &StartFontCache, &DeleteFontCache});
}

}  // namespace velka
