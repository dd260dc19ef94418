#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/allocation.h"
#include "core/records/tagged_record.h"
#include "../core/failing_allocations.h"
#include "url/names/url_fragment.h"
#include "url/loading/loading_information.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record_table.h"
#include "url_test_support.h"
#include "url/names/url_type.h"
#include "url/records/visit_time.h"

namespace velka {
namespace {

using testing::UrlManagerTest;

// A visit time beyond the default visited-link expiry of 10 days and 10
// hours.
std::uint32_t ExpiredVisit() {
    return CurrentVisitTime() - 11 * 86400;
}

using UrlHandleTest = UrlManagerTest;

TEST_F(UrlHandleTest, EmptyHandlesShareTheEmptyRecordWhichNeverGoes) {
    UrlHandle empty;
    UrlHandle from_null(nullptr, nullptr);
    EXPECT_EQ(empty.IsEmpty(), 1);
    EXPECT_EQ(from_null.IsEmpty(), 1);
    EXPECT_EQ(empty.GetFragmentName(), nullptr);
    EXPECT_EQ(empty.Record(), from_null.Record());
    UrlRecord* record = empty.Record();
    std::uint32_t uses = record->UseCount();
    for (int i = 0; i < 100; ++i) {
        UrlHandle copy(empty);
        UrlHandle assigned;
        assigned = copy;
        assigned = assigned;
    }
    EXPECT_EQ(record->UseCount(), uses);
    EXPECT_EQ(empty.Record()->Name().GetType(), kUrlTypeNone);
    EXPECT_EQ(empty.Record()->Table(), nullptr);
}

TEST_F(UrlHandleTest, EqualTextsShareOneRecordAndCountItsUses) {
    UrlHandle first = Get("http://h.test/page");
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_EQ(first.Record()->UseCount(), 2u);  // the table and the handle
    {
        UrlHandle same = Get("HTTP://H.TEST/page");
        UrlHandle escaped = Get("http://h.test/p%61ge");
        EXPECT_EQ(same.Record(), first.Record());
        EXPECT_EQ(escaped.Record(), first.Record());
        EXPECT_EQ(first.Record()->UseCount(), 4u);
    }
    EXPECT_EQ(first.Record()->UseCount(), 2u);
    EXPECT_NE(Get("http://h.test:80/page").Record(), first.Record());
    EXPECT_NE(Get("http://h.test/Page").Record(), first.Record());
    EXPECT_NE(Get("http://h.test/p%2Fge").Record(), Get("http://h.test/p/ge").Record());
    EXPECT_EQ(manager_->UrlTable()->Count(), 5u);
}

TEST_F(UrlHandleTest, ThousandsOfRecordsAreFoundAgainAndAllGoWithTheTable) {
    constexpr int kCount = 5000;
    std::vector<UrlHandle> handles;
    for (int i = 0; i < kCount; ++i) handles.push_back(Get("http://h" + std::to_string(i % 7) + ".test/" + std::to_string(i)));
    EXPECT_EQ(manager_->UrlTable()->Count(), static_cast<std::uint32_t>(kCount));
    for (int i = 0; i < kCount; i += 7) {
        EXPECT_EQ(Get("http://H" + std::to_string(i % 7) + ".test/" + std::to_string(i)), handles[i]) << i;
    }
    int visited = 0;
    for (UrlRecord* record = manager_->UrlTable()->First(); record; record = manager_->UrlTable()->Next()) {
        if (visited++ % 2) manager_->MakeRecordUnique(record);
    }
    EXPECT_EQ(visited, kCount);
    EXPECT_EQ(manager_->UrlTable()->Count(), static_cast<std::uint32_t>(kCount - kCount / 2));
}

TEST_F(UrlHandleTest, FragmentsAreSharedByNameAndGoWhenUnusedAndNotVisited) {
    UrlHandle top = Get("http://h.test/#top");
    UrlHandle top_again = Get("http://h.test/#top");
    UrlHandle upper = Get("http://h.test/#TOP");
    EXPECT_STREQ(top.GetFragmentName(), "top");
    EXPECT_EQ(top.Fragment(), top_again.Fragment());
    EXPECT_NE(top.Fragment(), upper.Fragment());
    EXPECT_EQ(top.Record(), upper.Record());
    EXPECT_EQ(top.Fragment()->UseCount(), 2u);
    UrlRecord* record = top.Record();

    UrlHandle visited = Get("http://h.test/#seen");
    visited.Access(true);
    EXPECT_EQ(visited.IsVisited(), 1);
    visited = top;
    upper = top;
    // "TOP" went; "seen" stays because it was visited.
    TaggedRecord entry(1);
    record->WriteToIndex(entry, 0);
    entry.ParseSubRecords(nullptr);
    int fragments = 0;
    for (TaggedRecord* sub = entry.FindField(UrlFragment::kIndexRecordTag); sub;
         sub = entry.FindNextField(sub, UrlFragment::kIndexRecordTag)) {
        sub->ParseSubRecords(nullptr);
        char* name = sub->GetStringField(UrlFragment::kNameTag);
        EXPECT_TRUE(std::string(name) == "seen" || std::string(name) == "top") << name;
        Deallocate(name);
        ++fragments;
    }
    EXPECT_EQ(fragments, 2);
    UrlHandle wide(top, u"caf\u00e9");
    EXPECT_STREQ(wide.GetFragmentName(), "caf\xC3\xA9");
    EXPECT_EQ(std::u16string(wide.GetUniFragmentName()), u"caf\u00e9");
    EXPECT_EQ(UrlHandle(top, u"").Fragment(), UrlHandle().Fragment());
}

TEST_F(UrlHandleTest, ATableRecordSurvivesItsLastHandleUnlessAStaleFragmentIsLeft) {
    { UrlHandle plain = Get("http://h.test/kept"); }
    ASSERT_EQ(manager_->UrlTable()->Count(), 1u);
    UrlRecord* kept = manager_->UrlTable()->First();
    EXPECT_EQ(kept->UseCount(), 1u);
    EXPECT_EQ(Get("http://h.test/kept").Record(), kept);

    {
        UrlHandle with_fragment = Get("http://h.test/stale#f");
        with_fragment.Fragment()->SetVisited(true);
    }
    // The visited fragment outlived its handle, but the record itself was
    // never visited: it went at once with its fragment.
    EXPECT_EQ(manager_->UrlTable()->Count(), 1u);
}

TEST_F(UrlHandleTest, UniqueRecordsAreNeverSharedAndGoWithTheirLastHandle) {
    UrlHandle base;
    UrlHandle first = Relative(base, "http://h.test/u", true);
    UrlHandle second = Relative(base, "http://h.test/u", true);
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_NE(first.Record(), second.Record());
    std::string first_key = first.Record()->GetKey();
    std::string second_key = second.Record()->GetKey();
    EXPECT_NE(first_key, second_key);
    EXPECT_EQ(first.Record()->Table(), nullptr);
    EXPECT_EQ(first.Record()->UseCount(), 1u);
    EXPECT_NE(Get("http://h.test/u").Record(), first.Record());

    // The used counter keeps a unique record alive without handles, also
    // through an assignment; the record then belongs to whoever raised it.
    UrlRecord* record = second.Record();
    record->IncUsed();
    second = first;
    ASSERT_EQ(record->UseCount(), 0u);
    record->DecUsed();
    delete record;
}

TEST_F(UrlHandleTest, MakeRecordUniqueTakesTheRecordOutOfSharing) {
    UrlHandle url = Get("http://h.test/m");
    UrlRecord* record = url.Record();
    manager_->MakeRecordUnique(record);
    EXPECT_EQ(record->Table(), nullptr);
    EXPECT_EQ(record->UseCount(), 1u);
    EXPECT_TRUE(record->Name().IsUnique());
    EXPECT_EQ(manager_->UrlTable()->Count(), 0u);
    EXPECT_NE(Get("http://h.test/m").Record(), record);
}

TEST_F(UrlHandleTest, ReleaseAndAddReferencesPairUp) {
    UrlHandle* kept = new UrlHandle;
    manager_->GetRelativeUrl(UrlHandle(), u"http://h.test/r", true, *kept);
    UrlRecord* record = kept->Record();
    kept->AddReferences();
    EXPECT_EQ(record->UseCount(), 2u);
    kept->Release();
    EXPECT_EQ(kept->Record(), record);
    kept->Release();
    EXPECT_EQ(kept->Record(), nullptr);
    kept->Release();
    delete kept;
}

TEST_F(UrlHandleTest, VisitsExpire) {
    UrlHandle url = Get("http://h.test/v");
    EXPECT_EQ(url.IsVisited(), 0);
    url.Access(true);
    EXPECT_EQ(url.IsVisited(), 1);
    url.Record()->SetLastVisited(ExpiredVisit());
    EXPECT_EQ(url.IsVisited(), 0);
    EXPECT_EQ(url.Record()->LastVisited(), 0u);
}

TEST_F(UrlHandleTest, IndexEntriesRoundTripWithoutExpiredFragments) {
    UrlHandle url = Get("http://user:pw@h.test/i#fresh");
    url.Access(true);
    UrlHandle old(url, u"old");
    old.Fragment()->SetLastVisited(ExpiredVisit());
    TaggedRecord entry(2);
    url.Record()->WriteToIndex(entry, 0);
    entry.ParseSubRecords(nullptr);
    char* text = entry.GetStringField(UrlRecord::kUrlTextTag);
    EXPECT_STREQ(text, "http://user@h.test/i");
    Deallocate(text);

    UrlRecord* read;
    ASSERT_EQ(UrlRecord::CreateFromIndexRecord(entry, nullptr, read), 0);
    EXPECT_STREQ(read->Name().GetName(kUrlNameFull), "http://user@h.test/i");
    EXPECT_EQ(read->IsVisitedRecently(), 1);
    UrlHandle fresh(read, "fresh");
    EXPECT_EQ(fresh.IsVisited(), 1);
    EXPECT_FALSE(read->HasFragments() && UrlHandle(read, "old").IsVisited());
    read->IncUsed();
    fresh = UrlHandle();
    read->DecUsed();
    delete read;

    TaggedRecord no_text(2);
    EXPECT_LT(UrlRecord::CreateFromIndexRecord(no_text, nullptr, read), 0);
}

TEST_F(UrlHandleTest, OutOfMemoryGivesTheEmptyHandle) {
    UrlHandle url;
    {
        velka::testing::FailingAllocations failing;
        manager_->GetUrl(u"http://h.test/oom", url);
    }
    EXPECT_EQ(url.IsEmpty(), 1);
    EXPECT_EQ(manager_->UrlTable()->Count(), 0u);
    {
        UrlHandle base = Get("http://h.test/base");
        velka::testing::FailingAllocations failing;
        UrlHandle with_fragment(base, u"frag");
        EXPECT_EQ(with_fragment.Record(), base.Record());
        EXPECT_EQ(with_fragment.GetFragmentName(), nullptr);
    }
}

TEST_F(UrlHandleTest, RecordsFollowTheirRedirectsForTheContentType) {
    UrlHandle from = Get("http://h.test/from");
    UrlHandle to = Get("http://h.test/to");
    to.Record()->SetContentType(9);
    ASSERT_EQ(from.Record()->EnsureLoadState(), 1);
    ASSERT_EQ(from.Record()->LoadState()->GetLoadingInformation()->SetMovedTo(&to), 0);
    EXPECT_EQ(from.Record()->GetFinalRecord(true), to.Record());
    EXPECT_EQ(from.Record()->GetFinalRecord(false), from.Record());
    EXPECT_EQ(from.Record()->GetContentType(), 9);
    from.Record()->SetFlags(UrlRecord::kTrustedPage, true);
    from.Record()->DeleteLoadState();
    EXPECT_EQ(from.Record()->Flags() & UrlRecord::kTrustedPage, 0);
    EXPECT_EQ(from.Record()->GetContentType(), kContentTypeUndecided);
    EXPECT_EQ(from.Record()->GetLoadStatus(), kUrlNotLoaded);
}

}  // namespace
}  // namespace velka
