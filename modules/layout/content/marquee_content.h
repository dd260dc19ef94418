#pragma once

#include "layout/content/container_content.h"

namespace velka {

// The content of a wap-marquee: a shrink-to-fit container whose content
// would move along; it stands still until marquee timers exist.
class MarqueeContent : public ShrinkToFitContainer {
public:
    using ShrinkToFitContainer::ShrinkToFitContainer;
    int IsMarquee() override { return 1; }
};

}  // namespace velka
