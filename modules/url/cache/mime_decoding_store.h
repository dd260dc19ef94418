#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "url/cache/cache_store_kinds.h"
#include "url/loading/content_reader.h"
#include "url/loading/mime_decoding.h"
#include "url/records/url_handle.h"

namespace velka {

// The content store of a MIME document (a mail message, news article or
// MHTML file): it feeds the bytes to a MIME decoder of the network layer
// and stores the decoder's display markup as the URL's content. It keeps
// the part and attachment URLs the decoder made alive (used) while the
// document exists.
class MimeDecodingStore : public TemporaryFileStore, public MimePartRegistry {
public:
    // The error of a load whose decoder cannot be made.
    static constexpr int kErrorNoDecoder = 32906;

    explicit MimeDecodingStore(UrlRecord* record);
    ~MimeDecodingStore() override;

    // MimePartRegistry: a URL is listed once, a second call updates its
    // shown mark; the record stays used while listed.
    void AddPartUrl(const UrlHandle& url, bool shown, bool hidden) override;
    // The index-th listed URL that is not hidden, with its shown mark; past
    // the end the empty handle and false.
    bool GetPartUrl(std::size_t index, UrlHandle& out) const;

    void Finish() override;
    int MoveContentToFile() override;
    void ReleaseContent() override;

    // 1 when multipart/alternative should show plain text (kept for the
    // decoder's creation).
    void SetDecoderPreference(int prefer_plain_text) { decoder_preference_ = prefer_plain_text; }
    // The decoder only lists the part URLs and writes no display document.
    void SetPartsOnly(bool on) { parts_only_ = on; }

protected:
    // Decodes received bytes: the decoder is made at the first ones, and the
    // display markup written for what is ready.
    void Decode(const char* bytes, std::uint32_t length);
    void DropPartUrls();

    struct PartUrlReference {
        UrlHandle url;
        bool shown;
        bool hidden;
    };

    std::vector<PartUrlReference> parts_;
    std::unique_ptr<MimeMessageDecoder> decoder_;
    bool decoding_now_ = false;
    int decoder_preference_ = 0;
    bool parts_only_ = false;
};

// The store of a whole MIME document: the raw bytes stay in an inner store
// (a read-only local file, or the store the load chose), which is saved
// when the page is saved; the display markup is decoded from it as readers
// ask for content.
class MimeDocumentStore : public MimeDecodingStore {
public:
    // Takes the inner store over (may be null: bytes are decoded as they
    // come); marks the record a MIME document whose content is XML. Null
    // when out of memory (the inner store is then deleted).
    static MimeDocumentStore* Create(UrlRecord* record, CacheStore* inner);
    ~MimeDocumentStore() override;

    void StoreData(const void* data, std::uint32_t length) override;
    std::uint32_t RetrieveData(ContentReader* reader, bool& more) override;
    void Finish() override;
    [[nodiscard]] int SaveToFile(const char16_t* path) override;
    int MoveContentToFile() override;
    void ReleaseContent() override;

    // Decodes what the inner store holds now; finishes the document when the
    // raw content is complete.
    void DecodeMore();

    explicit MimeDocumentStore(UrlRecord* record) : MimeDecodingStore(record) {}

private:
    // Decodes up to limit raw bytes; true when the inner reader has no more.
    bool DecodeInner(std::uint32_t limit);

    std::unique_ptr<CacheStore> inner_;
    std::unique_ptr<ContentReader> inner_reader_;
};

}  // namespace velka
