/*
 * Defines the program's single pushback record and its reset to unheld.
 */
#include "doctree/tokenizer/token_pushback.h"

namespace velka {

TokenPushback GlobalTokenPushback;

void ClearTokenRecord() { GlobalTokenPushback.Clear(); }

}  // namespace velka
