#include "core/files/replace_file_safely.h"

#include <algorithm>
#include <string>

#include "core/files/file_fault_injection.h"
#include "core/files/same_file_content.h"
#include "core/status.h"
#include "platform/clib/file_access.h"

namespace velka {

namespace {

bool IsEmptyName(const char16_t* name) {
    return !name || !*name;
}

enum class StepResult { kDone, kFailed, kCrashed };

// Runs one step of the replacement unless the fault hook makes it fail or
// stops the program before it.
template <typename Call>
StepResult RunStep(FileStep step, Call call) {
    switch (CheckFileStep(step)) {
    case FileFault::kCrash: return StepResult::kCrashed;
    case FileFault::kFail: return StepResult::kFailed;
    case FileFault::kNone: break;
    }
    return call() == 0 ? StepResult::kDone : StepResult::kFailed;
}

}  // namespace

int ReplaceFileSafely(const char16_t* folder_path, const char16_t* target_name, const char16_t* new_name,
                      const char16_t* temp_name) {
    if (IsEmptyName(target_name) || IsEmptyName(new_name) || IsEmptyName(temp_name)) return kStatusFailed;
    std::u16string folder = folder_path ? folder_path : u"";
    if (folder.empty() || folder.back() != u'\\') folder += u'\\';
    const std::u16string target = folder + target_name;
    const std::u16string fresh = folder + new_name;
    const std::u16string kept = folder + temp_name;
    if (std::max({target.size(), fresh.size(), kept.size()}) + 2 >= 1024) return kStatusOk;

    // A new file that holds what the target holds changes nothing: it goes,
    // and the target is left as it is (no moves, no folder syncs).
    if (HaveSameContent(fresh.c_str(), target.c_str()))
        return clib::uni_remove(fresh.c_str()) == 0 ? kStatusOk : kStatusFailed;

    bool kept_old = false;
    if (clib::uni_access(target.c_str(), 0) == 0) {
        if (RunStep(FileStep::kKeepOld, [&] { return clib::uni_link(target.c_str(), kept.c_str()); }) !=
            StepResult::kDone)
            return kStatusFailed;
        kept_old = true;
    }
    if (clib::uni_access(fresh.c_str(), 0) == 0) {
        StepResult moved = RunStep(FileStep::kMoveNew, [&] { return clib::uni_replace(fresh.c_str(), target.c_str()); });
        if (moved == StepResult::kFailed && kept_old) clib::uni_remove(kept.c_str());
        if (moved != StepResult::kDone) return kStatusFailed;
    }
    if (kept_old && RunStep(FileStep::kDeleteOld, [&] { return clib::uni_remove(kept.c_str()); }) != StepResult::kDone)
        return kStatusFailed;
    return kStatusOk;
}

}  // namespace velka
