#pragma once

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
    kProgressErrorText = 30,
    kProgressAnswerAwaited = 31,
    kProgressReturnRequests = 32,
    kProgressNone = 35,
};

}  // namespace velka
