/*
 * Frees the text a condition owns when it is destroyed.
 */
#include "style/sheets/css_condition.h"

namespace velka {

CssCondition::~CssCondition() { Deallocate(text_); }

}  // namespace velka
