/*
 * Builds the process-wide tables and a folder of files for fuzz targets to read, aborting with a
 * message when a step fails. SetUpEnvironment has to run before WriteDeviceFile: until then
 * DeviceRoot() is an empty path, and the file would land in the working folder.
 */
#include "fuzz_environment.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "doctree/namespaces/namespace_table.h"
#include "encodings/tables/char_table_store.h"
#include "platform/host/file_system.h"

namespace velka::fuzz {

namespace {

std::filesystem::path& DeviceRoot() {
    static std::filesystem::path root;
    return root;
}

void RemoveDeviceRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(DeviceRoot(), ignored);
}

void Fail(const char* what) {
    std::fprintf(stderr, "fuzz environment: %s\n", what);
    std::abort();
}

}  // namespace

void SetUpEnvironment() {
    static bool done = false;
    if (done) return;
    done = true;

    CharTableStore* store = nullptr;
    if (CharTableStore::Create(store, VELKA_CHARTABLES_FILE) != 0) Fail("no memory for the table store");
    if (!store->IsLoaded()) Fail("cannot read " VELKA_CHARTABLES_FILE);
    SetGlobalCharTableStore(store);

    NamespaceTable* namespaces = nullptr;
    if (NamespaceTable::Create(namespaces) != 0) Fail("no memory for the namespace table");
    GlobalNamespaceTable = namespaces;

    std::string pattern = (std::filesystem::temp_directory_path() / "velka-fuzz-XXXXXX").string();
    // mkdtemp writes the real folder name over the Xs in place, so pattern is no usable path
    // before this call.
    if (!::mkdtemp(pattern.data())) Fail("cannot make a device root");
    DeviceRoot() = pattern;
    host::SetDeviceRoot(pattern);
    // Registered after the first DeviceRoot() call, so the handler runs before that static path is
    // destroyed.
    std::atexit(RemoveDeviceRoot);
}

std::u16string WriteDeviceFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(DeviceRoot() / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail("cannot write a device file");
    return u"\\" + std::u16string(name.begin(), name.end());
}

}  // namespace velka::fuzz
