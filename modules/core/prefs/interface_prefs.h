#pragma once

#include "core/prefs/int_field_row.h"
#include "core/text/uni_string.h"

namespace velka {

// Image modes of browser windows.
inline constexpr int kImageModeNone = 1;        // no images
inline constexpr int kImageModeShowLoaded = 2;  // shown, no new ones loaded
inline constexpr int kImageModeLoadAll = 3;     // loaded and shown

// The mail settings, section "Mail".
enum MailText : int { kMailServer, kMailName, kMailAddress, kMailExternalApplication, kMailOutFile, kMailTextCount };

extern const char* const kMailTextKeys[kMailTextCount];

// The preferences of the user interface.
struct InterfacePrefs {
    int load_figures = 0;
    int show_figures = 0;
    int toolbar_type = 0;
    int button_border = 0;
    int button_color = 0;
    int popup_button_help = 0;
    int popup_link_address = 0;
    int save_txt_chars_per_line = 0;
    int show_progress_dialog = 0;
    int startup_type = 0;
    int new_window_width = -1;
    int new_window_height = -1;
    // The link dialog's window: left, top, right, bottom.
    int link_dialog_position[4] = {-1, -1, -1, -1};
    UniString title;
    UniString user_agent_override;
    UniString mail_texts[kMailTextCount];
    int mail_param_space_subst = 0;
    int mail_handler = 1;  // 1 to 3
};

// The switches read as they stand.
extern const IntFieldRow<InterfacePrefs> kInterfaceSwitchTable[11];

}  // namespace velka
