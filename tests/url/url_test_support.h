#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/text/utf8_codec.h"
#include "url/loading/content_reader.h"
#include "url/records/empty_url_objects.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka::testing {

inline std::u16string Wide(const std::string& text) {
    std::u16string wide(static_cast<std::size_t>(DecodeUtf8(text.data(), static_cast<int>(text.size()), nullptr)),
                        u'\0');
    DecodeUtf8(text.data(), static_cast<int>(text.size()), wide.data());
    return wide;
}

inline std::string Utf8(const char16_t* text) {
    if (!text) return "(null)";
    int length = static_cast<int>(std::char_traits<char16_t>::length(text));
    std::string bytes(static_cast<std::size_t>(MeasureUtf8(text, length)), '\0');
    EncodeUtf8(text, length, bytes.data(), static_cast<int>(bytes.size()), nullptr);
    return bytes;
}

// Everything a decoding reader delivers, as UTF-16 (until it has no more
// or was replaced).
inline std::u16string DecodeAll(ContentReader* reader) {
    std::u16string text;
    bool more = true;
    for (int i = 0; i < 1000 && more && !reader->IsReplaced(); ++i) {
        std::uint32_t count = reader->RetrieveData(more);
        text.append(reinterpret_cast<const char16_t*>(reader->Buffer()), count / 2);
        reader->ConsumeData(count & ~1u);
    }
    return text;
}

// A URL manager for the length of a test; every record is gone when it is
// deleted, so LeakSanitizer sees any record a test leaks.
class UrlManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(UrlManager::Create(manager_), 0); }
    void TearDown() override {
        delete manager_;
        EXPECT_EQ(GlobalUrlManager, nullptr);
    }

    UrlHandle Get(const std::string& text) {
        UrlHandle handle;
        manager_->GetUrl(Wide(text).c_str(), handle);
        return handle;
    }
    UrlHandle Relative(const UrlHandle& base, const std::string& text, bool unique = false) {
        UrlHandle handle;
        manager_->GetRelativeUrl(base, Wide(text).c_str(), unique, handle);
        return handle;
    }
    // The full 8-bit text of a handle, with its fragment.
    static std::string Text(const UrlHandle& handle) {
        return handle.Record()->Name().GetName(kUrlNameFull, handle.GetFragmentName());
    }
    // The normalised text of a parse, or "!status" on failure.
    std::string Parse(const std::string& text, const UrlRecord* base = nullptr) {
        int type;
        int status;
        const char* parsed = manager_->ParseUrl(base, Wide(text).c_str(), type, status);
        return parsed ? std::string(parsed) : "!" + std::to_string(status);
    }

    UrlManager* manager_ = nullptr;
};

}  // namespace velka::testing
