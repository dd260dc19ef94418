#pragma once

namespace velka {

// The global and typed-URL histories of the program (GlobalPageHistory,
// GlobalTypedUrlHistory) with their files, which the preferences name
// ("Global History File", "Direct History File").

// Start-up: the global history with the capacity "Max Global History
// Lines", read from its file (a missing or unreadable file gives an empty
// history) and registered as the URL layer's history; the typed-URL history
// with the capacity "Max Direct History Lines". Throws -2 when out of
// memory.
void StartHistories();
// Writes both files; a file that cannot be written keeps what it held.
void SaveHistories();
// Empties both histories and writes the emptied files.
void ClearHistories();
// Adds a typed address to the typed-URL history.
void AddTypedUrl(const char16_t* url);
// Shut-down: writes both files and deletes the histories.
void ShutDownHistories();

}  // namespace velka
