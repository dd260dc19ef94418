// The ACCEPT list of a file input: split into file-type entries matched
// against a small viewers table. Every entry gets a name and a pattern that
// begins and ends with "*.", and the list stays within the input's size.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "forms/filechooser/file_accept_filter.h"
#include "fuzz_input.h"
#include "url/viewers/viewer_list.h"

using namespace velka;

namespace {

ViewerList* Viewers() {
    static ViewerList* viewers = [] {
        auto* list = new ViewerList();
        int index = 0;
        (void)list->AddViewer(0, u"image/png", nullptr, u"png", nullptr, nullptr, nullptr, nullptr, 0, index);
        (void)list->AddViewer(0, u"text/html", nullptr, u"html,htm", nullptr, nullptr, nullptr, nullptr, 0, index);
        (void)list->AddViewer(0, u"image/gif", nullptr, u"gif", nullptr, nullptr, nullptr, nullptr, 0, index);
        return list;
    }();
    return viewers;
}

bool EndsWithStarDot(const std::u16string& pattern) {
    return pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, u"*.") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GlobalViewerList = Viewers();
    fuzz::FuzzInput input(data, size);
    const std::u16string accept = fuzz::WidenUtf8(input.TakeRest());
    std::unique_ptr<FileAcceptFilter> filter = BuildFileAcceptFilter(accept.c_str());
    if (!filter || filter->GetCount() < 1 || static_cast<std::size_t>(filter->GetCount()) > accept.size() + 1)
        __builtin_trap();
    for (int i = 0; i < filter->GetCount(); ++i) {
        const std::u16string& pattern = filter->GetPattern(i);
        if (pattern.compare(0, 2, u"*.") != 0 || !EndsWithStarDot(pattern)) __builtin_trap();
        if (filter->GetName(i).find(u',') != std::u16string::npos) __builtin_trap();
    }
    return 0;
}
