#pragma once

namespace velka {

// Classes of the program's own windows whose keys the main loop hands to the
// input router: view windows and top-level windows.
inline constexpr char16_t kViewWindowClass[] = u"VelkaWindowClass";
inline constexpr char16_t kTopLevelWindowClass[] = u"VkWindow";

}  // namespace velka
