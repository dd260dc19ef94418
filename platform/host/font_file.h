#pragma once

#include <string>

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace host {

// Opens face INDEX of a font file for FreeType, reading the file with pread
// as glyphs are loaded instead of mapping it: a mapped face keeps every page
// around each table and glyph read resident (several hundred KB of a large
// font for one page of text), while read pieces live only while FreeType
// uses them. Answers FreeType's error code (0 and the face in FACE, to be
// freed with FT_Done_Face, which closes the file too).
[[nodiscard]] int OpenFontFile(FT_LibraryRec_* library, const std::string& file, long index, FT_FaceRec_** face);

}  // namespace host
