#pragma once

namespace velka {

// The browser's own look, made once the style table and the preferences
// exist: the default element styles in the style table and the style sheet
// manager with its sheets loaded. 0, or -2 (what was made stays for
// StopBrowserStyles).
[[nodiscard]] int StartBrowserStyles();
// Deletes the style sheet manager; the element styles go with the table.
void StopBrowserStyles();

}  // namespace velka
