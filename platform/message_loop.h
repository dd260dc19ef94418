#pragma once

#include <cstdint>

#include "platform/host/host_types.h"

namespace velka {

class PlatformMessageQueue;

// The main loop, or a nested loop for a modal object that runs until the
// object leaves the queue's modal set. Keys of view and top-level windows go
// to the input router first; after every window message the core queue is
// kicked. Answers 0.
int RunMessageLoop(PlatformMessageQueue* queue, void* modal_object);

// 1 when the key message was consumed and must not be translated further.
int PreTranslateKey(PlatformMessageQueue* queue, const host::Message& message);

// The input router's key code of a virtual key.
unsigned TranslateVirtualKey(unsigned virtual_key);

// 0 until the end of the program begins; read by the main loop and by code
// that must not start work while the program closes.
inline int GlobalClosingFlag = 0;

// The last key-down given to the input router (0 after its key-up) and the
// pending control+backspace of an input method.
inline std::uint16_t GlobalLastKeyDown = 0;
inline int GlobalCtrlBackspacePending = 0;

}  // namespace velka
