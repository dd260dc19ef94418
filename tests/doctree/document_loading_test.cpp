// Documents loaded through the real main loop: content reaches a document
// in slices as MSG_URL_DATA_LOADED arrives, is decoded by the document's
// content reader and parsed by its driver into the complete element tree;
// a META naming another charset restarts the document with it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/messages/message_dispatcher.h"
#include "core/messages/window_port.h"
#include "doctree/document/parser_driver.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/services/sniffing_tag_names.h"
#include "encodings/converters/charset_encoder.h"
#include "encodings/names/charset_names.h"
#include "encodings/tables/char_table_store.h"
#include "platform/platform_message_queue.h"
#include "platform/timer.h"
#include "fake_document.h"
#include "platform_fixture.h"
#include "tree_dump.h"
#include "url/loading/content_reader.h"
#include "url/loading/content_sniffing.h"
#include "url/records/content_type.h"
#include "url/pages/generated_page.h"
#include "url/loading/load_handler.h"
#include "url/loading/load_handler_factory.h"
#include "url/loading/load_options.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {
namespace {

class Window : public WindowPort {
public:
    Window() : dispatcher_(this) {}
    MessageDispatcher* GetMessageDispatcher() override { return &dispatcher_; }
    int HandleMessage(unsigned, std::uintptr_t, std::intptr_t) override { return 0; }
    void SetLoadingState(int, void*) override {}
    void SetSecurityState(int, int, void*) override {}
    void AddProgress(std::int32_t, int, void*) override {}

private:
    MessageDispatcher dispatcher_;
};

// A document as the documents side feeds it: each MSG_URL_DATA_LOADED for
// its URL hands what its reader holds to the parser driver; a restart
// begins again with a new reader and driver. The loop ends when the tree
// is complete.
class FeedingDocument : public MessageTarget, public FakeDocument {
public:
    FeedingDocument(Window& window, const UrlHandle& url) : window_(window), url_(url) {}
    ~FeedingDocument() override {
        Dispatcher()->UnsubscribeAll(this);
        delete reader_;
        ParserDriver::Release(driver_);
    }

    // Waits for the URL's data.
    void Open() {
        ASSERT_EQ(Dispatcher()->Subscribe(this, MSG_URL_DATA_LOADED, Id()), 0);
        ASSERT_EQ(url_.Record()->EnsureLoadState(), 1);
        ASSERT_EQ(url_.Record()->LoadState()->Dispatchers().Add(Dispatcher(), 0, 0, 0, 0, 0), 0);
        ASSERT_EQ(ParserDriver::Create(this, driver_), 0);
    }
    // Asks the URL to load and waits for its data.
    void Load() {
        ASSERT_EQ(Dispatcher()->Subscribe(this, MSG_URL_DATA_LOADED, Id()), 0);
        ASSERT_GE(url_.Record()->Load(Dispatcher(), UrlHandle(), LoadOptions()), 0);
        ASSERT_EQ(ParserDriver::Create(this, driver_), 0);
    }

    int OnMessage(unsigned message, std::uintptr_t, std::intptr_t) override {
        if (message == MSG_URL_DATA_LOADED) Feed();
        return 0;
    }

    ContentReader* GetContentReader() override { return reader_; }
    WindowPort* GetWindow() override { return &window_; }
    void RequestRestart() override { restart_ = true; }
    bool IsRestartRequested() const override { return restart_; }
    void UpdateTitle() override {}

    ParserDriver* Driver() const { return driver_; }
    int Slices() const { return slices_; }
    int Restarts() const { return restarts_; }
    int FedWhileLoading() const { return fed_while_loading_; }

private:
    MessageDispatcher* Dispatcher() { return window_.GetMessageDispatcher(); }
    std::uintptr_t Id() const { return reinterpret_cast<std::uintptr_t>(url_.Record()); }

    void Feed() {
        if (driver_->IsFinished()) return;
        if (url_.Record()->GetLoadStatus() == kUrlLoading) ++fed_while_loading_;
        if (!reader_) reader_ = url_.Record()->LoadState()->CreateContentReader(Dispatcher(), false, false, &window_);
        ASSERT_NE(reader_, nullptr);
        for (int guard = 0; guard < 1000; ++guard) {
            bool more = false;
            const std::uint32_t units = reader_->RetrieveData(more) / 2;
            if (reader_->IsReplaced()) return;
            bool wanted = false;
            if (units) ++slices_;
            const int left = driver_->ProcessData(url_, reinterpret_cast<const char16_t*>(reader_->Buffer()),
                                                  static_cast<int>(units), wanted, more, false);
            reader_->ConsumeData((units - static_cast<std::uint32_t>(left)) * 2);
            if (restart_) return Restart();
            if (driver_->IsFinished()) {
                host::PostQuitMessage(0);
                return;
            }
            if (!wanted) return;
            ASSERT_NE(reader_->GrowBuffer(0), 0u);
        }
    }

    void Restart() {
        ++restarts_;
        restart_ = false;
        delete reader_;
        reader_ = nullptr;
        ParserDriver::Release(driver_);
        ASSERT_EQ(ParserDriver::Create(this, driver_), 0);
        Dispatcher()->PostMessage(MSG_URL_DATA_LOADED, Id(), 0);
    }

    Window& window_;
    UrlHandle url_;
    ContentReader* reader_ = nullptr;
    ParserDriver* driver_ = nullptr;
    bool restart_ = false;
    int slices_ = 0;
    int restarts_ = 0;
    int fed_while_loading_ = 0;
};

// A loader that receives its content over time, a piece each few
// milliseconds, as a network loader does: the header names the type, each
// piece is announced with MSG_COMM_DATA_READY and the end with
// MSG_COMM_FINISHED.
class TricklingHandler : public LoadHandler, public TimerListener {
public:
    using LoadHandler::LoadHandler;

    int Load() override {
        timer_.SetListener(this);
        timer_.Start(kPieceDelayMs);
        return 1;
    }
    std::uint32_t ReadOwnData(char* buffer, std::uint32_t size) override {
        const auto count = static_cast<std::uint32_t>(received_.size() < size ? received_.size() : size);
        received_.copy(buffer, count);
        received_.erase(0, count);
        return count;
    }
    void Stop() override { timer_.Stop(); }
    void StopLoading(bool) override { timer_.Stop(); }

    void OnTimeOut(TimerPort*) override {
        UrlLoadState* state = Record()->LoadState();
        if (names_type && !header_sent_) {
            header_sent_ = true;
            ASSERT_EQ(state->SetMimeTypeText("text/html"), 0);
            Record()->SetContentType(state->DecideContentTypeOf("text/html"));
            state->SetFlags(UrlLoadState::kDataAnnounced, true);
            state->AnnounceHeader(UrlLoadState::kToPagesNotQuiet);
        }
        const std::size_t size = content.size() - sent_ < kPieceSize ? content.size() - sent_ : kPieceSize;
        received_.append(content, sent_, size);
        sent_ += size;
        ++pieces;
        GlobalDispatcher->PostMessage(MSG_COMM_DATA_READY, Id(), 0);
        if (sent_ < content.size()) {
            timer_.Start(kPieceDelayMs);
        } else {
            GlobalDispatcher->PostMessage(MSG_COMM_FINISHED, Id(), 0);
        }
    }

    static int Make(UrlRecord* record, MessageDispatcher* dispatcher, LoadHandler*& out) {
        out = new TricklingHandler(record, dispatcher);
        return 0;
    }

    static constexpr std::uint32_t kPieceDelayMs = 5;
    static constexpr std::size_t kPieceSize = 1500;
    static inline std::string content;
    // Whether the header names the type; else sniffing decides it.
    static inline bool names_type = true;
    static inline int pieces = 0;

private:
    Timer timer_;
    std::string received_;
    std::size_t sent_ = 0;
    bool header_sent_ = false;
};

std::string Encode(const std::u16string& text, const char* charset) {
    std::unique_ptr<CharsetEncoder> encoder(CharsetEncoder::Create(charset));
    std::string out(text.size() * 4 + 16, '\0');
    int read = 0;
    const int written = encoder->Convert(text.data(), static_cast<int>(text.size() * 2), out.data(),
                                         static_cast<int>(out.size()), read);
    out.resize(static_cast<std::size_t>(written));
    return out;
}

// A page long enough to arrive in several pieces, with the text in the
// middle.
std::u16string Page(const std::u16string& head, const std::u16string& text) {
    std::u16string page = u"<html><head><title>T</title>" + head + u"</head><body>";
    for (int i = 0; i < 400; ++i) page += u"<p class=row>" + text + u" <b>" + std::u16string(1, u'0' + i % 10) + u"</b>";
    return page + u"</body></html>";
}

class DocumentLoadingTest : public PlatformTest {
protected:
    void SetUp() override {
        exit_after_ms_ = 30000;
        PlatformTest::SetUp();
        CharTableStore* tables = nullptr;
        ASSERT_EQ(CharTableStore::Create(tables, VELKA_BINARY_DIR "/chartables.bin"), 0);
        SetGlobalCharTableStore(tables);
        CreateMainWindow();
        ASSERT_EQ(NamespaceTable::Create(namespaces_), 0);
        GlobalNamespaceTable = namespaces_;
        ASSERT_EQ(UrlManager::Create(urls_), 0);
        ASSERT_GE(urls_->SetCacheFolder(u"\\cache4", true), 0);
        RegisterSniffingTagNames();
    }
    void TearDown() override {
        SetHtmlTagLookup(nullptr);
        delete urls_;
        GlobalNamespaceTable = nullptr;
        delete namespaces_;
        PlatformTest::TearDown();
    }

    // The URL of a document whose writer names its type, which it does
    // once the load state exists: a new load state makes the type undecided.
    UrlHandle Url(const std::u16string& text, int content_type) {
        UrlHandle url;
        urls_->GetUrl(text.c_str(), url);
        EXPECT_EQ(url.Record()->EnsureLoadState(), 1);
        url.Record()->SetContentType(content_type);
        return url;
    }
    // Stores the bytes as the URL's loaded content, announced to the
    // waiting dispatchers.
    static void Store(const UrlHandle& url, const std::string& bytes) {
        UrlLoadState* state = url.Record()->LoadState();
        state->WriteDocumentData(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        state->FinishDocumentData();
    }
    // Runs the main loop until the document is complete.
    static void RunUntilComplete(FeedingDocument& document) {
        EXPECT_EQ(GlobalMessageQueue->Run(), 0);
        ASSERT_NE(document.Driver()->GetRootElement(), nullptr);
        EXPECT_TRUE(document.Driver()->IsFinished());
    }

    NamespaceTable* namespaces_ = nullptr;
    UrlManager* urls_ = nullptr;
};

TEST_F(DocumentLoadingTest, AGeneratedPageBecomesItsTreeInSlices) {
    const std::u16string source = Page(u"", u"\u00c9t\u00e9 \u6771\u4eac <i>written</i> by the system");
    UrlHandle url = Url(u"http://generated.test/page", 0);
    Window window;
    FeedingDocument document(window, url);
    document.Open();
    WriteToGeneratedPage(url, source.c_str());
    url.Record()->LoadState()->FinishDocumentData();
    RunUntilComplete(document);
    EXPECT_EQ(DumpTree(document.Driver()->GetRootElement()), ParseToDump(source));
    EXPECT_GT(document.Slices(), 1);
    EXPECT_EQ(url.Record()->UsedCount(), 0);
}

TEST_F(DocumentLoadingTest, LoadedContentIsDecodedSliceBySlice) {
    const std::u16string source = Page(u"<meta charset=utf-8>", u"na\u00efve caf\u00e9 \u2603");
    UrlHandle url = Url(u"http://loaded.test/page", 0);
    Window window;
    FeedingDocument document(window, url);
    document.Open();
    Store(url, Encode(source, "utf-8"));
    RunUntilComplete(document);
    EXPECT_EQ(DumpTree(document.Driver()->GetRootElement()), ParseToDump(source));
    EXPECT_GT(document.Slices(), 1);
    EXPECT_EQ(document.Restarts(), 0);
}

// A loader's pieces reach the document as they arrive when the header
// names the type; without one, sniffing decides it and the data is
// announced when the load ends.
TEST_F(DocumentLoadingTest, ContentArrivingOverTimeIsParsedAsItComes) {
    RegisterLoadHandlerFactory(kHttpLoadHandler, &TricklingHandler::Make);
    const std::u16string source = Page(u"<meta charset=utf-8>", u"na\u00efve caf\u00e9 \u2603");
    TricklingHandler::content = Encode(source, "utf-8");
    for (const bool names_type : {true, false}) {
        SCOPED_TRACE(names_type ? "type named" : "type sniffed");
        TricklingHandler::names_type = names_type;
        TricklingHandler::pieces = 0;
        UrlHandle url;
        urls_->GetUrl(names_type ? u"http://network.test/named" : u"http://network.test/sniffed", url);
        Window window;
        FeedingDocument document(window, url);
        document.Load();
        RunUntilComplete(document);
        EXPECT_EQ(DumpTree(document.Driver()->GetRootElement()), ParseToDump(source));
        EXPECT_GT(TricklingHandler::pieces, 10);
        if (names_type) {
            EXPECT_GT(document.FedWhileLoading(), TricklingHandler::pieces / 2) << document.FedWhileLoading();
        } else {
            EXPECT_EQ(document.FedWhileLoading(), 0);
        }
        EXPECT_EQ(document.Restarts(), 0);
    }
    RegisterLoadHandlerFactory(kHttpLoadHandler, nullptr);
}

// Bytes that are not UTF-8 in a document that says it is: the decoder
// stands in for them and the XML front end gets well-formed UTF-16.
TEST_F(DocumentLoadingTest, InvalidUtf8InXmlIsReadWithoutHarm) {
    UrlHandle url = Url(u"http://loaded.test/broken.xml", kContentXml);
    Window window;
    FeedingDocument document(window, url);
    document.Open();
    Store(url, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><x>a\xC3\x28" "b\xFF\xFE\xED\xA0\x80" "c\xF4\x90\x80\x80</x>");
    RunUntilComplete(document);
    const std::string dump = DumpTree(document.Driver()->GetRootElement());
    EXPECT_FALSE(document.Driver()->HasXmlError()) << dump;
    EXPECT_EQ(dump.rfind("?x\n  \"a", 0), 0u) << dump;
    EXPECT_NE(dump.find("c"), std::string::npos) << dump;
}

TEST_F(DocumentLoadingTest, AMetaCharsetRestartsDecodingWithIt) {
    struct Case {
        const char* charset;
        std::u16string text;
    } cases[] = {
        {"windows-1251", u"\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440! \u0415\u0449\u0451 "
                         u"\u0440\u0430\u0437"},
        {"Shift_JIS", u"\u6771\u4eac\u306e\u5929\u6c17\u306f\u6674\u308c\u3067\u3059\u3002\u30ab\u30bf"
                      u"\u30ab\u30ca"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charset);
        // The declaration comes after the first slice, so decoding starts
        // without it.
        const std::u16string filler = u"<!-- " + std::u16string(9000, u'-') + u" -->";
        const std::u16string declared = u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" +
                                        std::u16string(c.charset, c.charset + std::strlen(c.charset)) + u"\">";
        const std::u16string source = Page(filler + declared, c.text);
        UrlHandle url = Url(u"http://charset.test/" + std::u16string(c.charset, c.charset + std::strlen(c.charset)), 0);
        Window window;
        FeedingDocument document(window, url);
        document.Open();
        Store(url, Encode(source, c.charset));
        RunUntilComplete(document);
        EXPECT_EQ(document.Restarts(), 1);
        EXPECT_EQ(DumpTree(document.Driver()->GetRootElement()), ParseToDump(source));
        ASSERT_NE(url.Record()->GetCharset(), nullptr);
        EXPECT_TRUE(CharsetNameEquals(url.Record()->GetCharset(), c.charset));
    }
}

}  // namespace
}  // namespace velka
