// Parses a 300 KB style sheet of ordinary rules and reports the speed.

#include <benchmark/benchmark.h>

#include <string>

#include "style/parser/css_parse_entry_points.h"
#include "style/sheets/css_style_sheet.h"

namespace {

// Repeats whole blocks until the size is reached, so the sheet never ends inside a rule. It runs
// over the asked size by less than one block.
std::u16string MakeSheet(std::size_t size) {
    const std::u16string block =
        u"/* navigation */\n"
        u"#nav ul li a:hover, #nav ul li a:focus { color: #336699; background-color: #eeeeee; "
        u"text-decoration: underline }\n"
        u"div.content > p.intro + p { margin-top: 1.5em; margin-bottom: 0; line-height: 1.4; "
        u"font-weight: bold; width: 80% }\n"
        u"table.data td[align=right], table.data th { padding-left: 4px; padding-right: 4px; "
        u"border-spacing: 2px 3px; vertical-align: top }\n"
        u"@media print { .noprint { display: none } body { color: #000 } }\n"
        u"h1, h2, h3 { font-size: 120%; letter-spacing: 0.1em; text-transform: uppercase; clear: both }\n"
        u".box { position: relative; top: -2px; left: 10px; z-index: 5; overflow: hidden; "
        u"clip: rect(0, 100px, 50px, auto) !important }\n";
    std::u16string sheet;
    while (sheet.size() < size) sheet += block;
    return sheet;
}

void ParseSheet(benchmark::State& state) {
    // The size is in characters: 300 * 1024 is 307200 units of 16 bits. The text is made once,
    // outside the timed loop.
    const std::u16string text = MakeSheet(300 * 1024);
    const char16_t* piece = text.data();
    int length = static_cast<int>(text.size());
    for (auto _ : state) {
        // A new sheet for each pass, so the rules don't pile up; making and destroying it is part
        // of the measured time.
        velka::CssStyleSheet sheet(nullptr);
        // Any status but 0 ends the run with an error, so no speed is reported for a sheet that
        // failed to parse.
        if (velka::ParseStyleSheetData(&sheet, nullptr, &piece, &length, 1, false, 0) != 0) state.SkipWithError("parse");
        // Using the result keeps the compiler from dropping work whose outcome nobody reads.
        benchmark::DoNotOptimize(sheet.RuleCounter());
    }
    // Bytes of the sheet as 16-bit text count as characters here: KB of text.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(ParseSheet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
