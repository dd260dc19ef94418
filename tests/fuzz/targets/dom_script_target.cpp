// DOM calls in fuzz-chosen sequences on a fixed page: each three bytes of
// the input pick a call (moves, removals, clones, attribute and text
// changes, collection reads, content replaced through markup, table rows
// and cells made and removed, dropping references and making the
// collector run) and its nodes from a pool that the calls grow. The calls run as one
// script in the DOM environment of the page's tree with a step limit;
// DOMExceptions are the script's business, only faults of the DOM and of
// the tree count. Afterwards the environment goes before the tree, as a
// document's does.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "doctree/builder/html_tree_builder.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "doctree/tokenizer/token_pushback.h"
#include "dom/environment/document_scripting.h"
#include "dom/node/dom_node_objects.h"
#include "dom/object/dom_global_context.h"
#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/program_interface.h"
#include "ecmascript/embedding/source_segment.h"
#include "ecmascript/embedding/syntax_error_report.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/runtime/context_run.h"
#include "fuzz_environment.h"
#include "fuzz_input.h"

using namespace velka;

namespace {

constexpr int kSlices = 8;
constexpr int32_t kStepsPerSlice = 50000;

constexpr const char16_t* kPage =
    u"<html><head><title>t</title><style>p { color: red }</style></head><body>"
    u"<div id=a><p id=b name=b>one <b>two</b> three</p><ul><li>1<li>2<li>3</ul></div>"
    u"<table><tr><td>cell</td></tr></table><!-- note --><form><input name=i value=v></form>"
    u"<p>tail <i>end</i></p></body></html>";

// The script's set-up: the pool of nodes and its helpers.
constexpr const char* kPrelude =
    "var n = [document]; var all = document.getElementsByTagName('*');"
    "for (var i = 0; i < all.length; i++) n.push(all[i]);"
    "all = null;"
    "function p(i) { return n[i % n.length]; }"
    "function add(x) { if (x && n.length < 400) n.push(x); return x; }"
    // About 100 KB of garbage: the collector's threshold lies half again
    // the live heap above what a collection left (about 80 KB above here),
    // so a call mostly makes the collector run once while the script holds
    // the pool, and calls that follow each other always do.
    "function churn() { var x; for (var i = 0; i < 1000; i++) x = [i]; return x; }"
    "var T = ['div', 'p', 'span', 'b', 'ul', 'li', 'table', 'tr', 'td', 'style', 'script', 'x-y'];"
    "var A = ['id', 'name', 'title', 'style', 'class', 'value', 'href', 'zz'];"
    // Markup as untrusted as a page's: unclosed and misnested tags, table
    // parts out of place, scripts, deep nesting and a long text. The long
    // ones are made when a call first picks them, not for every input.
    "var H = ['<p>one<b>two', '</div></p><i>x', '<table><tr><td>a<td>b<tr><td>c', '<tr><td>loose',"
    " '<script>window.x = 1<\\/script><p>after', '<ul><li>1<li>2',"
    " function () { return new Array(801).join('<div>'); },"
    " function () { return new Array(1001).join('<b>x</b> '); }, '<td>cell', '<tbody><tr><td>q',"
    " '<!-- c --><?pi x?>', ''];"
    "function h(i) { i %= H.length; if (typeof H[i] == 'function') H[i] = H[i](); return H[i]; }"
    "var W = ['beforeBegin', 'afterBegin', 'beforeEnd', 'afterEnd', 'nowhere'];\n";

// One call of the sequence, as a statement of the script.
constexpr const char* kCalls[] = {
    "add(document.createElement(T[@2 % T.length]))",
    "add(document.createTextNode('t' + @2))",
    "add(document.createComment('c'))",
    "add(document.createDocumentFragment())",
    "p(@1).appendChild(p(@2))",
    "p(@1).insertBefore(p(@2), p(@1).firstChild)",
    "p(@1).removeChild(p(@2))",
    "p(@1).parentNode.removeChild(p(@1))",
    "p(@1).replaceChild(p(@2), p(@1).lastChild)",
    "add(p(@1).cloneNode((@2 & 1) == 1))",
    "p(@1).setAttribute(A[@2 % A.length], 'v' + @2)",
    "p(@1).removeAttribute(A[@2 % A.length])",
    "add(p(@1).splitText(@2 % 5))",
    "p(@1).data = 'd' + @2",
    "p(@1).normalize()",
    "add(p(@1).childNodes[@2 % 4])",
    "var l = p(@1).getElementsByTagName('*'); l.length; add(l[@2 % 8])",
    "add(p(@1).getAttributeNode(A[@2 % A.length]))",
    "p(@1).appendData('xy'); p(@1).deleteData(0, @2 % 3); p(@1).insertData(1, 'z')",
    "n.splice(@1 % n.length, 1); churn()",
    "add(document.importNode(p(@1), (@2 & 1) == 1))",
    "p(@1).attributes.length; add(p(@1).attributes.item(@2 % 3))",
    "p(@2).setAttributeNode(p(@1))",
    "add(document.implementation.createDocument(null, 'r', null)).documentElement",
    "n = n.slice(0, 4 + @2 % 8); churn()",
    "p(@1).children.length; p(@1).all.length; add(p(@1).all[@2 % 6])",
    "add(document.createAttribute('a' + @2 % 3))",
    "p(@1).attributes.removeNamedItem(A[@2 % A.length])",
    "p(@1).hasChildNodes(); p(@1).hasAttributes(); p(@1).nextSibling; p(@1).previousSibling",
    "add(document.getElementById(@2 % 2 ? 'a' : 'b'))",
    "p(@1).innerHTML = h(@2)",
    "p(@1).outerHTML = h(@2)",
    "p(@1).innerText = 'text ' + @2; p(@1).outerText = 'o' + @2",
    "p(@1).insertAdjacentHTML(W[@2 % W.length], h(@2))",
    "p(@1).insertAdjacentText(W[@2 % W.length], 't'); add(p(@1).insertAdjacentElement(W[@2 % W.length], p(@2)))",
    "p(@1).innerHTML; p(@1).outerHTML; p(@1).innerText; p(@1).sourceIndex; p(@1).parentElement",
    "add(p(@1).insertRow(@2 % 5 - 2))",
    "add(p(@1).insertCell(@2 % 4 - 1))",
    "p(@1).deleteRow(@2 % 4 - 1); p(@1).deleteCell(@2 % 3 - 1)",
    "add(p(@1).createTHead()); add(p(@1).createCaption()); add(p(@1).createTFoot())",
    "p(@1).deleteTHead(); p(@1).deleteCaption(); p(@1).deleteTFoot()",
    "p(@1).tHead = p(@2); p(@1).tFoot = p(@2); p(@1).caption = p(@2)",
    ("add(p(@1).rows[@2 % 3]); add(p(@1).cells[@2 % 2]); add(p(@1).tBodies[0]); p(@1).rowIndex; "
     "p(@1).sectionRowIndex; p(@1).cellIndex"),
    "p(@1).removeNode((@2 & 1) == 1)",
    "p(@1).className = 'c' + @2; p(@1).text = 'tx' + @2; p(@1).colSpan = @2; p(@1).title",
};
constexpr unsigned kCallCount = sizeof kCalls / sizeof kCalls[0];

std::u16string ScriptOf(fuzz::FuzzInput& input) {
    std::string script = kPrelude;
    for (int call = 0; call < 200; ++call) {
        const std::vector<std::uint8_t> bytes = input.TakeBytes(3);
        if (bytes.size() < 3) break;
        // @1 and @2 stand for the call's two numbers.
        std::string statement = kCalls[bytes[0] % kCallCount];
        for (std::size_t at = statement.find('@'); at != std::string::npos; at = statement.find('@'))
            statement.replace(at, 2, std::to_string(bytes[statement[at + 1] == '1' ? 1 : 2]));
        script += "try { " + statement + "; } catch (e) {}\n";
    }
    return std::u16string(script.begin(), script.end());
}

void Run(DomGlobalContext* runtime, const std::u16string& text) {
    SourceSegment segment{text.data(), static_cast<int>(text.size())};
    SyntaxErrorReport report;
    CompiledProgram* program = nullptr;
    // The script is built from fixed pieces: it always compiles (or memory
    // ran out).
    const int compiled = runtime->Compile(&segment, 1, false, &report, &program, u"fuzz:", u"inline", false);
    if (compiled == -1) std::abort();
    if (compiled < 0 || !program) return;
    ExecutionContext* context = runtime->CreateExecutionContext(nullptr);
    if (context && EsPrepareCall(runtime->global_object, context, program, nullptr, 0) == 0) {
        for (int slice = 0; slice < kSlices; ++slice) {
            int32_t budget = kStepsPerSlice;
            RunStatus run = EsRunExecutionContext(context, &budget, false, false);
            if (run != RunStatus::kPending && run != RunStatus::kSuspended) break;
        }
    }
    EsReleaseExecutionContext(context);
    EsReleaseProgram(program);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpEnvironment();
    fuzz::FuzzInput input(data, size);
    const std::u16string script = ScriptOf(input);

    GlobalTokenPushback.Clear();
    DocumentTree tree;
    auto* root = new MarkupElement;
    if (root->Construct(&tree, 0, kElementRoot, nullptr, 0) != 0) {
        delete root;
        return 0;
    }
    tree.SetRootElement(root);
    const std::u16string page(kPage);
    SourceSlice slice{page.data(), page.data() + page.size(), false};
    if (ParseHtmlContent(root, &tree, slice, 0, false, nullptr) == kBuilderOutOfMemory) {
        DeleteElementSubtree(root);
        return 0;
    }
    DocumentScripting* environment = nullptr;
    if (CreateTreeScripting(&tree, environment) != 0) std::abort();
    Run(environment->GetRuntime(), script);
    // As a document goes: the environment first, then its tree, whose nodes
    // the scripts' objects forget.
    environment->Shutdown();
    DomForgetTreeWrappers(root);
    DeleteElementSubtree(root);
    // Two full collections free what the input made before the next one
    // starts: libFuzzer runs an input again and scans the whole heap for
    // leaks whenever it made more allocations than it freed. The first
    // collection finalizes the input's DOM objects, whose release leaves
    // the script objects they held to the second; after one collection a
    // third of the inputs still left garbage to the next one's.
    for (int collection = 0; collection < 2; ++collection) GcCollect(GcReason::kThresholdPassed);
    return 0;
}
