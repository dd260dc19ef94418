#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/list_link.h"
#include "render/images/image.h"
#include "render/images/image_data_source.h"
#include "url/records/url_handle.h"

namespace velka {

class ContentReader;
class UrlRecord;

// The image of one URL, shared by every page and window that shows it: it
// reads the URL's stored content for the image manager and holds the one
// decoded image made from it. Records are kept in one list of the program;
// each is used by the inline loads of the documents that show it and goes
// with its last use. They are found by URL through an index (a page may
// show thousands of images). Main thread only.
class InlineImageRecord : public ListLink, public ImageDataSource {
public:
    explicit InlineImageRecord(const UrlHandle& url);
    ~InlineImageRecord() override;
    InlineImageRecord(const InlineImageRecord&) = delete;
    InlineImageRecord& operator=(const InlineImageRecord&) = delete;

    // The record of the URL (redirects followed on both sides), null when
    // none exists.
    static InlineImageRecord* Find(const UrlHandle& url);
    // The record of the URL with one more use, made on first use; null
    // when memory ran out.
    static InlineImageRecord* Acquire(const UrlHandle& url);
    // Gives a use back; the last one deletes the record.
    void Release();
    // The number of records in the program.
    static int Count();
    // The content of exactly that URL record starts again from its
    // beginning (a new part of a server-pushed answer, a request sent
    // again): its image is decoded anew from what arrives from now on.
    static void OnDataReset(const UrlRecord* record);

    // The image, made by the image manager on first request; empty without
    // a manager.
    Image& GetImage();
    // Lets the image take the data that arrived: its size is read, and
    // while it is shown the rest is decoded in slices.
    void FeedData();
    // The URL's content is read again from its start (a reload).
    void Reset();

    const UrlHandle& Url() const { return url_; }
    int Uses() const { return uses_; }

    // Reading the URL's stored content.
    [[nodiscard]] int GetData(const std::uint8_t*& chunk, int& length, int& more_follows) override;
    int SniffType(const std::uint8_t* data, int length) override;
    [[nodiscard]] int JoinMoreData() override;
    void Consume(int bytes) override;
    int GetContentType() override;
    void SetContentType(int code) override;
    void ReleaseData() override;
    // The URL's load has ended: everything is stored, even where an
    // earlier read came before the end.
    bool IsComplete() override { return IsLoaded(); }

private:
    // Whether the URL (after redirects) is loaded.
    bool IsLoaded() const;

    // Files the record in the program's index; false when memory ran out.
    bool File();
    void Unfile();

    UrlHandle url_;
    // The record its URL led to when it was filed (redirects followed).
    const UrlRecord* filed_target_ = nullptr;
    std::unique_ptr<ContentReader> reader_;
    Image image_;
    int uses_ = 0;
};

}  // namespace velka
