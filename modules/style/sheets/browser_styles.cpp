#include "style/sheets/browser_styles.h"

#include <new>

#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "style/fonts/default_element_styles.h"
#include "style/fonts/style_table.h"
#include "style/sheets/style_sheet_manager.h"

namespace velka {

int StartBrowserStyles() {
    if (GlobalStyleTable) VELKA_RETURN_IF_FAILED(CreateDefaultElementStyles(*GlobalStyleTable, GlobalPreferenceStore));
    if (g_style_sheet_manager) return kStatusOk;
    g_style_sheet_manager = new (std::nothrow) StyleSheetManager();
    if (!g_style_sheet_manager) return kStatusOutOfMemory;
    return g_style_sheet_manager->LoadSheets();
}

void StopBrowserStyles() {
    delete g_style_sheet_manager;
    g_style_sheet_manager = nullptr;
}

}  // namespace velka
