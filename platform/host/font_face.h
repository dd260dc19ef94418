#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/host/host_types.h"
#include "platform/host/surface.h"

struct FT_FaceRec_;

namespace host {

// Pitch and family of a face, in the device's numbering.
inline constexpr int kFixedPitch = 1;
inline constexpr int kVariablePitch = 2;
inline constexpr int kFamilyDontCare = 0x00;
inline constexpr int kFamilyRoman = 0x10;
inline constexpr int kFamilySwiss = 0x20;
inline constexpr int kFamilyModern = 0x30;

inline constexpr int kWeightNormal = 400;
inline constexpr int kWeightBold = 700;

// What a font is asked for. A negative height asks for that character height
// (the em square), a positive one for that cell height (character height plus
// internal leading), 0 for the default size.
struct LogicalFont {
    int height = 0;
    int weight = kWeightNormal;
    bool italic = false;
    std::u16string face_name;
};

// Metrics of a sized face in pixels.
struct TextMetrics {
    int ascent = 0;
    int descent = 0;
    int height = 0;
    int internal_leading = 0;
    int external_leading = 0;
    int average_char_width = 0;
    int max_char_width = 0;
    int overhang = 0;
    int weight = kWeightNormal;
    bool italic = false;
    int pitch_and_family = 0;
};

// One installed face at one size, through FreeType, chosen by fontconfig.
// The names the device's software uses ("Nina", "Times New Roman",
// "Verdana", "Courier", "Arial", "Terminal", ...) are tried first and fall
// back to installed faces of the same kind (DejaVu, Liberation). Glyphs are
// anti-aliased and blended onto the target; advances are whole pixels and
// there is no kerning. Main thread only.
class FontFace {
public:
    // Null when no installed face can be opened.
    static std::unique_ptr<FontFace> Create(const LogicalFont& request);
    // The device's system font (the face "Nina" at a character height of 11
    // pixels), made on first use and kept for the run; null without fonts.
    static FontFace* StockSystemFont();
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const LogicalFont& GetRequest() const { return request_; }
    const TextMetrics& Metrics() const { return metrics_; }
    // The family name and file of the face that was chosen.
    const std::string& GetFamily() const { return family_; }
    const std::string& File() const { return file_; }

    // Width of the text in pixels: the sum of the advances, each character
    // moved on by `character_extra` pixels more.
    int TextWidth(const char16_t* text, int length, int character_extra);
    // Draws the text with its cell's top-left at x, y in the surface's
    // coordinates, blending the colour (0x00RRGGBB) by each glyph pixel's
    // coverage, only inside `clip`, with `character_extra` pixels added to
    // each character's advance. Answers the advance.
    int DrawText(const Surface& target, const Rect& clip, int x, int y, const char16_t* text, int length,
                 int character_extra, std::uint32_t rgb);

private:
    struct Glyph {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        int advance = 0;
        std::vector<std::uint8_t> coverage;
    };

    FontFace() = default;
    bool Open(const std::string& file, int index, const LogicalFont& request, bool embolden, bool slant);
    const Glyph& GetGlyph(char32_t character);
    // An installed face with the character, opened at this face's size and
    // kept with it; null when no installed face has it.
    FT_FaceRec_* LinkedFace(char32_t character);

    LogicalFont request_;
    TextMetrics metrics_;
    std::string family_;
    std::string file_;
    FT_FaceRec_* face_ = nullptr;
    // The em size in pixels, which linked faces take too.
    int em_ = 0;
    // Faces opened for characters this one lacks, by file and index (null
    // for one that could not be opened).
    std::map<std::string, FT_FaceRec_*> linked_faces_;
    bool embolden_ = false;
    bool slant_ = false;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

// One installed font family, as font enumeration reports it.
struct FontFamily {
    std::u16string name;
    // Pitch and family bits (kFixedPitch or kVariablePitch | kFamily...).
    int pitch_and_family = 0;
};

// The families of the device: the faces its software names, by name, then
// the installed families, each once, in the system's order of preference
// for the default face (then by name).
std::vector<FontFamily> ListFontFamilies();

// The Unicode ranges and code pages that the face of a family (or the
// family standing in for a device face) can show, in the OS/2
// ulUnicodeRange and ulCodePageRange numberings: bit n of word n / 32 is set
// when the face has the range's typical characters, or the characters the
// code page is known by. False, with the words untouched, when no face
// matches.
bool GetFamilyCoverage(const std::u16string& family, std::uint32_t ranges[4], std::uint32_t code_pages[2]);

}  // namespace host
