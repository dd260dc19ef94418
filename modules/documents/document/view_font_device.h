#pragma once

#include "style/cascade/style_document_facts.h"

namespace velka {

class DrawingDevice;

// The cascade's font device for a document's view: an element's computed
// font goes onto the view's drawing device, whose font metrics come back.
// Without a device the metrics stay 0.
class ViewFontDevice final : public StyleFontDevice {
public:
    void SetDevice(DrawingDevice* device) { device_ = device; }
    StyleFontMetrics ApplyFont(const CascadedProps& record) override;

private:
    DrawingDevice* device_ = nullptr;
};

}  // namespace velka
