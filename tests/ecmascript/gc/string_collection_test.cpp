#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/values/name_table.h"
#include "ecmascript/values/predefined_names.h"
#include "engine_fixture.h"

namespace velka {
namespace {

// Strings and names held by registered root variables, and what the
// collector does with what nothing holds.
class StringCollectionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GcAddRoot(&root_string_);
        GcAddRoot(&root_name_);
    }

    static void Collect() { GcCollect(GcReason::kThresholdPassed); }

    StringValue* root_string_ = nullptr;
    InternedName* root_name_ = nullptr;
};

TEST_F(StringCollectionTest, ARootedStringAndItsBufferSurvive) {
    Collect();
    size_t baseline = EngineState().heap.live_bytes;
    root_string_ = Substring(NewString(u"keep this text"), 5, 4);
    for (int i = 0; i < 1000; ++i) NewString(u"garbage that nothing refers to");
    Collect();
    Collect();
    EXPECT_EQ(Text(root_string_), u"this");
    // The substring, its buffer and nothing else.
    EXPECT_EQ(EngineState().heap.live_bytes - baseline,
              GcBlockSize(sizeof(StringValue)) + GcBlockSize(sizeof(CharBuffer) + 15 * 2));
}

// Empty chunks go back to the platform heap, except about what the program
// will allocate before the next collection, which is kept for it.
TEST_F(StringCollectionTest, UnreachableStringsAreFreedAndTheirChunksReturned) {
    const GcHeap& heap = EngineState().heap;
    Collect();
    size_t base_chunks = heap.chunk_count;
    size_t base_bytes = heap.chunk_bytes;
    for (int i = 0; i < 20000; ++i) NewString(u"garbage that nothing refers to");
    size_t peak_chunks = heap.chunk_count;
    size_t peak_bytes = heap.chunk_bytes;
    EXPECT_GT(peak_chunks, base_chunks);
    Collect();
    EXPECT_LT(heap.chunk_count, peak_chunks);
    EXPECT_LT(heap.chunk_bytes - base_bytes, kGcMinimumThreshold + peak_bytes / 8);
    EXPECT_EQ(heap.bytes_in_use, heap.live_bytes);
    // Some garbage again fits in what was kept.
    size_t kept_bytes = heap.chunk_bytes;
    for (int i = 0; i < 400; ++i) NewString(u"garbage that nothing refers to");
    EXPECT_EQ(heap.chunk_bytes, kept_bytes);
}

TEST_F(StringCollectionTest, ANameHeldOnlyByTheTableLastsOneCollection) {
    InternedName* name = InternAsciiName("onlyInTheTable");
    uint32_t count = EngineState().name_table.count;
    Collect();
    // Survived, but the table let go of it.
    EXPECT_EQ(EngineState().name_table.count, count - 1);
    EXPECT_EQ(EngineState().name_table.FindAscii("onlyInTheTable"), nullptr);
    EXPECT_EQ(name->length, 14u);
    Collect();
    EXPECT_NE(InternAsciiName("onlyInTheTable"), nullptr);
}

TEST_F(StringCollectionTest, AReferencedNameStaysInternedAcrossCollections) {
    root_name_ = InternAsciiName("referenced");
    for (int i = 0; i < 3; ++i) Collect();
    EXPECT_EQ(InternAsciiName("referenced"), root_name_);
    EXPECT_EQ(InternAsciiName("length"), Predefined(PredefinedName::kLength));
}

TEST_F(StringCollectionTest, RepeatedCollectionsWithChurnKeepRootedText) {
    for (int round = 0; round < 20; ++round) {
        root_string_ = NewString(u"round");
        AppendAscii(root_string_, " of twenty", -1);
        for (int i = 0; i < 300; ++i) InternName(NewString(u"temporary name"));
        Collect();
        EXPECT_EQ(Text(root_string_).substr(0, 5), u"round");
    }
}

}  // namespace
}  // namespace velka
