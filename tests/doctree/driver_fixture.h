#pragma once

#include <gtest/gtest.h>

#include <string>

#include "doctree/document/parser_driver.h"
#include "element_fixture.h"
#include "fake_document.h"
#include "tree_dump.h"
#include "url/records/url_handle.h"
#include "url/records/url_record.h"

namespace velka {

// A parser driver for an HTML document of a fake document, fed text as a
// document feeds it.
class DriverFixture : public ElementFixture {
protected:
    void SetUp() override {
        ElementFixture::SetUp();
        ASSERT_EQ(ParserDriver::Create(&document_, driver_), 0);
        url_manager_->GetUrl(u"http://example.com/doc.html", url_);
        url_.Record()->SetContentType(0);
    }
    void TearDown() override {
        ParserDriver::Release(driver_);
        url_ = UrlHandle();
        document_.loads.clear();
        ElementFixture::TearDown();
    }
    // One step over the text left from before and the new text; more tells
    // that more text follows.
    void Feed(const std::u16string& text, bool more) {
        pending_ += text;
        bool wanted = false;
        const int left =
            driver_->ProcessData(url_, pending_.data(), static_cast<int>(pending_.size()), wanted, more, false);
        ASSERT_GE(left, 0);
        pending_.erase(0, pending_.size() - static_cast<std::size_t>(left));
    }
    // The whole source in slices of the given size.
    void FeedInSlices(const std::u16string& source, std::size_t slice) {
        for (std::size_t offset = 0; offset < source.size(); offset += slice)
            Feed(source.substr(offset, slice), offset + slice < source.size());
    }
    DocumentTree* Tree() { return driver_->GetDocumentTree(); }
    MarkupElement* Find(int type, int n = 0) const {
        return FindElementOfType(driver_->GetRootElement(), type, n);
    }

    FakeDocument document_;
    ParserDriver* driver_ = nullptr;
    UrlHandle url_;
    std::u16string pending_;
};

}  // namespace velka
