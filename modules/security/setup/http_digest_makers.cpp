/*
 * Lends the library's MD5 and random generator to HTTP digest authentication through the network's
 * own interfaces. Registering points the global at one static maker object, which sets up the SSL
 * library on demand and wraps a new MD5 object for each digest.
 */
#include "security/setup/http_digest_makers.h"

#include <memory>
#include <new>

#include "network/auth/digest_port.h"
#include "security/objects/digest_algorithm.h"
#include "security/random/random_seed.h"
#include "security/setup/ssl_library.h"

namespace velka {

namespace {

// An MD5 digest object of the library set-up behind the network's digest
// interface.
class LibraryDigest : public AuthDigest {
public:
    explicit LibraryDigest(DigestAlgorithm* algorithm) : algorithm_(algorithm) {}
    void Reset() override { algorithm_->Reset(); }
    void Update(const void* data, std::size_t length) override {
        (void)algorithm_->Update(static_cast<const unsigned char*>(data), length);
    }
    void Final(unsigned char* output) override { (void)algorithm_->Final(output); }

private:
    std::unique_ptr<DigestAlgorithm> algorithm_;
};

class LibraryDigestMakers : public DigestAuthMakers {
public:
    bool EnsureLibrary() override { return EnsureSslLibrary(); }
    AuthDigest* CreateMd5() override {
        if (!EnsureSslLibrary()) return nullptr;
        const DigestAlgorithm* model = GetDigestSlot(kDigestSlotMd5);
        // Final writes a whole digest into the caller's buffer, so a model of another size is
        // refused.
        if (!model || model->GetSize() != AuthDigest::kSize) return nullptr;
        std::unique_ptr<DigestAlgorithm> algorithm(model->CreateNew());
        if (!algorithm) return nullptr;
        algorithm->Reset();
        auto* digest = new (std::nothrow) LibraryDigest(algorithm.get());
        // Ownership moves only once the wrapper exists; if its allocation fails, the unique_ptr
        // still frees the algorithm.
        if (digest) (void)algorithm.release();
        return digest;
    }
    bool GetRandomBytes(unsigned char* buffer, std::size_t count) override {
        // Only 1 means success; a plain conversion to bool would also accept -1.
        return velka::GetRandomBytes(buffer, count) == 1;
    }
};

LibraryDigestMakers GlobalDigestMakers;

}  // namespace

void RegisterHttpDigestMakers() {
    GlobalDigestAuthMakers = &GlobalDigestMakers;
}

void UnregisterHttpDigestMakers() {
    // Makers registered by someone else in the meantime are left in place.
    if (GlobalDigestAuthMakers == &GlobalDigestMakers) GlobalDigestAuthMakers = nullptr;
}

}  // namespace velka
