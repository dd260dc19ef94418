// The preference groups with readers of their own: fonts and colours,
// display and rendering modes, network, caches, history and encodings, and
// the interface.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/files/folder_table.h"
#include "core/prefs/preference_hooks.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "encodings/names/charset_names.h"
#include "file_test_support.h"
#include "preference_store_support.h"

namespace velka {
namespace {

// A stand-in for the style table's platform font list: the faces the tests
// name, by font number.
const char16_t* const kInstalledFaces[] = {u"System", u"Courier New", u"Arial", u"Tahoma"};

// Returns the position of an exact, case-sensitive match in kInstalledFaces, or -1 for null and
// for a face not in the list. The loop bound has to follow the length of that array.
int FindFontNumber(const char16_t* face) {
    for (int number = 0; number < 4; ++number)
        if (face && std::u16string_view(face) == kInstalledFaces[number]) return number;
    return -1;
}

// What the hooks were told, in order.
std::vector<std::string> GlobalHookCalls;

// Calls of the hooks that stand for objects the core cannot reach.
void InstallRecordingHooks() {
    PreferenceHooks& hooks = GetPreferenceHooks();
    // This is a working lookup and not a recorder, which is why tests can expect "UTF8" to come
    // back as "utf-8" and "cp1250" as "windows-1250".
    hooks.canonical_charset_name = CanonicalCharsetName;
    hooks.find_font_number = FindFontNumber;
    // Supplies the faces for families that the file does not set. The list has to agree with
    // generic_defaults in AddFontRows; a family outside 0 to 4 gives null.
    hooks.generic_family_face = [](int family) -> const char16_t* {
        const char16_t* const faces[] = {u"Times New Roman", u"Verdana", u"Times New Roman", u"Terminal", u"Courier"};
        return family >= 0 && family < 5 ? faces[family] : nullptr;
    };
    hooks.set_generic_family = [](const char16_t* family, const char16_t* face) {
        GlobalHookCalls.push_back("family " + Utf8(family) + "=" + Utf8(face));
    };
    // Recorded as subset/family flag/face/variant. The face "Broken" plays a style table that has
    // run out of memory, so a test can reach that path just by naming it in the file.
    hooks.choose_font_for_block = [](int subset, int family_flag, const char16_t* face, int variant) {
        GlobalHookCalls.push_back("block " + std::to_string(subset) + "/" + std::to_string(family_flag) +
                                  "/" + Utf8(face) + "/" + std::to_string(variant));
        return Utf8(face) == "Broken" ? kStatusOutOfMemory : kStatusOk;
    };
    hooks.set_background_color = [](std::uint32_t color) {
        GlobalHookCalls.push_back("background " + std::to_string(color));
    };
    hooks.configure_user_agent = [](int identity, int version_code) {
        GlobalHookCalls.push_back("agent " + std::to_string(identity) + "/" + std::to_string(version_code));
        return kStatusOk;
    };
    hooks.close_idle_connections = [] { GlobalHookCalls.push_back("close idle"); };
    // Answers 0 for success. The cache folder test swaps this hook for one that answers 4 to
    // provoke the failure.
    hooks.set_cache_folder = [](const char16_t* path, int flag) {
        GlobalHookCalls.push_back("cache " + Utf8(path) + "/" + std::to_string(flag));
        return 0;
    };
    hooks.set_image_mode_all = [](int mode) {
        GlobalHookCalls.push_back("image mode " + std::to_string(mode));
    };
}

// Adds the recording hooks to the store fixture. Both the hooks and the list of calls are global,
// so a test starts with an empty list and leaves default-constructed hooks behind.
class PreferenceGroupsTest : public PreferenceStoreTest {
protected:
    void SetUp() override {
        PreferenceStoreTest::SetUp();
        GlobalHookCalls.clear();
        // The hooks must be in place before a test opens its store, because opening already calls
        // them, for instance to close idle connections.
        InstallRecordingHooks();
    }
    void TearDown() override {
        // The base class is torn down first, so whatever that still calls reaches the recorders
        // and not the default hooks.
        PreferenceStoreTest::TearDown();
        GetPreferenceHooks() = PreferenceHooks();
    }

    // A store over a file of these lines after the header.
    PreferenceStore& OpenLines(const std::string& lines) {
        // Destroying a store writes its pending changes to "velka.ini". Doing that before Open
        // keeps the old store from writing over the new content.
        store_.reset();
        // With empty lines the file still exists and holds the header, unlike Open(nullptr), which
        // stands for no file.
        return Open((std::string(kHeader) + lines).c_str());
    }

    // Looks for the whole recorded text at any position; the order of calls is checked by
    // comparing the list itself.
    bool Called(const std::string& call) const {
        return std::find(GlobalHookCalls.begin(), GlobalHookCalls.end(), call) != GlobalHookCalls.end();
    }
};

using Reader = std::function<std::string(const PreferenceStore&)>;

// Wraps a typed getter so that it answers with text, which lets preferences of different types
// share one row type. The getter is captured by value because the Reader outlives this call.
template <class Value>
Reader Show(std::function<Value(const PreferenceStore&)> read) {
    return [read](const PreferenceStore& store) {
        // The branch has to be decided at compile time, since std::to_string does not accept a
        // std::string.
        if constexpr (std::is_same_v<Value, std::string>) return read(store);
        else return std::to_string(read(store));
    };
}

// Names int explicitly, because Value cannot be deduced from a lambda passed where a std::function
// is expected.
Reader ShowInt(std::function<int(const PreferenceStore&)> read) {
    return Show<int>(std::move(read));
}

Reader ShowText(std::function<const char16_t*(const PreferenceStore&)> read) {
    return [read](const PreferenceStore& store) { return Utf8(read(store)); };
}

Reader ShowBytes(std::function<const char*(const PreferenceStore&)> read) {
    return [read](const PreferenceStore& store) {
        const char* text = read(store);
        // A null becomes "(none)", so a row can tell a text that was not set from one that is set
        // but empty.
        return std::string(text ? text : "(none)");
    };
}

// The description starts from the defaults because GetStyleFont leaves its output untouched for an
// unknown id; an uninitialised one would then be returned.
FontDescription StyleFont(const PreferenceStore& store, int style_id) {
    FontDescription font = kDefaultFontDescription;
    store.GetStyleFont(style_id, font);
    return font;
}

// One preference: where it lies in "velka.ini", a value that differs from
// its default, and what the store answers without the file and with it.
struct PrefRow {
    std::string section;
    std::string key;
    // The text exactly as it goes into the file, before trimming or conversion, so it may carry
    // spaces on purpose.
    std::string value;
    std::string default_answer;
    // Differs from value where the reader converts: "UTF8" is answered as "utf-8", and a Height of
    // -40 as 40.
    std::string changed_answer;
    Reader read;
};

void AddFontRows(std::vector<PrefRow>& rows) {
    // At 96 pixels per inch: 12 points are 16 pixels, 10 points 13.
    for (int index = 0; index < kStyleFontCount; ++index) {
        const StyleFontRow& style = kStyleFontTable[index];
        std::string section = Utf8(style.font_section);
        int id = style.style_id;
        // The adjustment is in pixels and is taken off after the conversion from points. Style 269
        // has 28 pixels here, 12 above the plain 16, and keeps those 12 at 120 pixels per inch,
        // where it has 20 + 12 = 32.
        int default_size = (style.point_size == 12 ? 16 : 13) - style.height_adjust;
        // These numbers are positions in kInstalledFaces: 0 System, 1 Courier New, 2 Arial.
        // Tahoma, number 3, is no style's default here and so serves as the changed value below.
        int default_face = style.face == StyleFace::kSystem ? 0 : style.face == StyleFace::kCourierNew ? 1 : 2;
        // The id and the member pointer are captured by value, since the row is read long after
        // this turn of the loop has ended.
        auto field = [id](int FontDescription::*member) {
            return ShowInt([id, member](const PreferenceStore& s) { return StyleFont(s, id).*member; });
        };
        // A negative Height is answered as its magnitude. The number grows with the index, so a
        // style that reads another style's section gives a wrong size.
        rows.push_back({section, "Height", std::to_string(-40 - index), std::to_string(default_size),
                        std::to_string(40 + index), field(&FontDescription::size)});
        // The file and the style table hold weights in hundreds, while the description holds the
        // hundreds digit: 900 becomes 9.
        rows.push_back({section, "Weight", "900", std::to_string(style.default_weight / 100), "9",
                        field(&FontDescription::weight)});
        rows.push_back({section, "FaceName", "Tahoma", std::to_string(default_face), "3",
                        field(&FontDescription::font_number)});
    }
    // Style id 0 is the one read from [Font.Normal]; the remaining fields are tried on that style
    // alone.
    auto normal = [](int FontDescription::*member) {
        return ShowInt([member](const PreferenceStore& s) { return StyleFont(s, 0).*member; });
    };
    rows.push_back({"Font.Normal", "Italic", "1", "0", "1", normal(&FontDescription::italic)});
    rows.push_back({"Font.Normal", "Underline", "1", "0", "1", normal(&FontDescription::underline)});
    rows.push_back({"Font.Normal", "StrikeOut", "1", "0", "1", normal(&FontDescription::strike_out)});
    // The default is 1 here, unlike the switches around it, so 0 is the value that shows a change.
    rows.push_back({"Font.Normal", "Charset", "0", "1", "0", normal(&FontDescription::charset)});
    rows.push_back({"Font.Normal", "Overline", "1", "0", "1", normal(&FontDescription::overline)});

    const char* const components[] = {"Red", "Green", "Blue"};
    for (int which = 0; which < kColorPrefCount; ++which)
        for (int component = 0; component < 3; ++component) {
            // A colour holds red in its lowest byte, then green, then blue, giving shifts of 0, 8
            // and 16. Blue=255 alone therefore adds 255 << 16.
            int shift = 8 * component;
            std::uint32_t default_color = kColorPrefTable[which].default_color;
            // Values count up from 17 across colours and components: 17, 18, 19 for the first
            // colour and 20 for the red of the second. A mix-up of sections or components gives a
            // wrong number.
            rows.push_back({Utf8(kColorPrefTable[which].section), components[component],
                            std::to_string(17 + which * 3 + component),
                            std::to_string((default_color >> shift) & 0xFF),
                            std::to_string(17 + which * 3 + component), ShowInt([which, shift](const PreferenceStore& s) {
                                return static_cast<int>((s.GetFontPrefs().colors[which] >> shift) & 0xFF);
                            })});
        }
    // These are the answers of the generic_family_face hook set in InstallRecordingHooks, in the
    // same order; change both together.
    const char* const generic_defaults[] = {"Times New Roman", "Verdana", "Times New Roman", "Terminal", "Courier"};
    for (int family = 0; family < kGenericFamilyCount; ++family)
        rows.push_back({"CSS Generic Font Family", kGenericFamilyTable[family].key, "Face " + std::to_string(family),
                        generic_defaults[family], "Face " + std::to_string(family),
                        ShowText([family](const PreferenceStore& s) {
                            return s.GetFontPrefs().generic_families[family].Text();
                        })});
    // The scales are cut down to tens, so the sample values here are multiples of ten and come
    // back unchanged.
    rows.push_back({"User Prefs", "Scale", "150", "100", "150",
                    ShowInt([](const PreferenceStore& s) { return s.GetFontPrefs().scale; })});
    rows.push_back({"User Prefs", "WBMP Scale", "550", "200", "550",
                    ShowInt([](const PreferenceStore& s) { return s.GetFontPrefs().wbmp_scale; })});
    rows.push_back({"User Prefs", "Avoid Flicker", "0", "1", "0",
                    ShowInt([](const PreferenceStore& s) { return s.GetFontPrefs().avoid_flicker; })});
    rows.push_back({"User Prefs", "Underline List Items", "1", "0", "1",
                    ShowInt([](const PreferenceStore& s) { return s.GetFontPrefs().underline_list_items; })});
}

void AddModeRows(std::vector<PrefRow>& rows) {
    using Accessor = int (PreferenceStore::*)(int) const;
    // The index picks both the accessor here and the row of kDisplayModeTable, so the two orders
    // must match.
    const Accessor accessors[kDisplayModePrefCount] = {
        &PreferenceStore::GetAuthorCssEnabled,  &PreferenceStore::GetAuthorFontsAndColorsEnabled,
        &PreferenceStore::GetUserCssEnabled,    &PreferenceStore::GetUserFontsAndColorsEnabled,
        &PreferenceStore::GetHandheldEnabled,   &PreferenceStore::GetUserLinkSettings,
    };
    for (int mode = 0; mode < kDisplayModeCount; ++mode)
        for (int pref = 0; pref < kDisplayModePrefCount; ++pref) {
            int default_value = kDisplayModeTable[pref].defaults[mode];
            Accessor accessor = accessors[pref];
            // These preferences are switches, so 1 - default_value gives the other setting
            // whichever way the default stands.
            rows.push_back({kDisplayModeSections[mode], kDisplayModeTable[pref].key, std::to_string(1 - default_value),
                            std::to_string(default_value), std::to_string(1 - default_value),
                            ShowInt([accessor, mode](const PreferenceStore& s) { return (s.*accessor)(mode); })});
        }
    for (int mode = 0; mode < kRenderingModeCount; ++mode)
        for (int key = 0; key < kRenderingModeKeyCount; ++key) {
            const RenderingModeRow& row = kRenderingModeTable[key];
            // Where a value outside the range would turn into 0, the sample wraps within 0 to
            // limit: with a limit of 3, a default of 3 gives (3 + 1) % 4 = 0 and a default of 1
            // gives 2. Other keys simply take the default plus one.
            int default_value = row.defaults[mode];
            // A value within the key's range that differs from the default.
            int value = row.range == ModeRange::kOutsideGivesZero ? (default_value + 1) % (row.limit + 1)
                                                                  : default_value + 1;
            // Mode numbers start at 0 and section names at 1: mode 0 is read from [RM1] and mode 2
            // from [RM3].
            rows.push_back({kRenderingModeSections[mode], row.key, std::to_string(value), std::to_string(default_value),
                            std::to_string(value), ShowInt([mode, key](const PreferenceStore& s) {
                                return s.GetRenderingModePref(mode, key);
                            })});
        }
    rows.push_back({"User Prefs", "Document Mode", "3", "1", "3",
                    ShowInt([](const PreferenceStore& s) { return s.GetDocumentMode(); })});
}

void AddNetworkRows(std::vector<PrefRow>& rows) {
    // Generic because the members are not of one type; the cast brings them to the int that
    // Show<int> expects.
    auto network = [](auto member) {
        return Show<int>([member](const PreferenceStore& s) { return static_cast<int>(s.GetNetworkPrefs().*member); });
    };
    auto network_text = [](UniString NetworkPrefs::*member) {
        return ShowText([member](const PreferenceStore& s) { return (s.GetNetworkPrefs().*member).Text(); });
    };
    auto network_bytes = [](ByteString NetworkPrefs::*member) {
        return ShowBytes([member](const PreferenceStore& s) { return (s.GetNetworkPrefs().*member).Text(); });
    };
    // Spaces go first, then the scheme, then the remaining slash, which leaves host and port:
    // "proxy.test:8080".
    rows.push_back({"Proxy", "HTTP server", " http :// proxy.test:8080/", "", "proxy.test:8080",
                    network_text(&NetworkPrefs::http_proxy)});
    rows.push_back({"Proxy", "HTTPS server", "https://secure.test:443", "", "secure.test:443",
                    network_text(&NetworkPrefs::https_proxy)});
    // Semicolons become commas, the second entry loses its scheme and slashes, and the empty
    // entries at the end vanish. The port part of the first entry is kept as written.
    rows.push_back({"Proxy", "No Proxy Servers", "*.local.test:8000-8080|443; http://intra/ ,,", "",
                    "*.local.test:8000-8080|443,intra", network_text(&NetworkPrefs::no_proxy_list)});
    rows.push_back({"Proxy", "Use HTTP", "0", "1", "0", network(&NetworkPrefs::use_http_proxy)});
    rows.push_back({"Proxy", "Use HTTPS", "1", "0", "1", network(&NetworkPrefs::use_https_proxy)});
    rows.push_back({"Performance", "Max Connections Server", "3", "6", "3",
                    ShowInt([](const PreferenceStore& s) { return s.GetMaxConnectionsServer(); })});
    rows.push_back({"Performance", "Max Connections Total", "5", "6", "5",
                    ShowInt([](const PreferenceStore& s) { return s.GetMaxConnectionsTotal(); })});
    rows.push_back({"Performance", "Reduce Max Persistent HTTP Connections", "0", "1", "0",
                    network(&NetworkPrefs::reduce_persistent_connections)});
    rows.push_back({"Performance", "Network Buffer Size", "64", "6", "64", network(&NetworkPrefs::network_buffer_size)});
    rows.push_back({"Performance", "HTTP Error Strategy", "1", "2", "1", network(&NetworkPrefs::http_error_strategy)});
    // Blanks are trimmed at both ends, while the one after the comma stays.
    rows.push_back({"Adv User Prefs", "HTTP Accept", "  text/html, */*  ", "(none)", "text/html, */*",
                    network_bytes(&NetworkPrefs::http_accept)});
    rows.push_back({"Adv User Prefs", "HTTP Accept Language", "de, en;q=0.5", "(none)", "de, en;q=0.5",
                    network_bytes(&NetworkPrefs::http_accept_language)});
    // The default is not a fixed text but is built around the fallback encoding, iso-8859-1 here.
    // A text in the file replaces the built one completely.
    rows.push_back({"Adv User Prefs", "HTTP Accept Charset", "koi8-r", "iso-8859-1, utf-8, utf-16, *;q=0.1", "koi8-r",
                    network_bytes(&NetworkPrefs::http_accept_charset)});
    rows.push_back({"User Prefs", "Enable Referrer", "0", "1", "0", network(&NetworkPrefs::enable_referrer)});
    rows.push_back({"User Prefs", "Enable Cookies", "1", "3", "1", network(&NetworkPrefs::enable_cookies)});
    rows.push_back({"User Prefs", "Ask For Cookie Confirmation", "1", "0", "1",
                    network(&NetworkPrefs::ask_cookie_confirmation)});
    rows.push_back({"User Prefs", "Accept Cookies Session Only", "1", "0", "1",
                    network(&NetworkPrefs::session_cookies_only)});
    rows.push_back({"User Agent", "Spoof UserAgent ID", "2", "3", "2", network(&NetworkPrefs::user_agent_identity)});
    rows.push_back({"User Agent", "Spoof Version Code", "0", "1", "0", network(&NetworkPrefs::user_agent_version_code)});
    // The protocols are on by default, so the sample switches them off.
    for (int kind = 0; kind < kSecurityProtocolCount; ++kind)
        rows.push_back({"Security Prefs", kSecurityProtocolKeys[kind], "0", "1", "0",
                        ShowInt([kind](const PreferenceStore& s) { return s.GetNetworkPrefs().security_protocols[kind]; })});
    rows.push_back({"Security Prefs", "Password Lifetime", "30", "5", "30", network(&NetworkPrefs::password_lifetime)});
    // In this section the key is the host and the value stays empty. Asking for "BAD.test" shows
    // that the case of the host does not matter.
    rows.push_back({"Non-Compliant Server 100 Continue", "bad.test", "", "0", "1",
                    ShowInt([](const PreferenceStore& s) { return s.IsNonCompliant100ContinueServer(u"BAD.test"); })});
}

void AddCacheAndHistoryRows(std::vector<PrefRow>& rows) {
    auto cache = [](int CachePrefs::*member) {
        return ShowInt([member](const PreferenceStore& s) { return s.GetCachePrefs().*member; });
    };
    rows.push_back({"Disk Cache", "Size", "2048", "1000", "2048", cache(&CachePrefs::disk_cache_size)});
    rows.push_back({"Cache", "Document", "300", "200", "300", cache(&CachePrefs::document_memory)});
    rows.push_back({"Cache", "Figure", "400", "200", "400", cache(&CachePrefs::figure_memory)});
    rows.push_back({"Cache", "ECMAScript", "500", "200", "500", cache(&CachePrefs::script_memory)});
    // The file keys are made from the kind's name and a suffix, as in "Docs Exp Days".
    for (int kind = 0; kind < kCachedContentCount; ++kind) {
        std::string name = kCachedContentNames[kind];
        rows.push_back({"Disk Cache", name + " Modification", "1", "2", "1",
                        ShowInt([kind](const PreferenceStore& s) { return s.GetCachePrefs().modification[kind]; })});
        // The sample is kind + 1, which differs from the default 0 and from kind to kind, so an
        // answer taken from the wrong kind is noticed.
        rows.push_back({"Disk Cache", name + " Exp Days", std::to_string(kind + 1), "0", std::to_string(kind + 1),
                        ShowInt([kind](const PreferenceStore& s) { return s.GetCachePrefs().expiry_days[kind]; })});
        rows.push_back({"Disk Cache", name + " Exp Hours", "2", "5", "2",
                        ShowInt([kind](const PreferenceStore& s) { return s.GetCachePrefs().expiry_hours[kind]; })});
        rows.push_back({"Disk Cache", name + " Exp Minutes", "3", "0", "3",
                        ShowInt([kind](const PreferenceStore& s) { return s.GetCachePrefs().expiry_minutes[kind]; })});
    }

    const std::string data = "\\Storage Card\\Application Data\\Velka\\";
    auto history_file = [](DiskFile HistoryPrefs::*member) {
        return ShowText([member](const PreferenceStore& s) { return (s.GetHistoryPrefs().*member).GetPath(); });
    };
    rows.push_back({"User Prefs", "Max Direct History Lines", "7", "20", "7",
                    ShowInt([](const PreferenceStore& s) { return s.GetMaxDirectHistoryLines(); })});
    rows.push_back({"User Prefs", "Max Window History Lines", "9", "20", "9",
                    ShowInt([](const PreferenceStore& s) { return s.GetMaxWindowHistoryLines(); })});
    rows.push_back({"User Prefs", "Max Global History Lines", "123", "50", "123",
                    ShowInt([](const PreferenceStore& s) { return s.GetMaxGlobalHistoryLines(); })});
    // A bare file name is placed in the sessions folder below the data folder.
    rows.push_back({"User Prefs", "Windows Storage File", "mine.win", data + "sessions\\velka.win",
                    data + "sessions\\mine.win", history_file(&HistoryPrefs::windows_file)});
    // A name that starts with a backslash is taken as a full path and is not put below the data
    // folder.
    rows.push_back({"User Prefs", "Direct History File", "\\typed.txt", data + "velka.dir", "\\typed.txt",
                    history_file(&HistoryPrefs::direct_history_file)});
    rows.push_back({"User Prefs", "Global History File", "\\global.txt", data + "global.dat", "\\global.txt",
                    history_file(&HistoryPrefs::global_history_file)});
    // Days and hours are separate keys and both default to 10, which together make the 900000
    // seconds that the expiry test expects.
    rows.push_back({"Link", "Expiry", "3", "10", "3",
                    ShowInt([](const PreferenceStore& s) { return s.GetHistoryPrefs().link_expiry_days; })});
    rows.push_back({"Link", "Expiry (Hours)", "4", "10", "4",
                    ShowInt([](const PreferenceStore& s) { return s.GetHistoryPrefs().link_expiry_hours; })});
    rows.push_back({"User Prefs", "Force Encoding", "koi8-u", "(none)", "koi8-u",
                    ShowBytes([](const PreferenceStore& s) { return s.GetForcedEncoding(); })});
    // The alias "UTF8" is stored under its canonical name, which the installed charset hook
    // supplies.
    rows.push_back({"User Prefs", "Fallback HTML encoding", "UTF8", "iso-8859-1", "utf-8",
                    ShowBytes([](const PreferenceStore& s) { return s.GetFallbackEncoding(); })});
}

void AddInterfaceRows(std::vector<PrefRow>& rows) {
    auto ui = [](int InterfacePrefs::*member) {
        return ShowInt([member](const PreferenceStore& s) { return s.GetInterfacePrefs().*member; });
    };
    // Plain int preferences of [User Prefs] whose answer is the number in the file; they need no
    // reader of their own.
    struct {
        const char* key;
        const char* value;
        const char* default_answer;
        int InterfacePrefs::*member;
    } switches[] = {
        {"Load Figures", "0", "1", &InterfacePrefs::load_figures},
        {"Show Figures", "0", "1", &InterfacePrefs::show_figures},
        {"Toolbar Type", "2", "1", &InterfacePrefs::toolbar_type},
        {"Button Border", "1", "0", &InterfacePrefs::button_border},
        {"Button Color", "0", "1", &InterfacePrefs::button_color},
        {"Popup Button Help", "0", "1", &InterfacePrefs::popup_button_help},
        {"Popup Link Address", "0", "1", &InterfacePrefs::popup_link_address},
        {"SaveTxtCharsPerLine", "72", "80", &InterfacePrefs::save_txt_chars_per_line},
        {"Show Progress Dialog", "0", "1", &InterfacePrefs::show_progress_dialog},
        {"Startup Type", "2", "0", &InterfacePrefs::startup_type},
    };
    for (const auto& row : switches) rows.push_back({"User Prefs", row.key, row.value, row.default_answer, row.value, ui(row.member)});
    // One key fills two fields, so width and height are shown together. Without the key both are
    // -1.
    rows.push_back({"User Prefs", "NewWinSize", "800,600", "-1x-1", "800x600", [](const PreferenceStore& s) {
                        const InterfacePrefs& prefs = s.GetInterfacePrefs();
                        return std::to_string(prefs.new_window_width) + "x" + std::to_string(prefs.new_window_height);
                    }});
    // The four numbers come from one key and are joined again with commas, so one row checks their
    // order as well.
    rows.push_back({"ShowLinkDialog", "WindowPosition", "10,20,200,300", "-1,-1,-1,-1", "10,20,200,300",
                    [](const PreferenceStore& s) {
                        const int* position = s.GetInterfacePrefs().link_dialog_position;
                        std::string text;
                        for (int i = 0; i < 4; ++i) text += (i ? "," : "") + std::to_string(position[i]);
                        return text;
                    }});
    rows.push_back({"User Prefs", "Title", "My Title", "", "My Title",
                    ShowText([](const PreferenceStore& s) { return s.GetInterfacePrefs().title.Text(); })});
    rows.push_back({"User Prefs", "UA", "Agent/1.0", "", "Agent/1.0", ShowText([](const PreferenceStore& s) {
                        return s.GetInterfacePrefs().user_agent_override.Text();
                    })});
    // The blanks in front and the tab at the end must be gone from the answer, while the blank
    // inside "mail 0" stays.
    for (int which = 0; which < kMailTextCount; ++which)
        rows.push_back({"Mail", kMailTextKeys[which], "  mail " + std::to_string(which) + "\t", "",
                        "mail " + std::to_string(which), ShowText([which](const PreferenceStore& s) {
                            return s.GetInterfacePrefs().mail_texts[which].Text();
                        })});
    rows.push_back({"Mail", "ExtAppParamSpaceSubst", "1", "0", "1", ui(&InterfacePrefs::mail_param_space_subst)});
    rows.push_back({"Mail", "Handler", "2", "1", "2", ui(&InterfacePrefs::mail_handler)});
}

std::vector<PrefRow> AllPrefRows() {
    std::vector<PrefRow> rows;
    AddFontRows(rows);
    AddModeRows(rows);
    AddNetworkRows(rows);
    AddCacheAndHistoryRows(rows);
    AddInterfaceRows(rows);
    return rows;
}

// Every preference of the groups answers its default without a file and
// the value of the file with one.
TEST_F(PreferenceGroupsTest, EveryGroupPreferenceIsReadFromTheFile) {
    std::vector<PrefRow> rows = AllPrefRows();
    Open(nullptr);
    for (const PrefRow& row : rows)
        EXPECT_EQ(row.read(*store_), row.default_answer) << "default of [" << row.section << "] " << row.key;

    std::string content;
    // A heading is written for each row, so sections such as [User Prefs] appear many times. The
    // store has to gather keys from the repeats and not stop at the first.
    for (const PrefRow& row : rows) content += "[" + row.section + "]\n" + row.key + "=" + row.value + "\n";
    // The values lie in one file together, so a key that disturbs another preference makes that
    // other row fail.
    OpenLines(content);
    for (const PrefRow& row : rows)
        EXPECT_EQ(row.read(*store_), row.changed_answer) << "[" << row.section << "] " << row.key << "=" << row.value;
}

// Values outside their ranges are brought into range as each group says.
TEST_F(PreferenceGroupsTest, OutOfRangeValuesAreBroughtIntoRange) {
    auto network = [](auto member) {
        return Show<int>([member](const PreferenceStore& s) { return static_cast<int>(s.GetNetworkPrefs().*member); });
    };
    auto rendering = [](int mode, int key) {
        return ShowInt([mode, key](const PreferenceStore& s) { return s.GetRenderingModePref(mode, key); });
    };
    Reader scale = ShowInt([](const PreferenceStore& s) { return s.GetFontPrefs().scale; });
    Reader wbmp = ShowInt([](const PreferenceStore& s) { return s.GetFontPrefs().wbmp_scale; });
    // Shows the stored number and the accessor's answer side by side: -5 is kept as it is, but
    // GetMaxWindowHistoryLines answers 0 for it.
    Reader window_lines = [](const PreferenceStore& s) {
        return std::to_string(s.GetHistoryPrefs().max_window_lines) + "/" + std::to_string(s.GetMaxWindowHistoryLines());
    };
    // The limit holds in both directions: 600 becomes 500 and -600 becomes -500, so a negative
    // number is kept as such.
    Reader global_lines = ShowInt([](const PreferenceStore& s) { return s.GetMaxGlobalHistoryLines(); });
    Reader expiry = ShowInt([](const PreferenceStore& s) { return s.GetHistoryPrefs().link_expiry_days; });
    // Width and height are judged separately when both are given: "800,0" keeps 800 and "5000,600"
    // keeps 600, with -1 for the other. A lone "640" sets neither.
    Reader window_size = [](const PreferenceStore& s) {
        return std::to_string(s.GetInterfacePrefs().new_window_width) + "x" +
               std::to_string(s.GetInterfacePrefs().new_window_height);
    };
    Reader link_color = ShowInt([](const PreferenceStore& s) { return static_cast<int>(s.GetLinkColor()); });
    // Shows identity and version together because one affects the other. Identity 7 falls back to
    // 3 and leaves version 2 alone, while identity -2 also puts the version back to 1.
    Reader agent = [](const PreferenceStore& s) {
        return std::to_string(s.GetNetworkPrefs().user_agent_identity) + "/" +
               std::to_string(s.GetNetworkPrefs().user_agent_version_code);
    };
    // Positions of these keys in kRenderingModeTable; they have to be changed when rows of that
    // table move.
    const int imw = 18, mrm = 34, fxf = 0, tcc = 25;
    // The scales are cut down to tens and end at 1000, so 155 gives 150, WBMP 999 gives 990 and
    // 1010 gives 1000. A WBMP scale of 15 is raised to 20. Negative scales end at 1000 and not at
    // the lower bound.
    struct Case {
        // Numbers too large for their field lose the high bits before the range is applied. Max
        // Connections Server=258 leaves 2, 65545 history lines leave 9, and a buffer size of 70000
        // leaves 70000 - 65536 = 4464. Clamping first would have given 9999 for that last one, as
        // it does for 12000.
        std::string lines;
        // Rendering keys follow three rules: imw and tcc are held at their bounds, so 250 gives
        // 100 and 300 gives 255; mrm and fxf become 0 when outside; fsm keeps even -9.
        Reader read;
        // Falling back to the default differs from clamping: a password lifetime of -1 gives the
        // default 5, and an error strategy of 3 or -1 gives 2, whereas a mail handler of 7 gives
        // the upper bound 3 and 0 gives the lower bound 1.
        std::string expected;
    } cases[] = {
        {"[User Prefs]\nScale=25\n", scale, "20"},
        {"[User Prefs]\nScale=155\n", scale, "150"},
        {"[User Prefs]\nScale=2000\n", scale, "1000"},
        {"[User Prefs]\nScale=-5\n", scale, "1000"},
        {"[User Prefs]\nWBMP Scale=15\n", wbmp, "20"},
        {"[User Prefs]\nWBMP Scale=999\n", wbmp, "990"},
        {"[User Prefs]\nWBMP Scale=1000\n", wbmp, "1000"},
        {"[User Prefs]\nWBMP Scale=1010\n", wbmp, "1000"},
        {"[User Prefs]\nWBMP Scale=-20\n", wbmp, "1000"},
        {"[Link]\nBlue=255\n", link_color, std::to_string(255 << 16)},
        {"[Link]\nRed=511\nGreen=256\nBlue=0\n", link_color, "255"},
        {"[RM3]\nimw=250\n", rendering(2, imw), "100"},
        {"[RM3]\nimw=-3\n", rendering(2, imw), "0"},
        {"[RM3]\nmrm=5\n", rendering(2, mrm), "0"},
        {"[RM3]\nfxf=4\n", rendering(2, fxf), "0"},
        {"[RM3]\nfxf=-1\n", rendering(2, fxf), "0"},
        {"[RM3]\ntcc=300\n", rendering(2, tcc), "255"},
        {"[RM1]\ntcc=-9\n", rendering(0, tcc), "0"},
        {"[RM2]\nfsm=-9\n", rendering(1, 1), "-9"},
        {"[Performance]\nMax Connections Server=0\n", network(&NetworkPrefs::max_connections_server), "1"},
        {"[Performance]\nMax Connections Server=258\n", network(&NetworkPrefs::max_connections_server), "2"},
        {"[Performance]\nMax Connections Total=-1\n", network(&NetworkPrefs::max_connections_total), "6"},
        {"[Performance]\nNetwork Buffer Size=70000\n", network(&NetworkPrefs::network_buffer_size), "4464"},
        {"[Performance]\nNetwork Buffer Size=12000\n", network(&NetworkPrefs::network_buffer_size), "9999"},
        {"[Performance]\nHTTP Error Strategy=3\n", network(&NetworkPrefs::http_error_strategy), "2"},
        {"[Performance]\nHTTP Error Strategy=-1\n", network(&NetworkPrefs::http_error_strategy), "2"},
        {"[User Agent]\nSpoof UserAgent ID=7\nSpoof Version Code=2\n", agent, "3/2"},
        {"[User Agent]\nSpoof UserAgent ID=-2\nSpoof Version Code=2\n", agent, "3/1"},
        {"[Security Prefs]\nPassword Lifetime=-1\n", network(&NetworkPrefs::password_lifetime), "5"},
        {"[Disk Cache]\nSize=5000000\n", ShowInt([](const PreferenceStore& s) { return s.GetCachePrefs().disk_cache_size; }),
         "999999"},
        {"[User Prefs]\nMax Window History Lines=-5\n", window_lines, "-5/0"},
        {"[User Prefs]\nMax Window History Lines=-30\n", window_lines, "-20/0"},
        {"[User Prefs]\nMax Window History Lines=65545\n", window_lines, "9/9"},
        {"[User Prefs]\nMax Global History Lines=600\n", global_lines, "500"},
        {"[User Prefs]\nMax Global History Lines=-600\n", global_lines, "-500"},
        {"[Link]\nExpiry=150\n", expiry, "99"},
        {"[Link]\nExpiry=-1\n", expiry, "0"},
        {"[User Prefs]\nFallback HTML encoding=no-such-charset\n",
         ShowBytes([](const PreferenceStore& s) { return s.GetFallbackEncoding(); }), "iso-8859-1"},
        {"[User Prefs]\nNewWinSize=800,0\n", window_size, "800x-1"},
        {"[User Prefs]\nNewWinSize=5000,600\n", window_size, "-1x600"},
        {"[User Prefs]\nNewWinSize=640\n", window_size, "-1x-1"},
        {"[User Prefs]\nNewWinSize=-2,0x20\n", window_size, "-1x32"},
        {"[ShowLinkDialog]\nWindowPosition=10,20,30\n",
         ShowInt([](const PreferenceStore& s) { return s.GetInterfacePrefs().link_dialog_position[0]; }), "-1"},
        {"[Mail]\nHandler=7\n", ShowInt([](const PreferenceStore& s) { return s.GetInterfacePrefs().mail_handler; }), "3"},
        {"[Mail]\nHandler=0\n", ShowInt([](const PreferenceStore& s) { return s.GetInterfacePrefs().mail_handler; }), "1"},
    };
    for (const Case& c : cases) {
        // A new store for each case, so no value of an earlier case can remain.
        OpenLines(c.lines);
        EXPECT_EQ(c.read(*store_), c.expected) << c.lines;
    }
}

TEST_F(PreferenceGroupsTest, StyleFontsFollowTheScreenResolution) {
    Open(nullptr);
    // The rows cover both point sizes and three faces. Styles 0 and 269 start from 16 pixels and
    // styles 284 and 3 from 13; the font number is again a position in kInstalledFaces.
    struct Case {
        int style_id;
        int size;
        int weight;
        int font_number;
    } at_96[] = {{0, 16, 4, 0}, {269, 28, 7, 0}, {274, 12, 7, 0}, {284, 13, 4, 1}, {3, 13, 4, 2}};
    for (const Case& c : at_96) {
        FontDescription font = StyleFont(*store_, c.style_id);
        EXPECT_EQ(font.size, c.size) << c.style_id;
        EXPECT_EQ(font.weight, c.weight) << c.style_id;
        EXPECT_EQ(font.font_number, c.font_number) << c.style_id;
        EXPECT_EQ(font.charset, 1);
    }
    // An unknown id leaves the output alone; every style colour is 0.
    FontDescription untouched = kDefaultFontDescription;
    // 77 serves as a marker: had the call written anything to the size, it would be gone.
    untouched.size = 77;
    store_->GetStyleFont(5, untouched);
    EXPECT_EQ(untouched.size, 77);
    EXPECT_EQ(store_->GetStyleColor(0), 0u);
    EXPECT_EQ(store_->GetStyleColor(12345), 0u);

    // 120 pixels per inch: 12 points are 20 pixels, 10 points 16; the system
    // font's face comes from the system information.
    GetPreferenceHooks().screen_pixels_per_inch = [] { return 120; };
    // Just kind 35 is answered, so Tahoma for style 0 shows that the store asks for that kind.
    GetPreferenceHooks().system_font_face = [](int kind) -> const char16_t* { return kind == 35 ? u"Tahoma" : nullptr; };
    // A face named in the file but not installed gives font number -1; the style does not go back
    // to its default face.
    OpenLines("[Font.H1]\nFaceName=No Such Face\n");
    // 12 points at 120 pixels per inch are 12 × 120 / 72 = 20.
    EXPECT_EQ(StyleFont(*store_, 0).size, 20);
    EXPECT_EQ(StyleFont(*store_, 0).font_number, 3);
    EXPECT_EQ(StyleFont(*store_, 269).size, 32);
    EXPECT_EQ(StyleFont(*store_, 269).font_number, -1);
    // 10 × 120 / 72 is 16.67, which is cut to 16 and not rounded to 17.
    EXPECT_EQ(StyleFont(*store_, 1).size, 16);
}

TEST_F(PreferenceGroupsTest, DisplayAndLayoutModesPickTheirSets) {
    // [RM3] is left out on purpose, so that layout mode 3 must answer with the default, 500.
    OpenLines("[RM1]\nmcs=111\n[RM2]\nmcs=222\n[RM4]\nmcs=444\n[User Display Mode]\nHandheld=1\n");
    // Any mode but the author mode reads the user mode.
    EXPECT_EQ(store_->GetHandheldEnabled(0), 1);
    EXPECT_EQ(store_->GetHandheldEnabled(2), 1);
    // Mode 1 is the author mode. Its section is not in the file, so the default 0 remains.
    EXPECT_EQ(store_->GetHandheldEnabled(1), 0);
    const int mcs = 30;
    struct {
        int layout_mode;
        int value;
    } cases[] = {{0, 111}, {1, 111}, {2, 222}, {3, 500}, {4, 444}, {8, 111}, {-1, 111}};
    // Layout modes 2, 3 and 4 read their own sets. Modes 0 and 1 share the first one, which also
    // serves numbers outside the range, such as 8 and -1.
    for (const auto& c : cases) EXPECT_EQ(store_->GetLayoutModePref(c.layout_mode, mcs), c.value) << c.layout_mode;
    // A key without bounds passes a negative value through unchanged.
    EXPECT_EQ(PreferenceStore::ClampRenderingModeValue(mcs, -7), -7);
}

TEST_F(PreferenceGroupsTest, ProxyTextsLoseSchemeSlashesAndSpaces) {
    struct {
        const char16_t* text;
        const char* normalised;
    } cases[] = {
        {u"http://proxy.test:3128/", "proxy.test:3128"},
        {u" h t t p : / / p r o x y : 8 0 / ", "proxy:80"},
        {u"proxy.test:3128", "proxy.test:3128"},
        {u"socks://a:/b//c", "bc"},
        {u"//", ""},
        {u"", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        UniString out;
        // Filling the output first shows that empty and null texts clear it and do not just leave
        // it alone.
        ASSERT_EQ(out.SetText(u"old"), 0);
        PreferenceStore::NormaliseProxyText(c.text, out);
        EXPECT_EQ(Narrow(out), c.normalised) << Utf8(c.text);
    }
}

TEST_F(PreferenceGroupsTest, ProxyUseSwitchesDecideWhetherAServerIsGiven) {
    OpenLines("[Proxy]\nHTTP server=http://web:80\nHTTPS server=ssl:443\n");
    // Use HTTP is on by default and Use HTTPS is off, so of the two servers in the file just the
    // first is given out.
    EXPECT_EQ(Utf8(store_->GetHttpProxy()), "web:80");
    // A null means no proxy for this scheme, even though a server is stored.
    EXPECT_EQ(store_->GetHttpsProxy(), nullptr);
    EXPECT_TRUE(Called("close idle"));
    OpenLines("[Proxy]\nHTTP server=web:80\nHTTPS server=ssl:443\nUse HTTP=0\nUse HTTPS=1\n");
    EXPECT_EQ(store_->GetHttpProxy(), nullptr);
    EXPECT_EQ(Utf8(store_->GetHttpsProxy()), "ssl:443");
}

TEST_F(PreferenceGroupsTest, TheNoProxyListKeepsHostsAndPortsAwayFromTheProxy) {
    struct Case {
        // A pattern has to match the whole host without regard to case: "*.Local.TEST" covers
        // "A.LOCAL.TEST" but not "a.local.test.org". Commas and semicolons both separate entries.
        const char* lines;
        // With the default settings a host without a dot goes direct, as "intranet" does. The
        // empty host and the all-digit "1234" are exceptions and use the proxy.
        const char16_t* host;
        // After the colon stand ports or ranges joined by "|". An open end reaches to the limit,
        // so "-100" covers 99 and "100-" covers 65535, and "100--200" still covers 150. A lone "-"
        // did not cover port 1, while nothing after the colon does, just like an entry without a
        // colon.
        int port;
        // 1 when the request goes through the proxy, 0 when it goes direct.
        int used;
    } cases[] = {
        // The defaults: names without a dot and the local host go direct.
        {"", u"", 80, 1},
        {"", u"intranet", 80, 0},
        {"", u"10.1.2.3", 80, 1},
        {"", u"1234", 80, 1},
        {"", u"LOCALHOST", 80, 0},
        {"", u"127.0.0.1", 80, 0},
        {"", u"www.test", 80, 1},
        {"[Proxy]\nUse Proxy On Local Names Check=1\n", u"intranet", 80, 1},
        {"[Proxy]\nNo Proxy Servers=*.Local.TEST:8000-8080|443\n", u"a.local.test", 8000, 0},
        {"[Proxy]\nNo Proxy Servers=*.Local.TEST:8000-8080|443\n", u"a.local.test", 8080, 0},
        {"[Proxy]\nNo Proxy Servers=*.Local.TEST:8000-8080|443\n", u"A.LOCAL.TEST", 443, 0},
        {"[Proxy]\nNo Proxy Servers=*.Local.TEST:8000-8080|443\n", u"a.local.test", 80, 1},
        {"[Proxy]\nNo Proxy Servers=*.Local.TEST:8000-8080|443\n", u"a.local.test.org", 443, 1},
        {"[Proxy]\nNo Proxy Servers=*.local.test:8000-8080|443\nNo Proxy Servers Check=0\n", u"a.local.test", 443, 1},
        {"[Proxy]\nNo Proxy Servers=x.test:-100\n", u"x.test", 99, 0},
        {"[Proxy]\nNo Proxy Servers=x.test:-100\n", u"x.test", 101, 1},
        {"[Proxy]\nNo Proxy Servers=x.test:100-\n", u"x.test", 65535, 0},
        {"[Proxy]\nNo Proxy Servers=x.test:100--200\n", u"x.test", 150, 0},
        {"[Proxy]\nNo Proxy Servers=x.test:-\n", u"x.test", 1, 1},
        {"[Proxy]\nNo Proxy Servers=x.test:\n", u"x.test", 1, 0},
        {"[Proxy]\nNo Proxy Servers=x.test\n", u"x.test", 8080, 0},
        {"[Proxy]\nNo Proxy Servers=a.test;b.test,c.test\n", u"c.test", 80, 0},
        {"[Proxy]\nNo Proxy Servers= ; , ;\n", u"c.test", 80, 1},
    };
    for (const Case& c : cases) {
        OpenLines(c.lines);
        EXPECT_EQ(store_->IsProxyUsedFor(c.host, c.port), c.used) << c.lines << Utf8(c.host) << ":" << c.port;
    }
    // A list made of separators and blanks leaves no entries behind, so the stored text is empty
    // as well.
    OpenLines("[Proxy]\nNo Proxy Servers= ; , ;\n");
    EXPECT_TRUE(store_->GetNetworkPrefs().no_proxy_list.IsEmpty());
}

TEST_F(PreferenceGroupsTest, TheBuiltAcceptCharsetStartsWithTheFallbackEncoding) {
    // With utf-8 in front it is not listed a second time, and iso-8859-1, no longer the fallback,
    // follows with a lower weight.
    OpenLines("[User Prefs]\nFallback HTML encoding=utf-8\n");
    EXPECT_STREQ(store_->GetNetworkPrefs().http_accept_charset.Text(), "utf-8, utf-16, iso-8859-1;q=0.6, *;q=0.1");
    // A value of blanks counts as not set, so the text is built after all. The fallback comes
    // later in this file than the charset key, yet it leads the result, so the order of sections
    // does not matter.
    OpenLines("[Adv User Prefs]\nHTTP Accept Charset= \t\n[User Prefs]\nFallback HTML encoding=cp1250\n");
    EXPECT_STREQ(store_->GetNetworkPrefs().http_accept_charset.Text(),
                 "windows-1250, utf-8, utf-16, iso-8859-1;q=0.6, *;q=0.1");
}

TEST_F(PreferenceGroupsTest, SecurityProtocolSwitchesAndThe100ContinueListAreWrittenBack) {
    OpenLines("[Non-Compliant Server 100 Continue]\nold.test\n");
    EXPECT_EQ(store_->IsNonCompliant100ContinueServer(u"old.test"), 1);
    EXPECT_EQ(store_->WriteSecurityProtocolPref(kProtocolSsl2, 0), 0);
    // The new setting is visible in memory at once, before the file is committed.
    EXPECT_EQ(store_->GetNetworkPrefs().security_protocols[kProtocolSsl2], 0);
    // The count is one past the last protocol, so this and -1 try both edges of the range.
    EXPECT_EQ(store_->WriteSecurityProtocolPref(kSecurityProtocolCount, 0), kStatusOutOfRange);
    EXPECT_EQ(store_->WriteSecurityProtocolPref(-1, 0), kStatusOutOfRange);
    ASSERT_GE(store_->SetNonCompliant100ContinueServer(u"new.test", true), 0);
    ASSERT_GE(store_->SetNonCompliant100ContinueServer(u"old.test", false), 0);
    EXPECT_EQ(store_->IsNonCompliant100ContinueServer(u"new.test"), 1);
    EXPECT_EQ(store_->IsNonCompliant100ContinueServer(u"old.test"), 0);
    EXPECT_EQ(store_->IsNonCompliant100ContinueServer(nullptr), 0);
    // The changes have to be committed before the file is read back; until then they are in the
    // store.
    ASSERT_EQ(store_->CommitFile(), 0);
    std::string written = ReadHostFile(Host("velka.ini"));
    EXPECT_NE(written.find("[Security Prefs]\nEnable SSL v2=0\n"), std::string::npos) << written;
    // A host is written as a key with an empty value, the form in which the section is also read.
    EXPECT_NE(written.find("[Non-Compliant Server 100 Continue]\nnew.test=\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("old.test"), std::string::npos) << written;

    // Without a section in the file an empty list starts and takes hosts.
    OpenLines("");
    EXPECT_EQ(store_->IsNonCompliant100ContinueServer(u"new.test"), 0);
    ASSERT_GE(store_->SetNonCompliant100ContinueServer(u"other.test", true), 0);
    EXPECT_EQ(store_->IsNonCompliant100ContinueServer(u"other.test"), 1);
}

TEST_F(PreferenceGroupsTest, TheDiskCacheSizeFoldsItsHighHalfIn) {
    // The full size is 1 × 65536 + 100 = 65636.
    OpenLines("[Disk Cache]\nSize=100\nSize H=1\nDocs Exp Days=1\n");
    EXPECT_EQ(store_->GetCachePrefs().disk_cache_size, 100 + 65536);
    // The missing hours keep their default of 5, so one day gives 86400 + 5 × 3600 seconds.
    EXPECT_EQ(store_->GetCachePrefs().expiry_seconds[kCachedDocs], 86400 + 18000);
    EXPECT_EQ(store_->GetCachePrefs().expiry_seconds[kCachedOther], 18000);
    ASSERT_EQ(store_->CommitFile(), 0);
    std::string written = ReadHostFile(Host("velka.ini"));
    // The whole size goes into one key and "Size H" disappears. If it stayed, the next reading
    // would add the high half again.
    EXPECT_NE(written.find("Size=65636\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("Size H"), std::string::npos) << written;
}

TEST_F(PreferenceGroupsTest, TheCacheFolderLiesInTheDataFolderAndGoesToTheUrlManager) {
    std::filesystem::create_directories(Host("Data"));
    struct {
        // Given with and without a closing backslash; both have to lead to the same cache folder,
        // with a single separator.
        const char* data_folder;
        const char* cache_folder;
    } cases[] = {{"\\Data", "\\Data\\cache4"}, {"\\Data\\", "\\Data\\cache4"}};
    for (const auto& c : cases) {
        GlobalHookCalls.clear();
        OpenLines(std::string("[User Prefs]\nVelka Directory=") + c.data_folder + "\n");
        EXPECT_EQ(Narrow(store_->GetCachePrefs().folder), c.cache_folder);
        EXPECT_TRUE(Called(std::string("cache ") + c.cache_folder + "/1")) << c.data_folder;
        // The folder table keeps the path with a closing backslash, while the hook receives it
        // without one.
        EXPECT_EQ(Narrow(GetFolder(kFolderCache)->GetPath()), std::string(c.cache_folder) + "\\");
    }
    // The URL manager's answer 4 is running out of memory.
    GetPreferenceHooks().set_cache_folder = [](const char16_t*, int) { return 4; };
    int status = 0;
    try {
        (void)store_->SetupCacheFolder();
    } catch (int thrown) {
        // The store reports this failure by throwing the status as a plain int. If nothing is
        // thrown, status stays 0 and the check below fails.
        status = thrown;
    }
    EXPECT_EQ(status, kStatusOutOfMemory);
}

TEST_F(PreferenceGroupsTest, HistoryFilesAndLinkExpiry) {
    // A full path is kept even though it lies outside the data folder.
    OpenLines("[User Prefs]\nWindows Storage File=\\Keep\\windows.win\n[Link]\nExpiry=1\nExpiry (Hours)=2\n");
    EXPECT_EQ(Utf8(store_->GetHistoryPrefs().windows_file.GetPath()), "\\Keep\\windows.win");
    EXPECT_EQ(store_->GetLinkExpirySeconds(), 86400 + 2 * 3600);
    // An empty value counts like a missing one and gives the default file. With no expiry keys
    // either, 10 days and 10 hours make 864000 + 36000 seconds.
    OpenLines("[User Prefs]\nWindows Storage File=\n");
    EXPECT_EQ(Utf8(store_->GetHistoryPrefs().windows_file.GetPath()),
              "\\Storage Card\\Application Data\\Velka\\sessions\\velka.win");
    EXPECT_EQ(store_->GetLinkExpirySeconds(), 900000);
}

TEST_F(PreferenceGroupsTest, TheImageModeSwitchesEveryWindowAndIsWrittenBack) {
    OpenLines("");
    struct {
        int mode;
        int load;
        int show;
    } cases[] = {{kImageModeShowLoaded, 0, 1}, {kImageModeNone, 0, 0}, {kImageModeLoadAll, 1, 1}, {kImageModeShowLoaded, 0, 1}};
    // The modes are set one after another on the same store, so each case starts from the switches
    // the previous one left. The last returns to show-loaded, which fixes what the file must hold
    // at the end.
    for (const auto& c : cases) {
        // Opening the store has already recorded calls, and the comparison below allows exactly
        // one.
        GlobalHookCalls.clear();
        store_->SetImageMode(c.mode);
        EXPECT_EQ(store_->GetInterfacePrefs().load_figures, c.load) << c.mode;
        EXPECT_EQ(store_->GetInterfacePrefs().show_figures, c.show) << c.mode;
        EXPECT_EQ(GlobalHookCalls, std::vector<std::string>{"image mode " + std::to_string(c.mode)});
    }
    // Destroying the store writes the changed switches without a call to CommitFile, so the file
    // can be read afterwards.
    store_.reset();
    std::string written = ReadHostFile(Host("velka.ini"));
    EXPECT_NE(written.find("Load Figures=0\nShow Figures=1\n"), std::string::npos) << written;
}

TEST_F(PreferenceGroupsTest, TheStyleSideAndTheNetworkLayerAreTold) {
    // Font numbers keep their low byte: 311 - 256 is 55 and 300 - 256 is 44. Some numbers stand
    // for several subsets, so 59 sets 55 and 59, and 61 sets 54, 55, 59 and 61, with a variant
    // from 1 to 3. Others, such as 7, set just themselves with variant 0. Lines without a face or
    // without a number are skipped.
    OpenLines(
        "[CSS Generic Font Family]\nSerif=Georgia\n"
        "[Preferred fonts]\n311=Song\n59=Ming\n61=Gothic\n7=Greek\nx=\n=Nothing\n"
        "[Preferred fonts monospace]\n300=Mono\n"
        "[Background]\nRed=1\nGreen=2\nBlue=3\n"
        "[User Agent]\nSpoof UserAgent ID=1\nSpoof Version Code=4\n");
    // The order counts: the user agent, then the five families, the fonts in file order with the
    // monospace section last, and the background. Serif comes from the file and the other families
    // from the generic face hook.
    std::vector<std::string> expected = {
        "agent 1/4",
        "family serif=Georgia",
        "family sans-serif=Verdana",
        "family cursive=Times New Roman",
        "family fantasy=Terminal",
        "family monospace=Courier",
        "block 55/0/Song/1",
        "block 59/0/Song/1",
        "block 55/0/Ming/2",
        "block 59/0/Ming/2",
        "block 54/0/Gothic/3",
        "block 55/0/Gothic/3",
        "block 59/0/Gothic/3",
        "block 61/0/Gothic/3",
        "block 7/0/Greek/0",
        "block 44/1/Mono/0",
        "background " + std::to_string(1 | 2 << 8 | 3 << 16),
    };
    std::vector<std::string> told;
    // Cache and connection calls are left out here because other tests cover them; the rest must
    // match exactly, with nothing extra.
    for (const std::string& call : GlobalHookCalls)
        if (call.rfind("cache ", 0) != 0 && call != "close idle") told.push_back(call);
    EXPECT_EQ(told, expected);

    // A style table that cannot record a choice ends the reading.
    int status = 0;
    try {
        // The hook answers this face with an out-of-memory status, which the store throws while it
        // is being opened.
        OpenLines("[Preferred fonts]\n1=Broken\n");
    } catch (int thrown) {
        status = thrown;
    }
    EXPECT_EQ(status, kStatusOutOfMemory);
}

TEST_F(PreferenceGroupsTest, RunningOutOfMemoryInAGroupReaderThrowsAndLeaksNothing) {
    // The file gives the group readers texts and lists to store: fonts, hosts, proxies, headers,
    // an encoding, a title and a mail server. With an empty file those readers would have far
    // fewer allocations that can fail.
    MakeFile("velka.ini", std::string(kHeader) +
                              "[Preferred fonts]\n55=Song\n[Non-Compliant Server 100 Continue]\nbad.test\n"
                              "[Proxy]\nNo Proxy Servers=a.test;b.test:80\nHTTP server=http://p:1/\n"
                              "[Adv User Prefs]\nHTTP Accept=text/html\n[User Prefs]\nForce Encoding=utf-8\n"
                              "Title=T\n[Mail]\nServer=s\n[Font.H1]\nFaceName=Arial\n");
    ExpectReadingFailsOnlyForWantOfMemory();
}

}  // namespace
}  // namespace velka
