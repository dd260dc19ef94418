/*
 * Reads back what a list control shows by sending it the messages for its count and then for each
 * row, so that tests can compare whole lists at once; an empty control gives an empty vector.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/host/dialog_box.h"
#include "platform/host/list_view.h"
#include "platform/host/window_system.h"

// The texts a list view or list box shows, in order.
inline std::vector<std::u16string> ListViewRows(host::WindowHandle list) {
    std::vector<std::u16string> rows;
    int count = static_cast<int>(host::SendMessage(list, host::kLvmGetItemCount, 0, 0));
    for (int i = 0; i < count; ++i) {
        host::ListViewItem item;
        item.index = i;
        host::SendMessage(list, host::kLvmGetItem, 0, reinterpret_cast<host::LParam>(&item));
        rows.push_back(item.text);
    }
    return rows;
}

inline std::vector<std::u16string> ListBoxItems(host::WindowHandle list) {
    std::vector<std::u16string> items;
    int count = static_cast<int>(host::SendMessage(list, host::kLbGetCount, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::u16string text;
        // The text goes straight into a std::u16string, so no length has to be asked for first.
        host::SendMessage(list, host::kLbGetText, static_cast<host::WParam>(i), reinterpret_cast<host::LParam>(&text));
        items.push_back(text);
    }
    return items;
}
