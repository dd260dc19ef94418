// Attribute lookup by key and namespace on elements with 1, 8 and 32
// attributes: the last attribute (a full scan), a missing key (a full scan
// that fails), and the first attribute.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/tokenizer/token_attribute.h"

namespace {

using namespace velka;

// Keys that are stored as numbers, so that every attribute is a number.
constexpr int kNumberKeys[] = {kAttrWidth,   kAttrHeight,      kAttrBorder,      kAttrVspace,     kAttrHspace,
                               kAttrColspan, kAttrRowspan,     kAttrCharoff,     kAttrMaxlength,  kAttrTopmargin,
                               kAttrSpan,    kAttrLeftmargin,  kAttrCellspacing, kAttrCellpadding, kAttrMarginwidth,
                               kAttrTabindex, kAttrScrolldelay, kAttrMarginheight, kAttrFramespacing,
                               kAttrScrollamount, kAttrLoop,   kAttrColor,       kAttrBgcolor,    kAttrText,
                               kAttrLink,    kAttrVlink,       kAttrAlink,       kAttrAlign,      kAttrValign,
                               kAttrClear,   kAttrShape,       kAttrMethod};

// Holds one TD element with the given number of attributes, each with the text "12", and the
// namespace table it needs. Everything is built before the timed loop, so the loops measure
// lookups alone.
struct Fixture {
    // The count must be from 1 to 32, the number of keys in kNumberKeys; 0 would read before the
    // array for last_key.
    explicit Fixture(int count) {
        if (NamespaceTable::Create(table) != 0) std::abort();
        GlobalNamespaceTable = table;
        // Construct gets no count, so one extra default token ends the list.
        std::vector<TokenAttribute> tokens(count + 1);
        for (int i = 0; i < count; ++i) {
            tokens[i].key = kNumberKeys[i];
            tokens[i].value = u"12";
            tokens[i].value_length = 2;
            tokens[i].name = u"x";
            tokens[i].name_length = 1;
        }
        if (element.Construct(&tree, kNsHtml, kTagTd, tokens.data(), 0) != 0) std::abort();
        last_key = kNumberKeys[count - 1];
    }
    // The element outlives the table; it then counts no namespace uses.
    ~Fixture() {
        GlobalNamespaceTable = nullptr;
        delete table;
    }

    NamespaceTable* table = nullptr;
    DocumentTree tree;
    // Declared after the tree so that it is destroyed first, while the tree it was constructed
    // with still exists.
    MarkupElement element;
    int last_key = 0;
};

// Asks with kNsXhtml for an attribute of an element made with kNsHtml, unlike the two benchmarks
// below, so its time also covers how GetAttr treats that pair of namespaces.
void LookupLast(benchmark::State& state) {
    Fixture fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Keeps the compiler from dropping a call whose result is not used.
        benchmark::DoNotOptimize(fixture.element.GetAttr(fixture.last_key, kValueNumber, 0, kNsXhtml));
    }
    state.SetItemsProcessed(state.iterations());
}

void LookupMissing(benchmark::State& state) {
    Fixture fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // kAttrSummary is not among kNumberKeys, so it is missing for every attribute count.
        benchmark::DoNotOptimize(fixture.element.GetAttr(kAttrSummary, kValueNumber, 0, kNsHtml));
    }
    // One lookup is one item, so the reported rate is lookups per second.
    state.SetItemsProcessed(state.iterations());
}

void LookupFirst(benchmark::State& state) {
    Fixture fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.element.GetAttr(kNumberKeys[0], kValueNumber, 0, kNsHtml));
    }
    state.SetItemsProcessed(state.iterations());
}

// A count above 32 would need more entries in kNumberKeys first.
BENCHMARK(LookupLast)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(LookupMissing)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(LookupFirst)->Arg(1)->Arg(8)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
