#pragma once

#include <string>

namespace velka {

// The progress codes that protocol-chain objects report upward with
// ConnectionBase::ProgressInformation; the load handler at the top keeps the
// last one for its URL and the windows show it as a status text.
enum ProgressCode : int {
    kProgressLookingUp = 1,
    kProgressExpanding = 3,
    kProgressWaitingForConnection = 4,
    kProgressConnecting = 7,
    kProgressSending = 8,
    kProgressUnaskedContinue = 9,
    kProgressUploading = 11,
    kProgressBodySent = 12,
    kProgressNoBody = 14,
    kProgressSecurity = 18,
    kProgressUploadBytes = 19,
    kProgressUploadStep = 20,
    kProgressUploadDone = 21,
    kProgressHeaderReceived = 22,
    kProgressConnectRefused = 25,
    kProgressQueued = 26,
    kProgressReload = 27,
    kProgressServerName = 29,
    kProgressErrorText = 30,
    kProgressAnswerAwaited = 31,
    kProgressReturnRequests = 32,
    kProgressNone = 35,
};

// A few codes ask the layers above a question instead of telling them
// something: their text then points at the answer, which the layer that
// knows fills in (kProgressReload from below an HTTP connection: an int set
// to 1 when the request may be sent again; kProgressServerName: the
// server's name as the user may see it, a std::u16string).
template <class Answer>
[[nodiscard]] const char16_t* ProgressAnswerLocation(Answer& answer) {
    return reinterpret_cast<const char16_t*>(&answer);
}

template <class Answer>
[[nodiscard]] Answer* ProgressAnswerAt(const char16_t* text) {
    return reinterpret_cast<Answer*>(const_cast<char16_t*>(text));
}

}  // namespace velka
