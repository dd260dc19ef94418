// Text editing: fuzz-made sequences of insertions, typed keys, deletions,
// caret moves, selections, undo and redo run on an edit field and on a
// text area; after every step the widget's text, caret and selection must
// equal those of a plain string model of the same edits. Hostile text
// (line breaks of every kind, surrogate halves, combining marks, long
// runs of one character) must keep both in step, in bounded time.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <string>

#include "core/memory/memory_manager.h"
#include "encodings/linebreak/line_break_table.h"
#include "forms/edit/caret_stops.h"
#include "forms/edit/edit_widget.h"
#include "forms/painter/widget_painter_registry.h"
#include "forms/textarea/text_area_widget.h"
#include "fuzz_environment.h"
#include "fuzz_input.h"
#include "platform/input/action_names.h"
#include "platform/input/user_action.h"
#include "test_fonts.h"

using namespace velka;

namespace {

// Runs each editing step twice, once on a plain string model and once on the real widget, and
// aborts at the first difference. An edit field and a text area live side by side, each with its
// own model, and a flag in the input picks which of them takes the step. The model is changed
// first by EditStep or TextAreaStep, then Settle moves its caret onto a stop, WidgetStep sends the
// matching action to the widget, and Compare checks text, caret and selection. Settle must come
// before Compare and before the next step, which starts from the settled caret.
constexpr std::size_t kMaxSteps = 64;
constexpr std::size_t kMaxPiece = 24;

// Fonts and painters shared by all inputs. The global registry pointer refers into this object, so
// it is kept for the life of the process.
struct Environment {
    TestFonts fonts;
    WidgetPainterRegistry registry;
};

// Aborting makes the fuzzer keep the input. The step number counts from zero over both widgets
// together.
[[noreturn]] void Fail(const char* widget, const char* what, std::size_t step) {
    std::fprintf(stderr, "text editing: %s: %s differs after step %zu\n", widget, what, step);
    std::abort();
}

Environment& SetUp() {
    static Environment* environment = nullptr;
    // Later inputs return here, so the globals below are set up once per process.
    if (environment) return *environment;
    fuzz::SetUpEnvironment();
    MemoryManager* memory = nullptr;
    if (MemoryManager::Create(memory) != 0) std::abort();
    GlobalMemoryManager = memory;
    LineBreakTable::Load();
    environment = new Environment;
    if (!environment->fonts.SetUp(TestFonts::Families::kAllMonospace)) std::abort();
    GlobalWidgetPainterRegistry = &environment->registry;
    return *environment;
}

// The model: a string, a caret, a selection as two ends (-1 for none) and
// the undo lists with the widgets' merging and bound.
struct Model {
    // One undoable edit. An insertion has start and end at -1 and was made at position; a removal
    // keeps its range in start and end, with position as the caret that undo may restore. The text
    // is what was inserted or removed, so either kind can be played both ways.
    struct Event {
        int position;
        int start;
        int end;
        std::u16string text;
        bool merged = false;
        bool sealed = false;
        // Two bytes for each unit and 4 for the event itself: "abc" counts as 10.
        int Size() const { return 2 * static_cast<int>(text.size()) + 4; }
    };

    std::u16string text;
    int caret = 0;
    // The two ends need not be in order: in the edit field the caret's end can pass the other one.
    // Low and High give the ordered range.
    int selection_start = -1;
    int selection_end = -1;
    std::list<Event> undo;
    std::list<Event> redo;
    // Sum of the sizes of the events in both lists. Undo and redo only move an event from one list
    // to the other, so they leave it unchanged.
    int total = 0;
    bool text_area = false;
    // Whether the last step put characters into the text.
    bool inserted = false;

    // Two equal ends count as no selection, even when they are not -1.
    bool HasSelection() const { return selection_start >= 0 && selection_start != selection_end; }
    int Low() const { return std::min(selection_start, selection_end); }
    int High() const { return std::max(selection_start, selection_end); }
    void ClearSelection() { selection_start = selection_end = -1; }
    // Drops the oldest undo events until the total fits. An event larger than the bound by itself
    // is dropped too, leaving that edit without undo.
    void Trim() {
        while (total > 0x4000 && !undo.empty()) {
            total -= undo.front().Size();
            undo.pop_front();
        }
    }
    void AddInsert(int position, const std::u16string& inserted) {
        // A new edit makes the undone ones unreachable, so their sizes leave the total before the
        // list is cleared.
        for (const Event& event : redo) total -= event.Size();
        redo.clear();
        if (!undo.empty() && inserted.size() == 1) {
            Event& newest = undo.back();
            // A single unit joins the newest event if that is an insertion of one unit, or one
            // already merged, ending exactly where the new unit goes. Typing a at 0 and b at 1
            // gives one event "ab" of size 8, undone in one step. After a pasted "abc", a typed d
            // starts its own event.
            if (newest.start == -1 && !newest.sealed && (newest.text.size() == 1 || newest.merged) &&
                position == newest.position + static_cast<int>(newest.text.size())) {
                newest.text += inserted;
                newest.merged = true;
                total += 2;
                Trim();
                return;
            }
        }
        undo.push_back({position, -1, -1, inserted});
        total += undo.back().Size();
        Trim();
    }
    // Copies the removed text out of the model, so it must be called before the text is erased.
    void AddRemove(int position, int start, int end) {
        for (const Event& event : redo) total -= event.Size();
        redo.clear();
        undo.push_back({position, start, end, text.substr(static_cast<std::size_t>(start),
                                                           static_cast<std::size_t>(end - start))});
        total += undo.back().Size();
        Trim();
    }

    // Where the caret may stand: a CR LF is one step in a text area, and
    // a line's first character never joins what stands before its break.
    int LineStart(int index) const {
        if (!text_area) return 0;
        // Searches backwards from the unit before the index. In "ab\r\ncd" index 5 finds the LF at
        // 3 and gives 4. At index 0 the search still looks at unit 0, and the test below rejects a
        // hit there.
        std::size_t found = text.rfind(u'\n', static_cast<std::size_t>(std::max(0, index - 1)));
        return found == std::u16string::npos || static_cast<int>(found) >= index ? 0 : static_cast<int>(found) + 1;
    }
    int Next(int index) const {
        int length = static_cast<int>(text.size());
        if (index >= length) return index;
        if (text_area && text.compare(static_cast<std::size_t>(index), 2, u"\r\n") == 0) return index + 2;
        // The search for the next stop ends at the coming CR, so a step within a line cannot run
        // into its break. In "a\r\nb" the steps from 0 lead to 1, then over the whole break to 3.
        int end = length;
        if (text_area) {
            std::size_t cr = text.find(u'\r', static_cast<std::size_t>(index));
            if (cr != std::u16string::npos) end = static_cast<int>(cr);
        }
        return NextCaretStop(text.c_str(), end, index);
    }
    // An index inside a character moved to its start, or past it.
    int Snap(int index, bool forward) const {
        int start = LineStart(index);
        int end = static_cast<int>(text.size());
        if (text_area) {
            std::size_t cr = text.find(u'\r', static_cast<std::size_t>(index));
            if (cr != std::u16string::npos) end = static_cast<int>(cr);
        }
        // An index at the end of the text or on a CR is already a stop, and there is no character
        // after it on the line to snap to.
        if (index >= end) return index;
        // The caret stop functions see one line as a text of its own, so the line start is
        // subtracted from the index and added back to the result.
        return start + SnapToCaretStop(text.c_str() + start, end - start, index - start, forward);
    }
    int Previous(int index) const {
        if (index <= 0) return 0;
        // The mirror of Next: in "a\r\nb" the step back from 3 goes over both units of the break
        // to 1.
        if (text_area && index >= 2 && text.compare(static_cast<std::size_t>(index - 2), 2, u"\r\n") == 0)
            return index - 2;
        int start = LineStart(index);
        return start + PreviousCaretStop(text.c_str() + start, index - start);
    }
};

// A whole text for insertion, with line breaks, surrogate halves and
// combining marks drawn from the bytes.
std::u16string Piece(fuzz::FuzzInput& input) {
    std::u16string out;
    std::vector<std::uint8_t> bytes = input.TakeBytes(input.TakeChoice(kMaxPiece));
    static constexpr char16_t kSpecial[] = {u'\r', u'\n', 0xD83D, 0xDE00, 0x0301, 0x0308, u' ', u',',
                                            0x4E2D, u'(', u')', 0xDC00, 0xFFFD, 0x05D0, u'-', u'x'};
    // Bytes from 0xF0 pick a special unit by their low four bits, bytes below 0x20 become letters
    // (0x1B gives b), and the rest stand for themselves. No byte yields a zero unit, which matters
    // because the piece reaches the widget as a zero-terminated string.
    for (std::uint8_t byte : bytes) out += byte >= 0xF0 ? kSpecial[byte & 15] : byte < 0x20 ? u'a' + byte % 26 : byte;
    return out;
}

// The action's result is ignored; a refused action shows up only through the comparison
// afterwards.
void RunAction(Widget* widget, int number, int data = 0, const char16_t* text = nullptr) {
    UserAction action(number, data, text);
    (void)widget->OnUserAction(&action);
}

// What a key press types: control characters (TAB, Enter, Backspace and
// Escape send them beside their own keys) type nothing.
std::u16string TypedKeyText(char16_t typed) {
    if (typed < u' ' || typed == 0x7F) return {};
    return std::u16string(1, typed);
}

// The edit field's model of one step.
void EditStep(Model& m, int op, const std::u16string& piece, char16_t typed) {
    // Records the old caret as the event's position, so undo puts the caret back at the end of the
    // selection where it stood. The event must be made before the erase and before the ends are
    // cleared.
    auto remove_selection = [&] {
        m.AddRemove(m.caret, m.Low(), m.High());
        m.text.erase(static_cast<std::size_t>(m.Low()), static_cast<std::size_t>(m.High() - m.Low()));
        m.caret = m.Low();
        m.ClearSelection();
    };
    auto insert = [&](const std::u16string& inserted) {
        if (inserted.empty()) return;
        if (m.HasSelection()) remove_selection();
        // The field keeps only what stands before the first line break: "ab\ncd" inserts "ab". The
        // selection is already gone by then, so "\nab" over a selection deletes it and inserts
        // nothing.
        std::size_t part = inserted.find_first_of(u"\r\n");
        std::u16string kept = inserted.substr(0, part);
        if (kept.empty()) return;
        m.AddInsert(m.caret, kept);
        m.inserted = true;
        m.text.insert(static_cast<std::size_t>(m.caret), kept);
        m.caret += static_cast<int>(kept.size());
    };
    // Moves the selection end at which the caret stands, by the caret's own step. From caret 2, a
    // step right selects 2 to 3; a step left then brings both ends to 2, which is no selection,
    // and the next call starts afresh. With the caret at neither end, an existing selection stays
    // as it is.
    auto extend = [&](int delta) {
        if (m.selection_start == m.selection_end) m.ClearSelection();
        if (m.selection_start < 0 && m.selection_end < 0) {
            m.selection_start = delta < 0 ? m.caret + delta : m.caret;
            m.selection_end = delta < 0 ? m.caret : m.caret + delta;
        } else if (m.caret == m.selection_start) {
            m.selection_start += delta;
        } else if (m.caret == m.selection_end) {
            m.selection_end += delta;
        }
        m.caret += delta;
    };
    int length = static_cast<int>(m.text.size());
    switch (op) {
        case 0: insert(piece); break;
        case 1: insert(TypedKeyText(typed)); break;
        case 2:
            if (m.HasSelection()) {
                remove_selection();
            } else if (m.caret > 0) {
                int to = m.Previous(m.caret);
                // Position is the place before the removed character, so undo leaves the caret
                // there and not behind the restored text.
                m.AddRemove(to, to, m.caret);
                m.text.erase(static_cast<std::size_t>(to), static_cast<std::size_t>(m.caret - to));
                m.caret = to;
            }
            break;
        case 3:
            if (m.HasSelection()) {
                remove_selection();
            } else if (m.caret < length) {
                int to = m.Next(m.caret);
                m.AddRemove(m.caret, m.caret, to);
                m.text.erase(static_cast<std::size_t>(m.caret), static_cast<std::size_t>(to - m.caret));
            }
            break;
        case 4: {
            // With a selection, the caret goes to its far end without a further step. Both values
            // are read first, as clearing would turn them into -1.
            bool selected = m.HasSelection();
            int end = m.High();
            m.ClearSelection();
            m.caret = selected ? end : m.Next(m.caret);
            break;
        }
        case 5: {
            bool selected = m.HasSelection();
            int start = m.Low();
            m.ClearSelection();
            m.caret = selected ? start : m.Previous(m.caret);
            break;
        }
        case 6: extend(m.Next(m.caret) - m.caret); break;
        case 7: extend(m.Previous(m.caret) - m.caret); break;
        case 8:
            m.selection_start = 0;
            m.selection_end = length;
            m.caret = length;
            break;
        case 9:
            if (!m.undo.empty()) {
                // The newest edit is taken back and put at the front of the redo list, so redo
                // replays edits in the reverse order of their undoing. Undoing a removal also
                // selects the restored text.
                Model::Event event = m.undo.back();
                m.undo.pop_back();
                m.redo.push_front(event);
                if (event.start == -1) {
                    m.text.erase(static_cast<std::size_t>(event.position), event.text.size());
                    m.ClearSelection();
                } else {
                    m.text.insert(static_cast<std::size_t>(event.start), event.text);
                    m.selection_start = event.start;
                    m.selection_end = event.end;
                }
                m.caret = event.position;
            }
            break;
        // Operation 10, redo. A replayed insertion leaves the caret after its text, a replayed
        // removal at the start of the gap; neither leaves a selection.
        default:
            if (!m.redo.empty()) {
                Model::Event event = m.redo.front();
                m.redo.pop_front();
                m.undo.push_back(event);
                if (event.start == -1) {
                    m.text.insert(static_cast<std::size_t>(event.position), event.text);
                    m.inserted = true;
                    m.caret = event.position + static_cast<int>(event.text.size());
                } else {
                    m.text.erase(static_cast<std::size_t>(event.start), event.text.size());
                    m.caret = event.start;
                }
                m.ClearSelection();
            }
            break;
    }
}

// The text area's model of one step.
void TextAreaStep(Model& m, int op, const std::u16string& piece, char16_t typed) {
    auto delete_selection = [&] {
        if (!m.HasSelection()) return;
        int low = m.Low();
        // Unlike the edit field, the text area records the low end as position, wherever the caret
        // stood.
        m.AddRemove(low, low, m.High());
        m.text.erase(static_cast<std::size_t>(low), static_cast<std::size_t>(m.High() - low));
        m.caret = low;
        m.ClearSelection();
    };
    auto insert = [&](const std::u16string& raw) {
        if (raw.empty()) return;
        delete_selection();
        std::u16string inserted;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // CR, LF and CR LF each become one CR LF, so "a\rb\n\r\nc" turns into
            // "a\r\nb\r\n\r\nc". LineStart, Next and Previous rely on breaks having this form.
            if (raw[i] == u'\r' || raw[i] == u'\n') {
                inserted += u"\r\n";
                if (raw[i] == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n') ++i;
            } else {
                inserted += raw[i];
            }
        }
        m.AddInsert(m.caret, inserted);
        m.inserted = true;
        m.text.insert(static_cast<std::size_t>(m.caret), inserted);
        m.caret += static_cast<int>(inserted.size());
    };
    // Takes the new caret and not a distance. The anchor is the end away from the caret: with 2 to
    // 5 selected and the caret at 2, moving to 3 leaves 3 to 5. Reaching the anchor ends the
    // selection.
    auto extend = [&](int to) {
        int anchor = m.caret;
        if (m.HasSelection()) anchor = m.caret == m.selection_start ? m.selection_end : m.selection_start;
        m.ClearSelection();
        if (anchor != to) {
            m.selection_start = std::min(anchor, to);
            m.selection_end = std::max(anchor, to);
        }
        m.caret = to;
    };
    int length = static_cast<int>(m.text.size());
    switch (op) {
        case 0: insert(piece); break;
        case 1: insert(TypedKeyText(typed)); break;
        case 2:
            // Without a selection, the character before the caret is selected first, so both cases
            // share one deletion. At the start of the text nothing gets selected and nothing is
            // deleted.
            if (!m.HasSelection() && m.caret > 0) {
                m.selection_start = m.Previous(m.caret);
                m.selection_end = m.caret;
            }
            delete_selection();
            break;
        case 3:
            if (!m.HasSelection() && m.caret < length) {
                m.selection_start = m.caret;
                m.selection_end = m.Next(m.caret);
            }
            delete_selection();
            break;
        case 4:
            // The text area steps on from the caret even when there is a selection; it does not
            // jump to the selection's end as the edit field does.
            m.caret = m.Next(m.caret);
            m.ClearSelection();
            break;
        case 5:
            m.caret = m.Previous(m.caret);
            m.ClearSelection();
            break;
        case 6: extend(m.Next(m.caret)); break;
        case 7: extend(m.Previous(m.caret)); break;
        case 8:
            // On an empty text this changes nothing.
            if (length > 0) {
                m.selection_start = 0;
                m.selection_end = length;
                m.caret = length;
            }
            break;
        case 9:
            if (!m.undo.empty()) {
                Model::Event event = m.undo.back();
                m.undo.pop_back();
                m.redo.push_front(event);
                if (event.start == -1) {
                    m.text.erase(static_cast<std::size_t>(event.position), event.text.size());
                    m.caret = event.position;
                    m.ClearSelection();
                } else {
                    m.text.insert(static_cast<std::size_t>(event.start), event.text);
                    m.selection_start = event.start;
                    m.selection_end = event.end;
                    // The caret goes to the start of the restored range, where the edit field
                    // would use the recorded position.
                    m.caret = event.start;
                }
            }
            break;
        default:
            if (!m.redo.empty()) {
                Model::Event event = m.redo.front();
                m.redo.pop_front();
                m.undo.push_back(event);
                if (event.start == -1) {
                    m.text.insert(static_cast<std::size_t>(event.position), event.text);
                    m.inserted = true;
                    m.caret = event.position + static_cast<int>(event.text.size());
                } else {
                    m.text.erase(static_cast<std::size_t>(event.start), event.text.size());
                    m.caret = event.start;
                }
                m.ClearSelection();
            }
            break;
    }
}

// The widget's side of one step.
void WidgetStep(Widget* widget, int op, const std::u16string& piece, char16_t typed) {
    // The index is the operation number, so this order must match the cases in EditStep and
    // TextAreaStep.
    static constexpr int kActions[] = {kActionInsert, kActionKeyPress, kActionBackspace, kActionDelete,
                                       kActionNextCharacter, kActionPreviousCharacter, kActionRangeNextCharacter,
                                       kActionRangePreviousCharacter, kActionSelectAll, kActionUndo, kActionRedo};
    if (op == 0) {
        // An empty "Insert" would paste the clipboard.
        if (!piece.empty()) RunAction(widget, kActionInsert, 0, piece.c_str());
        return;
    }
    RunAction(widget, kActions[op], op == 1 ? typed : 0);
}

// After a step the caret stands on a stop: past a character the step's
// insertion joined, else at the start of the character it stands in.
void Settle(Model& m) {
    // Inserting the first half of a surrogate pair right before its second half leaves the caret
    // between the two; it then moves forward past the pair. Without an insertion it would move
    // back to the start.
    m.caret = m.Snap(m.caret, m.inserted);
    m.inserted = false;
}

void Compare(const char* name, Widget* widget, const std::u16string& text, int caret, const Model& m,
             std::size_t step) {
    // The text is checked first, since caret and selection offsets mean little once the texts
    // differ.
    if (text != m.text) {
        // Both texts as units, for whoever reads the failure.
        for (const std::u16string* shown : {&text, &m.text}) {
            for (char16_t c : *shown) std::fprintf(stderr, "%04x ", c);
            std::fprintf(stderr, "\n");
        }
        Fail(name, "the text", step);
    }
    if (caret != m.caret) Fail(name, "the caret", step);
    int start = 0;
    int end = 0;
    widget->GetSelection(start, end);
    bool selected = widget->HasSelection();
    if (selected != m.HasSelection()) Fail(name, "whether there is a selection", step);
    // The ends are compared only when a selection exists, as the model may hold -1 or two equal
    // ends otherwise.
    if (selected && (start != m.Low() || end != m.High())) Fail(name, "the selection", step);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Environment& environment = SetUp();
    fuzz::FuzzInput input(data, size);
    DrawingDevice* device = environment.fonts.device.get();
    auto* edit = new EditWidget;
    auto* area = new TextAreaWidget;
    for (Widget* widget : {static_cast<Widget*>(edit), static_cast<Widget*>(area)}) {
        // A flag for each widget chooses a narrow or a wide box. The order in which values are
        // taken from the input decides what a stored input means, so changing it changes them all.
        widget->SetRect({0, 0, input.TakeFlag() ? 60 : 240, 90}, false);
        widget->AttachToDevice(device, nullptr, 0);
    }
    area->SetWrap(!input.TakeFlag());
    area->SetSize(240, 91);
    Model edit_model;
    Model area_model;
    // Makes the model treat CR LF as one step and look for caret stops line by line.
    area_model.text_area = true;
    for (std::size_t step = 0; step < kMaxSteps && input.Remaining() > 0; ++step) {
        int op = static_cast<int>(input.TakeChoice(10));
        std::u16string piece = op == 0 ? Piece(input) : std::u16string();
        char16_t typed = 0;
        if (op == 1) {
            std::u16string one = Piece(input);
            // Only the first unit of the piece is typed, though all its bytes are used up; an
            // empty piece types k.
            typed = one.empty() || one[0] == 0 ? u'k' : one[0];
        }
        bool on_edit = input.TakeFlag();
        if (on_edit) {
            EditStep(edit_model, op, piece, typed);
            Settle(edit_model);
            WidgetStep(edit, op, piece, typed);
            Compare("edit field", edit, edit->GetValueText(), edit->GetCaretPosition(), edit_model, step);
        } else {
            TextAreaStep(area_model, op, piece, typed);
            Settle(area_model);
            WidgetStep(area, op, piece, typed);
            std::u16string text;
            area->GetTextWithBreaks(text, false);
            // The step number and both models carry on across widgets, so a difference may stem
            // from an earlier step on the same widget.
            Compare("text area", area, text, area->Layout().GetCaretOffset(), area_model, step);
        }
    }
    delete edit;
    delete area;
    return 0;
}
