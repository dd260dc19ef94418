// The decoder tree of a MIME message: input buffering, header blocks,
// children and the multipart body scanner.
#include "network/mime/mime_decoder.h"

#include <cstring>
#include <new>

#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "network/mime/tnef_mime_decoder.h"
#include "url/loading/content_reader.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_type.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// Shared by all decoders and not reset, so part numbers go on from one message to the next. The
// first number given out is 1.
unsigned GlobalPartCounter = 0;

// Finds the end of the line that starts at offset: a CR LF, a lone CR or a
// lone LF; a CR that ends the input ends a line only when the input is
// final. Sets length (the bytes before the end) and next (after it);
// answers true when a line end was found, or at the end of final input.
bool GetLine(const std::string& input, std::size_t offset, std::size_t& next, std::size_t& length, bool final) {
    const char* start = input.data() + offset;
    const std::size_t size = input.size() - offset;
    const void* lf = std::memchr(start, '\n', size);
    const std::size_t lf_at = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : size;
    // The CR is looked for only in front of the first LF, so the earlier of the two ends the line.
    const void* cr = std::memchr(start, '\r', lf_at);
    const std::size_t i = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - start) : lf_at;
    length = i;
    // Without a line end, next still goes to the end of the input, so callers must look at the
    // answer before they take it for the start of a new line.
    if (i == size) {
        next = input.size();
        return final;
    }
    if (start[i] == '\n') {
        next = offset + i + 1;
        return true;
    }
    if (i + 1 < size) {
        next = offset + i + (start[i + 1] == '\n' ? 2 : 1);
        return true;
    }
    // A CR last: the LF may follow in the next block.
    next = final ? input.size() : offset + i;
    if (!final) length = i;
    return final;
}

}  // namespace

MimeDecoder::MimeDecoder(int attachment_url_type) : attachment_url_type_(attachment_url_type) {}

MimeDecoder::~MimeDecoder() {
    if (!part_url_.IsEmpty()) part_url_.Record()->DecUsed();
}

// Answers null when the object cannot be allocated. The caller owns the decoder.
MimeMessageDecoder* MimeDecoder::MakeRoot(int attachment_url_type) {
    return new (std::nothrow) MimeDecoder(attachment_url_type);
}

unsigned MimeDecoder::NextPartNumber() {
    return ++GlobalPartCounter;
}

// With kFinished set AppendData and FinishDecoding return at once, so a failed decoder takes no
// more input. kDecodeError lets HasErrors report it.
void MimeDecoder::Fail() {
    SetFlags(kFinished | kDecodeError, true);
}

void MimeDecoder::SetDefaultBaseUrl(const UrlHandle& url) {
    // A base URL already there stays. Clearing kOwnLocation marks the new one as handed in, just
    // as StartChildPart does for a base taken from the parent.
    if (!base_url_.IsEmpty()) return;
    base_url_ = url;
    SetFlags(kOwnLocation, false);
}

void MimeDecoder::AppendData(const char* bytes, unsigned length) {
    if (!bytes || length == 0 || HasFlags(kFinished)) return;
    try {
        // New bytes are joined to what the last block left over, since a block may end in the
        // middle of a line, an escape or a Base64 group.
        input_.append(bytes, length);
    } catch (const std::bad_alloc&) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        Fail();
        return;
    }
    ProcessBuffer(false);
}

void MimeDecoder::FinishDecoding() {
    if (HasFlags(kFinished)) return;
    // The order counts. The leftover input is decoded first, then kFinished turns a second call
    // away. pending_ is drained next, before the document data is closed, and the open child is
    // finished before OnFinished is called.
    ProcessBuffer(true);
    SetFlags(kFinished, true);
    if (!pending_.empty()) ProcessBodyData(nullptr, 0);
    if (!part_url_.IsEmpty()) {
        UrlRecord* record = part_url_.Record();
        if (record->GetLoadStatus() == kUrlLoading && record->LoadState() &&
            !HasFlags(kExternalUrl)) {
            record->LoadState()->FinishDocumentData();
        }
    }
    FinishCurrentChild();
    OnFinished();
}

void MimeDecoder::SetNoStore(bool on) {
    SetFlags(kNoStore, on);
    if (on && !part_url_.IsEmpty() && part_url_.Record()->EnsureLoadState())
        part_url_.Record()->LoadState()->SetFlags(UrlLoadState::kNoStore, true);
    // Children made later get the setting from StartChildPart or StartPlainChild.
    for (auto& child : children_) child->SetNoStore(on);
}

MimeDecoder* MimeDecoder::NewChild() {
    MimeDecoder* child = nullptr;
    try {
        std::unique_ptr<MimeDecoder> made(new MimeDecoder(attachment_url_type_));
        child = made.get();
        // made owns the child until children_ has it, so a failing push_back frees it again. The
        // pointer answered stays good when children_ grows, because only the owning pointers are
        // moved.
        children_.push_back(std::move(made));
    } catch (const std::bad_alloc&) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return nullptr;
    }
    return child;
}

void MimeDecoder::StartChildPart(ReceivedHeaderList& headers) {
    const ReceivedHeader* type = nullptr;
    // The type is looked up before the child exists because it decides which class to make. The
    // first Content-Type header counts.
    for (const ReceivedHeader* header = headers.First(); header; header = header->Next()) {
        if (header->Name() && strcasecmp(header->Name(), "Content-Type") == 0) {
            type = header;
            break;
        }
    }
    bool tnef = false;
    if (type && type->Value()) {
        const char* value = type->Value();
        // Cuts off the parameters: "text/plain; charset=utf-8" leaves the 10 characters of
        // text/plain.
        const std::size_t length = std::strcspn(value, "; \t\r\n");
        tnef = ClassifyMimeType(value, length) == MimeContentClass::kTnef;
    }
    std::unique_ptr<MimeDecoder> made;
    try {
        if (tnef)
            made = std::make_unique<TnefMimeDecoder>(attachment_url_type_);
        else
            made = std::make_unique<MimeDecoder>(attachment_url_type_);
        // The slot is made inside the try, where growing the list may fail. Filling it below
        // cannot throw, so no null is left in children_, whose entries other methods use without a
        // test.
        children_.push_back(nullptr);
    } catch (const std::bad_alloc&) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        SetFlags(kDecodeError, true);
        return;
    }
    MimeDecoder* child = made.get();
    children_.back() = std::move(made);
    current_child_ = child;
    // What the child inherits is set before ProcessHeaders, the last step, so that the depth, the
    // flags, the base URL and the headers are all in place when it runs.
    child->depth_ = depth_ + 1;
    child->SetNoStore(HasFlags(kNoStore));
    child->prefer_plain_text_ = prefer_plain_text_;
    if (child->base_url_.IsEmpty()) {
        child->base_url_ = base_url_;
        child->SetFlags(kOwnLocation, false);
    }
    child->headers_.TakeOver(headers);
    child->ProcessHeaders();
}

void MimeDecoder::StartPlainChild(const char* bytes, std::size_t length) {
    MimeDecoder* child = NewChild();
    if (!child) {
        SetFlags(kDecodeError, true);
        return;
    }
    // Unlike in StartChildPart, no headers are handed over and ProcessHeaders is not called from
    // here; the bytes go in as ordinary input.
    current_child_ = child;
    child->depth_ = depth_ + 1;
    child->SetNoStore(HasFlags(kNoStore));
    child->prefer_plain_text_ = prefer_plain_text_;
    child->base_url_ = base_url_;
    child->AppendData(bytes, static_cast<unsigned>(length));
}

void MimeDecoder::FeedChild(const char* bytes, std::size_t length) {
    // Data that comes without a part gets a plain child. If none can be made, StartPlainChild has
    // set kDecodeError and the bytes are dropped.
    if (!current_child_) StartPlainChild(nullptr, 0);
    if (current_child_) current_child_->AppendData(bytes, static_cast<unsigned>(length));
}

void MimeDecoder::FinishCurrentChild() {
    if (!current_child_) return;
    MimeDecoder* child = current_child_;
    // Cleared before the call, so that the child is not finished again should control come back
    // here. The child itself stays in children_.
    current_child_ = nullptr;
    child->FinishDecoding();
}

void MimeDecoder::ProcessBodyData(const char* bytes, std::size_t length) {
    // A text part's current child is an uuencoded file: the text is
    // scanned for the file's end first.
    if (HasFlags(kMultipartBody) || (current_child_ && content_class_ != MimeContentClass::kPlainText)) {
        // The call without bytes by which FinishDecoding drains pending_ stops here; it has a
        // meaning only for ProcessLeafData.
        if (bytes && length) FeedChild(bytes, length);
        return;
    }
    ProcessLeafData(bytes, length);
}

void MimeDecoder::ProcessBuffer(bool final) {
    std::size_t offset = 0;
    // The second condition gives an empty message one round at the end of input, so that
    // ProcessHeaders runs for it too.
    while (offset < input_.size() || (final && !HasFlags(kHeadersParsed))) {
        if (HasFlags(kFinished) && !final) break;
        std::size_t used;
        // The flags are looked at anew in each round, since the reader just called may have
        // changed them: a boundary line sets kExpectPartHeaders, and the next round reads the
        // headers of the part.
        if (!HasFlags(kHeadersParsed) || HasFlags(kExpectPartHeaders)) {
            used = ProcessHeaderBlock(offset, final);
        } else if (!HasFlags(kMultipartBody)) {
            used = ProcessLeafBody(offset, final);
        } else {
            used = ProcessMultipartBody(offset, final);
        }
        // 0 means that the reader needs more input. The bytes from offset on stay in input_ for
        // the next block.
        if (used == 0) break;
        offset += used;
        if (offset > input_.size()) offset = input_.size();
    }
    if (offset >= input_.size()) {
        // The buffer is kept for the next block.
        input_.clear();
        header_scan_ = 0;
    } else if (offset) {
        input_.erase(0, offset);
        // header_scan_ is a position in input_ and has to move with the erased bytes: with 100
        // bytes cut, 120 becomes 20.
        header_scan_ = header_scan_ > offset ? header_scan_ - offset : 0;
    }
}

std::size_t MimeDecoder::ProcessHeaderBlock(std::size_t offset, bool final) {
    // The block ends at the first empty line.
    std::size_t scan = header_scan_ > offset ? header_scan_ : offset;
    std::size_t block_end = std::string::npos;
    std::size_t after = input_.size();
    while (scan < input_.size()) {
        std::size_t next = 0;
        std::size_t length = 0;
        if (!GetLine(input_, scan, next, length, final)) {
            // The search goes on after what came of an unfinished line.
            if (length > 0 || header_mid_line_) {
                header_mid_line_ = true;
                scan = next;
            }
            break;
        }
        // An empty rest of a line is not an empty line. If one block ends after Subj and the next
        // begins with CR LF, scan is 4 and length is 0, but header_mid_line_ tells that the line
        // had a beginning, so the block goes on.
        if (length == 0 && !header_mid_line_) {
            block_end = scan;
            after = next;
            break;
        }
        header_mid_line_ = false;
        scan = next;
    }
    header_scan_ = scan;
    if (block_end == std::string::npos) {
        // Before the end of input the block stays in the buffer, and header_scan_ saves reading
        // its lines again. At the end, all that is left counts as headers.
        if (!final) return 0;
        block_end = input_.size();
        after = input_.size();
    }
    header_scan_ = 0;
    header_mid_line_ = false;
    std::string block(input_, offset, block_end - offset);
    ReceivedHeaderList parsed;
    if (parsed.ParseHeaderBlock(block.c_str()) < 0) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        Fail();
        return input_.size() - offset;
    }
    // The first block holds this decoder's own headers; a later one belongs to a part of the
    // multipart body.
    if (!HasFlags(kHeadersParsed)) {
        headers_.TakeOver(parsed);
        ProcessHeaders();
    } else {
        // FlushPartData feeds the current child, so it has to run before StartChildPart puts a new
        // one in its place.
        FlushPartData();
        StartChildPart(parsed);
        SetFlags(kExpectPartHeaders, false);
    }
    // An empty final block still counts as read.
    return after > offset ? after - offset : (final ? 1 : 0);
}

std::size_t MimeDecoder::ProcessLeafBody(std::size_t offset, bool final) {
    const std::size_t available = input_.size() - offset;
    // Each way answers how many bytes it used. The decoders may leave an unfinished line or group
    // unread, while plain data is used up at once.
    switch (transfer_encoding_) {
        case TransferEncoding::kQuotedPrintable:
            return DecodeQuotedPrintable(offset, final);
        case TransferEncoding::kBase64:
            return DecodeBase64Body(offset, final);
        case TransferEncoding::kUuencode:
            return DecodeUuencodedBody(offset, final);
        default:
            // The data is passed on as a pointer into input_, so this decoder's input must not
            // change during the call.
            ProcessBodyData(input_.data() + offset, available);
            return available;
    }
}

bool MimeDecoder::IsBoundaryLine(const char* line, std::size_t length, bool line_complete) const {
    const std::size_t prefix = boundary_.size() + 2;
    if (length < 2 || line[0] != '-' || line[1] != '-') return false;
    if (length < prefix) return false;
    if (std::memcmp(line + 2, boundary_.data(), boundary_.size()) != 0) return false;
    // An unfinished line needs the two bytes behind the delimiter as well, because they tell a
    // closing boundary from an opening one.
    if (!line_complete) return length >= prefix + 2;
    // With the boundary abc, prefix is 5: --abc and --abc-- match, and so does --abc with blanks
    // behind it, but --abcd is ordinary data.
    if (length == prefix) return true;
    const char after = line[prefix];
    return after == '-' || after == ' ' || after == '\t';
}

void MimeDecoder::FlushPartData() {
    if (part_data_.empty()) return;
    std::string data;
    // Emptied before the call, so that the same bytes cannot be fed twice.
    data.swap(part_data_);
    FeedChild(data.data(), data.size());
}

std::size_t MimeDecoder::ProcessMultipartBody(std::size_t offset, bool final) {
    if (HasFlags(kEpilogue)) return input_.size() - offset;
    const std::size_t start = offset;
    // Part data is a run of consecutive lines of the input, fed to the
    // current child in one piece; the line end after the run is held back
    // until the next line shows whether a boundary follows.
    std::size_t run_begin = std::string::npos;
    std::size_t run_end = 0;
    std::size_t run_line_end = 0;
    auto extend = [&](std::size_t line_start, std::size_t length, std::size_t line_end) {
        // Lines before the first boundary are read but reach no child.
        if (HasFlags(kPreamble)) return;
        if (run_begin == std::string::npos) {
            run_begin = line_start;
            // The line end held from the last pass comes first.
            part_data_.append(held_line_end_);
            held_line_end_.clear();
        }
        run_end = line_start + length;
        run_line_end = line_end;
    };
    // Feeds the run; with keep_line_end its last line end is held back.
    auto flush = [&](bool keep_line_end) {
        if (run_begin != std::string::npos) {
            // part_data_ holds the line end kept from the last pass, so it goes in front of the
            // run. The run takes its inner line ends along and leaves out the last one.
            if (!part_data_.empty()) FlushPartData();
            FeedChild(input_.data() + run_begin, run_end - run_begin);
            held_line_end_.assign(keep_line_end ? input_.substr(run_end, run_line_end) : std::string());
            run_begin = std::string::npos;
        } else if (!keep_line_end) {
            held_line_end_.clear();
        }
    };
    auto boundary = [&](const char* line, std::size_t length) {
        // The data has to be fed before the child is finished, since a finished decoder ignores
        // what it is given. In the preamble there is no part to finish.
        flush(false);
        if (!HasFlags(kPreamble)) FinishCurrentChild();
        SetFlags(kPreamble, false);
        const std::size_t prefix = boundary_.size() + 2;
        // With the boundary abc, --abc-- has 7 bytes, prefix is 5 and two hyphens follow, so the
        // epilogue begins; --abc alone announces the headers of the next part.
        const bool closing = length >= prefix + 2 && line[prefix] == '-' && line[prefix + 1] == '-';
        SetFlags(closing ? kEpilogue : kExpectPartHeaders, true);
    };
    while (offset < input_.size()) {
        // Stops right behind a boundary line: ProcessBuffer then calls ProcessHeaderBlock for the
        // headers, or comes back here to drop the epilogue.
        if (HasFlags(kExpectPartHeaders) || HasFlags(kEpilogue)) break;
        std::size_t next = 0;
        std::size_t length = 0;
        const bool ended = GetLine(input_, offset, next, length, final);
        const char* line = input_.data() + offset;
        if (HasFlags(kInBoundaryLine)) {
            // The rest of a boundary line taken before its end.
            if (!ended && next == offset) break;
            if (ended) SetFlags(kInBoundaryLine, false);
            offset = next;
            continue;
        }
        if (!ended) {
            const std::size_t waiting = input_.size() - offset;
            // A short unfinished line may still turn out to be a boundary, so it waits in input_
            // until its end arrives or it grows beyond kMaxWaitingLine.
            if (waiting <= kMaxWaitingLine && !final) break;
            if (!HasFlags(kPartialLine) && !HasFlags(kLearnBoundary) && IsBoundaryLine(line, length, false)) {
                SetFlags(kInBoundaryLine, true);
                boundary(line, length);
                offset = next;
                continue;
            }
            // A long line: body data as far as it goes.
            extend(offset, length, 0);
            // The start of the line is already taken as data, so its rest is data too, even if
            // that rest begins with two hyphens.
            SetFlags(kPartialLine, true);
            if (next == offset) break;
            offset = next;
            continue;
        }
        const std::size_t line_end = next - offset - length;
        if (HasFlags(kPartialLine)) {
            SetFlags(kPartialLine, false);
            extend(offset, length, line_end);
            offset = next;
            continue;
        }
        if (length >= 2 && line[0] == '-' && line[1] == '-') {
            // Here the first line with two leading hyphens names the boundary: --abc gives abc,
            // and the test below then finds that same line to be an opening boundary.
            if (HasFlags(kLearnBoundary)) {
                boundary_.assign(line + 2, std::min<std::size_t>(length - 2, kMaxBoundary));
                SetFlags(kLearnBoundary, false);
            }
            if (!HasFlags(kLearnBoundary) && IsBoundaryLine(line, length, true)) {
                boundary(line, length);
                offset = next;
                continue;
            }
        }
        extend(offset, length, line_end);
        offset = next;
    }
    // The run is kept as positions in input_, which ProcessBuffer cuts after this call, so it must
    // be fed now. Its last line end is held until the next line is known.
    flush(true);
    if (final && offset >= input_.size() && !HasFlags(kEpilogue)) {
        // The message ended before its closing boundary.
        SetFlags(kDecodeError, true);
        held_line_end_.clear();
        if (offset == start) return input_.size() - start;
    }
    return offset - start;
}

bool MimeDecoder::HasErrors() const {
    if (HasFlags(kDecodeError)) return true;
    // Finished children stay in children_, so an error in a part at any depth is found.
    for (const auto& child : children_)
        if (child->HasErrors()) return true;
    return false;
}

}  // namespace velka
