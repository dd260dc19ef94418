/*
 * Feeds libcrypto's generator from the seed file, the clock, the tick counter and the cache
 * folder, and draws random bytes from it. One SeedState, reached through Seed(), records whether
 * loading was tried and owns the pool. Draws go through GetRandomBytes, which loads the seed on
 * first use and adds the time before asking libcrypto. At shut-down SaveRandomSeed writes fresh
 * generator output for the next start and then frees the pool.
 */
#include "security/random/random_seed.h"

#include <openssl/rand.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/files/folder.h"
#include "core/files/folder_table.h"
#include "core/status.h"
#include "platform/clib/device_path.h"
#include "platform/clib/directory_search.h"
#include "platform/clib/file_access.h"
#include "platform/clib/time_functions.h"
#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_fixed_records.h"

namespace velka {

namespace {

constexpr std::uint32_t kPoolWords = 1024;
constexpr int kLargestFilesFed = 32;

// The state of the run: whether the seed file was loaded, and the entropy
// pool fed once after its allocation.
struct SeedState {
    bool loaded = false;
    std::unique_ptr<std::uint32_t[]> pool;
    std::uint32_t capacity = 0;
    std::uint32_t filled = 0;
};

SeedState& Seed() {
    // A function-local static is built on first use, so the state is ready even for a call made
    // during static initialisation.
    static SeedState state;
    return state;
}

void FlushPool() {
    SeedState& state = Seed();
    if (state.capacity == 0 || state.filled == 0) return;
    RAND_seed(state.pool.get(), static_cast<int>(state.filled * sizeof(std::uint32_t)));
    state.filled = 0;
}

void SeedWithTime() {
    const auto seconds = static_cast<std::uint32_t>(clib::time(nullptr));
    RAND_seed(&seconds, sizeof seconds);
}

// The path of a folder of the table; -1 when the table has no such folder.
int FolderPath(int folder_id, UniString& path) {
    const Folder* folder = GetFolder(folder_id);
    if (!folder || !folder->IsSet()) return kStatusFailed;
    return path.Set(folder->GetPath());
}

// Feeds a file into the generator, all of it.
void LoadFileIntoGenerator(const char16_t* folder, const char16_t* name) {
    UniString path;
    if (JoinFolderPath(folder, name, path) < 0) return;
    clib::FileStatus status{};
    // A missing or empty file is skipped quietly, since seeding from files is only an addition.
    // The size found here also limits how much RAND_load_file reads.
    if (clib::uni_stat(path.Text(), &status) != 0 || status.size <= 0) return;
    const std::string host_path = clib::MapDevicePath(path.Text());
    if (!host_path.empty()) RAND_load_file(host_path.c_str(), status.size);
}

void EnsureLoaded() {
    if (!Seed().loaded) (void)LoadRandomSeed();
}

// The largest files of a folder listing, by size.
struct HeldFile {
    // An owned copy, because the path it is taken from lives for only one pass of the scan loop.
    std::u16string path;
    std::uint32_t size = 0;
};

// What the listing tells of an entry besides its name.
struct FoundFileDigest {
    clib::FileTime last_access;
    clib::FileTime last_write;
    clib::FileTime creation;
    std::uint64_t size;
};

}  // namespace

int JoinFolderPath(const char16_t* folder, const char16_t* name, UniString& path) {
    // The path is overwritten before the name is appended, so name must not point into path's own
    // text.
    VELKA_RETURN_IF_FAILED(path.SetText(folder ? folder : u""));
    const int length = path.Length();
    if (length > 0 && path.Text()[length - 1] != u'\\') VELKA_RETURN_IF_FAILED(path.AppendText(u"\\"));
    return path.AppendText(name);
}

int LoadRandomSeed() {
    SeedState& state = Seed();
    if (state.loaded) return kStatusOk;
    // Set before the work, so a failed attempt is not repeated: the first call returns the
    // folder's status and later ones answer kStatusOk.
    state.loaded = true;
    UniString folder;
    VELKA_RETURN_IF_FAILED(FolderPath(kFolderData, folder));
    LoadFileIntoGenerator(folder.Text(), kRandomSeedFileName);
    // The pool is optional. When the allocation fails, capacity stays 0, FlushPool does nothing
    // and the generator works on without it.
    state.pool.reset(new (std::nothrow) std::uint32_t[kPoolWords]);
    if (!state.pool) {
        state.capacity = 0;
        return kStatusOk;
    }
    state.capacity = kPoolWords;
    // The pool is fed once as allocated: what the fresh block holds adds
    // what it may and harms nothing.
    std::memset(state.pool.get(), 0, kPoolWords * sizeof(std::uint32_t));
    RAND_seed(state.pool.get(), static_cast<int>(kPoolWords * sizeof(std::uint32_t)));
    state.filled = 0;
    return kStatusOk;
}

int WriteRandomSeed() {
    // A run that never loaded the seed leaves the existing file as it is for the next start.
    if (!Seed().loaded) return kStatusOk;
    FlushPool();
    UniString folder;
    VELKA_RETURN_IF_FAILED(FolderPath(kFolderData, folder));
    UniString path;
    VELKA_RETURN_IF_FAILED(JoinFolderPath(folder.Text(), kRandomSeedFileName, path));
    std::string host_path;
    if (clib::MapWritableDevicePath(path.Text(), host_path)) (void)RAND_write_file(host_path.c_str());
    return kStatusOk;
}

int SaveRandomSeed() {
    FlushPool();
    VELKA_RETURN_IF_FAILED(WriteRandomSeed());
    SeedState& state = Seed();
    // Reached only when the data folder and path were obtained. The loaded flag stays set, so
    // later draws still work but neither read the file nor allocate the pool again.
    state.pool.reset();
    state.capacity = 0;
    state.filled = 0;
    return kStatusOk;
}

int GetRandomBytes(unsigned char* buffer, std::size_t count) {
    // The seed file and the clock must go in before the draw, or these bytes would not depend on
    // them. The count is narrowed to int for libcrypto and must fit one.
    EnsureLoaded();
    FlushPool();
    SeedWithTime();
    return RAND_bytes(buffer, static_cast<int>(count));
}

void AddEntropy(const void* bytes, std::size_t count) {
    EnsureLoaded();
    SeedWithTime();
    RAND_seed(bytes, static_cast<int>(count));
}

void FillRandomVector(SslByteVector& vector, std::uint32_t count) {
    // A count of 0 keeps the present length: a 16-byte vector then gets 16 new bytes, and an empty
    // one is left alone.
    if (count != 0) vector.Resize(count);
    if (vector.Length() > 0) (void)GetRandomBytes(vector.Data(), vector.Length());
}

void FillHelloRandom(SslRandom& random) {
    const std::uint32_t ticks = clib::GetTickMilliseconds();
    // The ticks go in first so that they influence the random bytes drawn at the end.
    AddEntropy(&ticks, sizeof ticks);
    const auto seconds = static_cast<std::uint32_t>(clib::time(nullptr));
    unsigned char* bytes = random.Bytes();
    // Most significant byte first: 0x5F3A1B2C seconds become 5F 3A 1B 2C.
    bytes[0] = static_cast<unsigned char>(seconds >> 24);
    bytes[1] = static_cast<unsigned char>(seconds >> 16);
    bytes[2] = static_cast<unsigned char>(seconds >> 8);
    bytes[3] = static_cast<unsigned char>(seconds);
    (void)GetRandomBytes(bytes + 4, SslRandom::kSize - 4);
}

void FillPremasterRandom(unsigned char* secret) {
    // Bytes 0 and 1 of the secret are not touched here; the caller puts the version there.
    const std::uint32_t ticks = clib::GetTickMilliseconds();
    AddEntropy(&ticks, sizeof ticks);
    const auto seconds = static_cast<std::uint32_t>(clib::time(nullptr));
    AddEntropy(&seconds, sizeof seconds);
    (void)GetRandomBytes(secret + 2, 46);
}

int ScanCacheForEntropy() {
    UniString folder;
    VELKA_RETURN_IF_FAILED(FolderPath(kFolderCache, folder));
    UniString pattern;
    VELKA_RETURN_IF_FAILED(JoinFolderPath(folder.Text(), u"*.*", pattern));
    clib::DirectorySearch search;
    // A search that finds nothing to start with counts as success, since the scan only adds
    // entropy.
    if (!search.Start(pattern.Text())) return kStatusOk;
    HeldFile held[kLargestFilesFed];
    int held_count = 0;
    std::uint32_t smallest = 0x7FFFFFFF;
    do {
        const clib::FoundFile& found = search.Current();
        UniString path;
        VELKA_RETURN_IF_FAILED(JoinFolderPath(folder.Text(), found.name.c_str(), path));
        auto size = static_cast<std::uint32_t>(found.size);
        // When the listing reports no size, the file status is asked instead, and its raw bytes
        // are fed in as well.
        if (size == 0) {
            clib::FileStatus status{};
            (void)clib::uni_stat(path.Text(), &status);
            AddEntropy(&status, sizeof status);
            size = static_cast<std::uint32_t>(status.size);
        }
        // What the listing says of the entry: its times, size and path.
        const FoundFileDigest listing{found.last_access, found.last_write, found.creation, found.size};
        AddEntropy(&listing, sizeof listing);
        AddEntropy(path.Text(), static_cast<std::size_t>(path.Length()) * sizeof(char16_t));
        if (held_count < kLargestFilesFed) {
            // The first 32 entries are taken whatever their size, while smallest follows their
            // minimum.
            held[held_count++] = {path.Text(), size};
            if (size < smallest) smallest = size;
        } else if (size > smallest) {
            // The first held file of the smallest size gives way, then the minimum is found again.
            // With held sizes 100, 150 and larger, a new file of 300 replaces the 100 and smallest
            // becomes 150; a new file of exactly 100 would not have got in.
            for (HeldFile& file : held) {
                if (file.size != smallest) continue;
                file = {path.Text(), size};
                break;
            }
            smallest = held[0].size;
            for (const HeldFile& file : held) smallest = file.size < smallest ? file.size : smallest;
        }
    } while (search.Next());
    // Contents are read only after the listing ends, when the largest files are known. The held
    // paths are complete, so a null folder is passed and no backslash is added.
    for (int i = 0; i < held_count; ++i) {
        if (!held[i].path.empty()) LoadFileIntoGenerator(nullptr, held[i].path.c_str());
    }
    return kStatusOk;
}

}  // namespace velka
