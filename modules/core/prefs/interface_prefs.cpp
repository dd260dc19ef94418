/*
 * Supplies the mail key names and the rows that ReadIntFields copies into InterfacePrefs.
 */
#include "core/prefs/interface_prefs.h"

namespace velka {

// Indexed by MailText, so the order must follow that enum: kMailOutFile, 4, selects "Mail Out
// File".
const char* const kMailTextKeys[kMailTextCount] = {"Server", "Name", "Address", "External Application",
                                                   "Mail Out File"};

// These defaults differ from some initial member values: save_txt_chars_per_line starts at 0 and
// its row's default is 80. The header repeats the size 11, so a new row changes both places.
const IntFieldRow<InterfacePrefs> kInterfaceSwitchTable[11] = {
    {"User Prefs", "Load Figures", 1, &InterfacePrefs::load_figures},
    {"User Prefs", "Show Figures", 1, &InterfacePrefs::show_figures},
    {"User Prefs", "Toolbar Type", 1, &InterfacePrefs::toolbar_type},
    {"User Prefs", "Button Border", 0, &InterfacePrefs::button_border},
    {"User Prefs", "Button Color", 1, &InterfacePrefs::button_color},
    {"User Prefs", "Popup Button Help", 1, &InterfacePrefs::popup_button_help},
    {"User Prefs", "Popup Link Address", 1, &InterfacePrefs::popup_link_address},
    {"User Prefs", "SaveTxtCharsPerLine", 80, &InterfacePrefs::save_txt_chars_per_line},
    {"User Prefs", "Show Progress Dialog", 1, &InterfacePrefs::show_progress_dialog},
    {"User Prefs", "Startup Type", 0, &InterfacePrefs::startup_type},
    {"Mail", "ExtAppParamSpaceSubst", 0, &InterfacePrefs::mail_param_space_subst},
};

}  // namespace velka
