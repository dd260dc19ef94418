/*
 * Runs the SCRIPT elements that were queued while scripts were paused, one after another in queue
 * order, and places what they write. Markup parsed behind a queued script stays provisional until
 * that script is done, and then becomes permanent as far as the next queued script.
 * RunPendingScripts works on the head of the queue; when a script waits, ResumeAfterScript parses
 * its output in place and RunDeferredScript moves the queue on. Output that cannot be fitted in
 * place leads to RewindAt, which drops the provisional nodes and has the text read again from
 * behind the script. The re_entered_ flag links these steps: while it is set, no other queued
 * script starts.
 */
#include <algorithm>
#include <new>
#include <vector>

#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "doctree/builder/html_tree_builder.h"
#include "doctree/document/document_tree.h"
#include "doctree/document/parser_driver.h"
#include "doctree/document/pending_script.h"
#include "doctree/element/markup_element.h"
#include "doctree/element/script_elements.h"
#include "doctree/names/element_types.h"
#include "doctree/services/document_hooks.h"
#include "doctree/services/scripting_hooks.h"
#include "doctree/tokenizer/token_pushback.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

bool IsProvisional(const MarkupElement* node) {
    return node->InsertedBy() == kInsertedWhileScriptPending;
}

// Takes the provisional nodes at the end of the parent's children (those
// parsed behind the script) out of the tree, so that the script's output
// goes in right behind it; PutBack links them in again behind the output.
class ProvisionalTail {
public:
    // Collects from the last child backwards and stops at the script or at the first permanent
    // node. For children S, a, b the list holds b, a, which is why the destructor walks it in
    // reverse to restore a, b.
    ProvisionalTail(MarkupElement* parent, const MarkupElement* script) : parent_(parent) {
        for (MarkupElement* last = parent->LastChildElement(); last && last != script && IsProvisional(last);
             last = parent->LastChildElement()) {
            last->Unlink();
            held_.push_back(last);
        }
    }
    ~ProvisionalTail() {
        for (auto node = held_.rbegin(); node != held_.rend(); ++node) (*node)->AppendTo(parent_);
    }
    ProvisionalTail(const ProvisionalTail&) = delete;
    ProvisionalTail& operator=(const ProvisionalTail&) = delete;

private:
    MarkupElement* parent_;
    std::vector<MarkupElement*> held_;
};

}  // namespace

// Without a preference store scripts are not paused.
bool DocumentTree::InitialScriptsPaused() {
    return GlobalPreferenceStore && GlobalPreferenceStore->IntegerPrefValue(kPrefDelayedScriptExecution) != 0;
}

// Position is the document position of the first character of text. The pointer itself is kept,
// and SourcePosition compares later pointers with it.
void DocumentTree::SetSourceOrigin(const char16_t* text, int count, int position) {
    source_text_ = text;
    source_count_ = count;
    source_position_ = position;
}

// With an origin of 1000, a pointer 20 characters into the slice gives 1020; the end of the slice
// still counts as inside. A pointer into another buffer gives the origin's position.
int DocumentTree::SourcePosition(const char16_t* pointer) const {
    if (!source_text_ || pointer < source_text_ || pointer > source_text_ + source_count_) return source_position_;
    return source_position_ + static_cast<int>(pointer - source_text_);
}

PendingScript* DocumentTree::FirstPendingScript() const {
    return static_cast<PendingScript*>(pending_scripts_.First());
}

PendingScript* DocumentTree::FindPendingScript(const MarkupElement* script) const {
    for (ListLink* link = pending_scripts_.First(); link; link = link->Next())
        if (static_cast<PendingScript*>(link)->script == script) return static_cast<PendingScript*>(link);
    return nullptr;
}

// The entry is gone afterwards, so callers read its script and its successor before calling this.
void DocumentTree::DeletePendingScript(PendingScript* entry) {
    entry->Unlink();
    delete entry;
}

// Captures the form count and the body state as they are when the script is met, since parsing
// goes on behind it and changes them. A rewind or the script's own output starts from these
// values.
int DocumentTree::AddPendingScript(MarkupElement* script, int position, bool ready) {
    auto* entry = new (std::nothrow)
        PendingScript(script, position, form_count_, current_form_ == nullptr, body_content_seen_, ready);
    if (!entry) return ReportBuildFailure(this);
    entry->AppendTo(&pending_scripts_);
    // ResumePendingScripts does nothing without this request.
    resume_requested_ = true;
    return kStatusOk;
}

// A script without a queue entry is processed at once. A queued one is marked, and starts the run
// just when scripts are not paused and it is the head. With A and B queued and B ready first, B
// waits, and the loop in RunPendingScripts reaches it once A is done.
int DocumentTree::OnScriptReady(MarkupElement* script) {
    PendingScript* entry = FindPendingScript(script);
    if (!entry) {
        const int status = ProcessScriptElement(script, this);
        return status < 0 ? status : kStatusOk;
    }
    entry->ready = true;
    return !scripts_paused_ && entry == FirstPendingScript() ? RunPendingScripts() : kStatusOk;
}

// A script is listed once, however often this is called for it. Running out of memory in the
// vector is turned into a reported build failure, so no exception leaves this method.
int DocumentTree::AwaitScriptSource(MarkupElement* script, const UrlHandle& source) {
    for (const AwaitedScript& awaited : awaited_scripts_)
        if (awaited.script == script) return kStatusOk;
    try {
        awaited_scripts_.push_back({script, source});
    } catch (const std::bad_alloc&) {
        return ReportBuildFailure(this);
    }
    return kStatusOk;
}

int DocumentTree::OnScriptSourceLoaded(const UrlRecord* target) {
    // One at a time: a script run here may remove a later waiting one
    // (which ForgetElement takes off the list) or start other loads.
    for (;;) {
        auto arrived = [&](const AwaitedScript& awaited) {
            UrlRecord* source = awaited.source.Record();
            // The script may wait under the record it asked for while the data arrived under that
            // record's final one, so both are compared.
            return source == target || source->GetFinalRecord(true) == target;
        };
        auto waiting = std::find_if(awaited_scripts_.begin(), awaited_scripts_.end(), arrived);
        if (waiting == awaited_scripts_.end()) return kStatusOk;
        MarkupElement* script = waiting->script;
        // The entry leaves the list before the script runs: the run can change the vector, which
        // would make the iterator invalid, and a nested call must not find the same script again.
        awaited_scripts_.erase(waiting);
        VELKA_RETURN_IF_FAILED(OnScriptReady(script));
    }
}

bool DocumentTree::ForgetAwaitedScripts() {
    const bool waited = !awaited_scripts_.empty();
    awaited_scripts_.clear();
    return waited;
}

// Settles the nodes from this script up to the next queued one. With S1, p, S2, q in document
// order, removing S1 makes S1 and p permanent, while S2 and q keep their state until S2 is dealt
// with. A script that is not queued is no error.
int DocumentTree::RemovePendingScript(MarkupElement* script) {
    PendingScript* entry = FindPendingScript(script);
    if (!entry) return kStatusOk;
    auto* next = static_cast<PendingScript*>(entry->Next());
    DeletePendingScript(entry);
    return MakeNodesPermanent(script, next ? next->script : nullptr);
}

int DocumentTree::ResumePendingScripts() {
    if (!resume_requested_) return kStatusOk;
    resume_requested_ = false;
    scripts_paused_ = false;
    return RunPendingScripts();
}

// Empties the queue and clears its flags; the SCRIPT elements stay in the tree, and
// awaited_scripts_ is left alone.
void DocumentTree::ResetPendingScripts() {
    scripts_paused_ = false;
    resume_requested_ = false;
    re_entered_ = false;
    pending_scripts_.DeleteAll();
}

// Walks in document order from the script, itself included, up to but not including stop; a null
// stop means the end of the tree. The scripting side is told of each node here, when it stops
// being provisional. On a failure the nodes already passed stay permanent.
int DocumentTree::MakeNodesPermanent(MarkupElement* script, const MarkupElement* stop) {
    for (TreeNode* node = script; node && node != stop; node = node->Next()) {
        auto* element = static_cast<MarkupElement*>(node);
        if (!IsProvisional(element)) continue;
        element->SetInsertedBy(kInsertedByMarkup);
        if (scripting_ && scripting_->NodeInserted(element, false) < 0) return kStatusOutOfMemory;
    }
    return kStatusOk;
}

// Reads the head anew on each pass, because a script can change the queue while it runs. A head
// that is not ready ends the run, even when later scripts are ready, which keeps execution in
// order; OnScriptReady starts it again.
int DocumentTree::RunPendingScripts() {
    if (re_entered_) return kStatusOk;
    for (;;) {
        PendingScript* entry = FirstPendingScript();
        if (!entry) return EndPendingScriptRun();
        if (!entry->ready) return kStatusOk;
        MarkupElement* script = entry->script;
        const bool external = IsExternalScript(script);
        // Set before the script gets control, so that a nested call to this method returns at
        // once.
        re_entered_ = true;
        int result = ScriptTracker()->AddScriptElement(script, external, entry->position);
        if (result >= 0) result = external ? ProcessScriptElement(script, this) : RunInlineScript(script, this);
        if (result == kScriptDone || result == kStatusFailed) {
            // The script ran or was skipped. The tracker removes its entry
            // when it finishes; one that did not is removed here, so that
            // the queue always moves on.
            re_entered_ = false;
            PendingScript* left = FindPendingScript(script);
            // The loop goes on when the entry is gone, is no longer the head, or was removed
            // without trouble. A failed removal alone falls through, as out of memory, to the
            // failure path below.
            if (!left || left != FirstPendingScript() || RemovePendingScript(script) >= 0) continue;
            result = kStatusOutOfMemory;
        }
        if (result == kScriptWait) {
            // The script runs on and may write: its output goes in behind
            // it, in its parent.
            if (PendingScript* running = FindPendingScript(script)) {
                running->saved = true;
                running->resume_level = script->ParentElement();
            }
            // re_entered_ stays set on this return, which holds back the later scripts until
            // RunDeferredScript or a reset clears it.
            return kStatusOk;
        }
        re_entered_ = false;
        if (result < 0) {
            // The whole queue is given up. What was parsed behind the first script becomes
            // permanent, as no entry remains that could settle it later.
            PendingScript* first = FirstPendingScript();
            if (first && MakeNodesPermanent(first->script, nullptr) < 0) ReportBuildFailure(this);
            ResetPendingScripts();
            if (document_) document_->PostDataLoaded();
        }
        return result;
    }
}

// Reached once the queue is empty. The loaded data is posted even when the frameset check fails,
// and the status of that check is still returned.
int DocumentTree::EndPendingScriptRun() {
    re_entered_ = false;
    int status = kStatusOk;
    if (document_) {
        if (!document_->HasFrames()) status = document_->CheckFrameset();
        document_->PostDataLoaded();
    }
    return status;
}

// Finishes a script that had been left waiting, and does nothing when none was.
int DocumentTree::RunDeferredScript() {
    if (!re_entered_) return kStatusOk;
    re_entered_ = false;
    PendingScript* entry = FirstPendingScript();
    if (!entry) return kStatusOk;
    MarkupElement* script = entry->script;
    MarkupElement* resume_level = entry->resume_level;
    // The output left an element open below the script's parent, for example a B. The nodes
    // already parsed behind the script belong inside that B, so they are dropped and their text is
    // read again there.
    if (resume_level && resume_level != script->ParentElement()) return RewindAt(resume_level, *entry);
    auto* next = static_cast<PendingScript*>(entry->Next());
    DeletePendingScript(entry);
    if (MakeNodesPermanent(script, next ? next->script : nullptr) < 0) return ReportBuildFailure(this);
    return RunPendingScripts();
}

// The walk ends at the script, so a FORM parsed behind it is not counted. With number 2 the second
// FORM before the script becomes the current one.
void DocumentTree::RestoreForm(int form_number, const MarkupElement* script) {
    form_count_ = form_number;
    if (form_number <= 0) return;
    // The FORM of that number is the form_number-th FORM before the script.
    int seen = 0;
    for (TreeNode* node = root_; node && node != script; node = node->Next())
        if (static_cast<MarkupElement*>(node)->IsHtmlType(kTagForm) && ++seen == form_number)
            current_form_ = static_cast<MarkupElement*>(node);
}

// Answers true when the output could stay in place and false when the page text must be read
// again. A memory failure also answers true, since it has been reported and a rewind would not
// help.
bool DocumentTree::ParseScriptOutput(PendingScript* entry, MarkupElement* parent, const char16_t* text, int length,
                                     bool final, bool& used_up) {
    MarkupElement* saved_insertion = insertion_element_;
    // The page's text follows the output: elements it leaves open stay
    // open for what comes next.
    SourceSlice slice{text, text + length, true};
    int result;
    {
        // The provisional nodes are away just for this block. They are back in the tree before the
        // caller can rewind, which has to find them there to remove them.
        ProvisionalTail tail(parent, entry->script);
        insertion_element_ = nullptr;
        result = ParseHtmlInto(parent, this, slice, entry->resume_level);
        // The next piece of output continues in the element this one left open, or in the parent
        // when parsing ended outside it.
        entry->resume_level =
            insertion_element_ && parent->IsAncestorOf(insertion_element_) ? insertion_element_ : parent;
    }
    insertion_element_ = saved_insertion;
    // The held token comes from the script's output, so it is cleared before the page's own text
    // is parsed again.
    const bool handed_back = GlobalTokenPushback.IsHeld();
    GlobalTokenPushback.Clear();
    // With 10 characters of output and the cursor behind the seventh, 7 are consumed and 3 stay
    // with the tracker.
    const int parsed = static_cast<int>(slice.cursor - text);
    used_up = parsed == length;
    if (result == kBuilderOutOfMemory || ScriptTracker()->ConsumeGeneratedText(parsed) == kStatusOutOfMemory) {
        ReportBuildFailure(this);
        return true;
    }
    // The output closed the script's parent, or ended in a token that
    // cannot be finished in place: the text is read again.
    if (handed_back || (final && !used_up)) return false;
    // Other builder results mean that parsing did not simply run to the end of the slice or pause,
    // so they lead to a rewind too.
    return result == kBuilderSliceEnded || result == kBuilderSuspended;
}

// Parses the waiting script's output under the form state saved for that script, then gives the
// tree back the form state of the page text parsed behind it.
int DocumentTree::ResumeAfterScript(bool final) {
    ScriptLoadTracker* tracker = ScriptTracker();
    PendingScript* entry = FirstPendingScript();
    const char16_t* text = nullptr;
    int length = 0;
    bool more = false;
    if (!entry || !entry->saved) {
        tracker->GetGeneratedText(text, length, more);
        // No waiting script can take this text, so it is consumed without being parsed.
        if (length > 0 && tracker->ConsumeGeneratedText(length) == kStatusOutOfMemory) ReportBuildFailure(this);
        return 1;
    }
    MarkupElement* script = entry->script;
    MarkupElement* parent = script->ParentElement();
    const int tree_form_count = form_count_;
    MarkupElement* tree_form = current_form_;
    const bool body_seen_before = body_content_seen_;
    RestoreForm(entry->form_number, script);
    bool rewind = !parent || !entry->resume_level || !parent->IsAncestorOf(entry->resume_level);
    while (!rewind && !error_ && (!tracker->IsWaitingForScript() || final)) {
        tracker->GetGeneratedText(text, length, more);
        if (!text || length <= 0) break;
        bool used_up = false;
        rewind = !ParseScriptOutput(entry, parent, text, length, final && !more, used_up);
        // An unfinished token stays with the tracker until more output arrives; trying again at
        // once would stop at the same place.
        if (!used_up) break;
    }
    if (rewind && !error_) {
        MarkupElement* at = parent && entry->resume_level && parent->IsAncestorOf(entry->resume_level)
                                ? entry->resume_level
                                : parent ? parent : root_;
        if (at && RewindAt(at, *entry) == kStatusOutOfMemory) ReportBuildFailure(this);
        // A completed rewind has deleted the entry and set the form state itself, so neither the
        // entry nor the saved values may be used from here on.
        return 1;
    }
    // Further output of the same script, or a later rewind, counts on from the forms this output
    // added.
    entry->form_number = form_count_;
    if (!body_seen_before && body_content_seen_) entry->body_content_seen = true;
    form_count_ = tree_form_count;
    current_form_ = tree_form;
    return 1;
}

void DocumentTree::RemoveProvisionalNodesAfter(MarkupElement* element) {
    for (TreeNode* node = element->Next(); node;) {
        auto* candidate = static_cast<MarkupElement*>(node);
        if (!IsProvisional(candidate)) {
            node = node->Next();
            continue;
        }
        // The successor is taken before the node goes, and skips its children because the whole
        // subtree leaves with it.
        node = node->NextSkipChildren();
        if (MarkupElement* parent = candidate->ParentElement()) parent->MarkForRestyle(this, 0);
        candidate->FixLinksOnRemove(this, nullptr);
        // A subtree that a script still holds stays with the script.
        if (candidate->CleanSubtree(this, false)) DeleteElementSubtree(candidate);
    }
}

// Makes the parser continue in element with the text behind the script. If the entry's position is
// 500 and 900 characters were read, those from 500 on are parsed again.
int DocumentTree::RewindAt(MarkupElement* element, const PendingScript& entry) {
    // The values are copied first because entry lies in the queue that ResetPendingScripts deletes
    // below.
    const int position = entry.position;
    const int form_number = entry.form_number;
    const bool body_content_seen = entry.body_content_seen;
    if (document_) {
        // Comes before any change, so a failure here leaves the tree and the queue as they were.
        if (const int status = document_->RereadTextFrom(position); status < 0) return status;
    }
    if (owner_) owner_->RestartTextAt(position);
    // The entry goes with the others here.
    ResetPendingScripts();
    MarkupElement* body = body_;
    RemoveProvisionalNodesAfter(element);
    insertion_element_ = element;
    current_form_ = nullptr;
    form_count_ = form_number;
    body_content_seen_ = body_content_seen;
    if (document_) {
        // The body was among the removed nodes, so the frame content goes with it.
        if (body && !body_) document_->DropFrameContent();
        document_->PostDataLoaded();
    }
    return kStatusOk;
}

// Deals with an element that leaves the tree together with queued scripts. If the first script
// already has a resume level, parsing restarts there, or in the given parent when that level
// leaves too.
void DocumentTree::ScriptParentRemoved(MarkupElement* element, MarkupElement* parent) {
    bool held_script = false;
    for (ListLink* link = pending_scripts_.First(); link; link = link->Next())
        held_script = held_script || element->IsAncestorOf(static_cast<PendingScript*>(link)->script);
    if (!held_script) return;
    PendingScript* first = FirstPendingScript();
    if (!first->resume_level) {
        // No script has run yet: the scripts that leave are forgotten.
        for (ListLink* link = pending_scripts_.First(); link;) {
            auto* entry = static_cast<PendingScript*>(link);
            link = link->Next();
            if (element->IsAncestorOf(entry->script)) DeletePendingScript(entry);
        }
        return;
    }
    MarkupElement* at = element->IsAncestorOf(first->resume_level) ? parent : first->resume_level;
    if (at && RewindAt(at, *first) == kStatusOutOfMemory) ReportBuildFailure(this);
}

}  // namespace velka
