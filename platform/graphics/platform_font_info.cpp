/*
 * Returns a font record to the values a newly made one has; a field added to the struct must be
 * reset here too, or it keeps its old value.
 */
#include "platform/graphics/platform_font_info.h"

#include <algorithm>

namespace velka {

void PlatformFontInfo::Clear() {
    face_name.Empty();
    unicode_ranges.reset();
    weights = 0;
    fixed_pitch = 0;
    std::fill(std::begin(owner_words), std::end(owner_words), 0);
    owner_flag = 0;
    family_kind = 0;
    face_index = 0;
    vertical = 0;
    simplified_chinese = 0;
    traditional_chinese = 0;
    japanese = 0;
    simplified_chinese_rank = 0;
    traditional_chinese_rank = 0;
    japanese_rank = 0;
}

}  // namespace velka
