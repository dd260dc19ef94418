// Navigations to URLs that the URL manager does not load are handed off
// (terminal sessions, mail, scripts) or refused; forms going out by mail or
// unencrypted ask the user first.

#include <functional>

#include "documents/holder/document_holder.h"
#include "documents_fixture.h"
#include "platform/host/message_box.h"
#include "url/loading/loading_information.h"
#include "url/upload/upload_element.h"
#include "url/names/url_type.h"

namespace velka::testing {
namespace {

class HandOffTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        window_ = NewWindow();
        ASSERT_NE(window_, nullptr);
        host::SetMessageBoxAnswerer([this](const host::MessageBoxRequest& request) {
            boxes_.push_back(Narrow(request.text.c_str()));
            return answer_;
        });
        SlicedHandler::current = nullptr;
    }
    void TearDown() override {
        host::SetMessageBoxAnswerer(nullptr);
        DocumentsTest::TearDown();
    }

    int Load(const UrlHandle& url, const UrlHandle& referrer = UrlHandle()) {
        DocumentHolder::LoadArguments arguments;
        return window_->Holder()->LoadUrl(url, referrer, arguments);
    }
    // An http URL whose request carries a form body.
    UrlHandle FormPost(const std::string& text) {
        UrlHandle url = Url(text);
        url.Record()->SetHttpMethod(LoadingInformation::kPost);
        EXPECT_EQ(url.Record()->SetHttpData("name=value", true, false), 0);
        return url;
    }

    BrowserWindow* window_ = nullptr;
    std::vector<std::string> boxes_;
    int answer_ = host::kIdOk;
};

TEST_F(HandOffTest, TerminalMailAndScriptUrlsAreHandedOffWithoutALoad) {
    struct Case {
        const char* url;
        const char* box;  // the start of the box shown, or "" for none
    } cases[] = {
        {"telnet://host.test:2323/", ""},
        {"telnet:", "This telnet address names no host."},
        {"tn3270://", "This TN3270 address names no host."},
        {"tn3270://mainframe.test/", ""},
        {"mailto:someone@a.test", ""},
        {"javascript:alert(1)", "The script address could not be run."},
    };
    for (const Case& c : cases) {
        boxes_.clear();
        EXPECT_EQ(Load(Url(c.url)), 0) << c.url;
        Drain();
        std::vector<std::string> expected;
        if (*c.box) expected.push_back(c.box);
        EXPECT_EQ(boxes_, expected) << c.url;
        EXPECT_EQ(window_->Holder()->LoadState(), DocumentHolder::kIdle) << c.url;
        EXPECT_EQ(window_->Holder()->EntryCount(), 0) << c.url;
        EXPECT_EQ(window_->Busy(), 0) << c.url;
    }
}

TEST_F(HandOffTest, AnUnencryptedFormAsksBeforeItGoesOut) {
    answer_ = host::kIdCancel;
    EXPECT_EQ(Load(FormPost("http://a.test/form")), 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].rfind("This form is sent unencrypted", 0), 0u) << boxes_[0];
    EXPECT_EQ(SlicedHandler::current, nullptr) << "refused: nothing is loaded";
    EXPECT_EQ(window_->Holder()->LoadState(), DocumentHolder::kIdle);

    answer_ = host::kIdOk;
    EXPECT_EQ(Load(FormPost("http://a.test/form2")), 0);
    EXPECT_EQ(boxes_.size(), 2u);
    EXPECT_NE(SlicedHandler::current, nullptr) << "confirmed: the form goes out";
    EXPECT_EQ(window_->Holder()->LoadState(), DocumentHolder::kLoadStarted);
    window_->StopLoading();
    Drain();

    boxes_.clear();
    EXPECT_EQ(Load(Url("http://a.test/plain")), 0);
    EXPECT_TRUE(boxes_.empty()) << "a plain link asks nothing";
    window_->StopLoading();
    Drain();
}

TEST_F(HandOffTest, AFormSentByMailAsksWhetherToSendTheAddress) {
    UrlHandle mail = Url("mailto:list@a.test");
    mail.Record()->SetMailtoUpload(new UploadElement);
    answer_ = host::kIdCancel;
    EXPECT_EQ(Load(mail), 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].rfind("This form is sent by e-mail", 0), 0u) << boxes_[0];
    EXPECT_EQ(mail.Record()->GetLoadStatus(), kUrlNotLoaded) << "the status is back after the question";
    answer_ = host::kIdYes;
    EXPECT_EQ(Load(mail), 0);
    EXPECT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(window_->Holder()->EntryCount(), 0);
    EXPECT_EQ(window_->Busy(), 0);
}

}  // namespace
}  // namespace velka::testing
