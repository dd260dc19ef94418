/*
 * Keeps the scripts of one document in order and feeds the text they write to the parser. Script
 * elements and running threads are entries of one list, whose first entry decides what the
 * document waits for. AddScriptElement enters an element, RunScriptElement compiles it and queues
 * its thread, and DocumentWrite collects the thread's text and drives the parser. When a script
 * ends, OnThreadEnded or ScriptFinished removes its entry, then wakes the next one or lets the
 * document go on. current_ names the entry whose text the parser is reading and must be cleared
 * before that entry is deleted.
 */
#include "dom/tracker/document_script_tracker.h"

#include <new>
#include <string>
#include <utility>

#include "core/status.h"
#include "core/text/text_buffer.h"
#include "doctree/document/document_tree.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/attribute_entry.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/namespaces/namespace_type.h"
#include "documents/document/top_level_document.h"
#include "dom/environment/document_scripting.h"
#include "dom/node/dom_node_objects.h"
#include "dom/object/dom_global_context.h"
#include "dom/runtime/script_engine_manager.h"
#include "dom/scheduler/script_scheduler.h"
#include "dom/scheduler/timeout_thread.h"
#include "dom/script/script_type.h"
#include "dom/script/vbscript_source.h"
#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/program_interface.h"
#include "ecmascript/embedding/source_segment.h"
#include "ecmascript/embedding/syntax_error_report.h"
#include "url/names/url_name.h"
#include "url/records/url_handle.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// The three ways a thread can end; the listener ignores the other signals.
bool IsEnded(int status) {
    return status == kSignalCancelled || status == kSignalFinished || status == kSignalFailed;
}

const char16_t* OriginName(int kind) {
    switch (kind) {
        case ScriptLoadTracker::kOriginGenerated:
            return u"generated";
        case ScriptLoadTracker::kOriginInline:
            return u"inline";
        default:
            return u"bogus";
    }
}

// The address a script's errors name: the element's source, else the
// document's.
std::u16string OriginAddress(const UrlHandle* url) {
    // An unset address gives an empty text, which the compiler and the error report then receive.
    if (!url || url->IsEmpty()) return {};
    try {
        // The form with the password masked is used because this text ends up in error messages.
        const char16_t* name = url->Record()->Name().GetUniName(kUrlNameMaskedPassword);
        return name ? name : u"";
    } catch (int) {
        // An int thrown while the name is made costs only the address; the script can still be
        // compiled.
        return {};
    }
}

}  // namespace

int ScriptElementListener::OnSignal(ScriptThread* thread, int status) {
    return IsEnded(status) ? tracker_->OnThreadEnded(thread, status) : kStatusOk;
}

DocumentScriptTracker::DocumentScriptTracker(TopLevelDocument* document, DocumentTree* tree)
    : document_(document), tree_(tree) {}

DocumentScriptTracker::~DocumentScriptTracker() {
    // Removing an entry deletes its listener but does not stop its thread; AbortAll is what
    // cancels threads.
    current_ = nullptr;
    while (ScriptLoadEntry* entry = First()) RemoveEntry(entry);
    // The tree goes after its tracker: the scripts' objects of its nodes
    // forget them first.
    if (tree_) DomForgetTreeWrappers(tree_->GetRootElement());
}

DocumentScripting* DocumentScriptTracker::Environment() const {
    return static_cast<DocumentScripting*>(document_->GetScriptEnvironment());
}

// Null until the document has a script environment; unlike IsScriptingEnabled, this does not
// create one.
ScriptScheduler* DocumentScriptTracker::Scheduler() const {
    DocumentScripting* environment = Environment();
    return environment ? environment->GetScheduler() : nullptr;
}

bool DocumentScriptTracker::IsScriptingEnabled() const {
    // Asking has a side effect: the environment is constructed first, so that its setting can be
    // read.
    if (document_->ConstructScriptEnvironment() < 0) return false;
    DocumentScripting* environment = Environment();
    return environment && environment->IsScriptingEnabled();
}

int DocumentScriptTracker::DetectScriptType(const char16_t* type, const char16_t* language) const {
    // The qualifier is needed, since the plain name would call this method itself again.
    switch (velka::DetectScriptType(type, language)) {
        case kScriptEcmaScript:
            return kTypeScript;
        case kScriptVbScript:
            return kTypeVbScript;
        default:
            return kTypeNotRunnable;
    }
}

int DocumentScriptTracker::WrapVbScriptSource(const ScriptPiece* pieces, int count, std::u16string& out) {
    TextBuffer buffer;
    // The cast below treats one struct as the other, so both must keep the same fields in the same
    // order. The assertion compares only their sizes. RunScriptElement relies on the same match.
    static_assert(sizeof(ScriptPiece) == sizeof(SourceSegment));
    const int status =
        velka::WrapVbScriptSource(reinterpret_cast<const SourceSegment*>(pieces), count, buffer);
    if (status < 0) return status;
    try {
        out.assign(buffer.Storage() ? buffer.Storage() : u"", buffer.Length());
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

ScriptLoadEntry* DocumentScriptTracker::FindByElement(const MarkupElement* element) const {
    for (ScriptLoadEntry* entry = First(); entry; entry = After(entry))
        if (entry->element == element) return entry;
    return nullptr;
}

int DocumentScriptTracker::CountEntries() const {
    int count = 0;
    for (ScriptLoadEntry* entry = First(); entry; entry = After(entry)) ++count;
    return count;
}

// Looks at the first entry alone, because the list order is the running order: an entry further
// back cannot be what the document waits for now.
bool DocumentScriptTracker::IsWaitingForScript() const {
    const ScriptLoadEntry* first = First();
    return first &&
           (first->state == ScriptEntryState::kWaiting || first->state == ScriptEntryState::kLoading ||
            first->state == ScriptEntryState::kRunning);
}

// A closed first entry does not hold up the end of loading; any other first entry does.
bool DocumentScriptTracker::CanFinishLoading() const {
    const ScriptLoadEntry* first = First();
    return !first || first->state == ScriptEntryState::kClosed;
}

bool DocumentScriptTracker::IsFirstScriptActive() const {
    const ScriptLoadEntry* first = First();
    return first && (first->thread || first->state == ScriptEntryState::kLoading);
}

bool DocumentScriptTracker::HasGeneratedText() const {
    for (ScriptLoadEntry* entry = First(); entry; entry = After(entry))
        if (entry->buffer && entry->buffer->HasText()) return true;
    return false;
}

bool DocumentScriptTracker::IsHeldBack(const ScriptLoadEntry* entry) const {
    // Whatever stands ahead in the list has to finish or be read first. An entry not in the list
    // yet would look free, so it must be inserted before asking.
    return entry->Prev() != nullptr;
}

ScriptLoadEntry* DocumentScriptTracker::PickTextEntry() {
    // The choice sticks until current_ is cleared, so that GetGeneratedText and the
    // ConsumeGeneratedText that follows work on the same entry.
    if (current_) return current_;
    for (ScriptLoadEntry* entry = First(); entry; entry = After(entry)) {
        if (entry->buffer && entry->buffer->HasText()) {
            current_ = entry;
            break;
        }
    }
    return current_;
}

void DocumentScriptTracker::GetGeneratedText(const char16_t*& text, int& length, bool& more_follows) {
    text = nullptr;
    length = 0;
    more_follows = false;
    ScriptLoadEntry* entry = PickTextEntry();
    if (!entry || !entry->buffer) return;
    // Only looks at the text. It stays in the buffer until ConsumeGeneratedText is told how much
    // of it was used.
    text = entry->buffer->Peek(length);
    // More comes from the buffer, or from a writer still running.
    more_follows = entry->buffer->HasSeveralChunks() || entry->thread != nullptr;
}

// count is how much of the shown text the parser used; 0 means it could do nothing with it. With
// chunks "<di" and "v>", the parser uses 0 of "<di", Flatten joins them, and the next read shows
// "<div>". An entry without a thread is removed once its text is used up, while one with a thread
// stays for more.
int DocumentScriptTracker::ConsumeGeneratedText(int count) {
    ScriptLoadEntry* entry = current_ ? current_ : PickTextEntry();
    if (!entry || !entry->buffer) {
        current_ = nullptr;
        return kStatusOk;
    }
    // Read before Consume, which may use up a chunk and change the answer.
    const bool several = entry->buffer->HasSeveralChunks();
    entry->buffer->Consume(count);
    if (entry->thread) {
        // Further chunks are waiting, so current_ is kept and the parser's next read continues in
        // the same entry.
        if (several) {
            // A token spans the chunks: the parser sees all the text at once.
            return count == 0 ? entry->buffer->Flatten() : kStatusOk;
        }
    } else if (count == 0) {
        if (several) {
            current_ = nullptr;
            return entry->buffer->Flatten();
        }
    } else if (!entry->buffer->HasText()) {
        current_ = nullptr;
        RemoveEntry(entry);
        return kStatusOk;
    }
    current_ = nullptr;
    return kStatusOk;
}

int DocumentScriptTracker::CopyGeneratedText(const char16_t* text, int length) {
    ScriptLoadEntry* entry = PickTextEntry();
    if (!entry || !entry->buffer) return kStatusFailed;
    return entry->buffer->Append(text, length);
}

// The entry counts as running even if its thread was not blocked or is missing. The thread is
// released with the very reason it is blocked for.
int DocumentScriptTracker::Unblock(ScriptLoadEntry* entry) {
    entry->state = ScriptEntryState::kRunning;
    if (!entry->thread || !entry->thread->GetBlockReason()) return kStatusOk;
    entry->thread->Unblock(entry->thread->GetBlockReason());
    return kStatusOk;
}

ScriptLoadEntry* DocumentScriptTracker::NewThreadEntry(ScriptThread* thread,
                                                       std::shared_ptr<DocumentWriteBuffer> buffer) {
    auto* entry = new (std::nothrow) ScriptLoadEntry;
    auto* listener = new (std::nothrow) ScriptElementListener(this);
    // Any of the three may be missing; deleting a null pointer does nothing, so one path cleans up
    // after all of them.
    if (!entry || !listener || !buffer) {
        delete entry;
        delete listener;
        return nullptr;
    }
    entry->thread = thread;
    entry->listener = listener;
    entry->buffer = std::move(buffer);
    entry->state = ScriptEntryState::kRunning;
    // A thread of another scheduler belongs to a different document's scripts; InsertEntry and
    // AbortAll treat it apart.
    entry->foreign = thread->GetScheduler() != Scheduler();
    thread->AddListener(listener);
    return entry;
}

// Stops at the first entry whose thread has the given thread as its origin. If that entry belongs
// to another thread and accept_origin is off, create makes a new entry sharing its buffer, so both
// write into one text. A new entry is not in the list yet: the caller has to insert it. With
// create set, null means a lack of memory.
ScriptLoadEntry* DocumentScriptTracker::FindEntryForThread(ScriptThread* thread, bool create,
                                                           bool accept_origin) {
    ScriptLoadEntry* found = nullptr;
    for (ScriptLoadEntry* entry = First(); entry && !found; entry = After(entry))
        if (entry->thread && thread->IsOriginOf(entry->thread)) found = entry;
    if (found && (found->thread == thread || accept_origin)) return found;
    if (!create) return nullptr;
    std::shared_ptr<DocumentWriteBuffer> buffer;
    try {
        buffer = found ? found->buffer : std::make_shared<DocumentWriteBuffer>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return NewThreadEntry(thread, std::move(buffer));
}

// The place in the list decides when an entry's turn comes, so thread, parent, state and foreign
// must be set before this call.
void DocumentScriptTracker::InsertEntry(ScriptLoadEntry* entry) {
    if (!entry->thread) {
        // A script element: before the writer that wrote it, else first.
        if (entry->parent) {
            entry->InsertBefore(entry->parent);
        } else {
            entry->PrependTo(&entries_);
        }
        return;
    }
    // A script runs ahead of the script that started it.
    for (ScriptLoadEntry* at = First(); at; at = After(at)) {
        if (at->thread && at->thread != entry->thread && entry->thread->IsOriginOf(at->thread)) {
            entry->InsertBefore(at);
            return;
        }
    }
    // The new entry walks back past those it may follow. A local one stops before the first
    // foreign entry and before text whose writer is gone; one that is not closed stops before the
    // first closed one. For example, a local thread passes a loading script element and lands in
    // front of a foreign writer behind it.
    const bool closing = entry->state == ScriptEntryState::kClosed;
    for (ScriptLoadEntry* at = First(); at; at = After(at)) {
        const bool at_closed = at->state == ScriptEntryState::kClosed;
        const bool passed =
            at->foreign ? entry->foreign && (closing || !at_closed)
                        : (entry->foreign || at->thread || at->state != ScriptEntryState::kTextPending) &&
                              (closing || !at_closed);
        if (!passed) {
            entry->InsertBefore(at);
            return;
        }
    }
    entry->AppendTo(&entries_);
}

void DocumentScriptTracker::RemoveEntry(ScriptLoadEntry* entry) {
    // No pointer to the entry may outlive it, so current_ and the parent links of the scripts it
    // wrote are cleared first.
    if (current_ == entry) current_ = nullptr;
    for (ScriptLoadEntry* other = First(); other; other = After(other))
        if (other->parent == entry) other->parent = nullptr;
    // The listener belongs to the thread: taken off, it is deleted here.
    delete entry->listener;
    entry->Unlink();
    delete entry;
}

// Finds the thread whose text is being parsed, which is therefore the one that wrote a script
// element met now. Foreign threads do not count. Null means the element came from the document
// itself.
ScriptThread* DocumentScriptTracker::ImplicitWriter() const {
    if (current_ && current_->thread && !current_->foreign) return current_->thread;
    const ScriptLoadEntry* first = First();
    if (first && first->state == ScriptEntryState::kTextPending && first->thread && !first->foreign)
        return first->thread;
    return nullptr;
}

int DocumentScriptTracker::AddScriptElement(MarkupElement* element, bool external, int) {
    auto* entry = new (std::nothrow) ScriptLoadEntry;
    if (!entry) return kStatusOutOfMemory;
    entry->element = element;
    entry->state = external ? ScriptEntryState::kLoading : ScriptEntryState::kWaiting;
    ScriptThread* writer = ImplicitWriter();
    if (!writer) {
        InsertEntry(entry);
        return kStatusOk;
    }
    ScriptLoadEntry* writer_entry = FindEntryForThread(writer, true, false);
    if (!writer_entry) {
        delete entry;
        return kStatusOutOfMemory;
    }
    // A running writer has to wait for the script it wrote. During DocumentWrite the state is
    // kTextPending instead, so the writer is not blocked there.
    if (writer_entry->state == ScriptEntryState::kRunning) {
        writer_entry->state = ScriptEntryState::kWaitingWritten;
        writer->Block(kBlockWrittenScript);
    }
    // The writer must be in the list first, because InsertEntry places the new element directly
    // before its parent.
    if (!writer_entry->Head()) InsertEntry(writer_entry);
    entry->parent = writer_entry;
    InsertEntry(entry);
    return kStatusOk;
}

// Answers kScriptRunning once the thread is queued, and OnThreadEnded then finishes the entry.
// When there is no runtime, the script does not compile or the scheduler refuses the thread,
// ScriptFinished removes the entry so that the document does not wait for it.
int DocumentScriptTracker::RunScriptElement(MarkupElement* element, const ScriptPiece* pieces, int count,
                                            bool rewritten) {
    DocumentScripting* environment = Environment();
    DomGlobalContext* runtime = environment ? environment->GetRuntime() : nullptr;
    ScriptScheduler* scheduler = environment ? environment->GetScheduler() : nullptr;
    if (!runtime || !scheduler) {
        const int finished = ScriptFinished(element);
        return finished < 0 ? finished : kStatusFailed;
    }
    const auto* source =
        reinterpret_cast<const UrlHandle*>(element->GetAttr(kAttrSrc, kValueUrl, 0, kNsHtml));
    // A script with a source address is reported under that address and as "linked"; otherwise the
    // document's address and the origin kind are used.
    const bool linked = source && !source->IsEmpty();
    std::u16string address = OriginAddress(linked ? source : &document_->Url());
    SyntaxErrorReport report;
    report.subject = "while loading";
    CompiledProgram* program = nullptr;
    const int compiled =
        runtime->Compile(reinterpret_cast<const SourceSegment*>(pieces), count, false, &report, &program,
                         address.c_str(), linked ? u"linked" : OriginName(origin_kind_), false);
    if (compiled == kStatusOutOfMemory) return kStatusOutOfMemory;
    if (!program) {
        // A script that does not compile is reported and skipped.
        if (compiled < 0 && GlobalScriptEngineManager)
            GlobalScriptEngineManager->ReportScriptError(runtime, report.text, address.c_str());
        const int finished = ScriptFinished(element);
        return finished < 0 ? finished : kStatusOk;
    }
    ScriptLoadEntry* entry = FindByElement(element);
    std::shared_ptr<DocumentWriteBuffer> buffer;
    try {
        // An entry may already hold a buffer with text left by an earlier script (see
        // OnThreadEnded). It is kept, so that new text goes behind the old.
        if (entry) buffer = entry->buffer ? entry->buffer : std::make_shared<DocumentWriteBuffer>();
    } catch (const std::bad_alloc&) {
        entry = nullptr;
    }
    // Each step depends on the one before, so a missing entry, buffer, context or thread all show
    // up as a missing listener below.
    ExecutionContext* context = buffer ? runtime->CreateExecutionContext(nullptr) : nullptr;
    auto* thread = context ? new (std::nothrow) InlineScriptThread(context, program) : nullptr;
    auto* listener = thread ? new (std::nothrow) ScriptElementListener(this) : nullptr;
    if (!listener) {
        // The thread owns context and program once made.
        if (thread) {
            delete thread;
        } else {
            EsReleaseExecutionContext(context);
            EsReleaseProgram(program);
        }
        return kStatusOutOfMemory;
    }
    thread->AddListener(listener);
    entry->buffer = std::move(buffer);
    thread->SetKeepExceptions(rewritten);
    entry->thread = thread;
    entry->listener = listener;
    // Read again in OnThreadEnded, where a failed rewritten script turns scripting off for the
    // tree.
    entry->keep_exceptions = rewritten;
    entry->state = ScriptEntryState::kRunning;
    entry->foreign = false;
    // The thread that wrote this element, if there is one; the scheduler is told which thread the
    // new one interrupts.
    ScriptThread* interrupted = entry->parent ? entry->parent->thread : nullptr;
    const int queued = scheduler->AddThread(thread, interrupted);
    if (queued == kThreadQueued) return kScriptRunning;
    // Refused: the scheduler deleted the thread and its listener.
    entry->thread = nullptr;
    // Cleared before ScriptFinished, because RemoveEntry would delete the listener a second time.
    entry->listener = nullptr;
    const int finished = ScriptFinished(element);
    if (queued == kStatusOutOfMemory || finished == kStatusOutOfMemory) return kStatusOutOfMemory;
    return kStatusFailed;
}

int DocumentScriptTracker::ScriptFinished(MarkupElement* element) {
    ScriptLoadEntry* entry = FindByElement(element);
    if (!entry) return kStatusOk;
    ScriptLoadEntry* parent = entry->parent;
    // Taken before the removal, which unlinks and deletes the entry.
    ScriptLoadEntry* next = After(entry);
    RemoveEntry(entry);
    // The next thread is woken if the parser has read all its text, or if it was waiting for this
    // very script that it wrote. Otherwise the document itself goes on, except during AbortAll.
    if (next && next->thread &&
        ((next->state == ScriptEntryState::kTextPending && !next->buffer->HasText()) ||
         (next == parent && next->state == ScriptEntryState::kWaitingWritten)))
        return Unblock(next);
    if (!aborting_) ContinueDocument();
    return kStatusOk;
}

// Settles what the ended script leaves behind, in this order: its unread text, its entry, the
// writer waiting for it, and then whoever is next. Text has to be handed on before the entry is
// removed, since the entry may hold the last reference to the buffer.
int DocumentScriptTracker::OnThreadEnded(ScriptThread* thread, int status) {
    ScriptLoadEntry* entry = FindEntryForThread(thread, false, false);
    if (!entry) return kStatusOk;
    // The thread deletes the listener after telling it.
    entry->listener = nullptr;
    if (status == kSignalFailed && entry->keep_exceptions) {
        // A VBScript the rewriter did not know: the page reads as one
        // without scripts.
        tree_->SetScriptingOff(true);
    }
    int answer = kStatusOk;
    ScriptLoadEntry* next = After(entry);
    if (entry->buffer && entry->buffer->HasText()) {
        if (next && !next->buffer) {
            // The next entry is a script element that has not run; RunScriptElement will keep this
            // buffer and write behind its text.
            next->buffer = std::move(entry->buffer);
        } else if (next && next->buffer != entry->buffer) {
            // The finished script's unread text goes before the next's.
            if (entry->buffer->MoveFrom(*next->buffer) < 0) answer = kStatusOutOfMemory;
            // With "ab" left here and "cd" in the next entry, the joined "abcd" is built in this
            // buffer, and the swap then gives it to the next entry.
            std::swap(entry->buffer, next->buffer);
        } else if (!next) {
            // Nothing follows. If the parser was entered again for this script, it reads the
            // remaining text now, in one piece, with current_ pointing at it.
            if (tree_->IsScriptReEntered()) {
                current_ = entry;
                if (entry->buffer->Flatten() < 0) {
                    answer = kStatusOutOfMemory;
                } else {
                    tree_->ResumeAfterScript(true);
                }
            }
            // Asked again because resuming may have ended the re-entry.
            if (!tree_->IsScriptReEntered()) {
                // The text stays for the parser without its writer.
                entry->thread = nullptr;
                entry->state = ScriptEntryState::kTextPending;
                current_ = nullptr;
                ContinueDocument();
                return answer;
            }
        }
    }
    ScriptLoadEntry* parent = entry->parent;
    RemoveEntry(entry);
    if (parent && parent->state == ScriptEntryState::kWaitingWritten) {
        // A writer can have written several scripts and waits until the last of them is gone.
        bool other_child = false;
        for (ScriptLoadEntry* other = First(); other && !other_child; other = After(other))
            other_child = other->parent == parent;
        if (!other_child) {
            if (parent->thread) parent->thread->Unblock(kBlockWrittenScript);
            if (parent->element || parent->thread) {
                parent->state = ScriptEntryState::kRunning;
            } else {
                // The parent is about to be deleted, so next has to move past it.
                if (next == parent) next = After(parent);
                RemoveEntry(parent);
            }
        }
    }
    // This thread was waiting for the parser to use up its text, and the buffer is empty now.
    if (next && next->state == ScriptEntryState::kTextPending && next->buffer && !next->buffer->HasText() &&
        next->thread) {
        const int unblocked = Unblock(next);
        return unblocked < 0 ? unblocked : answer;
    }
    if (tree_->IsScriptReEntered()) {
        if (!next) {
            const int deferred = tree_->RunDeferredScript();
            return answer < 0 ? answer : deferred;
        }
        // The parser is to take its text from the next entry for the length of this call only.
        current_ = next;
        if (answer >= 0) tree_->ResumeAfterScript(false);
        current_ = nullptr;
        return answer;
    }
    // While the document is finishing or being aborted, no further loading is requested.
    if (!finishing_ && !aborting_) ContinueDocument();
    return answer;
}

// Written text needs a parser that has not finished and a place in the tree to go to.
bool DocumentScriptTracker::AcceptsWrites() const {
    ParserDriver* driver = document_->GetParserDriver();
    return driver && !driver->IsFinished() && tree_->InsertionElement() != nullptr;
}

int DocumentScriptTracker::DocumentWrite(ScriptThread* writer, const char16_t* text, int length,
                                         bool line_feed) {
    ScriptLoadEntry* entry = FindEntryForThread(writer, true, false);
    if (!entry) return kStatusOutOfMemory;
    if (!entry->Head()) InsertEntry(entry);
    if (entry->buffer->Append(text, length) < 0 || (line_feed && entry->buffer->Append(u"\n", 1) < 0))
        return kStatusOutOfMemory;
    const bool was_running = entry->state == ScriptEntryState::kRunning;
    // Marks the writer as having text to read, so that AddScriptElement does not block it when the
    // parser meets a script in that text.
    entry->state = ScriptEntryState::kTextPending;
    // The parser reads what it can now, chunk by chunk, until a script it
    // met must run first or a token waits for more text.
    ParserDriver* driver = document_->GetParserDriver();
    // Text is parsed at once only while nothing stands ahead of the writer; otherwise it waits in
    // the buffer for its turn.
    while (driver && entry && !IsHeldBack(entry) && entry->buffer->HasText()) {
        const int before = entry->buffer->TotalLength();
        current_ = entry;
        (void)driver->ParseMore();
        current_ = nullptr;
        // Parsing can change the list, so the old pointer is not trusted and the entry is looked
        // up again.
        entry = FindEntryForThread(writer, false, false);
        // Without progress the loop would not end: with "<b" in the buffer the length is 2 before
        // and after, so the text waits for the rest of the tag.
        if (entry && entry->buffer->TotalLength() == before) break;
    }
    current_ = nullptr;
    // What the parser left (a token cut off, or text behind a script the
    // writer wrote) is read with the writer's next text, or once the
    // writer ended: the writer goes on meanwhile.
    if (entry && was_running) entry->state = ScriptEntryState::kRunning;
    return kStatusOk;
}

int DocumentScriptTracker::AbortAll() {
    // Keeps ScriptFinished and OnThreadEnded from continuing the document while the entries are
    // taken down.
    aborting_ = true;
    int answer = kStatusOk;
    while (ScriptLoadEntry* entry = First()) {
        ScriptThread* thread = entry->thread;
        if (!thread) {
            RemoveEntry(entry);
        } else if (entry->foreign || thread->GetScheduler() != Scheduler()) {
            // A foreign thread is not ours to cancel. It is released if blocked, so that it does
            // not wait for an entry that is gone.
            if (thread->GetBlockReason()) thread->Unblock(thread->GetBlockReason());
            RemoveEntry(entry);
        } else {
            // Cancelling tells the listener, which removes the entry.
            if (thread->GetScheduler() && thread->GetScheduler()->CancelThread(thread) < 0)
                answer = kStatusOutOfMemory;
            // Covers a cancel that did not remove the entry; the loop runs until the list is empty
            // and would otherwise meet it again and again.
            if (First() == entry) RemoveEntry(entry);
        }
    }
    current_ = nullptr;
    aborting_ = false;
    return answer;
}

// Reached when a script has ended and no waiting thread was woken in its place, or when its
// leftover text is ready for the parser.
void DocumentScriptTracker::ContinueDocument() {
    document_->PostDataLoaded();
}

}  // namespace velka
