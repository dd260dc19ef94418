#include "platform/host/font_face.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>

#include "platform/host/font_file.h"
#include "platform/host/utf16.h"

namespace host {

namespace {

// The faces the device's software names, with the installed family that
// stands in for each when the face itself is not installed, and their pitch
// and family.
struct DeviceFace {
    const char* name;
    const char* stand_in;
    int pitch_and_family;
};

constexpr DeviceFace kDeviceFaces[] = {
    {"Arial", "Liberation Sans", kVariablePitch | kFamilySwiss},
    {"Courier", "Liberation Mono", kFixedPitch | kFamilyModern},
    {"Courier New", "Liberation Mono", kFixedPitch | kFamilyModern},
    {"Nina", "DejaVu Sans", kVariablePitch | kFamilySwiss},
    {"Tahoma", "DejaVu Sans", kVariablePitch | kFamilySwiss},
    {"Terminal", "DejaVu Sans Mono", kFixedPitch | kFamilyModern},
    {"Times New Roman", "Liberation Serif", kVariablePitch | kFamilyRoman},
    {"Verdana", "DejaVu Sans", kVariablePitch | kFamilySwiss},
};

constexpr int kDefaultCharacterHeight = 12;
constexpr int kSystemFontHeight = 11;

const DeviceFace* FindDeviceFace(const std::string& name) {
    for (const DeviceFace& face : kDeviceFaces)
        if (FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(face.name),
                               reinterpret_cast<const FcChar8*>(name.c_str())) == 0)
            return &face;
    return nullptr;
}

FT_Library Library() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

// Loads fontconfig's configuration once and frees it again at exit.
bool FontconfigReady() {
    static const bool ready = [] {
        if (!FcInit()) return false;
        std::atexit([] { FcFini(); });
        return true;
    }();
    return ready;
}

struct MatchedFile {
    std::string file;
    int index = 0;
    std::string family;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

// The installed face that fontconfig chooses for a pattern (null for none),
// to be destroyed by the caller; the pattern is destroyed.
FcPattern* TakeBestMatch(FcPattern* pattern) {
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    return match;
}

// The installed face fontconfig chooses for the request.
bool MatchFace(const LogicalFont& request, MatchedFile& out) {
    if (!FontconfigReady()) return false;
    std::string name = ToUtf8(request.face_name);
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    if (!name.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    const DeviceFace* device_face = FindDeviceFace(name.empty() ? "Nina" : name);
    if (device_face)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(device_face->stand_in));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(request.weight, 1, 1000)));
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcPattern* match = TakeBestMatch(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (found) {
        out.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
            out.family = reinterpret_cast<const char*>(family);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &out.weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &out.slant);
    }
    FcPatternDestroy(match);
    return found;
}

// An installed face that has the character, for a face that lacks it (null
// file when none has it), asked of fontconfig once per character.
const MatchedFile& FaceCovering(char32_t character) {
    static std::map<char32_t, MatchedFile> found;
    auto it = found.find(character);
    if (it != found.end()) return it->second;
    MatchedFile& entry = found[character];
    if (!FontconfigReady()) return entry;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    if (!pattern || !wanted || !FcCharSetAddChar(wanted, character)) {
        if (pattern) FcPatternDestroy(pattern);
        if (wanted) FcCharSetDestroy(wanted);
        return entry;
    }
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcCharSetDestroy(wanted);
    FcPattern* match = TakeBestMatch(pattern);
    if (!match) return entry;
    // The best match may lack the character when no face has it.
    FcCharSet* characters = nullptr;
    FcChar8* file = nullptr;
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &characters) == FcResultMatch &&
        FcCharSetHasChar(characters, character) && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        entry.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &entry.index);
    }
    FcPatternDestroy(match);
    return entry;
}

int ScaleUp(long value, int pixels, int units) {
    return units > 0 ? static_cast<int>((value * pixels + units - 1) / units) : 0;
}

int ScaleRound(long value, int pixels, int units) {
    return units > 0 ? static_cast<int>((value * pixels + units / 2) / units) : 0;
}

// The next character of UTF-16 text; unpaired surrogates become U+FFFD.
char32_t NextCharacter(const char16_t* text, int length, int& position) {
    char32_t unit = text[position++];
    if (unit >= 0xD800 && unit <= 0xDBFF && position < length && text[position] >= 0xDC00 &&
        text[position] <= 0xDFFF)
        return 0x10000 + ((unit - 0xD800) << 10) + (text[position++] - 0xDC00);
    if (unit >= 0xD800 && unit <= 0xDFFF) return 0xFFFD;
    return unit;
}

}  // namespace

std::unique_ptr<FontFace> FontFace::Create(const LogicalFont& request) {
    if (!Library()) return nullptr;
    MatchedFile matched;
    if (!MatchFace(request, matched)) return nullptr;
    std::unique_ptr<FontFace> font(new FontFace());
    bool embolden = request.weight >= 600 && matched.weight < FC_WEIGHT_DEMIBOLD;
    bool slant = request.italic && matched.slant == FC_SLANT_ROMAN;
    if (!font->Open(matched.file, matched.index, request, embolden, slant)) return nullptr;
    font->family_ = matched.family;
    return font;
}

FontFace* FontFace::StockSystemFont() {
    static std::unique_ptr<FontFace> system_font = Create({-kSystemFontHeight, kWeightNormal, false, u"Nina"});
    return system_font.get();
}

FontFace::~FontFace() {
    for (auto& [file, linked] : linked_faces_)
        if (linked) FT_Done_Face(linked);
    if (face_) FT_Done_Face(face_);
}

FT_FaceRec_* FontFace::LinkedFace(char32_t character) {
    const MatchedFile& covering = FaceCovering(character);
    if (covering.file.empty()) return nullptr;
    std::string key = covering.file + "#" + std::to_string(covering.index);
    auto it = linked_faces_.find(key);
    if (it != linked_faces_.end()) return it->second;
    FT_Face linked = nullptr;
    if (OpenFontFile(Library(), covering.file, covering.index, &linked) != 0 ||
        FT_Set_Pixel_Sizes(linked, 0, static_cast<FT_UInt>(em_)) != 0) {
        if (linked) FT_Done_Face(linked);
        linked = nullptr;
    }
    linked_faces_[key] = linked;
    return linked;
}

bool FontFace::Open(const std::string& file, int index, const LogicalFont& request, bool embolden, bool slant) {
    if (OpenFontFile(Library(), file, index, &face_) != 0) {
        face_ = nullptr;
        return false;
    }
    file_ = file;
    request_ = request;
    embolden_ = embolden;
    slant_ = slant;
    int units = face_->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    long ascender = os2 && os2->usWinAscent ? os2->usWinAscent : face_->ascender;
    long descender = os2 && os2->usWinDescent ? os2->usWinDescent : -face_->descender;
    int em = kDefaultCharacterHeight;
    if (request.height < 0) {
        em = -request.height;
    } else if (request.height > 0 && ascender + descender > 0) {
        // A cell height: the largest em square whose cell is not higher.
        em = std::max(1, static_cast<int>(request.height * static_cast<long>(units) / (ascender + descender)));
        while (em > 1 && ScaleUp(ascender, em, units) + ScaleUp(descender, em, units) > request.height) --em;
    }
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(em)) != 0) return false;
    em_ = em;
    metrics_.ascent = ScaleUp(ascender, em, units);
    metrics_.descent = ScaleUp(descender, em, units);
    metrics_.height = metrics_.ascent + metrics_.descent;
    metrics_.internal_leading = std::max(0, metrics_.height - em);
    metrics_.average_char_width = os2 && os2->xAvgCharWidth > 0 ? ScaleRound(os2->xAvgCharWidth, em, units)
                                                                 : GetGlyph(U'x').advance;
    metrics_.max_char_width = ScaleUp(face_->max_advance_width, em, units);
    metrics_.weight = request.weight > 0 ? request.weight : kWeightNormal;
    metrics_.italic = request.italic;
    bool fixed = FT_IS_FIXED_WIDTH(face_);
    const DeviceFace* device_face = FindDeviceFace(ToUtf8(request.face_name));
    metrics_.pitch_and_family =
        device_face ? device_face->pitch_and_family : (fixed ? kFixedPitch | kFamilyModern : kVariablePitch);
    return true;
}

const FontFace::Glyph& FontFace::GetGlyph(char32_t character) {
    auto it = glyphs_.find(character);
    if (it != glyphs_.end()) return it->second;
    Glyph& glyph = glyphs_[character];
    // A character the face lacks is drawn from an installed face that has
    // it, at the same size, as the device links fonts; only when none has
    // it does the face's missing-glyph box show.
    FT_Face face = face_;
    FT_UInt index = FT_Get_Char_Index(face, character);
    if (index == 0) {
        if (FT_Face linked = LinkedFace(character)) {
            face = linked;
            index = FT_Get_Char_Index(face, character);
        }
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return glyph;
    FT_GlyphSlot slot = face->glyph;
    if (slant_) FT_GlyphSlot_Oblique(slot);
    if (embolden_) FT_GlyphSlot_Embolden(slot);
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
    for (int y = 0; y < glyph.height; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::copy(row, row + glyph.width, glyph.coverage.begin() + static_cast<std::ptrdiff_t>(y) * glyph.width);
    }
    return glyph;
}

int FontFace::TextWidth(const char16_t* text, int length, int character_extra) {
    int width = 0;
    for (int position = 0; position < length;)
        width += GetGlyph(NextCharacter(text, length, position)).advance + character_extra;
    return width;
}

int FontFace::DrawText(const Surface& target, const Rect& clip, int x, int y, const char16_t* text, int length,
                       int character_extra, std::uint32_t rgb) {
    Rect area{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, target.width),
              std::min(clip.bottom, target.height)};
    int baseline = y + metrics_.ascent;
    int pen = x;
    int red = static_cast<int>(rgb >> 16 & 0xFF);
    int green = static_cast<int>(rgb >> 8 & 0xFF);
    int blue = static_cast<int>(rgb & 0xFF);
    for (int position = 0; position < length;) {
        const Glyph& glyph = GetGlyph(NextCharacter(text, length, position));
        int left = pen + glyph.left;
        int top = baseline - glyph.top;
        for (int row = std::max(0, area.top - top); row < glyph.height && top + row < area.bottom; ++row) {
            const std::uint8_t* coverage = glyph.coverage.data() + static_cast<std::ptrdiff_t>(row) * glyph.width;
            for (int column = std::max(0, area.left - left); column < glyph.width && left + column < area.right;
                 ++column) {
                int alpha = coverage[column];
                if (alpha == 0) continue;
                int px = left + column;
                int py = top + row;
                if (alpha == 255) {
                    target.SetPixel(px, py, rgb);
                    continue;
                }
                std::uint32_t under = target.GetPixel(px, py);
                auto mix = [alpha](int over, int below) { return (over * alpha + below * (255 - alpha) + 127) / 255; };
                target.SetPixel(px, py,
                                static_cast<std::uint32_t>(mix(red, under >> 16 & 0xFF) << 16 |
                                                           mix(green, under >> 8 & 0xFF) << 8 |
                                                           mix(blue, under & 0xFF)));
            }
        }
        pen += glyph.advance + character_extra;
    }
    return pen - x;
}

namespace {

// A typical character of each Unicode range a page is likely to mix in.
struct RangeSample {
    int bit;
    char32_t character;
};

constexpr RangeSample kRangeSamples[] = {
    {0, U'A'},        {1, U'\u00E9'},  {2, U'\u0101'},  {3, U'\u0180'},  {4, U'\u0250'},  {5, U'\u02C6'},
    {6, U'\u0301'},  {7, U'\u03A9'},  {9, U'\u0416'},  {10, U'\u0531'}, {11, U'\u05D0'}, {13, U'\u0627'},
    {15, U'\u0915'}, {24, U'\u0E01'}, {26, U'\u10D0'}, {29, U'\u1E00'}, {30, U'\u1F00'}, {31, U'\u2014'},
    {32, U'\u2070'}, {33, U'\u20AC'}, {35, U'\u2122'}, {36, U'\u2160'}, {37, U'\u2190'}, {38, U'\u2200'},
    {43, U'\u2500'}, {44, U'\u2580'}, {45, U'\u25A0'}, {46, U'\u2600'}, {47, U'\u2701'}, {48, U'\u3001'},
    {49, U'\u3042'}, {50, U'\u30A2'}, {51, U'\u3105'}, {52, U'\u3131'}, {54, U'\u3220'}, {56, U'\uAC00'},
    {59, U'\u4E2D'}, {68, U'\uFF01'},
};

// Characters that a face able to show text of a code page has, in the
// OS/2 ulCodePageRange numbering: letters that only that page (of those
// before it) adds, so that a Latin face is not taken for a Baltic one, nor
// a Japanese face for a Chinese one.
struct CodePageSample {
    int bit;
    char32_t characters[3];
};

constexpr CodePageSample kCodePageSamples[] = {
    {0, {U'\u00E9', U'\u00FF', U'\u00BF'}},   // Latin 1
    {1, {U'\u0142', U'\u0151', U'\u010D'}},   // Latin 2
    {2, {U'\u0416', U'\u0451', U'\u0491'}},   // Cyrillic
    {3, {U'\u03A9', U'\u03AC', U'\u0386'}},   // Greek
    {4, {U'\u011F', U'\u015F', U'\u0130'}},   // Turkish
    {5, {U'\u05D0', U'\u05EA', U'\u05B0'}},   // Hebrew
    {6, {U'\u0627', U'\u06CC', U'\u060C'}},   // Arabic
    {7, {U'\u0117', U'\u0173', U'\u0146'}},   // Baltic
    {8, {U'\u01A1', U'\u01B0', U'\u20AB'}},   // Vietnamese
    {16, {U'\u0E01', U'\u0E3F', U'\u0E50'}},  // Thai
    {17, {U'\u3042', U'\u30A2', U'\u6F22'}},  // Japanese
    {18, {U'\u4E2D', U'\u4EEC', U'\u8FD9'}},  // Simplified Chinese
    {19, {U'\uAC00', U'\uD55C', U'\u3131'}},  // Korean Wansung
    {20, {U'\u4E2D', U'\u5011', U'\u9019'}},  // Traditional Chinese
    {21, {U'\uAC00', U'\uD55C', U'\u3131'}},  // Korean Johab
};

// The ranges whose typical characters the character set has, and the code
// pages whose sample characters it has all of.
void SampleSignature(const FcCharSet* characters, std::uint32_t ranges[4], std::uint32_t code_pages[2]) {
    for (int word = 0; word < 4; ++word) ranges[word] = 0;
    code_pages[0] = code_pages[1] = 0;
    for (const RangeSample& sample : kRangeSamples)
        if (FcCharSetHasChar(characters, sample.character)) ranges[sample.bit / 32] |= 1u << (sample.bit % 32);
    for (const CodePageSample& sample : kCodePageSamples) {
        const bool all = std::all_of(std::begin(sample.characters), std::end(sample.characters),
                                     [&](char32_t c) { return FcCharSetHasChar(characters, c) != FcFalse; });
        if (all) code_pages[sample.bit / 32] |= 1u << (sample.bit % 32);
    }
}

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// How far a face stands from the upright regular face of normal width that
// a match for its family's name prefers: slant first, then weight, then
// width.
int DistanceFromRegular(const FcPattern* face) {
    int slant = FC_SLANT_ROMAN;
    int weight = FC_WEIGHT_REGULAR;
    int width = FC_WIDTH_NORMAL;
    FcPatternGetInteger(face, FC_SLANT, 0, &slant);
    FcPatternGetInteger(face, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(face, FC_WIDTH, 0, &width);
    return (slant != FC_SLANT_ROMAN ? 1 << 20 : 0) + std::abs(weight - FC_WEIGHT_REGULAR) * 1024 +
           std::abs(width - FC_WIDTH_NORMAL);
}

struct InstalledFamily {
    std::array<std::uint32_t, 4> ranges{};
    std::array<std::uint32_t, 2> code_pages{};
    int distance = 0;
};

// The ranges of every installed family, under each of its names in lower
// case, from one list of the installed faces: the family's most regular
// face decides. Matching each family's name on its own instead runs the
// whole configuration once per family, a quarter of the start-up's work.
const std::map<std::string, InstalledFamily>& InstalledCoverage() {
    static const std::map<std::string, InstalledFamily> families = [] {
        std::map<std::string, InstalledFamily> found;
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_CHARSET, FC_SLANT, FC_WEIGHT, FC_WIDTH, nullptr);
        FcFontSet* set = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
        for (int i = 0; set && i < set->nfont; ++i) {
            FcCharSet* characters = nullptr;
            if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &characters) != FcResultMatch) continue;
            InstalledFamily face;
            face.distance = DistanceFromRegular(set->fonts[i]);
            SampleSignature(characters, face.ranges.data(), face.code_pages.data());
            FcChar8* family = nullptr;
            for (int name = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, name, &family) == FcResultMatch; ++name) {
                auto [it, added] = found.emplace(LowerAscii(reinterpret_cast<const char*>(family)), face);
                if (!added && face.distance < it->second.distance) it->second = face;
            }
        }
        if (set) FcFontSetDestroy(set);
        if (objects) FcObjectSetDestroy(objects);
        if (pattern) FcPatternDestroy(pattern);
        return found;
    }();
    return families;
}

// Each installed family's place in the system's order of preference for the
// default face (lower case names, first place of any of the family's
// faces). The order decides between families that show a range equally
// well: a face installed for rare characters only (a font of every CJK
// extension) stays behind the one the system chose for the common ones.
const std::map<std::string, int>& PreferenceOrder() {
    static const std::map<std::string, int> order = [] {
        std::map<std::string, int> places;
        if (!FontconfigReady()) return places;
        FcPattern* pattern = FcPatternCreate();
        if (!pattern) return places;
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
        FcPatternDestroy(pattern);
        for (int i = 0; sorted && i < sorted->nfont; ++i) {
            FcChar8* family = nullptr;
            for (int name = 0; FcPatternGetString(sorted->fonts[i], FC_FAMILY, name, &family) == FcResultMatch; ++name)
                places.emplace(LowerAscii(reinterpret_cast<const char*>(family)), i);
        }
        if (sorted) FcFontSetDestroy(sorted);
        return places;
    }();
    return order;
}

}  // namespace

bool GetFamilyCoverage(const std::u16string& family, std::uint32_t ranges[4], std::uint32_t code_pages[2]) {
    if (!FontconfigReady()) return false;
    std::string name = ToUtf8(family);
    if (const DeviceFace* device_face = FindDeviceFace(name)) name = device_face->stand_in;
    const auto& installed = InstalledCoverage();
    if (auto it = installed.find(LowerAscii(name)); it != installed.end()) {
        std::copy(it->second.ranges.begin(), it->second.ranges.end(), ranges);
        std::copy(it->second.code_pages.begin(), it->second.code_pages.end(), code_pages);
        return true;
    }
    // A name no installed face has: the face fontconfig substitutes.
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPattern* match = TakeBestMatch(pattern);
    if (!match) return false;
    FcCharSet* characters = nullptr;
    bool found = FcPatternGetCharSet(match, FC_CHARSET, 0, &characters) == FcResultMatch;
    if (found) SampleSignature(characters, ranges, code_pages);
    FcPatternDestroy(match);
    return found;
}

std::vector<FontFamily> ListFontFamilies() {
    std::map<std::u16string, int> families;
    for (const DeviceFace& face : kDeviceFaces) families[FromUtf8(face.name)] = face.pitch_and_family;
    FcPattern* pattern = FontconfigReady() ? FcPatternCreate() : nullptr;
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SPACING, FC_SCALABLE, nullptr);
    FcFontSet* set = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        FcBool scalable = FcFalse;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
        if (FcPatternGetBool(set->fonts[i], FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) continue;
        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(set->fonts[i], FC_SPACING, 0, &spacing);
        std::string name = reinterpret_cast<const char*>(family);
        int kind = kFamilySwiss;
        if (spacing == FC_MONO) {
            kind = kFamilyModern;
        } else if (name.find("Serif") != std::string::npos && name.find("Sans") == std::string::npos) {
            kind = kFamilyRoman;
        }
        families.emplace(FromUtf8(name), (spacing == FC_MONO ? kFixedPitch : kVariablePitch) | kind);
    }
    if (set) FcFontSetDestroy(set);
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
    // The device's own faces come first, by name; then the installed
    // families in the system's order.
    const std::map<std::string, int>& preferred = PreferenceOrder();
    auto rank = [&preferred](const std::u16string& family) {
        std::string name = ToUtf8(family);
        if (FindDeviceFace(name)) return -1;
        auto it = preferred.find(LowerAscii(name));
        return it != preferred.end() ? it->second : static_cast<int>(preferred.size());
    };
    std::vector<FontFamily> list;
    for (const auto& [name, pitch_and_family] : families) list.push_back({name, pitch_and_family});
    std::stable_sort(list.begin(), list.end(),
                     [&rank](const FontFamily& a, const FontFamily& b) { return rank(a.name) < rank(b.name); });
    return list;
}

}  // namespace host
