#pragma once

namespace velka {

class PreferenceStore;
class StyleTable;

// Fills the table with the browser's built-in default styles: the shared
// default (element type 0), the margins and font marks of the block, list,
// heading, phrase, link and form element types, and the extra styles of the
// form controls, with fonts and colours from the preferences (none without a
// store). 0; -2 when a record cannot be made; a failure of the table to
// store one as it answered.
[[nodiscard]] int CreateDefaultElementStyles(StyleTable& table, const PreferenceStore* preferences);

}  // namespace velka
