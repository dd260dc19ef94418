#pragma once

#include <string>
#include <vector>

#include "doctree/services/script_load_tracker.h"

namespace velka {

class DocumentTree;
class MarkupElement;

// StartScript's answers: the element is finished (or runs without holding
// the parser), or the parser must wait until the script is done.
inline constexpr int kScriptDone = 2;
inline constexpr int kScriptWait = 3;

// A SCRIPT whose content is kept as text and never run: inside an APPLET,
// inside a NOEMBED while plug-ins are on, or in a document that became a
// frameset while frames are on.
bool IsInertScript(const MarkupElement* script, const DocumentTree* tree);

// Hands a complete SCRIPT element to the document's script side at a
// position of the document's text (the position behind its end tag):
// kScriptDone, kScriptWait, or -2 (the tree's error state is then set).
// While the tree's scripts are paused and no script has the document open,
// the element is queued as a pending script instead (an external one once
// its source load has started) and kScriptDone lets parsing go on.
[[nodiscard]] int StartScript(MarkupElement* script, DocumentTree* tree, int position);

// A SCRIPT with a SRC that names a URL.
bool IsExternalScript(const MarkupElement* script);

// The load type under which the document loads a script's SRC, and its
// answers when the content is there already and when it is not loaded
// (refused by a rule, nothing to load, or the URL layer refused; -4095,
// refused for security, counts the same).
inline constexpr int kScriptResource = 64;
inline constexpr int kResourcePresent = 2;
inline constexpr int kResourceUnavailable = -4096;

// Starts the load of a SCRIPT's SRC through the document: 0 when it was
// started or is under way, kResourcePresent when the source is loaded,
// kResourceUnavailable when it cannot be loaded (or DECLARE), or -2.
[[nodiscard]] int StartSourceLoad(MarkupElement* script, DocumentTree* tree);

// Starts or checks the load of a SCRIPT's SRC through the document:
// kScriptDone (DECLARE, the load could not start, or the loaded source
// ran), kScriptWait while the source loads, or -2.
[[nodiscard]] int LoadExternalScript(MarkupElement* script, DocumentTree* tree);

// The SRC of a SCRIPT has loaded (the document calls it): its source,
// read through a content reader when the response was 200 or 304, runs
// as an inline script's. kScriptDone, kScriptWait or -2.
[[nodiscard]] int ProcessScriptElement(MarkupElement* script, DocumentTree* tree);

// Runs an inline SCRIPT through the script side when its type is runnable
// (else the document shows NOSCRIPT content from now on); VBScript runs as
// the script side rewrites it, and is not runnable where it cannot be:
// kScriptDone, kScriptWait or -2.
[[nodiscard]] int RunInlineScript(MarkupElement* script, DocumentTree* tree);

// The source of a SCRIPT: its text list, or else the text of its text and
// comment children, with the HTML comment wrapping old pages put around
// scripts taken off (a first line starting "<!--" becomes spaces, a last
// line ending "-->" goes unless "//" comes before it there). Changed
// pieces are copied into storage, which must outlive the pieces.
void CollectScriptSource(const MarkupElement* script, std::vector<ScriptPiece>& pieces,
                         std::vector<std::u16string>& storage);

}  // namespace velka
