/*
 * Puts bookmark files on the test's device root, loads them through a BookmarkManager and checks
 * the tree, the bytes written and the side files velka6.new, velka6.old and velka6.bad. The bytes
 * come either from WriteFile, when a test needs a particular input, or from Save on a tree built
 * by AddFolder and AddBookmark. Tests that read back their own save use a second manager, so what
 * it finds can only have come from the file. The last test touches no file: it works on a tree in
 * memory and on its walker.
 */
#include <fstream>
#include <sstream>
#include <string>

#include "platform/bookmarks/bookmark.h"
#include "platform/bookmarks/bookmark_file_reader.h"
#include "platform/bookmarks/bookmark_manager.h"
#include "platform/bookmarks/bookmark_tree_walker.h"
#include "platform/host/utf16.h"
#include "platform_fixture.h"
#include "uni_text_strings.h"

namespace {

using velka::Bookmark;
using velka::BookmarkFolder;
using velka::BookmarkItem;
using velka::BookmarkManager;

// A bookmarks folder on the test's device root.
class BookmarkFileTest : public PlatformTest {
protected:
    // The base SetUp comes first, as the folder is made below root_. It has to exist before
    // WriteFile runs, because opening an ofstream creates a file but no directories.
    void SetUp() override {
        PlatformTest::SetUp();
        std::filesystem::create_directories(root_ + "/bm");
    }
    std::string HostPath(const char* name) const { return root_ + "/bm/" + name; }
    void WriteFile(const char* name, const std::string& bytes) const {
        // Binary mode keeps CR, LF and single bytes exactly as a test spells them. The unnamed
        // stream is closed at the end of the statement, so the bytes are in place before a manager
        // loads them.
        std::ofstream(HostPath(name), std::ios::binary) << bytes;
    }
    // A file that cannot be opened gives an empty string, just like an empty file. Tests that care
    // whether a file is there use Exists.
    std::string ReadFile(const char* name) const {
        std::ifstream in(HostPath(name), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    bool Exists(const char* name) const { return std::filesystem::exists(HostPath(name)); }
    // A manager of the test folder that does not save when it goes.
    std::unique_ptr<BookmarkManager, void (*)(BookmarkManager*)> Manager() const {
        auto* manager = new BookmarkManager();
        manager->SetFolder(u"\\bm\\");
        // Aims the manager at a folder that is never made before deleting it, so a save on the way
        // out cannot replace the files a test is still checking. The lambda captures nothing and
        // so converts to the plain function pointer in the return type.
        return {manager, [](BookmarkManager* m) {
                    m->SetFolder(u"\\no such folder\\");
                    delete m;
                }};
    }
    // Checks with EXPECT_ because ASSERT_ returns without a value and does not compile in a
    // function that returns a pointer. The caller may go on setting fields through the pointer
    // after the bookmark has joined the tree.
    static Bookmark* AddBookmark(BookmarkItem* folder, const char16_t* name, const char16_t* url) {
        auto* bookmark = new Bookmark();
        EXPECT_EQ(bookmark->SetAll(name, u"", url, u""), 0);
        EXPECT_EQ(folder->AddChild(bookmark), 0);
        return bookmark;
    }
    static BookmarkFolder* AddFolder(BookmarkItem* parent, const char16_t* name) {
        auto* folder = new BookmarkFolder();
        EXPECT_EQ(folder->SetName(name), 0);
        EXPECT_EQ(parent->AddChild(folder), 0);
        return folder;
    }
};

// The first manager lives in a block of its own and is gone before the second one loads, which
// plays the restart.
TEST_F(BookmarkFileTest, ATreeWithNestedFoldersAndEveryFieldSurvivesARestart) {
    int saved_id = 0;
    {
        auto manager = Manager();
        BookmarkFolder* news = AddFolder(manager.get(), u"Nachrichten – Größe");
        saved_id = news->Id();
        BookmarkFolder* inner = AddFolder(news, u"日本語");
        Bookmark* deep = AddBookmark(inner, u"Tōkyō", u"http://example.jp/");
        ASSERT_EQ(deep->SetShortName(u"tk"), 0);
        ASSERT_EQ(deep->SetDescription(u"Описание"), 0);
        deep->SetCreationTime(1234567890);
        // Key and value are parted by two equals signs, so this name is written as NAME===starts
        // with equals. The reader must take just the first two signs as the separator and leave
        // the third to the name.
        AddBookmark(news, u"=starts with equals", u"http://example.com/a?b=c");
        AddBookmark(manager.get(), u"Top", u"");
        AddFolder(manager.get(), u"");  // an empty folder without a name
        ASSERT_EQ(manager->Save(), 0);
    }
    std::string bytes = ReadFile("velka6.adr");
    // rfind with position 0 can match only at the very start, so a result of 0 means that the file
    // begins with this text.
    EXPECT_EQ(bytes.rfind("Velka Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n#FOLDER\n\tID==", 0), 0u);
    EXPECT_NE(bytes.find("\tNAME===starts with equals\n"), std::string::npos);
    // Pins the order of the fields, the empty line that ends an entry and the "-" line that closes
    // the inner folder after its last child.
    EXPECT_NE(bytes.find("\tCREATED==1234567890\n\tURL==http://example.jp/\n\tDESCRIPTION==Описание\n\tSHORT NAME==tk\n\n-\n\n"),
              std::string::npos);
    EXPECT_FALSE(Exists("velka6.new"));
    EXPECT_FALSE(Exists("velka6.old"));

    auto manager = Manager();
    // The load and the counts are checked with ASSERT_, since the children fetched after them are
    // used without a null test.
    ASSERT_EQ(manager->Load(), 0);
    ASSERT_EQ(manager->GetChildCount(), 3);
    BookmarkItem* news = manager->GetChild(0);
    ASSERT_TRUE(news->IsFolder());
    EXPECT_EQ(CharactersOf(news->GetName()), u"Nachrichten – Größe");
    ASSERT_EQ(news->GetChildCount(), 2);
    BookmarkItem* inner = news->GetChild(0);
    EXPECT_EQ(CharactersOf(inner->GetName()), u"日本語");
    BookmarkItem* deep = inner->GetChild(0);
    EXPECT_EQ(CharactersOf(deep->GetName()), u"Tōkyō");
    EXPECT_EQ(CharactersOf(deep->GetUrl()), u"http://example.jp/");
    EXPECT_EQ(CharactersOf(deep->GetShortName()), u"tk");
    EXPECT_EQ(CharactersOf(deep->GetDescription()), u"Описание");
    EXPECT_EQ(deep->CreationTime(), 1234567890);
    EXPECT_EQ(CharactersOf(news->GetChild(1)->GetName()), u"=starts with equals");
    BookmarkItem* top = manager->GetChild(1);
    EXPECT_FALSE(top->IsFolder());
    EXPECT_EQ(CharactersOf(top->GetUrl()), u"");
    EXPECT_TRUE(manager->GetChild(2)->IsFolder());
    EXPECT_EQ(manager->GetChild(2)->GetChildCount(), 0);
    // Ids are new ones, never read back.
    EXPECT_GT(news->Id(), saved_id);
    velka::UniString path;
    // For a bookmark the path names the folders above it, and for a folder it includes the folder
    // itself, so deep and inner give the same text. The root gives an empty path, which also shows
    // that a call replaces what path held before.
    ASSERT_EQ(deep->GetFolderPath(path), 0);
    EXPECT_EQ(CharactersOf(path), u"Nachrichten – Größe/日本語");
    ASSERT_EQ(inner->GetFolderPath(path), 0);
    EXPECT_EQ(CharactersOf(path), u"Nachrichten – Größe/日本語");
    ASSERT_EQ(manager->GetFolderPath(path), 0);
    EXPECT_EQ(CharactersOf(path), u"");
}

TEST_F(BookmarkFileTest, FilesOfOtherWritersAndOldEncodingsReadTheSame) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string name;
    };
    // The name shows which decoding was used. The bytes C3 A9 are one é in UTF-8 but the two
    // characters Ã© in Latin-1, while E9 alone is é in Latin-1 and broken in UTF-8.
    const Case cases[] = {
        {"one equals sign, CR LF", "Velka Hotlist version 2.0\r\nOptions: encoding = utf8, version=3\r\n\r\n#URL\r\n\tNAME=Caf\xc3\xa9\r\n\tURL=http://a/\r\n",
         u"Café"},
        {"a blank between the signs", "Velka Hotlist version 2.0\nOptions: encoding = utf8\n#URL\n NAME= = Caf\xc3\xa9 \n", u"Café"},
        {"no header: Latin-1", "#URL\nNAME==Caf\xc3\xa9\n", u"CafÃ©"},
        {"header without options, mostly UTF-8", "Velka Hotlist version 2.0\n#URL\nNAME==Caf\xc3\xa9 \xc3\xa9\xc3\xa9\n", u"Café éé"},
        {"header without options, broken UTF-8", "Velka Hotlist version 2.0\n#URL\nNAME==Caf\xe9\n", u"Café"},
        {"options name ascii", "Velka Hotlist version 2.0\nOptions: encoding=ASCII\n#URL\nNAME==Caf\xe9\n", u"Café"},
        {"LF CR line ends", "#URL\n\rNAME==x\n\rURL==u\n\r", u"x"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        WriteFile("velka6.adr", test.bytes);
        // A new manager for each case, so the single child counted below can only come from this
        // case's bytes.
        auto manager = Manager();
        EXPECT_EQ(manager->Load(), 0);
        ASSERT_EQ(manager->GetChildCount(), 1);
        EXPECT_EQ(CharactersOf(manager->GetChild(0)->GetName()), test.name);
    }
}

TEST_F(BookmarkFileTest, StructureLinesAndNumbersAreReadAsTheFormatSays) {
    WriteFile("velka6.adr",
              "Velka Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n"
              "-\n"                                   // at the top level: stays at the root
              "NAME==orphan\n"                        // no current item: ignored
              "#FOLDER\n\tNAME==F\n\tCREATED==  -42abc\n\tURL==ignored for folders\n"
              "#URL\n\tSHORT NAME==s\n\tNAME==in F\n-\n"
              "\tNAME==no item after the end of a folder\n"
              "#URL\n\tNAME==after\n\tCREATED==\t77\n");
    auto manager = Manager();
    ASSERT_EQ(manager->Load(), 0);
    ASSERT_EQ(manager->GetChildCount(), 2);
    BookmarkItem* folder = manager->GetChild(0);
    EXPECT_EQ(CharactersOf(folder->GetName()), u"F");
    // Blanks before the number are skipped, the sign is taken and reading stops at the first
    // character that is no digit: "  -42abc" gives -42.
    EXPECT_EQ(folder->CreationTime(), -42);
    EXPECT_EQ(CharactersOf(folder->GetUrl()), u"");
    ASSERT_EQ(folder->GetChildCount(), 1);
    EXPECT_EQ(CharactersOf(folder->GetChild(0)->GetName()), u"in F");
    EXPECT_EQ(CharactersOf(folder->GetChild(0)->GetShortName()), u"s");
    EXPECT_EQ(CharactersOf(manager->GetChild(1)->GetName()), u"after");
    EXPECT_EQ(manager->GetChild(1)->CreationTime(), 77);
}

TEST_F(BookmarkFileTest, ADamagedFileLoadsWhatIsReadableAndIsKeptByTheNextSave) {
    const std::string damaged =
        "Velka Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n"
        "#URL\n\tNAME==first\n\tURL=\n"  // a key without its value
        "#URL\n\tNAME==second\n\tURL==http://second/\n";
    WriteFile("velka6.adr", damaged);
    auto manager = Manager();
    // The return value reports the damage, yet both bookmarks are in the tree: the bad URL line
    // costs the first one its address and does not stop the reading.
    EXPECT_EQ(manager->Load(), -1);
    ASSERT_EQ(manager->GetChildCount(), 2);
    EXPECT_EQ(CharactersOf(manager->GetChild(1)->GetUrl()), u"http://second/");
    ASSERT_EQ(manager->Save(), 0);
    EXPECT_EQ(ReadFile("velka6.bad"), damaged);
    EXPECT_NE(ReadFile("velka6.adr").find("NAME==second"), std::string::npos);
    // Later saves leave the kept file alone.
    ASSERT_EQ(manager->Save(), 0);
    // Had the second save kept the file again, velka6.bad would now hold the first save's output
    // in place of the damaged bytes.
    EXPECT_EQ(ReadFile("velka6.bad"), damaged);
}

TEST_F(BookmarkFileTest, AFailedSaveLeavesThePreviousFileAndAnInterruptedOneIsRecovered) {
    const std::string previous = "Velka Hotlist version 2.0\n#URL\nNAME==kept\n";
    WriteFile("velka6.adr", previous);
    // The new file's name is taken by a folder: the save cannot write.
    std::filesystem::create_directories(HostPath("velka6.new"));
    auto manager = Manager();
    AddBookmark(manager.get(), u"lost", u"http://x/");
    EXPECT_EQ(manager->Save(), -1);
    EXPECT_EQ(ReadFile("velka6.adr"), previous);
    std::filesystem::remove(HostPath("velka6.new"));

    // A save stopped between keeping the old file and moving the new one
    // leaves only the old file: it is read.
    std::filesystem::rename(HostPath("velka6.adr"), HostPath("velka6.old"));
    auto reader = Manager();
    ASSERT_EQ(reader->Load(), 0);
    ASSERT_EQ(reader->GetChildCount(), 1);
    EXPECT_EQ(CharactersOf(reader->GetChild(0)->GetName()), u"kept");
    // A stale old file beside a complete file does not stop a save.
    WriteFile("velka6.adr", previous);
    EXPECT_EQ(reader->Save(), 0);
    // The old file must be gone before the next step as well, or the last load would recover it
    // where an empty tree is expected.
    EXPECT_FALSE(Exists("velka6.old"));
    // No file at all: an empty tree.
    std::filesystem::remove(HostPath("velka6.adr"));
    auto empty = Manager();
    EXPECT_EQ(empty->Load(), 0);
    EXPECT_EQ(empty->GetChildCount(), 0);
}

TEST_F(BookmarkFileTest, ALineBreakInsideANameCannotAddItems) {
    {
        auto manager = Manager();
        // Written as it stands, this name would end its line early and start a second #URL entry.
        // Each line break becomes a blank instead, so one item comes back.
        AddBookmark(manager.get(), u"two\n#URL\nNAME==lines", u"http://x/");
        ASSERT_EQ(manager->Save(), 0);
    }
    auto manager = Manager();
    ASSERT_EQ(manager->Load(), 0);
    ASSERT_EQ(manager->GetChildCount(), 1);
    EXPECT_EQ(CharactersOf(manager->GetChild(0)->GetName()), u"two #URL NAME==lines");
}

TEST(BookmarkTreeTest, TheWalkerVisitsInPreOrderAndFoldersManageTheirChildren) {
    BookmarkFolder root;
    auto* a = new BookmarkFolder();
    auto* a1 = new Bookmark();
    auto* a2 = new BookmarkFolder();
    auto* b = new Bookmark();
    ASSERT_EQ(root.AddChild(a), 0);
    ASSERT_EQ(a->AddChild(a1), 0);
    ASSERT_EQ(a->AddChild(a2), 0);
    ASSERT_EQ(root.AddChild(b), 0);
    velka::BookmarkTreeWalker walker(&root);
    std::vector<BookmarkItem*> order;
    while (BookmarkItem* item = walker.Next()) order.push_back(item);
    // The root itself comes first, and a folder comes before its children: a, then a1 and a2, and
    // only then b.
    EXPECT_EQ(order, (std::vector<BookmarkItem*>{&root, a, a1, a2, b}));
    EXPECT_EQ(walker.Next(), nullptr);

    EXPECT_EQ(root.AddChild(nullptr), -3);
    // a1 is a grandchild of root, and a folder removes only its direct children. The refusals here
    // give -1, while a null child gives -3.
    EXPECT_EQ(root.RemoveChild(a1), -1);
    EXPECT_EQ(b->AddChild(a1), -1);
    EXPECT_EQ(b->GetChild(0), nullptr);
    EXPECT_EQ(a->SetUrl(u"x"), -1);
    // a2 is deleted here, so its pointer, and the copy in order, must not be followed after this
    // line.
    EXPECT_EQ(a->DeleteChild(a2), 0);
    EXPECT_EQ(a->GetChildCount(), 1);
    EXPECT_GT(b->Id(), a->Id());
}

}  // namespace
