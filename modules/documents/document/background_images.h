#pragma once

namespace velka {

// CSS background and list-style images come to layout through the page's
// inline image loads: one shared decoded image per URL (see
// InlineImageRecord), started by the first box or painting that asks. The
// documents side registers this with layout at start-up and takes it back
// at shut-down.
void RegisterBackgroundImages();
void UnregisterBackgroundImages();

}  // namespace velka
