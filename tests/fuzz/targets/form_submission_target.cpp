// Form submission of a fuzz-made page: the page's first form gets a value
// in every control and is submitted as a GET query and as a multipart
// POST body. The query must be well-formed URL-encoded pairs and the URL
// must parse; the body must split back into its parts at its boundary.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/containers/tree_node.h"
#include "doctree/builder/html_tree_builder.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/tokenizer/token_pushback.h"
#include "forms/submission/form_submission.h"
#include "fuzz_environment.h"
#include "fuzz_input.h"
#include "url/records/url_manager.h"
#include "url/upload/upload_element.h"
#include "url/upload/upload_multipart.h"

using namespace velka;

namespace {

// Values given to the controls, with every byte class that needs escaping.
const char16_t* const kValues[] = {u"plain", u"a b&c=d+e%f", u"", u"true", u"0,2,1", u"\u00e9\u4e2d\U0001F600",
                                   u"line\r\nbreak", u"false"};

// Aborting is what makes libFuzzer record the input as a crash. The text is printed as a C string,
// so a body containing a NUL byte shows only up to it.
[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "form submission: %s: %s\n", what, text.c_str());
    std::abort();
}

// Upper-case digits only: an escape written as "%2f" fails the check, "%2F" passes.
bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Pairs joined by "&", each "name=value" of kept and escaped bytes only.
void CheckPairs(const std::string& data) {
    std::size_t at = 0;
    // Empty data passes, and so does a single trailing "&", since the next start then equals the
    // size. An empty pair in the middle, as in "a=1&&b=2", fails for want of "=".
    while (at < data.size()) {
        std::size_t end = data.find('&', at);
        if (end == std::string::npos) end = data.size();
        const std::string pair = data.substr(at, end - at);
        if (pair.find('=') == std::string::npos) Fail("a pair without =", data);
        for (std::size_t i = 0; i < pair.size(); ++i) {
            const char c = pair[i];
            const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                              c == '.' || c == '_' || c == '+' || c == '=';
            if (kept) continue;
            if (c != '%' || i + 2 >= pair.size() || !IsHex(pair[i + 1]) || !IsHex(pair[i + 2]))
                Fail("a byte left unescaped", data);
            // Skips the two digits; the loop's own step then passes the last one. In "a%20b" the
            // "%" at 1 moves i to 3, and the scan goes on at "b", index 4.
            i += 2;
        }
        at = end + 1;
    }
}

// The written body: parts between "--boundary" lines, each with a header
// block, closed by "--boundary--".
void CheckBody(UploadMultipart& body) {
    // A body that cannot be prepared, or a null from Write below, ends the check without counting
    // as a failure.
    if (body.PrepareUpload(UploadMode::kHttp) != 0) return;
    std::string bytes;
    char buffer[4096];
    for (bool done = false; !done;) {
        // Set afresh for each call, so Write is always offered the whole buffer; the pointer it
        // returns marks the end of what it wrote.
        std::uint32_t room = sizeof buffer;
        char* end = body.Write(buffer, room, done);
        if (!end) return;
        bytes.append(buffer, static_cast<std::size_t>(end - buffer));
        // Stops at 16 MiB, so a Write that never sets done becomes a reported failure instead of
        // an endless loop.
        if (bytes.size() > (1u << 24)) Fail("a body without end", "");
    }
    // The body's own header block (its content type) comes first.
    const std::size_t head_end = bytes.find("\r\n\r\n");
    if (head_end == std::string::npos) Fail("a body without its header block", bytes);
    bytes.erase(0, head_end + 4);
    // The null test matters because a std::string cannot be built from a null pointer.
    const std::string boundary = std::string("--") + (body.Boundary().Text().Text() ? body.Boundary().Text().Text() : "");
    if (bytes.compare(0, boundary.size(), boundary) != 0) Fail("the body does not start at its boundary", bytes);
    const std::string closing = boundary + "--";
    if (bytes.find(closing) == std::string::npos) Fail("the body has no closing boundary", bytes);
    std::size_t at = 0;
    // Every occurrence counts, even inside a part's content, so the two bytes after it must either
    // close the body or end the line.
    while ((at = bytes.find(boundary, at)) != std::string::npos) {
        at += boundary.size();
        if (bytes.compare(at, 2, "--") == 0) break;
        if (bytes.compare(at, 2, "\r\n") != 0) Fail("a boundary line without line end", bytes);
        if (bytes.find("\r\n\r\n", at) == std::string::npos) Fail("a part without header block", bytes);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpEnvironment();
    // Made on the first input and shared by all later ones; the static pointer keeps it reachable,
    // so it isn't reported as a leak.
    static UrlManager* manager = [] {
        UrlManager* made = nullptr;
        if (UrlManager::Create(made) != 0) std::abort();
        return made;
    }();
    fuzz::FuzzInput input(data, size);
    // The choices are taken before the rest, which becomes the page; changing this order changes
    // what saved inputs mean.
    const std::vector<std::uint8_t> choices = input.TakeChoices(8);
    const std::u16string text = fuzz::WidenUtf8(input.TakeRest());

    GlobalTokenPushback.Clear();
    DocumentTree tree;
    auto* root = new MarkupElement;
    if (root->Construct(&tree, 0, kElementRoot, nullptr, 0) != 0) {
        delete root;
        return 0;
    }
    tree.SetRootElement(root);
    SourceSlice slice{text.data(), text.data() + text.size(), false};
    (void)ParseHtmlContent(root, &tree, slice, 0, false, nullptr);

    MarkupElement* form = nullptr;
    std::size_t filled = 0;
    // Visits the whole tree, so controls outside the form are filled too, and only the first form
    // found is kept.
    for (TreeNode* node = root; node; node = node->Next()) {
        auto* element = static_cast<MarkupElement*>(node);
        if (!form && element->IsHtmlType(kTagForm)) form = element;
        const bool control = element->IsHtmlType(kTagInput) || element->IsHtmlType(kTagTextarea) ||
                             element->IsHtmlType(kTagSelect);
        if (!control) continue;
        // Choices are reused in turn: with {3, 9} the controls get values 3, 1 (9 % 8), 3 and so
        // on. Without choices each gets the first value.
        const unsigned pick = choices.empty() ? 0 : choices[filled++ % choices.size()];
        if (element->StoreAttrText(kAttrFormValue, kValues[pick % std::size(kValues)], false) < 0) break;
    }
    if (form) {
        // The submissions hold the form, so they live in inner blocks that close before the tree
        // is deleted.
        UrlHandle base;
        manager->GetUrlFrom8Bit("http://example.test/dir/page?old=1", base);
        {
            (void)form->SetAttr(kAttrMethod, kValueNumber, 0, false, kNsHtml, false);
            FormSubmission get(form, nullptr, 3, 4);
            UrlHandle out;
            if (get.Build(&tree, base, base, out) == 0) CheckPairs(get.Data());
        }
        {
            (void)form->SetAttr(kAttrMethod, kValueNumber, 1, false, kNsHtml, false);
            if (form->StoreAttrText(kAttrEnctype, u"multipart/form-data", false) == 0) {
                FormSubmission post(form, nullptr, 0, 0);
                if (post.Prepare(&tree, base) == 0) {
                    CheckPairs(post.Data());
                    if (post.Body()) CheckBody(*post.Body());
                }
            }
        }
    }
    DeleteElementSubtree(root);
    return 0;
}
