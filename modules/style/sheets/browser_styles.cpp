/*
 * Sets up and tears down the browser's default look, redoing the element styles on each start that
 * has a style table.
 */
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
    if (GlobalStyleSheetManager) return kStatusOk;
    GlobalStyleSheetManager = new (std::nothrow) StyleSheetManager();
    if (!GlobalStyleSheetManager) return kStatusOutOfMemory;
    return GlobalStyleSheetManager->LoadSheets();
}

void StopBrowserStyles() {
    delete GlobalStyleSheetManager;
    // Cleared so that a later StartBrowserStyles makes a new manager instead of returning early.
    GlobalStyleSheetManager = nullptr;
}

}  // namespace velka
