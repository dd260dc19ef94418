/*
 * Keeps the device's faces and the default styles of element types, and publishes them to the rest
 * of the program through global pointers and preference hooks. Create sets the global table before
 * Init enumerates the faces, and the destructor withdraws what was published. Name lookups try the
 * real faces first and fall back to the generic families, whose numbers SetGenericFamily fills in
 * and SetElementStyle reads. A style stored before its family is set therefore keeps the number of
 * that moment.
 */
#include "style/fonts/style_table.h"

#include <algorithm>
#include <new>

#include "core/memory/memory_manager.h"
#include "core/prefs/preference_hooks.h"
#include "core/status.h"
#include "core/text/keyword_match.h"
#include "style/fonts/face_names.h"
#include "encodings/tables/abstract_char_table_store.h"
#include "platform/graphics/font_manager.h"
#include "platform/platform_factory.h"
#include "render/device/color_triple.h"
#include "style/fonts/block_font_choice.h"

namespace velka {

namespace {

constexpr int kPreType = 284;
constexpr int kFamilyNameCapacity = 1023;

// The shared default record of every empty slot.
ElementStyle& BlankStyle() {
    // Empty slots share this one mutable record, so writing through a returned pointer would
    // change the look of all of them.
    static ElementStyle blank;
    return blank;
}

}  // namespace

int GetGenericFamilyIndex(const char16_t* name) {
    static constexpr const char* kNames[kGenericFamilyTotal] = {"SERIF", "SANS-SERIF", "FANTASY", "CURSIVE",
                                                                 "MONOSPACE"};
    if (!name) return -1;
    for (int i = 0; i < kGenericFamilyTotal; ++i)
        if (UniMatchesKeyword(name, kNames[i])) return i;
    return -1;
}

bool IsCjkBlock(int block) {
    return block == 31 || block == 48 || block == 49 || block == 50 || block == 55 || block == 59;
}

int ReturnOneFontHook() {
    return 1;
}

StyleTable::StyleTable() = default;

StyleTable* StyleTable::Create() {
    auto* table = new (std::nothrow) StyleTable();
    if (!table) return nullptr;
    // When Init fails, the destructor finds this global still pointing at the table and clears it
    // again.
    GlobalStyleTable = table;
    if (table->Init() < 0) {
        delete table;
        return nullptr;
    }
    return table;
}

int StyleTable::Init() {
    FontManager* manager = nullptr;
    if (!GlobalPlatformFactory || GlobalPlatformFactory->CreateFontManager(manager) < 0 || !manager) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return kStatusOutOfMemory;
    }
    font_manager_.reset(manager);
    fonts_.reset(new (std::nothrow) PlatformFontList());
    if (!fonts_) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        font_manager_.reset();
        return kStatusOutOfMemory;
    }
    // Only running out of memory is fatal here; another negative status goes on with the faces
    // read so far.
    if (fonts_->Fill(manager) == kStatusOutOfMemory) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        fonts_.reset();
        font_manager_.reset();
        return kStatusOutOfMemory;
    }
    RegisterHooks();
    SetStyleTablePort(this);
    GlobalStyleFontQueries = &queries_;
    return kStatusOk;
}

StyleTable::~StyleTable() {
    // Each global is cleared only while it still points here, so a table that was replaced does
    // not unhook its successor.
    if (GetStyleTablePort() == this) SetStyleTablePort(nullptr);
    if (GlobalStyleFontQueries == &queries_) GlobalStyleFontQueries = nullptr;
    if (GlobalStyleTable == this) {
        PreferenceHooks& hooks = GetPreferenceHooks();
        hooks.generic_family_face = nullptr;
        hooks.set_generic_family = nullptr;
        hooks.choose_font_for_block = nullptr;
        hooks.find_font_number = nullptr;
        hooks.set_background_color = nullptr;
        GlobalStyleTable = nullptr;
    }
    block_choices_.DeleteAll();
    // The block table belongs to the store it came from, so it is handed back only while that
    // store is still the global one; otherwise the old pointer is not followed.
    if (unicode_blocks_ && blocks_store_ == GlobalCharTableStore()) blocks_store_->ReleaseTable(unicode_blocks_);
}

void StyleTable::RegisterHooks() {
    PreferenceHooks& hooks = GetPreferenceHooks();
    // The lambdas that need the table read GlobalStyleTable at each call, so a hook that fires
    // without one gives a neutral answer: null, no action, success or -1.
    hooks.generic_family_face = [](int family) -> const char16_t* {
        FontManager* manager = GlobalStyleTable ? GlobalStyleTable->GetFontManager() : nullptr;
        return manager ? manager->GetGenericFamilyFace(family) : nullptr;
    };
    hooks.set_generic_family = [](const char16_t* family, const char16_t* face) {
        if (GlobalStyleTable) GlobalStyleTable->SetGenericFamily(family, face);
    };
    hooks.choose_font_for_block = [](int block, int fixed_pitch, const char16_t* face, int writing_system) {
        return GlobalStyleTable ? GlobalStyleTable->ChooseFontForBlock(block, fixed_pitch, face, writing_system)
                                : kStatusOk;
    };
    hooks.set_background_color = [](std::uint32_t color) { DefaultBackgroundColors().SetColor(color); };
    hooks.find_font_number = [](const char16_t* face) {
        return GlobalStyleTable ? GlobalStyleTable->FindFontNumber(face) : -1;
    };
}

ElementStyle* StyleTable::GetElementStyle(int type) {
    if (type < 0 || type >= kElementTypeCount || !element_styles_[type]) return &BlankStyle();
    return element_styles_[type].get();
}

int StyleTable::SetElementStyle(int type, ElementStyle* record) {
    // Takes ownership at once, so the error returns below delete the record.
    std::unique_ptr<ElementStyle> owned(record);
    if (type < 0 || type >= kElementTypeCount) return kStatusOutOfRange;
    // The old style goes before the new one is ready, so a failing SetFont leaves the slot empty.
    element_styles_[type].reset();
    if (!record || record->font.font_number != -1) {
        element_styles_[type] = std::move(owned);
        return kStatusOk;
    }
    int number = generic_fonts_[type == kPreType ? kFamilyMonospace : kFamilySansSerif];
    ElementStyleFont font = record->font;
    // The number is set on a local copy, so neither the default description nor the record's own
    // one is altered in place.
    FontDescription description = kDefaultFontDescription;
    if (font.description) description = *font.description;
    if (description.font_number != number) {
        description.font_number = number;
        description.changed = 1;
    }
    font.description = &description;
    VELKA_RETURN_IF_FAILED(record->SetFont(font));
    element_styles_[type] = std::move(owned);
    return kStatusOk;
}

ElementStyle* StyleTable::GetExtraStyle(int index) {
    if (index < 0 || index >= kExtraStyleCount || !extra_styles_[index]) return &BlankStyle();
    return extra_styles_[index].get();
}

void StyleTable::SetExtraStyle(int index, ElementStyle* record) {
    if (index < 0 || index >= kExtraStyleCount) {
        delete record;
        return;
    }
    extra_styles_[index].reset(record);
}

const FontDescription* StyleTable::GetDefaultFontDescription() {
    return GetElementStyle(0)->font.description;
}

int StyleTable::FindFontNumber(const char16_t* name) const {
    if (!name) return -1;
    for (int number = 0; number < FontCount(); ++number)
        if (SameFaceName(fonts_->Get(number)->face_name.Text(), name)) return static_cast<std::uint16_t>(number);
    int family = GetGenericFamilyIndex(name);
    // A family that is still unset holds -1, so the caller sees the same answer as for an unknown
    // name.
    if (family >= 0) return static_cast<std::int16_t>(generic_fonts_[family]);
    return -1;
}

int StyleTable::FindFamilyFont(const char16_t* text, int length) const {
    char16_t name[kFamilyNameCapacity + 1];
    // A negative length becomes an empty name and a long one is cut, which leaves room for the
    // terminator.
    int count = std::clamp(length, 0, kFamilyNameCapacity);
    std::copy_n(text, count, name);
    name[count] = 0;
    int number = FindFontNumber(name);
    // Lies outside the list, so IsValidFontNumber rejects it: with 12 faces, 0 to 11 are valid and
    // 13 means unknown.
    return number < 0 ? FontCount() + 1 : number;
}

const char16_t* StyleTable::GetFontName(int number) {
    PlatformFontInfo* info = GetFontInfo(number);
    return info ? info->face_name.Text() : nullptr;
}

bool StyleTable::IsValidFontNumber(int number) const {
    return number >= 0 && number < FontCount();
}

void StyleTable::SetGenericFamily(const char16_t* family, const char16_t* face) {
    int index = GetGenericFamilyIndex(family);
    if (index < 0) return;
    // Cleared first, so naming a face the device lacks leaves the family unset rather than on its
    // former font.
    generic_fonts_[index] = -1;
    for (int number = 0; number < FontCount(); ++number) {
        if (SameFaceName(fonts_->Get(number)->face_name.Text(), face)) {
            generic_fonts_[index] = number;
            return;
        }
    }
}

}  // namespace velka
