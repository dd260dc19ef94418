#pragma once

namespace velka {

// Registers the makers of the scrollbars and buttons that layout and the
// drawing device own through their page-widget faces; unregistering
// leaves none.
void RegisterPageWidgetMakers();
void UnregisterPageWidgetMakers();

}  // namespace velka
