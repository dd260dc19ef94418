// The feature strings of window.open as pages write them: any text (UTF-8
// widened to UTF-16, so that characters above Latin-1 reach the parser) is
// parsed into the window's features. The yes-or-no features come out 0 or
// 1; the features written back as plain text parse to the same values.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dom/window/window_features.h"
#include "fuzz_input.h"

using namespace velka;

namespace {

std::u16string Written(const WindowFeatures& features) {
    std::string text = "left=" + std::to_string(features.left) + ",top=" + std::to_string(features.top) +
                       ",width=" + std::to_string(features.width) + ",height=" + std::to_string(features.height) +
                       ",scrollbars=" + std::to_string(features.scrollbars) +
                       ",location=" + std::to_string(features.location);
    return std::u16string(text.begin(), text.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::u16string text = fuzz::WidenUtf8(input.TakeRest());
    WindowFeatures features;
    if (ParseWindowFeatures(text.c_str(), features) < 0) return 0;
    if ((features.scrollbars != 0 && features.scrollbars != 1) || (features.location != 0 && features.location != 1))
        std::abort();
    WindowFeatures again;
    if (ParseWindowFeatures(Written(features).c_str(), again) < 0) return 0;
    if (again.left != features.left || again.top != features.top || again.width != features.width ||
        again.height != features.height || again.scrollbars != features.scrollbars ||
        again.location != features.location)
        std::abort();
    return 0;
}
