/*
 * Writes an element and its descendants back out as markup, or as just text and line breaks, by
 * appending to a TextBuffer. SerializeMarkup sets two buffer modes, lets a MarkupWriter walk the
 * tree, and turns an append failure, thrown as an int status, into its return value. The walk
 * calls Enter before a node's children and Leave after them, and the two must agree on which nodes
 * have tags.
 */
#include "core/status.h"
#include "core/text/text_buffer.h"
#include "core/text/uni_string.h"
#include "doctree/builder/html_tree_builder.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/text/character_classes.h"
#include "doctree/text/markup_escaping.h"

namespace velka {

namespace {

// Writes a subtree in document order without recursion; every node is
// entered once and, after its children, left once.
class MarkupWriter {
public:
    MarkupWriter(TextBuffer& buffer, bool text_only) : buffer_(buffer), text_only_(text_only) {}

    // With outer false only the children are written, which gives the element's inner markup. With
    // outer true, a P holding the text "a" and then a B holding "b" runs as Enter P, Enter and
    // Leave "a", Enter B, Enter and Leave "b", Leave B, Leave P.
    void Write(const MarkupElement* element, bool outer) {
        if (outer) Enter(element);
        const TreeNode* node = element->FirstChild();
        while (node) {
            Enter(static_cast<const MarkupElement*>(node));
            // A node with children is not left here; the climb below leaves it once its last child
            // is done.
            if (node->FirstChild()) {
                node = node->FirstChild();
                continue;
            }
            for (;;) {
                Leave(static_cast<const MarkupElement*>(node));
                if (node->NextSibling()) {
                    node = node->NextSibling();
                    break;
                }
                node = node->Parent();
                // Stopping at element keeps the walk out of its siblings and leaves its own end
                // tag to the outer test.
                if (node == element) {
                    node = nullptr;
                    break;
                }
            }
        }
        if (outer) Leave(element);
    }

private:
    // Nodes that layout inserted and the root get no tags, yet the walk still writes their
    // children.
    static bool WritesTags(const MarkupElement* node) {
        return node->InsertedBy() != kInsertedByLayout && node->Type() != kElementRoot;
    }

    void Enter(const MarkupElement* node) {
        if (node->IsTextNode()) {
            WriteText(node);
        } else if (text_only_) {
            if (node->IsHtmlType(kTagBr)) buffer_.AppendLatin1OrThrow("\n");
        } else if (node->Type() == kElementComment) {
            buffer_.AppendLatin1OrThrow("<!--");
            Append(node->GetAttrText(kAttrContent, kNsHtml, false, nullptr));
            buffer_.AppendLatin1OrThrow("-->");
        } else if (node->Type() == kElementProcessingInstruction) {
            WriteProcessingInstruction(node);
        } else if (WritesTags(node) && (node->Type() >= kFirstHtmlTag || node->Type() == kElementUnknown)) {
            WriteStartTag(node);
        }
    }

    void Leave(const MarkupElement* node) {
        if (text_only_ || node->IsTextNode() || !WritesTags(node)) return;
        // Repeats the type test of Enter, so a node that got no start tag there gets no end tag
        // here.
        if (node->Type() < kFirstHtmlTag && node->Type() != kElementUnknown) return;
        if (node->IsHtml() && HasNoContent(node)) return;
        buffer_.AppendLatin1OrThrow("</");
        Append(node->GetTagName());
        buffer_.AppendLatin1OrThrow(">");
    }

    void WriteText(const MarkupElement* node) {
        const int length = node->TextLength();
        if (!node->Text() || length == 0) return;
        if (node->IsCdata()) {
            buffer_.AppendLatin1OrThrow("<![CDATA[");
            buffer_.AppendOrThrow(node->Text(), length);
            buffer_.AppendLatin1OrThrow("]]>");
            return;
        }
        // XMP and PLAINTEXT read their text as it stands.
        const MarkupElement* parent = node->ParentElement();
        if (parent && (parent->IsHtmlType(kTagXmp) || parent->IsHtmlType(kTagPlaintext))) {
            buffer_.AppendOrThrow(node->Text(), length);
            return;
        }
        AppendMarkupEscapedOrThrow(buffer_, node->Text(), length);
    }

    void WriteProcessingInstruction(const MarkupElement* node) {
        buffer_.AppendLatin1OrThrow("<?");
        Append(node->GetAttrText(kAttrTarget, kNsHtml, false, nullptr));
        if (const char16_t* content = node->GetAttrText(kAttrContent, kNsHtml, false, nullptr)) {
            buffer_.AppendLatin1OrThrow(" ");
            buffer_.AppendOrThrow(content);
        }
        buffer_.AppendLatin1OrThrow("?>");
    }

    void WriteStartTag(const MarkupElement* node) {
        buffer_.AppendLatin1OrThrow("<");
        const char16_t* name = node->GetTagName();
        if (name) {
            buffer_.AppendOrThrow(name);
        } else {
            buffer_.AppendLatin1OrThrow("UNKNOWN");
        }
        const AttributeEntry* entries = node->Attributes();
        for (int i = 0; entries && i < node->AttrCount(); ++i) WriteAttribute(node, i);
        if (HasNoContent(node)) buffer_.AppendLatin1OrThrow("/");
        buffer_.AppendLatin1OrThrow(">");
    }

    void WriteAttribute(const MarkupElement* node, int index) {
        const AttributeEntry& entry = node->Attributes()[index];
        const int key = entry.Key();
        // Keys from 200 up are internal values, such as 201 for the content pieces, and stay out
        // of the markup; 216 passes because it is a real attribute stored with its own name.
        if (key == kAttrNone || (key >= 200 && key != kAttrUnknownName)) return;
        if (entry.ValueType() == kValueDeclarations) {
            // GetAttrValueText is given declarations as room for the text, so it must live until
            // the append is done.
            UniString declarations;
            const char16_t* text = node->GetAttrValueText(index, &declarations);
            if (!text) return;
            buffer_.AppendLatin1OrThrow(" STYLE='");
            AppendMarkupEscapedOrThrow(buffer_, text, TerminatedLength(text), '\'');
            buffer_.AppendLatin1OrThrow("'");
            return;
        }
        const char16_t* name = node->GetAttrName(index);
        if (!name || !*name) return;
        buffer_.AppendLatin1OrThrow(" ");
        if (key == kAttrUnknownName) {
            buffer_.AppendOrThrow(name);
        } else {
            // Known names come out in lower case, "COLSPAN" as "colspan"; a name the table does
            // not know keeps its spelling.
            for (; *name; ++name) ThrowIfFailed(buffer_.AppendChar(LowerAscii(*name)));
        }
        UniString formatted;
        const char16_t* value = node->GetAttrValueText(index, &formatted);
        // A null value leaves the bare name, as in " nowrap", while an empty one still gets its
        // equals sign and quotes.
        if (!value) return;
        buffer_.AppendLatin1OrThrow("=\"");
        AppendMarkupEscapedOrThrow(buffer_, value, TerminatedLength(value));
        buffer_.AppendLatin1OrThrow("\"");
    }

    void Append(const char16_t* text) {
        if (text) buffer_.AppendOrThrow(text);
    }

    TextBuffer& buffer_;
    bool text_only_;
};

}  // namespace

int MarkupElement::SerializeMarkup(TextBuffer& buffer, bool text_only, bool outer) const {
    const bool doubling = buffer.SetDoubling(true);
    const bool tracking = buffer.SetTrackLength(true);
    int status = kStatusOk;
    try {
        MarkupWriter(buffer, text_only).Write(this, outer);
    } catch (int thrown) {
        status = thrown;
    }
    // Both setters hand back the former mode, which is restored after success and after a thrown
    // status alike. Text appended before a failure is not taken back here.
    buffer.SetDoubling(doubling);
    buffer.SetTrackLength(tracking);
    return status;
}

}  // namespace velka
