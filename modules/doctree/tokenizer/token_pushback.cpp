#include "doctree/tokenizer/token_pushback.h"

namespace velka {

TokenPushback g_token_pushback;

void ClearTokenRecord() { g_token_pushback.Clear(); }

}  // namespace velka
