/*
 * Keeps a list of font faces and answers questions about them. Construction fills two parallel
 * lists, descriptions and signatures, in which one index means the same face; neither changes
 * length later. GetFaceInfo combines both entries of an index with a table of known Chinese and
 * Japanese faces into a PlatformFontInfo. CreateFont does not consult the lists: it hands the name
 * it is given straight to a new Font.
 */
#include "platform/graphics/font_manager.h"

#include <algorithm>
#include <new>

#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/ascii.h"
#include "platform/graphics/font.h"
#include "platform/graphics/platform_font_info.h"

namespace velka {

namespace {

constexpr int kFaceNameCapacity = 32;

// Code-page bits of a font signature.
constexpr int kCodePageLatin1 = 0;
constexpr int kCodePageLatin2 = 1;
constexpr int kCodePageJapanese = 17;
constexpr int kCodePageSimplifiedChinese = 18;
constexpr int kCodePageTraditionalChinese = 20;
constexpr int kCodePageKoreanJohab = 21;

// Unicode-range bits.
constexpr int kRangeBasicLatin = 0;
constexpr int kRangeLatin1Supplement = 1;
constexpr int kRangeGeneralPunctuation = 31;
constexpr int kRangeCurrencySymbols = 33;
constexpr int kRangeMathematicalOperators = 38;
constexpr int kRangeGeometricShapes = 45;
constexpr int kRangeCjkSymbols = 48;
constexpr int kRangeHalfwidthForms = 68;
// Bits 0 to 125 are copied from a signature; 126 and 127 are left out.
constexpr int kCopiedRanges = 126;

// The names of one face, with null in the unused slots, and its rank for each script.
struct FaceRank {
    const char16_t* names[4];
    int simplified_chinese;
    int traditional_chinese;
    int japanese;
};

// Suitability of faces for Chinese and Japanese text; 0 leaves a rank as it was.
constexpr FaceRank kFaceRanks[] = {
    {{u"songti", u"simsun", u"宋体", u"新宋体"}, 4, 0, 0},
    {{u"simfang", u"仿宋体"}, 3, 0, 0},
    {{u"simkai", u"楷体"}, 3, 0, 0},
    {{u"simhei", u"黑体"}, 3, 0, 0},
    {{u"simli", u"隶书"}, 3, 0, 0},
    {{u"simyou", u"幼圆"}, 3, 0, 0},
    {{u"stcaiyun", u"华文彩云"}, 2, 0, 0},
    {{u"stzhongs", u"华中宋"}, 2, 0, 0},
    {{u"mingliu", u"细明"}, 1, 4, 0},
    {{u"ms mincho", u"ＭＳ 明朝"}, 0, 0, 3},
    {{u"ms gothic", u"ＭＳ ゴシック"}, 0, 0, 4},
};

// Indexed by the kGeneric constants, so the order must follow them.
constexpr const char16_t* kGenericFaces[] = {u"Times New Roman", u"Verdana", u"Times New Roman", u"Terminal",
                                             u"Courier"};

// Stored names are cut to 31 characters plus the terminating zero, so only that much of the full
// name is compared; otherwise a longer name would not match its own stored copy. The comparison is
// case-sensitive.
bool SameName(const FaceDescription& description, const std::u16string& name) {
    return name.compare(0, kFaceNameCapacity - 1, description.face_name) == 0;
}

// Bit 33, for example, is bit 1 of the second word.
bool Bit(const std::uint32_t* words, int bit) {
    return words[bit / 32] >> (bit % 32) & 1;
}

}  // namespace

// The delegated constructor runs first, so both lists have their final length before the loop
// fills the signatures by index.
FontManager::FontManager() : FontManager(host::ListFontFamilies()) {
    // The installed faces tell which Unicode ranges and code pages they
    // show.
    for (std::size_t i = 0; i < descriptions_.size(); ++i)
        host::GetFamilyCoverage(descriptions_[i].face_name, signatures_[i].unicode_ranges,
                                signatures_[i].code_pages);
}

FontManager::FontManager(const std::vector<host::FontFamily>& families) {
    BuildFaceList(families);
}

FontManager::~FontManager() = default;

void FontManager::BuildFaceList(const std::vector<host::FontFamily>& families) {
    descriptions_.reserve(families.size());
    for (const host::FontFamily& family : families) {
        // Only the last stored face is compared, so equal names are merged when they are adjacent:
        // "Arial", "Arial", "Verdana", "Arial" leaves three entries.
        if (!descriptions_.empty() && SameName(descriptions_.back(), family.name)) continue;
        if (EqualIgnoringAsciiCase(family.name, u"ZLCD")) continue;
        FaceDescription description;
        description.weight = host::kWeightNormal;
        description.pitch_and_family = family.pitch_and_family;
        std::size_t length = std::min<std::size_t>(family.name.size(), kFaceNameCapacity - 1);
        std::copy_n(family.name.begin(), length, description.face_name);
        descriptions_.push_back(description);
    }
    // Signatures start at zero (Basic Latin and Latin-1); the faces the
    // host lists fill theirs.
    signatures_.assign(descriptions_.size(), FontSignature());
}

// The minimum size is read on each call, so a changed preference affects only fonts made
// afterwards. A font that failed to get its face is deleted here, so callers see either a usable
// font or null.
Font* FontManager::CreateFont(const char16_t* face_name, int height, int weight_hundreds, bool italic) {
    auto* font = new (std::nothrow)
        Font(face_name, height, weight_hundreds, italic, IntegerPrefOrDefault(kPrefMinimumFontSize));
    if (font && font->GetInitStatus() != kStatusOk) {
        delete font;
        return nullptr;
    }
    return font;
}

int FontManager::GetFaceCount() {
    return static_cast<int>(descriptions_.size());
}

// The pointer leads into the manager's own list, so it is valid as long as the manager, and what
// is written through it shows in later GetFaceInfo calls.
FontSignature* FontManager::GetSignature(int index) {
    return index >= 0 && index < GetFaceCount() ? &signatures_[index] : nullptr;
}

const FaceDescription* FontManager::GetDescription(int index) const {
    return index >= 0 && index < static_cast<int>(descriptions_.size()) ? &descriptions_[index] : nullptr;
}

// The index and the name are dealt with first, so that a failure in either returns before the
// other fields are written.
int FontManager::GetFaceInfo(int index, PlatformFontInfo& entry) {
    if (index < 0 || index >= GetFaceCount()) return kStatusFailed;
    const FaceDescription& description = descriptions_[index];
    const FontSignature& signature = signatures_[index];
    if (entry.face_name.SetText(description.face_name) < 0) return kStatusOutOfMemory;
    entry.face_index = index;
    // Every face is drawn normal and bold: bold is made from the regular
    // face where the family has none.
    entry.weights = 1 << 4 | 1 << 7;
    entry.fixed_pitch = (description.pitch_and_family & 3) == host::kFixedPitch ? 1 : 0;
    entry.vertical = description.face_name[0] == u'@' ? 1 : 0;
    int family = description.pitch_and_family & 0xF0;
    entry.family_kind = family == host::kFamilyRoman ? 1 : family == host::kFamilySwiss ? 2 : 0;
    entry.owner_words[0] = 1;
    entry.owner_words[1] = 0;
    entry.owner_words[2] = 1;
    entry.owner_words[3] = 0;
    entry.owner_flag = 1;

    entry.unicode_ranges.reset();
    for (int bit = 0; bit < kCopiedRanges; ++bit)
        if (Bit(signature.unicode_ranges, bit)) entry.unicode_ranges.set(bit);
    // The first code-page word is enough here, since the code-page bits read below, 0 to 21, all
    // lie in it.
    bool signature_empty = std::all_of(std::begin(signature.unicode_ranges), std::end(signature.unicode_ranges),
                                       [](std::uint32_t word) { return word == 0; }) &&
                           signature.code_pages[0] == 0;
    if (description.charset == kOemCharset) {
        entry.unicode_ranges.set(kRangeBasicLatin);
    } else if (signature_empty) {
        entry.unicode_ranges.set(kRangeBasicLatin);
        entry.unicode_ranges.set(kRangeLatin1Supplement);
    }
    bool latin = Bit(signature.code_pages, kCodePageLatin1) || Bit(signature.code_pages, kCodePageLatin2);
    bool east_asian = false;
    // The loop runs over bits 17 to 21 and so also takes in 19, which has no constant above.
    for (int bit = kCodePageJapanese; bit <= kCodePageKoreanJohab; ++bit)
        east_asian = east_asian || Bit(signature.code_pages, bit);
    // Code pages add ranges that the signature itself may lack. A face with only code-page bit 17
    // gains general punctuation and the four East Asian ranges, but not the currency symbols,
    // which need a Latin page.
    if (latin || east_asian) entry.unicode_ranges.set(kRangeGeneralPunctuation);
    if (latin) entry.unicode_ranges.set(kRangeCurrencySymbols);
    if (east_asian) {
        for (int bit : {kRangeCjkSymbols, kRangeHalfwidthForms, kRangeGeometricShapes, kRangeMathematicalOperators})
            entry.unicode_ranges.set(bit);
    }
    entry.japanese = Bit(signature.code_pages, kCodePageJapanese) ? 1 : 0;
    entry.simplified_chinese = Bit(signature.code_pages, kCodePageSimplifiedChinese) ? 1 : 0;
    entry.traditional_chinese = Bit(signature.code_pages, kCodePageTraditionalChinese) ? 1 : 0;

    // The first row with a matching name decides. "MingLiU" sets the simplified rank to 1 and the
    // traditional rank to 4 and leaves the Japanese one; a face in no row leaves all three as the
    // caller had them.
    for (const FaceRank& rank : kFaceRanks) {
        bool named = std::any_of(std::begin(rank.names), std::end(rank.names), [&](const char16_t* name) {
            return name && EqualIgnoringAsciiCase(description.face_name, name);
        });
        if (!named) continue;
        if (rank.simplified_chinese) entry.simplified_chinese_rank = static_cast<std::uint8_t>(rank.simplified_chinese);
        if (rank.traditional_chinese)
            entry.traditional_chinese_rank = static_cast<std::uint8_t>(rank.traditional_chinese);
        if (rank.japanese) entry.japanese_rank = static_cast<std::uint8_t>(rank.japanese);
        break;
    }
    return kStatusOk;
}

const char16_t* FontManager::GetGenericFamilyFace(int family) {
    return family >= 0 && family < static_cast<int>(std::size(kGenericFaces)) ? kGenericFaces[family] : nullptr;
}

}  // namespace velka
