// script_nodes_benchmark [RUNS]
//
// Shows two pages of 10 000 DIV elements, each with a text, in one run of
// the whole browser (headless): one whose script builds them through the
// DOM and keeps every element object in an array, and one whose markup
// holds them. Reports the script's own time (taken by the script), the
// script heap with all 10 000 element objects alive beside the heap's hard
// ceiling, the time until each page had settled, their ratio, and the peak
// memory of the run. Build it in a release build folder.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "documents/window/browser_window.h"
#include "documents/window/window_manager.h"
#include "dom/runtime/script_engine_manager.h"
#include "page_shooter.h"
#include "platform/host/utf16.h"
#include "platform/startup/launcher/command_line_url.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kNodes = 10000;
constexpr char kBuiltMark[] = "built=";

// The script's page: its time goes to the title, "failed" when the script
// did not end (an out-of-memory failure leaves the title as it was).
std::string ScriptPage() {
    return "<html><head><title>failed</title></head><body><script>\n"
           "var nodes = [];\n"
           "var start = new Date().getTime();\n"
           "for (var i = 0; i < " + std::to_string(kNodes) + "; i++) {\n"
           "  var e = document.createElement('div');\n"
           "  e.appendChild(document.createTextNode('node ' + i));\n"
           "  document.body.appendChild(e);\n"
           "  nodes.push(e);\n"
           "}\n"
           "document.title = '" + kBuiltMark + "' + (new Date().getTime() - start) + ' count=' + nodes.length;\n"
           "</script></body></html>\n";
}

std::string MarkupPage() {
    std::string page = "<html><head><title>markup</title></head><body>\n";
    for (int i = 0; i < kNodes; ++i) page += "<div>node " + std::to_string(i) + "</div>\n";
    return page + "</body></html>\n";
}

std::u16string FileUrl(const std::filesystem::path& path) {
    return host::FromUtf8(velka::CommandLineUrl(path.string(), "/"));
}

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

struct PageFigures {
    double seconds = 0;
    bool settled = false;
    std::string title;
    std::size_t heap_bytes = 0;
};

std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text) out += static_cast<char>(*text < 128 ? *text : '?');
    return out;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("velka_script_nodes_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    if (!WriteFile(folder / "script_nodes.html", ScriptPage()) ||
        !WriteFile(folder / "markup_nodes.html", MarkupPage())) {
        std::fprintf(stderr, "script_nodes_benchmark: cannot write the pages in %s\n", folder.c_str());
        return 1;
    }
    // Script page, then markup page, per run.
    std::vector<std::u16string> urls;
    for (int run = 0; run < runs; ++run) {
        urls.push_back(FileUrl(folder / "script_nodes.html"));
        urls.push_back(FileUrl(folder / "markup_nodes.html"));
    }
    std::vector<PageFigures> figures(urls.size());
    Clock::time_point last = Clock::now();
    bool first_page = true;
    velka::reftest::PageShooter shooter((folder / "device").string());
    bool shown = shooter.Shoot(urls, [&](std::size_t index, const velka::reftest::PagePicture&, bool settled) {
        Clock::time_point now = Clock::now();
        PageFigures& page = figures[index];
        // The first page's time holds the start-up: it is not counted.
        page.seconds = first_page ? -1 : std::chrono::duration<double>(now - last).count();
        first_page = false;
        page.settled = settled;
        velka::BrowserWindow* window =
            velka::GlobalWindowManager ? velka::GlobalWindowManager->FirstWindow() : nullptr;
        page.title = Narrow(window ? window->GetTitle() : nullptr);
        page.heap_bytes = velka::GlobalScriptEngineManager ? velka::GlobalScriptEngineManager->GetHeapBytes() : 0;
        last = Clock::now();
    });
    std::filesystem::remove_all(folder);
    if (!shown) {
        std::fprintf(stderr, "script_nodes_benchmark: the browser did not show every page\n");
        return 1;
    }

    std::size_t ceiling = velka::ScriptHeapCeiling(velka::GetScriptMemoryLimit());
    std::vector<double> script_ms;
    std::vector<double> script_page_s;
    std::vector<double> markup_page_s;
    std::size_t peak_heap = 0;
    bool all_built = true;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const PageFigures& page = figures[i];
        bool script = i % 2 == 0;
        std::printf("%s page %zu: %s%.3f s, title \"%s\", script heap %zu bytes\n", script ? "script" : "markup",
                    i / 2 + 1, page.settled ? "" : "(not settled) ", page.seconds, page.title.c_str(),
                    page.heap_bytes);
        if (script) {
            std::size_t mark = page.title.find(kBuiltMark);
            bool built = mark != std::string::npos &&
                         page.title.find("count=" + std::to_string(kNodes)) != std::string::npos;
            all_built = all_built && built;
            if (built) script_ms.push_back(std::atof(page.title.c_str() + mark + sizeof(kBuiltMark) - 1));
            peak_heap = std::max(peak_heap, page.heap_bytes);
            if (page.seconds >= 0) script_page_s.push_back(page.seconds);
        } else if (page.seconds >= 0) {
            markup_page_s.push_back(page.seconds);
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    double script_page = Median(script_page_s);
    double markup_page = Median(markup_page_s);
    std::printf("\n%d nodes built by script: %s; script time median %.1f ms\n", kNodes,
                all_built ? "every run" : "NOT every run", Median(script_ms));
    std::printf("script heap with the nodes alive: %.2f MB of the %.2f MB ceiling (%.1f%%)\n", peak_heap / 1048576.0,
                ceiling / 1048576.0, ceiling ? 100.0 * static_cast<double>(peak_heap) / static_cast<double>(ceiling) : 0);
    std::printf("page until settled (median, after the first): script %.3f s, markup %.3f s, ratio %.2f\n",
                script_page, markup_page, markup_page > 0 ? script_page / markup_page : 0);
    std::printf("peak memory of the run: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return all_built && peak_heap < ceiling ? 0 : 1;
}
