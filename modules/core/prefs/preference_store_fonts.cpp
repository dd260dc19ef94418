// The font and colour preferences: the fonts of the element styles, the
// link and background colours, the generic family faces, the preferred faces
// per Unicode subset, the scales and the flicker switch.

#include <cstdint>
#include <memory>

#include "core/prefs/preference_hooks.h"
#include "core/prefs/preference_store.h"
#include "core/settings/settings_entry.h"
#include "core/settings/settings_section.h"
#include "core/status.h"
#include "core/text/number_text.h"

namespace velka {

namespace {

// The screen resolution when no screen answers.
constexpr int kDefaultPixelsPerInch = 96;
// Converts point sizes to pixels: at 96 pixels per inch, 12 points make 96 * 12 / 72 = 16 pixels.
constexpr int kPointsPerInch = 72;
// The system font kind whose face the styles without a face of their own
// take, and the face of the system font record when there is none.
constexpr int kStyleSystemFontKind = 35;
constexpr char16_t kSystemFontRecordFace[] = u"System";
// Longest face name kept, in characters.
constexpr int kMaxFaceNameLength = 31;

// The two named faces return at once. kSystem leaves the switch and asks the hook, and a missing
// hook or a null answer ends in the fixed record face, so the result is not null.
const char16_t* DefaultFace(StyleFace face) {
    switch (face) {
        case StyleFace::kCourierNew: return u"Courier New";
        case StyleFace::kArial: return u"Arial";
        case StyleFace::kSystem: break;
    }
    auto system_font_face = GetPreferenceHooks().system_font_face;
    const char16_t* system_face = system_font_face ? system_font_face(kStyleSystemFontKind) : nullptr;
    return system_face ? system_face : kSystemFontRecordFace;
}

// Sets a field of a description, marking the change when the value differs.
void Update(FontDescription& description, int FontDescription::*field, int value) {
    if (description.*field == value) return;
    description.*field = value;
    description.changed = 1;
}

// The Unicode subsets and variant a preferred face of a subset is chosen
// for: the Chinese and Japanese subsets share their faces.
struct BlockChoice {
    int subsets[4];
    int count;
    int variant;
};

// Only the first count elements of subsets are meaningful; the rest are zero filled. Subset 61,
// for example, spreads one face over 54, 55, 59 and 61 with variant 3, while 55 and 59 cover the
// same pair and differ in the variant.
BlockChoice ChoiceForSubset(int subset) {
    switch (subset) {
        case 55: return {{55, 59}, 2, 1};
        case 59: return {{55, 59}, 2, 2};
        case 61: return {{54, 55, 59, 61}, 4, 3};
        default: return {{subset}, 1, 0};
    }
}

}  // namespace

// An unknown style leaves out untouched, so the caller must pass a description that already holds
// something sensible.
void PreferenceStore::GetStyleFont(int style_id, FontDescription& out) const {
    for (int index = 0; index < kStyleFontCount; ++index) {
        if (kStyleFontTable[index].style_id != style_id) continue;
        out.Assign(font_prefs_.style_fonts[index]);
        return;
    }
}

// Returns 0 for a style that is not in the table, which a caller cannot tell from a stored colour
// of 0.
std::uint32_t PreferenceStore::GetStyleColor(int style_id) const {
    for (int index = 0; index < kStyleFontCount; ++index)
        if (kStyleFontTable[index].style_id == style_id) return font_prefs_.style_colors[index];
    return 0;
}

// The resolution is asked for once and passed to each row, so the default heights of one read
// share the same scale. Rows and style_fonts run in parallel by index, which GetStyleFont relies
// on.
void PreferenceStore::ReadStyleFonts() {
    auto screen_pixels_per_inch = GetPreferenceHooks().screen_pixels_per_inch;
    int pixels_per_inch = screen_pixels_per_inch ? screen_pixels_per_inch() : kDefaultPixelsPerInch;
    for (int index = 0; index < kStyleFontCount; ++index)
        ReadStyleFont(kStyleFontTable[index], pixels_per_inch, font_prefs_.style_fonts[index]);
}

void PreferenceStore::ReadStyleFont(const StyleFontRow& row, int pixels_per_inch, FontDescription& description) {
    const char16_t* section = row.font_section;
    // Heights in the settings are negative for a character size in pixels. With 96 pixels per
    // inch, 12 points and no adjustment the default is -16; a height_adjust of 1 would make it
    // -15.
    int default_height = -(pixels_per_inch * row.point_size / kPointsPerInch) + row.height_adjust;
    UniString face;
    ThrowIfFailed(settings_->ReadString(section, u"FaceName", face, DefaultFace(row.face)));
    // Longer names are cut to the limit before they reach the description; the default face passes
    // through the same cut.
    if (face.Length() > kMaxFaceNameLength) face.SetTextNOrThrow(face.Text(), kMaxFaceNameLength);
    description.SetFaceName(face.Text());
    // The sign is turned here, so a stored height of -16 becomes a size of 16. Update sets the
    // changed flag only on a difference, so reading the same settings again does not set it for
    // the size.
    Update(description, &FontDescription::size, -settings_->ReadInt(section, u"Height", default_height));
    // The settings hold weights in hundreds and the description holds the hundreds digit: 700
    // becomes 7, and 650 becomes 6 because the division drops the rest.
    Update(description, &FontDescription::weight, settings_->ReadInt(section, u"Weight", row.default_weight) / 100);
    Update(description, &FontDescription::italic, static_cast<std::uint8_t>(settings_->ReadInt(section, u"Italic", 0)));
    description.underline = static_cast<std::uint8_t>(settings_->ReadInt(section, u"Underline", 0));
    description.strike_out = static_cast<std::uint8_t>(settings_->ReadInt(section, u"StrikeOut", 0));
    Update(description, &FontDescription::charset, static_cast<std::uint8_t>(settings_->ReadInt(section, u"Charset", 1)));
    description.overline = settings_->ReadInt(section, u"Overline", 0);
}

// Packs the three components with red in the lowest byte. Red 255, green 128 and blue 0 give
// 0x0080FF. A missing key takes its own byte of the default colour, so a section may override a
// single component.
void PreferenceStore::ReadColor(const char16_t* section, std::uint32_t default_color, std::uint32_t& out) {
    const char16_t* const keys[] = {u"Red", u"Green", u"Blue"};
    out = 0;
    for (int component = 0; component < 3; ++component) {
        int shift = 8 * component;
        int value = settings_->ReadInt(section, keys[component], (default_color >> shift) & 0xFF);
        // The mask keeps an oversized value out of the neighbouring component; 256 is stored as 0.
        out |= static_cast<std::uint32_t>(value & 0xFF) << shift;
    }
}

void PreferenceStore::ReadColors() {
    for (int which = 0; which < kColorPrefCount; ++which)
        ReadColor(kColorPrefTable[which].section, kColorPrefTable[which].default_color, font_prefs_.colors[which]);
}

void PreferenceStore::ReadScales() {
    // The scale in tens of percent, 20 to 1000.
    int scale = static_cast<std::uint16_t>(settings_->ReadIntA("User Prefs", "Scale", 100)) / 10 * 10;
    // Rounding down to tens comes before the limits: 125 becomes 120, and 15 becomes 10 and then
    // 20. The 16-bit cast above turns -1 into 65535, which ends at 1000.
    font_prefs_.scale = static_cast<std::uint16_t>(scale < 20 ? 20 : scale > 1000 ? 1000 : scale);
    unsigned tenths = static_cast<unsigned>(settings_->ReadIntA("User Prefs", "WBMP Scale", 200)) / 10;
    // Works in tenths so that the result is a multiple of ten. The unsigned cast turns a negative
    // setting into a very large number, which lands on the upper limit of 1000.
    font_prefs_.wbmp_scale = static_cast<std::uint16_t>(tenths < 2 ? 20 : tenths > 100 ? 1000 : tenths * 10);
    font_prefs_.avoid_flicker = static_cast<std::uint8_t>(settings_->ReadIntA("User Prefs", "Avoid Flicker", 1));
    font_prefs_.underline_list_items = settings_->ReadIntA("User Prefs", "Underline List Items", 0);
}

// Each family is read straight into font_prefs_ and then handed to the hook, so both hold the same
// face. The default comes from a hook when there is one and is empty otherwise.
void PreferenceStore::ReadGenericFamilies() {
    const PreferenceHooks& hooks = GetPreferenceHooks();
    for (int family = 0; family < kGenericFamilyCount; ++family) {
        const GenericFamilyRow& row = kGenericFamilyTable[family];
        const char16_t* default_face = hooks.generic_family_face ? hooks.generic_family_face(family) : nullptr;
        UniString& face = font_prefs_.generic_families[family];
        ThrowIfFailed(settings_->ReadStringA("CSS Generic Font Family", row.key, face, default_face ? default_face : u""));
        // Text() can be null for an empty face; the hook receives an empty string instead.
        if (hooks.set_generic_family) hooks.set_generic_family(row.css_name, face.Text() ? face.Text() : u"");
    }
}

void PreferenceStore::ReadPreferredFonts() {
    // Without the hook there is nowhere to put the faces, so the sections are not read at all.
    if (!GetPreferenceHooks().choose_font_for_block) return;
    ReadPreferredFontSection(u"Preferred fonts", 0);
    ReadPreferredFontSection(u"Preferred fonts monospace", 1);
}

void PreferenceStore::ReadPreferredFontSection(const char16_t* name, int family_flag) {
    UniString section_name;
    section_name.SetTextOrThrow(name);
    // The section returned by ReadSection belongs to this method and is freed on each way out,
    // including a throw from the loop. A null result means there is nothing to apply.
    std::unique_ptr<SettingsSection> section(settings_->ReadSection(section_name));
    if (!section) return;
    auto choose = GetPreferenceHooks().choose_font_for_block;
    for (const SettingsEntry* entry = section->FirstEntry(); entry; entry = entry->Next()) {
        const char16_t* key = entry->GetKey();
        const char16_t* face = entry->GetValue();
        if (!key || !*key || !face || !*face) continue;
        // The key is a subset number kept to its low eight bits, so "317" is treated as 61.
        // Entries with an empty key or face were skipped above, which leaves the current choice
        // for that subset alone.
        BlockChoice choice = ChoiceForSubset(UniAtoi(key) & 0xFF);
        for (int i = 0; i < choice.count; ++i) ThrowIfFailed(choose(choice.subsets[i], family_flag, face, choice.variant));
    }
}

}  // namespace velka
