// page_load_benchmark [RUNS] [FILE]
// page_load_benchmark --http [RUNS]
// page_load_benchmark --images [RUNS]
// page_load_benchmark --write-article FILE
//
// Loads an article page of about 500 KB (generated, or the given FILE)
// from a file: URL in the launcher, headless, renders it to a PNG and
// reports, per run and as the median, the wall time from start to the
// written picture (the launcher writes it once the page is done, then
// ends) and the peak resident memory of the program. With --http the same
// article is also loaded from nginx (gzip on), the runs of both taking
// turns, and the ratio of the medians and the difference of the peaks are
// reported. With --images the article shows 100 JPEG photographs of 20
// URLs (files beside it), loaded with images on and with images off
// (loaded and shown off in the settings), the runs taking turns, and the
// ratios of the medians and of the peaks are reported. With
// --write-article it only writes the generated article to FILE.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "http_servers.h"
#include "jpeg_writer.h"

namespace {

constexpr std::size_t kArticleBytes = 500 * 1024;
constexpr int kArticleImages = 100;
constexpr int kImageUrls = 20;

// An article as a news site writes one: a heading, a style sheet, sections
// of paragraphs with inline markup and links, lists and a table; with
// images, the first sections each show a photograph after their lead
// paragraph, of the URLs photo0.jpg to photo19.jpg in turn.
std::string MakeArticle(int images = 0) {
    std::string html =
        "<!DOCTYPE html>\n<html><head><title>A long article</title><style>\n"
        "body { margin: 4px; font-family: serif } h2 { color: #224488; border-bottom: 1px solid #888 }\n"
        "p.lead { font-weight: bold } .note { background: #eeeeee; padding: 2px }\n"
        "</style></head><body>\n<h1>The history of small screens</h1>\n";
    for (int section = 1; html.size() < kArticleBytes; ++section) {
        html += "<h2>Section " + std::to_string(section) + "</h2>\n<p class=\"lead\">Lead paragraph of section " +
                std::to_string(section) + ".</p>\n";
        if (section <= images)
            html += "<p><img src=\"photo" + std::to_string((section - 1) % kImageUrls) +
                    ".jpg\" alt=\"photograph\" width=\"160\" height=\"120\"></p>\n";
        for (int paragraph = 0; paragraph < 8; ++paragraph)
            html +=
                "<p>Handheld browsers had to fit <em>whole pages</em> onto screens a few centimetres wide, "
                "so they <b>reflowed</b> text, shrank images and dropped columns; see <a href=\"#s" +
                std::to_string(section) +
                "\">the notes</a>. Readers scrolled with a rocker key, and every kilobyte counted on "
                "slow networks, which made careful layout more important than decoration.</p>\n";
        html += "<ul><li>first point</li><li>second point</li><li>third point</li></ul>\n"
                "<table border=\"1\"><tr><td>cell</td><td>cell</td></tr><tr><td>cell</td><td>cell</td></tr></table>\n"
                "<p class=\"note\" id=\"s" + std::to_string(section) + "\">A note.</p>\n";
    }
    return html + "</body></html>\n";
}

// The photographs of the image article, each of its own size and
// picture, written beside the page.
void WritePhotos(const std::filesystem::path& folder) {
    for (int i = 0; i < kImageUrls; ++i) {
        const velka::test::JpegShape shape{"photo", 320 + 8 * i, 240 + 4 * i, 3, 2, false, 0};
        const std::vector<std::uint8_t> bytes = velka::test::EncodeJpeg(shape);
        std::ofstream(folder / ("photo" + std::to_string(i) + ".jpg"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

struct Run {
    double seconds = 0;
    long peak_kb = 0;
    int status = 0;
};

Run RunLauncher(const std::string& url, const std::string& picture, const std::string& root) {
    std::filesystem::remove(picture);
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        execl(VELKA_LAUNCHER_PATH, VELKA_LAUNCHER_PATH, "--headless", "--root", root.c_str(), "--screenshot",
              picture.c_str(), "--exit-after", "120000", url.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Run run;
    struct rusage usage {};
    int status = 0;
    if (child < 0 || wait4(child, &status, 0, &usage) < 0) {
        run.status = -1;
        return run;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peak_kb = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (run.status == 0 && !std::filesystem::exists(picture)) run.status = -2;
    return run;
}

}  // namespace

// The runs of one URL: the median time and the peak memory; false when a
// run failed.
struct Summary {
    std::vector<Run> runs;
    double Median() {
        std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
        return runs[runs.size() / 2].seconds;
    }
    long Peak() const {
        long peak = 0;
        for (const Run& run : runs) peak = std::max(peak, run.peak_kb);
        return peak;
    }
};

bool RunAndReport(const char* label, const std::string& url, const std::filesystem::path& folder, int i,
                  Summary& summary, const std::string& settings = {}) {
    // A fresh device root each time: every run starts the program as a
    // first start would, without a cache, with the given settings.
    std::string root = (folder / (std::string(label) + std::to_string(i))).string();
    if (!settings.empty()) {
        const std::filesystem::path data = std::filesystem::path(root) / "Storage Card" / "Application Data" / "Velka";
        std::filesystem::create_directories(data);
        std::ofstream(data / "velka.ini") << settings;
    }
    Run run = RunLauncher(url, (folder / "article.png").string(), root);
    std::printf("%s run %d: %.3f s, peak %ld KB%s\n", label, i + 1, run.seconds, run.peak_kb,
                run.status ? (" (failed: " + std::to_string(run.status) + ")").c_str() : "");
    summary.runs.push_back(run);
    return run.status == 0;
}

// The article from file: and from nginx with gzip on, taking turns.
int CompareWithHttp(int runs, const std::filesystem::path& folder) {
    NginxServer nginx;
    if (!nginx.Start()) {
        std::fprintf(stderr, "nginx did not start\n");
        return 1;
    }
    const std::string article = MakeArticle();
    nginx.AddFile("gz/article.html", article);
    std::filesystem::path page = folder / "article.html";
    std::ofstream(page, std::ios::binary) << article;
    const std::string file_url = "file://" + page.string();
    const std::string http_url = "http://127.0.0.1:" + std::to_string(nginx.Port()) + "/gz/article.html";
    std::printf("article %zu bytes; %d runs each\n", article.size(), runs);
    Summary file;
    Summary http;
    for (int i = 0; i < runs; ++i) {
        if (!RunAndReport("file", file_url, folder, i, file) || !RunAndReport("http", http_url, folder, i, http))
            return 1;
    }
    const double file_median = file.Median();
    const double http_median = http.Median();
    std::printf("file: median %.3f s, peak %ld KB\nhttp (gzip): median %.3f s, peak %ld KB\n", file_median,
                file.Peak(), http_median, http.Peak());
    std::printf("time ratio http/file %.3f (goal at most 1.15); peak memory difference %+ld KB (goal at most "
                "+2048 KB)\n",
                http_median / file_median, http.Peak() - file.Peak());
    return 0;
}

// The article with its 100 photographs, with images on and off, taking
// turns.
int CompareImagesOff(int runs, const std::filesystem::path& folder) {
    const std::string article = MakeArticle(kArticleImages);
    std::filesystem::path page = folder / "article.html";
    std::ofstream(page, std::ios::binary) << article;
    WritePhotos(folder);
    const std::string url = "file://" + page.string();
    const std::string images_off = "[User Prefs]\nLoad Figures=0\nShow Figures=0\n";
    std::printf("article %zu bytes, %d images of %d URLs; %d runs each\n", article.size(), kArticleImages,
                kImageUrls, runs);
    Summary on;
    Summary off;
    for (int i = 0; i < runs; ++i) {
        if (!RunAndReport("images", url, folder, i, on) || !RunAndReport("no-images", url, folder, i, off, images_off))
            return 1;
    }
    const double on_median = on.Median();
    const double off_median = off.Median();
    std::printf("images on: median %.3f s, peak %ld KB\nimages off: median %.3f s, peak %ld KB\n", on_median,
                on.Peak(), off_median, off.Peak());
    std::printf("time ratio on/off %.3f, peak memory ratio on/off %.3f (goal at most 1.5 each)\n",
                on_median / off_median, static_cast<double>(on.Peak()) / static_cast<double>(off.Peak()));
    return 0;
}

// Runs the comparison in a fresh folder, removed afterwards unless
// VELKA_BENCH_KEEP is set.
int RunInFolder(int (*compare)(int, const std::filesystem::path&), int runs) {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velka-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    int status = compare(runs, folder);
    if (!std::getenv("VELKA_BENCH_KEEP")) std::filesystem::remove_all(folder);
    return status;
}

int main(int argc, char** argv) {
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (mode == "--http" || mode == "--images") {
        int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
        return RunInFolder(mode == "--http" ? CompareWithHttp : CompareImagesOff, runs);
    }
    if (argc == 3 && std::string(argv[1]) == "--write-article") {
        std::ofstream out(argv[2], std::ios::binary);
        out << MakeArticle();
        return out.good() ? 0 : 1;
    }
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velka-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::path page = argc > 2 ? std::filesystem::absolute(argv[2]) : folder / "article.html";
    if (argc <= 2) std::ofstream(page, std::ios::binary) << MakeArticle();
    std::string url = "file://" + page.string();
    std::printf("page %s (%ju bytes), %d runs\n", page.c_str(),
                static_cast<std::uintmax_t>(std::filesystem::file_size(page)), runs);

    Summary summary;
    for (int i = 0; i < runs; ++i)
        if (!RunAndReport("file", url, folder, i, summary)) return 1;
    std::printf("median %.3f s, peak memory %ld KB\n", summary.Median(), summary.Peak());
    if (!std::getenv("VELKA_BENCH_KEEP")) std::filesystem::remove_all(folder);
    return 0;
}
