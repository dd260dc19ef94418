#pragma once

#include <string>

#include "platform/host/host_types.h"

namespace host {

class DeviceContext;
class ImageList;

// The list-view control of the dialog manager: one column of rows, each a
// text with a small image and a value of the owner's, shown as a report
// without a header. Up and Down move the selection; the owner hears of
// selection changes and may refuse them, and may pick the font of each row
// while it is drawn (WM_NOTIFY; the dialog's message result answers).
inline constexpr char16_t kListViewClass[] = u"SysListView32";

inline constexpr unsigned kWmNotify = 0x004E;

// List-view styles.
inline constexpr unsigned kLvsReport = 0x0001;
inline constexpr unsigned kLvsSingleSel = 0x0004;
inline constexpr unsigned kLvsSortAscending = 0x0010;
inline constexpr unsigned kLvsAutoArrange = 0x0100;
inline constexpr unsigned kLvsNoColumnHeader = 0x4000;
inline constexpr unsigned kLvsNoSortHeader = 0x8000;

// Row states, and the flag of LVM_GETNEXTITEM for selected rows.
inline constexpr unsigned kLvisFocused = 0x0001;
inline constexpr unsigned kLvisSelected = 0x0002;
inline constexpr unsigned kLvniSelected = 0x0002;
inline constexpr int kLvsilSmall = 1;
inline constexpr int kLvscwAutosize = -1;

// One row as the messages pass it.
struct ListViewItem {
    int index = 0;
    std::u16string text;
    int image = -1;
    LParam param = 0;
    unsigned state = 0;
    unsigned state_mask = 0;
};

// Orders two rows by their values: negative when the first comes first.
using ListViewCompare = int (*)(LParam first, LParam second, LParam data);

// Messages (wParam, lParam):
inline constexpr unsigned kLvmSetImageList = 0x1003;    // kind, ImageList* -> the previous list
inline constexpr unsigned kLvmGetItemCount = 0x1004;    // -> rows
inline constexpr unsigned kLvmGetItem = 0x1005;         // 0, ListViewItem* (index set) -> 1, 0 out of range
inline constexpr unsigned kLvmInsertItem = 0x1007;      // 0, const ListViewItem* -> its index, -1
inline constexpr unsigned kLvmDeleteAllItems = 0x1009;  // -> 1
inline constexpr unsigned kLvmGetNextItem = 0x100C;     // start (-1: all), flags -> row, -1
inline constexpr unsigned kLvmGetItemRect = 0x100E;     // row, Rect* -> 1, 0
inline constexpr unsigned kLvmEnsureVisible = 0x1013;   // row -> 1, 0
inline constexpr unsigned kLvmScroll = 0x1014;          // dx, dy pixels -> 1
inline constexpr unsigned kLvmInsertColumn = 0x101B;    // 0, width -> 0
inline constexpr unsigned kLvmSetColumnWidth = 0x101E;  // 0, width or kLvscwAutosize -> 1
inline constexpr unsigned kLvmGetColumnWidth = 0x101D;  // 0 -> width
inline constexpr unsigned kLvmGetTopIndex = 0x1027;     // -> first row shown
inline constexpr unsigned kLvmSetItemState = 0x102B;    // row (-1: all), ListViewItem* -> 1, 0
inline constexpr unsigned kLvmSortItems = 0x1030;       // data, ListViewCompare -> 1

// Notifications.
struct NmHdr {
    WindowHandle from = nullptr;
    int id = 0;
    int code = 0;
};
inline constexpr int kLvnItemChanging = -100;
inline constexpr int kLvnItemChanged = -101;
inline constexpr int kNmCustomDraw = -12;

struct NmListView {
    NmHdr header;
    int item = -1;
    unsigned new_state = 0;
    unsigned old_state = 0;
    LParam param = 0;
};

// Drawing stages and the owner's answers.
inline constexpr unsigned kCddsPrePaint = 0x00001;
inline constexpr unsigned kCddsItemPrePaint = 0x10001;
inline constexpr unsigned kCddsItemPostPaint = 0x10002;
inline constexpr LResult kCdrfDoDefault = 0x00;
inline constexpr LResult kCdrfNewFont = 0x02;
inline constexpr LResult kCdrfNotifyPostPaint = 0x10;
inline constexpr LResult kCdrfNotifyItemDraw = 0x20;

struct NmCustomDraw {
    NmHdr header;
    unsigned stage = 0;
    DeviceContext* context = nullptr;
    Rect bounds{};
    int item = -1;
    LParam param = 0;
};

void RegisterListViewClass();

}  // namespace host
