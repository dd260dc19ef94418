#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/font_face.h"

namespace velka {

class Font;
struct PlatformFontInfo;

// Generic font families of FontManager::GetGenericFamilyFace.
inline constexpr int kGenericSerif = 0;
inline constexpr int kGenericSansSerif = 1;
inline constexpr int kGenericCursive = 2;
inline constexpr int kGenericFantasy = 3;
inline constexpr int kGenericMonospace = 4;

// Character sets of a face description.
inline constexpr int kDefaultCharset = 1;
inline constexpr int kOemCharset = 255;

// The system's description of one face: a logical-font record.
struct FaceDescription {
    int height = 0;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 0;
    int italic = 0;
    int underline = 0;
    int strike_out = 0;
    int charset = kDefaultCharset;
    int out_precision = 0;
    int clip_precision = 0;
    int quality = 0;
    int pitch_and_family = 0;
    char16_t face_name[32] = {};
};

// Which writing systems a face covers: 128 bits of Unicode ranges in the
// OS/2 ulUnicodeRange numbering, then 64 bits of code pages in the
// ulCodePageRange numbering.
struct FontSignature {
    std::uint32_t unicode_ranges[4] = {};
    std::uint32_t code_pages[2] = {};
};

// The font faces of the device: describes each to the style subsystem,
// makes fonts and names a face for each generic family. Made through the
// platform factory by the style subsystem, which fills its font list from it.
class FontManager {
public:
    // From the families the host enumerates, with the Unicode ranges their
    // faces show.
    FontManager();
    // From a given enumeration, in its order: a face named like the one
    // stored just before it and faces named "ZLCD" are skipped.
    explicit FontManager(const std::vector<host::FontFamily>& families);
    virtual ~FontManager();
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    // A font (owned by the caller) of the face (null: "Nina"), at least as
    // high as the preference "Minimum Font Size"; null when it cannot be made.
    virtual Font* CreateFont(const char16_t* face_name, int height, int weight_hundreds, bool italic);
    virtual int GetFaceCount();
    // 0, or -1 (entry untouched) when the index is not below the count.
    [[nodiscard]] virtual int GetFaceInfo(int index, PlatformFontInfo& entry);
    // The face of a generic family, or null.
    virtual const char16_t* GetGenericFamilyFace(int family);

    // Lets the face's signature be filled where the host knows it.
    FontSignature* GetSignature(int index);
    const FaceDescription* GetDescription(int index) const;

private:
    void BuildFaceList(const std::vector<host::FontFamily>& families);

    std::vector<FaceDescription> descriptions_;
    std::vector<FontSignature> signatures_;
};

}  // namespace velka
