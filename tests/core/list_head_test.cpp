/*
 * Checks an intrusive list by linking small one-letter elements and spelling the list out as a
 * string. Most elements are locals that the list does not own, so they are unlinked by hand before
 * their scope ends. DeleteAll gets its own test with elements made by new.
 */
#include "core/containers/list_head.h"

#include <gtest/gtest.h>

#include <string>

namespace velka {
namespace {

class Named : public ListLink {
public:
    explicit Named(char name, int* deleted = nullptr) : name_(name), deleted_(deleted) {}
    ~Named() override {
        if (deleted_) ++*deleted_;
    }
    // Points at a single char with no terminator after it, so a caller may read one character and
    // not a string.
    const char* GetKey() const override { return &name_; }
    char GetName() const { return name_; }

private:
    char name_;
    int* deleted_;
};

// Walks the list from both ends and compares the results, so a wrong back link fails here even
// when the forward links are right. Each element must be a Named, since the casts are unchecked.
std::string Names(const ListHead& list) {
    std::string names;
    for (ListLink* l = list.First(); l; l = l->Next()) names += static_cast<Named*>(l)->GetName();
    std::string backwards;
    for (ListLink* l = list.Last(); l; l = l->Prev()) backwards.insert(0, 1, static_cast<Named*>(l)->GetName());
    EXPECT_EQ(names, backwards);
    return names;
}

TEST(ListHead, LinksAtBothEndsAndBesideElements) {
    ListHead list;
    Named a('a'), b('b'), c('c'), d('d'), e('e');
    b.AppendTo(&list);
    a.PrependTo(&list);
    d.AppendTo(&list);
    c.InsertBefore(&d);
    e.InsertAfter(&d);
    EXPECT_EQ(Names(list), "abcde");
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(e.Head(), &list);
    EXPECT_TRUE(list.Contains(&c));
    EXPECT_FALSE(list.Contains(nullptr));
    a.Unlink();
    e.Unlink();
    c.Unlink();
    EXPECT_EQ(Names(list), "bd");
    EXPECT_EQ(c.Head(), nullptr);
    EXPECT_EQ(c.Next(), nullptr);
    c.Unlink();  // in no list: nothing happens
    EXPECT_EQ(Names(list), "bd");
    ListHead other;
    EXPECT_FALSE(other.Contains(&b));
    b.Unlink();
    d.Unlink();
}

TEST(ListHead, UnlinkingTheOnlyElementEmptiesTheHead) {
    ListHead list;
    Named only('o');
    only.AppendTo(&list);
    only.Unlink();
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(ListHead, TakeAllAppendsInOrder) {
    ListHead list;
    ListHead other;
    Named a('a'), b('b'), c('c'), d('d');
    a.AppendTo(&list);
    b.AppendTo(&list);
    c.AppendTo(&other);
    d.AppendTo(&other);
    list.TakeAll(&other);
    EXPECT_EQ(Names(list), "abcd");
    EXPECT_TRUE(other.IsEmpty());
    EXPECT_EQ(d.Head(), &list);
    ListHead empty;
    empty.TakeAll(&list);
    EXPECT_EQ(Names(empty), "abcd");
    list.TakeAll(&other);  // nothing to take
    EXPECT_TRUE(list.IsEmpty());
    // The second TakeAll moved all four into `empty`, which is declared after them and so is
    // destroyed first; they leave it before that.
    for (Named* n : {&a, &b, &c, &d}) n->Unlink();
}

TEST(ListHead, DeleteAllDeletesEveryElement) {
    int deleted = 0;
    ListHead list;
    for (char name : std::string("xyz")) (new Named(name, &deleted))->AppendTo(&list);
    EXPECT_EQ(*list.First()->GetKey(), 'x');
    list.DeleteAll();
    EXPECT_EQ(deleted, 3);
    EXPECT_TRUE(list.IsEmpty());
}

}  // namespace
}  // namespace velka
