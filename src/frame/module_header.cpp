// What the loader reads: the module's name, heap size, start-up, exit procedure and the table of
// exports with their fixed ordinals.
#include "frame/lifecycle.h"
#include "veldot.h"
#include "veldot_platform.h"

namespace {

template <typename Function>
PlatformProc proc(Function* function) {
  return reinterpret_cast<PlatformProc>(function);
}

const PlatformModuleExport kExports[] = {
    {VELDOT_ORDINAL_WEP, "WEP", proc(&WEP)},
    {VELDOT_ORDINAL_SDITHCOL, "SDITHCOL", proc(&SDITHCOL)},
    {VELDOT_ORDINAL_GETLEVELNUM, "GETLEVELNUM", proc(&GETLEVELNUM)},
    {VELDOT_ORDINAL_DOIT, "DOIT", proc(&DOIT)},
    {VELDOT_ORDINAL_SETKEYRAND, "SETKEYRAND", proc(&SETKEYRAND)},
    {VELDOT_ORDINAL_DOIT2, "DOIT2", proc(&DOIT2)},
    {VELDOT_ORDINAL_RDSGEN, "RDSGEN", proc(&RDSGEN)},
    {VELDOT_ORDINAL_EXPORTEDSTUB, "___EXPORTEDSTUB", proc(&___EXPORTEDSTUB)},
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PlatformModuleHeader platform_module_header{
    "VELDOT",
    veldot::kLocalHeapSize,
    &veldot::moduleStartup,
    &WEP,
    static_cast<uint16_t>(sizeof kExports / sizeof kExports[0]),
    kExports,
};
