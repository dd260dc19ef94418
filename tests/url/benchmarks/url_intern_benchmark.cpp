// Parses and interns distinct URLs through the URL manager and reports URLs
// per second: first lookups (parse, record creation, filing) and repeated
// lookups of the same texts (parse and find).

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/records/url_record_table.h"

namespace {

constexpr int kUrlCount = 100000;

std::u16string Url(int i) {
    std::string text = "http://host" + std::to_string(i % 97) + ".example.test/dir" + std::to_string(i % 13) +
                       "/page" + std::to_string(i) + ".html?q=" + std::to_string(i * 7);
    return std::u16string(text.begin(), text.end());
}

}  // namespace

int main() {
    using Clock = std::chrono::steady_clock;
    velka::UrlManager* manager;
    if (velka::UrlManager::Create(manager) < 0) return 1;
    std::vector<std::u16string> texts;
    texts.reserve(kUrlCount);
    // The texts are built before the clock starts, so string formatting does not count as lookup
    // time.
    for (int i = 0; i < kUrlCount; ++i) texts.push_back(Url(i));
    std::vector<velka::UrlHandle> handles(kUrlCount);

    auto start = Clock::now();
    // The handles are kept through the second pass, which compares against them.
    for (int i = 0; i < kUrlCount; ++i) manager->GetUrl(texts[i].c_str(), handles[i]);
    double first = std::chrono::duration<double>(Clock::now() - start).count();

    start = Clock::now();
    int shared = 0;
    for (int i = 0; i < kUrlCount; ++i) {
        velka::UrlHandle again;
        manager->GetUrl(texts[i].c_str(), again);
        // Adds 1 when the repeated lookup gives a handle equal to the first one; the run succeeds
        // only if this holds for all 100000 URLs.
        shared += again == handles[i];
    }
    double repeated = std::chrono::duration<double>(Clock::now() - start).count();

    std::printf("%d distinct URLs: first lookup %.0f URLs/s (%.3f s), repeated lookup %.0f URLs/s (%.3f s), "
                "%d shared, %u records filed\n",
                kUrlCount, kUrlCount / first, first, kUrlCount / repeated, repeated, shared,
                manager->UrlTable()->Count());
    // The handles are released while the manager that gave them still exists.
    handles.clear();
    delete manager;
    return shared == kUrlCount ? 0 : 1;
}
