#pragma once

#include "core/prefs/display_mode_tables.h"

namespace velka {

// The rendering-mode keys by their place in the table: kModeIfl is the key
// "ifl". Asked for by place, a value is found without comparing names.
enum RenderingModeKey : int {
    kModeFxf, kModeFsm, kModeFme, kModeFla, kModeFxl, kModeFxx, kModeTcs, kModeTtt,
    kModeTfc, kModeTir, kModeTfw, kModeTbc, kModeTtm, kModeIsi, kModeIro, kModeIrl,
    kModeIua, kModeIfs, kModeImw, kModeIfl, kModeIda, kModeIsb, kModeTsh, kModeThn,
    kModeTcn, kModeTcc, kModeTcl, kModeTcd, kModeShb, kModeAif, kModeMcs, kModeMas,
    kModeMds, kModeMls, kModeMrm, kModeMfp, kModeMap, kModeRfu, kModeFuf,
};
static_assert(kModeFuf + 1 == kRenderingModeKeyCount);

}  // namespace velka
