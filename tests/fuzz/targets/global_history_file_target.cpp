// A global history file from the device storage, read as start-up reads it
// into a history of the capacity the last byte chooses, written back and
// read once more: neither read may keep more items than the capacity, and
// what was written reads back to as many items.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/files/disk_file.h"
#include "core/files/file_error.h"
#include "core/files/file_kind.h"
#include "documents/history/global_history.h"
#include "fuzz_environment.h"
#include "fuzz_input.h"

using namespace velka;

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "global history file: %s\n", what);
    std::abort();
}

std::uint32_t FixedClock() {
    return 1700000000;
}

void ReadInto(GlobalHistory& history, const std::u16string& path) {
    DiskFile file;
    file.SetPath(path.c_str());
    if (file.Open(kFileKindData, kFileModeRead, 0, 0) < 0) Broken("the file does not open");
    if (history.Read(file) < 0) Broken("reading failed");
    file.Close();
    if (history.GetItemCount() > history.Capacity()) Broken("more items than the capacity");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpEnvironment();
    fuzz::FuzzInput input(data, size);
    const int capacity = static_cast<int>(input.TakeChoice(63)) - 3;
    const std::u16string path = fuzz::WriteDeviceFile("global.dat", input.TakeRest());
    GlobalHistory history(capacity, &FixedClock);
    ReadInto(history, path);

    DiskFile written;
    written.SetPath(u"\\written.dat");
    if (written.Open(kFileKindData, kFileModeWrite, 0, 0) < 0) Broken("the copy does not open");
    if (!history.Write(written)) Broken("writing failed");
    written.Close();
    GlobalHistory again(capacity, &FixedClock);
    ReadInto(again, u"\\written.dat");
    if (again.GetItemCount() != history.GetItemCount()) Broken("the written file reads back differently");
    return 0;
}
