#pragma once

#include "layout/content/container_content.h"

namespace velka {

// The content of a block whose overflow is scroll or auto: a block
// container whose content may be scrolled inside the box. No scrollbars
// are made yet: the content is laid out and walked unscrolled.
class ScrollableContainer : public BlockContainer {
public:
    using BlockContainer::BlockContainer;
    ScrollableContainer* GetScrollableContainer() override { return this; }
};

}  // namespace velka
