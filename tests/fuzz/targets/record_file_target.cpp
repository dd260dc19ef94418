// A tagged-record file (cookies, history and the like are stored so): the
// header read, then every top-level record read, its payload parsed into
// child records down to a few levels, and the fields read as text and
// numbers the way the stores read them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/allocation.h"
#include "core/files/file_kind.h"
#include "core/files/memory_file.h"
#include "core/records/record_file.h"
#include "core/records/tagged_record.h"
#include "core/text/byte_string.h"
#include "fuzz_input.h"

using namespace velka;

namespace {

constexpr int kMaxDepth = 4;

void ReadFields(TaggedRecord& record, const RecordFieldSizes& sizes, int depth) {
    record.ParseSubRecords(&sizes);
    if (char* text = record.GetString()) Deallocate(text);
    record.ResetCursor();
    (void)record.GetInteger(false);
    (void)record.GetInteger(true);
    record.ResetCursor();
    unsigned char buffer[64];
    std::uint32_t count = sizeof buffer;
    (void)record.ReadBytes(buffer, &count);
    ListHead& children = record.Children();
    for (ListLink* link = children.First(); link; link = link->Next()) {
        auto* child = static_cast<TaggedRecord*>(link);
        ByteString text;
        (void)record.GetStringFieldInto(child->Tag(), text);
        (void)record.GetIntegerField(child->Tag());
        (void)record.FindNextField(child, 0);
        if (depth < kMaxDepth) ReadFields(*child, sizes, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::vector<std::uint8_t> bytes = input.TakeRest();
    auto* file = new MemoryFile();
    if (file->SetData(bytes.data(), static_cast<int>(bytes.size())) != 0 ||
        file->Open(kFileKindData, kFileModeRead, 0, 0) != 0) {
        delete file;
        return 0;
    }
    RecordFile records;
    if (!records.OpenForReading(file)) return 0;
    const RecordFieldSizes sizes = records.FieldSizes();
    try {
        for (int n = 0; n < 1000; ++n) {
            TaggedRecord* record = records.ReadRecord();
            if (!record) break;
            ReadFields(*record, sizes, 0);
            delete record;
        }
    } catch (int) {
        // Out of memory for a payload the file claims: the read stops.
    }
    return 0;
}
