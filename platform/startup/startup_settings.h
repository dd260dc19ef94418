#pragma once

namespace velka {

class Application;

// The first start-up stage, run while the main window is created: the
// objects everything reads its configuration from. Failures are thrown as
// integer statuses.
//
// Partly built: it makes the system information; the memory manager, the
// folder table, "velka.ini" with the preference store, the style table, the
// language table, the empty URL, the bookmarks, the memory limits and the
// language file arrive with the settings stage itself.
void LoadStartupSettings(Application* application);

}  // namespace velka
