// Parses a 1 MB document of 2000s-style markup (tables, paragraphs, lists,
// links, FONT and forms) with the HTML tree builder, whole and in 16 KB
// slices, and reports MB/s.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "doctree/builder/html_tree_builder.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_table.h"

namespace {

using namespace velka;

// The text is built once, on the first call, and shared by all runs. Parse calls this before its
// timed loop, so building it is not measured.
const std::u16string& Document() {
    static const std::u16string document = [] {
        std::u16string text = u"<html><head><title>Bench</title></head><body bgcolor=#ffffff>";
        const std::u16string block =
            u"<table width=\"100%\" border=0 cellpadding=2><tr><td class=nav><a href=\"/a.html\">Home</a> | "
            u"<a href=/b.html>News</a><td align=right><font face=\"Arial\" size=-1>Mon &amp; Tue</font></tr>"
            u"</table>\n<p>Some text with <b>bold <i>and italic</b> words</i> and an &eacute;ntity.\n"
            u"<ul><li>one<li>two<li>three</ul><form action=/s><input name=q size=20><select name=x>"
            u"<option>a<option selected>b</select></form><!-- a comment --><p>More text here.<br>\n";
        while (text.size() < 1024 * 1024) text += block;
        return text;
    }();
    return document;
}

void Parse(benchmark::State& state) {
    NamespaceTable* table = nullptr;
    if (NamespaceTable::Create(table) != 0) std::abort();
    GlobalNamespaceTable = table;
    const std::u16string& source = Document();
    // An argument of 0 means the whole document in one slice.
    const std::size_t slice_size = state.range(0) ? static_cast<std::size_t>(state.range(0)) : source.size();
    for (auto _ : state) {
        // Each pass starts with a new tree, so making and deleting the elements counts in the
        // time.
        DocumentTree tree;
        auto* root = new MarkupElement;
        if (root->Construct(&tree, 0, kElementRoot, nullptr, 0) != 0) std::abort();
        tree.SetRootElement(root);
        std::size_t offset = 0;
        std::size_t available = 0;
        bool first = true;
        do {
            available = std::min(source.size(), available + slice_size);
            // A slice runs from the first unread character to the end of what has arrived, and its
            // last member tells whether more will follow. If the parser stops at 16380 of 16384,
            // the next slice covers 16380 to 32768.
            SourceSlice slice{source.data() + offset, source.data() + available, available < source.size()};
            // The first call has no insertion element; later ones go on from the one the tree
            // remembers.
            ParseHtmlContent(root, &tree, slice, 0, false, first ? nullptr : tree.InsertionElement());
            first = false;
            offset = slice.cursor - source.data();
        } while (available < source.size());
        // Must come before the tree goes out of scope, since the elements were constructed with
        // it.
        DeleteElementSubtree(root);
    }
    // Characters of source, one per byte of the page as loaded.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(source.size()));
    GlobalNamespaceTable = nullptr;
    delete table;
}

BENCHMARK(Parse)->Arg(0)->Arg(16384)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
