#pragma once

#include "security/objects/ssl_error_status.h"

namespace velka {

class DigestAlgorithm;
class SslAlert;

// Owns one digest object made from a template at run time, so that whoever
// computes a digest need not know which algorithm it is. Without an
// algorithm of its own the handle holds the shared null digest, so the
// current algorithm is never null. The owned algorithm reports its errors to
// the handle.
class DigestHandle : public SslErrorStatus {
public:
    DigestHandle() = default;
    // SetAlgorithm with the template.
    explicit DigestHandle(const DigestAlgorithm* model);
    // CopyFrom the other handle.
    DigestHandle(const DigestHandle& other);
    DigestHandle& operator=(const DigestHandle&) = delete;
    ~DigestHandle() override;

    // Clears the handle and its algorithm.
    void ClearError() override;

    // Each releases the current algorithm and takes a new one made from the
    // template: a copy with its state, a fresh one, or a keyed one over the
    // same digest. A null template leaves the null digest and answers true; a
    // factory that fails raises (511, 336) and answers false.
    bool SetAlgorithm(const DigestAlgorithm* model);
    bool SetAlgorithmNew(const DigestAlgorithm* model);
    bool SetAlgorithmKeyed(const DigestAlgorithm* model);
    // A copy of the other handle's algorithm with its state.
    bool CopyFrom(const DigestHandle& other) { return SetAlgorithm(other.owned_); }
    // Deletes the owned algorithm; the null digest takes its place.
    void Release();

    // The algorithm to feed and read.
    [[nodiscard]] DigestAlgorithm& Algorithm() const;
    // True when the handle holds no error and owns a valid algorithm (the
    // null digest alone is not valid).
    [[nodiscard]] bool IsValid(SslAlert* alert) const;

private:
    bool Take(DigestAlgorithm* algorithm);

    DigestAlgorithm* owned_ = nullptr;
};

}  // namespace velka
