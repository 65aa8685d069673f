// Mesa's software GL keeps a few allocations until the process ends, pointed to from the globals
// of its libraries. The GL dispatcher closes its vendor library at exit, before the leak check
// runs, so those pointers vanish and the check reported leaks in "<unknown module>". Holding the
// vendor libraries and the driver loaded keeps that memory reachable. The suppressions cover what
// the driver stack itself drops, and only that, so a leak in our own code is still reported.
#include <dlfcn.h>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:kms_swrast_dri.so\n"
           "leak:libLLVM-15.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libgallium\n";
}

namespace {

bool KeepLoaded(const char* const* names) {
    bool any = false;
    for (; *names; ++names) any = dlopen(*names, RTLD_LAZY | RTLD_NODELETE) != nullptr || any;
    return any;
}

const char* const kLibraries[] = {"libEGL_mesa.so.0", "libGLX_mesa.so.0",
                                  "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", nullptr};
const bool gKept = KeepLoaded(kLibraries);

}  // namespace
