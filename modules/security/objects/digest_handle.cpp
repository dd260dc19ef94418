/*
 * Keeps one digest object made from a template and swaps it by Release followed by Take, which
 * also makes the handle its error parent. Callers feed and read through Algorithm(), which falls
 * back to the shared null digest.
 */
#include "security/objects/digest_handle.h"

#include "security/objects/digest_algorithm.h"
#include "security/objects/null_digest.h"
#include "security/objects/ssl_alert.h"

namespace velka {

DigestHandle::DigestHandle(const DigestAlgorithm* model) {
    (void)SetAlgorithm(model);
}

// The error base starts fresh, so an error held by the other handle is not copied, just its
// algorithm.
DigestHandle::DigestHandle(const DigestHandle& other) : SslErrorStatus() {
    (void)CopyFrom(other);
}

DigestHandle::~DigestHandle() {
    Release();
}

void DigestHandle::ClearError() {
    SslErrorStatus::ClearError();
    Algorithm().ClearError();
}

void DigestHandle::Release() {
    delete owned_;
    owned_ = nullptr;
}

DigestAlgorithm& DigestHandle::Algorithm() const {
    if (owned_) return *owned_;
    return SharedNullDigest();
}

bool DigestHandle::Take(DigestAlgorithm* algorithm) {
    if (!algorithm) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        return false;
    }
    owned_ = algorithm;
    owned_->SetParent(this);
    return true;
}

bool DigestHandle::SetAlgorithm(const DigestAlgorithm* model) {
    // Releasing first means that a failed factory leaves the null digest, not the former
    // algorithm.
    Release();
    return !model || Take(model->Clone());
}

bool DigestHandle::SetAlgorithmNew(const DigestAlgorithm* model) {
    Release();
    return !model || Take(model->CreateNew());
}

bool DigestHandle::SetAlgorithmKeyed(const DigestAlgorithm* model) {
    Release();
    return !model || Take(model->CreateKeyed());
}

bool DigestHandle::IsValid(SslAlert* alert) const {
    SslErrorPair pair;
    if (GetError(&pair)) {
        if (alert) alert->Set(pair.error_class, pair.code);
        return false;
    }
    // With nothing owned the answer is false and the alert stays as it was.
    return owned_ && owned_->IsValid(alert);
}

}  // namespace velka
