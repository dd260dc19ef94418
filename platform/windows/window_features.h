#pragma once

namespace velka {

// What the feature string of window.open asks of the new window. -1 for a
// coordinate means "where the window manager puts it", for location and
// scrollbars "as the user interface shows them by default"; 0 for a size
// means the default size.
struct WindowFeatures {
    int left = -1;
    int top = -1;
    int width = 0;
    int height = 0;
    int scrollbars = -1;
    int location = -1;
};

}  // namespace velka
