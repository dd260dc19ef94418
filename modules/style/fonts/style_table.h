#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/list_head.h"
#include "doctree/names/element_types.h"
#include "render/fonts/style_table_port.h"
#include "style/fonts/element_style.h"
#include "style/fonts/platform_font_list.h"
#include "style/fonts/style_table_queries.h"

namespace velka {

class AbstractCharTableStore;
class BlockFontChoice;
class FontManager;
struct PlatformFontInfo;

// Generic families by index, as GetGenericFamilyIndex answers them.
inline constexpr int kFamilySerif = 0;
inline constexpr int kFamilySansSerif = 1;
inline constexpr int kFamilyFantasy = 2;
inline constexpr int kFamilyCursive = 3;
inline constexpr int kFamilyMonospace = 4;
inline constexpr int kGenericFamilyTotal = 5;

// The block of characters that belong to no Unicode block.
inline constexpr int kNoUnicodeBlock = 128;

// Writing systems of the block font choices: 0 general, then simplified
// Chinese, traditional Chinese and Japanese.
inline constexpr int kWritingSystemGeneral = 0;

// 0 serif, 1 sans-serif, 2 fantasy, 3 cursive, 4 monospace (ASCII letters in
// any case, whole name), -1 for any other name or null.
int GetGenericFamilyIndex(const char16_t* name);

// Blocks of Chinese, Japanese and Korean text, where the writing system
// decides the face.
bool IsCjkBlock(int block);

// The single table of the device's fonts and of the default style of every
// element type: the platform font list (a font is named by its index, its
// font number), the generic families' fonts, the built-in default styles,
// the Unicode blocks of characters and the user's face for each block.
// Created in the settings stage of start-up, deleted at core shut-down.
class StyleTable : public StyleTablePort {
public:
    // Every element type up to BLOCKQUOTE (360).
    static constexpr int kElementTypeCount = kTagBlockquote + 1;
    static constexpr int kExtraStyleCount = 8;

    // Makes the table the global one and runs Init; null (the half-built
    // table destroyed) on failure.
    static StyleTable* Create();
    ~StyleTable() override;
    StyleTable(const StyleTable&) = delete;
    StyleTable& operator=(const StyleTable&) = delete;

    // Makes the font manager through the platform factory and fills the
    // font list: 0 or -2 (reported); another failure while filling keeps the
    // list as far as it got.
    [[nodiscard]] int Init();

    // Default styles. An empty slot stands for the shared default record.
    ElementStyle* GetElementStyle(int type);
    // Whether the type has a default style of its own.
    bool HasElementStyle(int type) const {
        return type >= 0 && type < kElementTypeCount && element_styles_[type] != nullptr;
    }
    // Stores the record (owned) for the type; a record without font number
    // gets the monospace family for PRE and sans-serif for every other type.
    // 0, or -2 when a font description cannot be made.
    [[nodiscard]] int SetElementStyle(int type, ElementStyle* record);
    ElementStyle* GetExtraStyle(int index);
    void SetExtraStyle(int index, ElementStyle* record);

    // Fonts by name and number.
    int FindFontNumber(const char16_t* name) const;
    // The font number of a family name of a style sheet (at most 1023
    // characters); a name of no face gives Count() + 1.
    int FindFamilyFont(const char16_t* text, int length) const;
    const char16_t* GetFontName(int number) override;
    PlatformFontInfo* GetFontInfo(int number) const { return fonts_ ? fonts_->Get(number) : nullptr; }
    bool IsValidFontNumber(int number) const;
    void SetGenericFamily(const char16_t* family, const char16_t* face);
    int GetGenericFamilyFont(int family) const { return generic_fonts_[family]; }
    int FontCount() const { return fonts_ ? fonts_->Count() : 0; }

    // Font sizes and weights.
    int GetFontSizeForIndex(const FontDescription* base, int index);
    int StepFontSize(int size, bool smaller);
    int GetRelativeWeight(int number, int weight, bool bolder) const;

    // Unicode blocks and the faces that show them.
    int GetUnicodeBlock(char16_t character, int* first, int* last);
    PlatformFontInfo* FindFontForBlock(const PlatformFontInfo* current, int block, int writing_system,
                                       bool use_choices);
    [[nodiscard]] int ChooseFontForBlock(int block, int fixed_pitch, const char16_t* face_name,
                                         int writing_system);
    PlatformFontInfo* GetChosenBlockFont(int block, int fixed_pitch, int writing_system) const;
    // The font number that shows the character, starting from a font
    // number: another face when the character's block asks for one.
    int FontForCharacter(char16_t character, int font_number);

    // StyleTablePort.
    FontManager* GetFontManager() override { return font_manager_.get(); }
    const FontDescription* GetDefaultFontDescription() override;
    int MeasureFontRun(const char16_t* text, int length, int& font_number) override;

private:
    StyleTable();
    void LoadUnicodeBlocks();
    BlockFontChoice* FindChoice(int block, int writing_system) const;
    void RegisterHooks();

    std::unique_ptr<ElementStyle> element_styles_[kElementTypeCount];
    std::unique_ptr<ElementStyle> extra_styles_[kExtraStyleCount];
    const std::uint8_t* unicode_blocks_ = nullptr;
    AbstractCharTableStore* blocks_store_ = nullptr;
    int blocks_loadable_ = 1;
    int block_rows_ = 0;
    std::unique_ptr<FontManager> font_manager_;
    std::unique_ptr<PlatformFontList> fonts_;
    int generic_fonts_[kGenericFamilyTotal] = {-1, -1, -1, -1, -1};
    ListHead block_choices_;
    // What the cascade asks of the table, installed while the table lives.
    StyleTableQueries queries_{this};
};

// The table while it exists.
inline StyleTable* GlobalStyleTable = nullptr;

// The character set that the drawing device gives every font description.
int ReturnOneFontHook();

}  // namespace velka
