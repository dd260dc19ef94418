#pragma once

#include "layout/content/container_content.h"

namespace velka {

// The content of the root box: the block container of the whole document.
class ViewportContainer : public BlockContainer {
public:
    using BlockContainer::BlockContainer;
};

}  // namespace velka
