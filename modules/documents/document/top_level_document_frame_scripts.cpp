/*
 * Finds the scripting hooks of the document shown in a frame, going from the element to its node,
 * then to the holder's current document, whose script environment is constructed first.
 */
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "doctree/services/scripting_hooks.h"
#include "documents/document/script_environment.h"
#include "documents/document/top_level_document.h"
#include "documents/frames/frame_node.h"
#include "documents/holder/document_holder.h"

namespace velka {

ScriptingHooks* TopLevelDocument::GetFrameEnvironment(MarkupElement* element, bool) {
    if (!element) return nullptr;
    FrameNode* node = nullptr;
    if (element->IsHtmlType(kTagIframe)) {
        node = FindInlineFrame(element);
    } else {
        // The walk ends at the first node bound to the element. An element bound to no node leaves
        // node null, and the steps below turn that into a null answer.
        for (ListTreeNode* walk = frameset_root_; walk && !node; walk = walk->Next())
            if (static_cast<FrameNode*>(walk)->FindFrameElement() == element) node = static_cast<FrameNode*>(walk);
    }
    DocumentHolder* holder = node ? node->Holder() : nullptr;
    TopLevelDocument* shown = holder ? holder->GetCurrentTopLevelDocument() : nullptr;
    if (!shown || shown->ConstructScriptEnvironment() < 0) return nullptr;
    // The script side's environment also hears the tree.
    return dynamic_cast<ScriptingHooks*>(shown->GetScriptEnvironment());
}

}  // namespace velka
