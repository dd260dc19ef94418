#pragma once

#include <memory>
#include <vector>

#include "platform/host/device_context.h"
#include "platform/host/file_icon.h"

namespace host {

// Small images of one size for the rows of a list view, drawn with their
// masks.
class ImageList {
public:
    static std::unique_ptr<ImageList> Create(int width, int height);

    // The icon's index, or -1 when it has no image.
    int AddIcon(std::unique_ptr<Icon> icon);
    int Count() const { return static_cast<int>(icons_.size()); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Draws the image with its top-left at x, y; nothing for a bad index.
    void Draw(DeviceContext& context, int index, int x, int y) const;

private:
    ImageList(int width, int height) : width_(width), height_(height) {}

    int width_;
    int height_;
    std::vector<std::unique_ptr<Icon>> icons_;
};

// A small icon from a picture of 16 rows of 16 characters: '.' transparent,
// 'k' outline, 'w' paper, 'g' fold, 'y' folder, 'o' folder shade, 'b' blue,
// 'r' red.
std::unique_ptr<Icon> IconFromPicture(const char* const (&rows)[kSmallIconSize]);

}  // namespace host
