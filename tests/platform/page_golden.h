#pragma once

#include <gtest/gtest.h>

#include <string>

// Compares a screenshot with its golden picture NAME.png in the folder:
// only pixels at an edge of the golden picture (where anti-aliased glyph
// edges may differ between FreeType builds) may differ, and only by a
// tolerance. With VELKA_UPDATE_GOLDEN=1 in the environment the shot becomes
// the golden picture instead (look at it before committing it).
::testing::AssertionResult MatchesPageGolden(const std::string& shot_path, const std::string& folder,
                                             const std::string& name);

// Writes the rows [first, end) of the PNG file to another PNG file (false
// when the picture cannot be read or written): the part of a screen that
// holds no changing text (a port, a temporary folder) to compare.
bool CropPicture(const std::string& from, const std::string& to, int first, int end);
