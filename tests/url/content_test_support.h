#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../core/file_test_support.h"
#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_queue_port.h"
#include "core/messages/window_port.h"
#include "encodings/converters/charset_encoder.h"
#include "encodings/tables/char_table_store.h"
#include "url/loading/url_load_state.h"
#include "url/loading/window_encoding.h"
#include "url_test_support.h"

namespace velka::testing {

// One core message as the queue received it.
struct PostedMessage {
    unsigned message;
    void* dispatcher;
    std::uintptr_t first;
    std::intptr_t second;
};

// The core queue of these tests: it keeps what is posted, in order.
class RecordingQueue : public MessageQueuePort {
public:
    int PostMessage(unsigned message, void* dispatcher, std::uintptr_t first, std::intptr_t second) override {
        posted.push_back({message, dispatcher, first, second});
        return 0;
    }
    // The ids posted to one dispatcher.
    std::vector<unsigned> To(const MessageDispatcher* dispatcher) const {
        std::vector<unsigned> ids;
        for (const PostedMessage& message : posted)
            if (message.dispatcher == dispatcher) ids.push_back(message.message);
        return ids;
    }
    std::vector<PostedMessage> posted;
};

// A browser window as the URL layer sees it: a dispatcher and a forced
// encoding.
class TestWindow : public WindowPort {
public:
    TestWindow() : dispatcher_(this) {}
    MessageDispatcher* GetMessageDispatcher() override { return &dispatcher_; }
    int HandleMessage(unsigned, std::uintptr_t, std::intptr_t) override { return 0; }
    void SetLoadingState(int, void*) override {}
    void SetSecurityState(int, int, void*) override {}
    void AddProgress(std::int32_t, int, void*) override {}

    // Registered as the reader of every window's forced encoding.
    static const char* ForcedEncodingOf(const WindowPort* window) {
        return static_cast<const TestWindow*>(window)->forced_encoding.c_str();
    }

    std::string forced_encoding;

private:
    MessageDispatcher dispatcher_;
};

// The bytes of a text in a charset, by the program's own encoders.
inline std::string Encode(const std::u16string& text, const char* charset) {
    std::unique_ptr<CharsetEncoder> encoder(CharsetEncoder::Create(charset, false, true));
    std::string out(text.size() * 4 + 16, '\0');
    int read = 0;
    int written = encoder->Convert(text.data(), static_cast<int>(text.size() * 2), out.data(),
                                   static_cast<int>(out.size()), read);
    out.resize(static_cast<std::size_t>(written));
    return out;
}

// A URL manager with its cache folder, the memory manager, the table file
// of the build and a recording core queue, for the length of a test.
class ContentTest : public DeviceRootTest {
protected:
    void SetUp() override {
        DeviceRootTest::SetUp();
        ASSERT_EQ(MemoryManager::Create(GlobalMemoryManager), 0);
        ASSERT_EQ(CharTableStore::Create(tables_, VELKA_BINARY_DIR "/chartables.bin"), 0);
        SetGlobalCharTableStore(tables_);
        ASSERT_EQ(UrlManager::Create(manager_), 0);
        ASSERT_GE(manager_->SetCacheFolder(u"\\cache4", true), 0);
        GlobalMessageQueuePort = &queue_;
        SetWindowEncodingReader(TestWindow::ForcedEncodingOf);
    }
    void TearDown() override {
        SetWindowEncodingReader(nullptr);
        GlobalMessageQueuePort = nullptr;
        delete manager_;
        SetGlobalCharTableStore(nullptr);
        delete tables_;
        delete GlobalMemoryManager;
        GlobalMemoryManager = nullptr;
        DeviceRootTest::TearDown();
    }

    UrlHandle Get(const std::string& text) {
        UrlHandle handle;
        manager_->GetUrl(Wide(text).c_str(), handle);
        return handle;
    }
    // A URL of the content type whose load state holds the bytes as a
    // finished document.
    UrlHandle Stored(const std::string& text, int content_type, const std::string& bytes) {
        UrlHandle url = Get(text);
        EXPECT_EQ(url.Record()->EnsureLoadState(), 1);
        url.Record()->SetContentType(content_type);
        url.Record()->LoadState()->WriteDocumentData(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        url.Record()->LoadState()->FinishDocumentData();
        return url;
    }

    UrlManager* manager_ = nullptr;
    CharTableStore* tables_ = nullptr;
    RecordingQueue queue_;
};

}  // namespace velka::testing
