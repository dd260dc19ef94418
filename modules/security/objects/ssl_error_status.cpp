/*
 * Stores error pairs on an object and passes them up its chain of parents. The raising methods
 * filter a new pair, or take one already filtered, and end in one loop that marks each object it
 * reaches.
 */
#include "security/objects/ssl_error_status.h"

#include "core/status.h"
#include "security/objects/ssl_alert.h"

namespace velka {

bool SslErrorStatus::GetError(SslErrorPair* out) const {
    if (out) *out = pair_;
    // Tests the class, not the raised flag, so a pair stored by SetPair counts here while IsRaised
    // stays false.
    return pair_.error_class != kSslClassNone;
}

void SslErrorStatus::ClearError() {
    pair_ = SslErrorPair();
    raised_ = false;
}

void SslErrorStatus::Raise(int error_class, int code) {
    Propagate(FilterSslErrorPair(error_class, code));
}

void SslErrorStatus::RaiseWithAlert(int error_class, int code, SslAlert* alert) {
    if (alert) alert->Set(error_class, code);
    Raise(error_class, code);
}

void SslErrorStatus::RaiseFromAlert(const SslAlert& alert) {
    Raise(alert.AlertPair().error_class, alert.AlertPair().code);
}

void SslErrorStatus::RaiseFrom(const SslErrorStatus& other) {
    if (other.raised_) Propagate(other.pair_);
}

void SslErrorStatus::RaiseFromStatus(int status) {
    Raise(kSslClassInternal, status == kStatusOutOfMemory ? kSslOutOfMemory : kSslInternalError);
}

void SslErrorStatus::SetParent(SslErrorStatus* parent) {
    parent_ = parent;
    if (raised_ && parent_) parent_->Propagate(pair_);
}

// A later error replaces the earlier pair on each object reached. An object that claims the error
// still keeps the pair and the flag.
void SslErrorStatus::Propagate(const SslErrorPair& pair) {
    for (SslErrorStatus* status = this; status; status = status->parent_) {
        status->pair_ = pair;
        status->raised_ = true;
        if (status->OnError(pair)) return;
    }
}

}  // namespace velka
