#pragma once

#include "platform/host/dialog_end_values.h"

namespace velka {

// Every command of the program's menu bars and dialogs, once: its name, its
// number and the language string of its menu text (0: the text of the
// resource stays). OK, Cancel and Close end a dialog with their own number.
// X(name, number, text_string)
#define VELKA_MENU_COMMANDS(X)                    \
    X(kCommandOk, host::kIdOk, 70830)             \
    X(kCommandCancel, host::kIdCancel, 70825)     \
    X(kCommandClose, 8, 70829)                    \
    X(kCommandGoTo, 40008, 70801)                 \
    X(kCommandBack, 40010, 70808)                 \
    X(kCommandMenuButton, 40011, 0)               \
    X(kCommandForward, 40014, 70809)              \
    X(kCommandExit, 40015, 70823)                 \
    X(kCommandLeftSoftKey, 40026, 70796)          \
    X(kCommandAccept, 40032, 0)                   \
    X(kCommandReject, 40033, 0)                   \
    X(kCommandToggleFullScreen, 40035, 70817)     \
    X(kCommandToggleFitToScreen, 40036, 70818)    \
    X(kCommandReload, 40037, 70810)               \
    X(kCommandLoadImages, 40039, 70819)           \
    X(kCommandAbout, 40040, 70822)                \
    X(kCommandGoToTop, 40041, 70811)              \
    X(kCommandDeleteHistory, 40042, 70821)        \
    X(kCommandHomePage, 40044, 70812)             \
    X(kCommandNewWindow, 40045, 70803)            \
    X(kCommandCloseWindow, 40046, 70804)          \
    X(kCommandAddBookmark, 40055, 70814)          \
    X(kCommandManageBookmarks, 40057, 70815)      \
    X(kCommandCreateBookmarkFolder, 40073, 70827) \
    X(kCommandEditBookmark, 40074, 70828)         \
    X(kCommandDeleteBookmark, 40075, 70836)       \
    X(kCommandNewBookmark, 40076, 70826)          \
    X(kCommandOpenBookmark, 40089, 70824)         \
    X(kCommandOpenAddress, 40090, 70824)          \
    X(kCommandPreviousWindow, 40093, 0)           \
    X(kCommandNextWindow, 40094, 70805)           \
    X(kCommandWindowList, 40095, 70806)           \
    X(kCommandPageInfo, 40096, 70948)             \
    X(kCommandDeleteCookies, 40098, 70961)        \
    X(kCommandClearCache, 40099, 70960)

#define VELKA_MENU_COMMAND_CONSTANT(name, number, text_string) inline constexpr int name = number;
VELKA_MENU_COMMANDS(VELKA_MENU_COMMAND_CONSTANT)
#undef VELKA_MENU_COMMAND_CONSTANT

}  // namespace velka
