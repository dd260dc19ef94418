/*
 * Plays the part of a document holder for tests of a drawing device. The device calls it with
 * questions and events; it answers with fixed values, paints a known pattern, and keeps events in
 * public fields that a test reads afterwards. Nothing here resets those fields, so counts and
 * lists run on for the life of the object.
 */
#pragma once

#include <vector>

#include "platform/graphics/platform_rect.h"
#include "render/device/document_holder_port.h"
#include "render/device/drawing_device.h"

namespace velka::test {

// A holder whose document is a checkerboard of 20-unit cells, 400 units
// wide and tall, painted through the device's background fills. It records
// what it is asked.
class CheckerDocument : public DocumentHolderPort {
public:
    static constexpr int kCell = 20;
    static constexpr int kSize = 400;

    int GetFrameId() override { return -1; }
    bool IsTopLevelHolder() override { return true; }
    TopLevelWindow* GetPlatformWindow() override { return nullptr; }
    ViewWindow* GetParentViewWindow() override { return nullptr; }
    void ResizeCurrentDocument(int width, int height) override {
        resized_width = width;
        resized_height = height;
    }
    void ReportError(int status) override { errors.push_back(status); }
    int GetWindowType() override { return window_type; }
    int GetScale() override { return 100; }
    bool TakesDocumentSizeFromWindow() override { return false; }
    bool IsActiveFrame() override { return false; }
    bool HasCurrentDocument() override { return true; }
    int PaintDocument(DrawingDevice* device, int x1, int y1, int x2, int y2) override {
        // Both corners belong to the area, hence the + 1: a request from 0 to 399 is stored as a
        // size of 400.
        paint_requests.push_back({x1, y1, x2 - x1 + 1, y2 - y1 + 1});
        // The whole document: the view's painter keeps it to the paint area.
        for (int y = 0; y < kSize; y += kCell) {
            for (int x = 0; x < kSize; x += kCell) {
                // The low byte alternates between neighbouring cells while the next two grow with
                // x and y, so each cell has its own colour. The cell at (20, 0) gets 0x30, 20 *
                // 255 / 400 = 12 and 0; at 380 the result is 242, which still fits in a byte.
                int shade = (x / kCell + y / kCell) % 2 ? 0x30 : 0xE0;
                device->SetBackgroundColor(shade | (x * 255 / kSize) << 8 | (y * 255 / kSize) << 16);
                device->FillBackground(x, y, x + kCell - 1, y + kCell - 1);
            }
        }
        return 0;
    }
    void MarkForReformat() override { ++reformat_marks; }
    int Reformat() override { return 0; }
    bool NeedsFullRepaintOnScroll() override { return false; }
    void OnViewScrolled() override { ++scroll_notices; }
    void NotifyScrollObserver() override { ++observer_notices; }
    void HandlePointer(DrawingDevice*, PointerAction action, int x, int y, int modifiers) override {
        pointers.push_back({action, x, y, modifiers});
    }

    struct Pointer {
        PointerAction action;
        int x, y, modifiers;
    };

    // Writable, so that a test can choose what GetWindowType answers.
    int window_type = kWindowTypeOrdinary;
    int resized_width = 0;
    int resized_height = 0;
    int reformat_marks = 0;
    int scroll_notices = 0;
    int observer_notices = 0;
    std::vector<int> errors;
    std::vector<PlatformRect> paint_requests;
    std::vector<Pointer> pointers;
};

}  // namespace velka::test
