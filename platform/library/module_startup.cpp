/*
 * Supplies the start and shut-down functions of the style table, URL filter, document modules, URL
 * manager, cookie writer and font cache, and registers them in pairs by stage. A start function
 * reports failure by throwing a status. The modules are kept in globals, and the cookie writer
 * finds the URL manager through one of them at each time-out, so it holds no pointer that could go
 * stale.
 */
#include "platform/library/module_startup.h"

#include <new>

#include "core/status.h"
#include "doctree/services/sniffing_tag_names.h"
#include "platform/startup/startup_steps.h"
#include "platform/timer.h"
#include "platform/platform_factory.h"
#include "render/fonts/font_cache.h"
#include "style/cascade/style_module.h"
#include "style/fonts/style_table.h"
#include "url/content_sniffing.h"
#include "url/cookies/cookie_store.h"
#include "url/url_filter.h"
#include "url/url_manager.h"

namespace velka {

namespace {

constexpr std::uint32_t kCookieWriteIntervalMs = 60000;

// An existing table is kept, so a repeated start does not replace one that is in use.
void StartStyleTable() {
    if (!GlobalStyleTable && !StyleTable::Create()) ThrowStatus(kStatusOutOfMemory);
}

// With the pointer cleared, a later start makes a new table and a second call deletes null, which
// does nothing.
void DeleteStyleTable() {
    delete GlobalStyleTable;
    GlobalStyleTable = nullptr;
}

void StartUrlFilter() {
    if (!GlobalUrlFilter) ThrowIfFailed(UrlFilter::Create(GlobalUrlFilter));
}

void DeleteUrlFilter() {
    delete GlobalUrlFilter;
    GlobalUrlFilter = nullptr;
}

void StartDocumentModules() {
    RegisterSniffingTagNames();
    ThrowIfFailed(StyleModule::Init());
}

void ShutDownDocumentModules() {
    StyleModule::Shutdown();
    SetHtmlTagLookup(nullptr);
}

void StartUrlManager() {
    UrlManager* manager = nullptr;
    if (!g_url_manager) ThrowIfFailed(UrlManager::Create(manager));
}

void DeleteUrlManager() {
    delete g_url_manager;
}

// Writes the cookies stored since the last write once a minute, so that a
// run that ends without a shut-down loses at most a minute of them.
class CookieWriter : public TimerListener {
public:
    ~CookieWriter() override = default;
    // The platform factory must exist by now; without it the answer is kStatusFailed and no timer
    // is made.
    [[nodiscard]] int Start() {
        Timer* timer = nullptr;
        int status = GlobalPlatformFactory ? GlobalPlatformFactory->CreateTimer(timer) : kStatusFailed;
        if (status < 0) return status;
        timer_.reset(timer);
        // The timer gets a plain pointer to this writer, which owns it, so the two are deleted
        // together.
        timer_->SetListener(this);
        timer_->Start(kCookieWriteIntervalMs);
        return kStatusOk;
    }
    void OnTimeOut(TimerPort*) override {
        if (g_url_manager) {
            try {
                g_url_manager->Cookies().WriteCookieFileIfChanged();
            } catch (int) {
                // A failed write leaves the file as it was; the next one tries again.
            } catch (const std::bad_alloc&) {
            }
        }
        // Reached after a failed write and without a URL manager too, so neither ends the cycle.
        // The next interval counts from the end of the write.
        timer_->Start(kCookieWriteIntervalMs);
    }

private:
    std::unique_ptr<Timer> timer_;
};

CookieWriter* cookie_writer = nullptr;

void StartCookieWriter() {
    if (cookie_writer) return;
    auto* writer = new (std::nothrow) CookieWriter();
    if (!writer) ThrowStatus(kStatusOutOfMemory);
    int status = writer->Start();
    // The global is set only after the timer runs; after a failure it stays null and a later call
    // can try again.
    if (status < 0) {
        delete writer;
        ThrowStatus(status);
    }
    cookie_writer = writer;
}

// Deletes the timer along with the writer. Nothing is written here, so cookies stored since the
// last time-out are left to other code.
void StopCookieWriter() {
    delete cookie_writer;
    cookie_writer = nullptr;
}

// The non-throwing new gives null when memory runs out, which is then reported as a status like
// the other failures.
void StartFontCache() {
    if (!GlobalFontCache && !(GlobalFontCache = new (std::nothrow) FontCache())) ThrowStatus(kStatusOutOfMemory);
}

void DeleteFontCache() {
    delete GlobalFontCache;
    GlobalFontCache = nullptr;
}

}  // namespace

void RegisterModuleStartup() {
    // Emptying the list first keeps a second call from registering the steps twice.
    ClearStartupSteps();
    RegisterStartupStep({StartupStage::kSettings, &StartStyleTable, &DeleteStyleTable});
    RegisterStartupStep({StartupStage::kCoreUrlFilter, &StartUrlFilter, &DeleteUrlFilter});
    RegisterStartupStep({StartupStage::kCoreDocumentModules, &StartDocumentModules, &ShutDownDocumentModules});
    RegisterStartupStep({StartupStage::kCoreUrlManager, &StartUrlManager, &DeleteUrlManager});
    RegisterStartupStep({StartupStage::kCorePeriodic, &StartCookieWriter, &StopCookieWriter});
    RegisterStartupStep({StartupStage::kCoreFontCache, &StartFontCache, &DeleteFontCache});
}

}  // namespace velka
