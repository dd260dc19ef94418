/*
 * Owns its icons in the order they were added; none is ever removed, so an index from AddIcon
 * stays valid as long as the list.
 */
#include "platform/host/image_list.h"

namespace host {

std::unique_ptr<ImageList> ImageList::Create(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    return std::unique_ptr<ImageList>(new ImageList(width, height));
}

int ImageList::AddIcon(std::unique_ptr<Icon> icon) {
    if (!icon || !icon->image || !icon->mask) return -1;
    icons_.push_back(std::move(icon));
    return Count() - 1;
}

void ImageList::Draw(DeviceContext& context, int index, int x, int y) const {
    if (index < 0 || index >= Count()) return;
    // The list's size sets the cell, whatever the icon's own.
    DrawIcon(context, *icons_[index], {x, y, x + width_, y + height_});
}

}  // namespace host
