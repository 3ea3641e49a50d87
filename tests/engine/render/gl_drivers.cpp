// Mesa frees less than it allocated when a GL display is terminated and unloads its driver at
// that moment, so LeakSanitizer would report the driver's tables as leaks of an unknown module.
// The GL tests keep the driver's libraries loaded instead: what the driver allocated stays
// reachable from them, and only leaks of our own code fail a test. No suppressions needed.

#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include "tests/engine/render/gl_fixture.h"

namespace {

bool isDriverModule(const char* path) {
    for (const char* part : {"_dri.so", "libgallium", "libLLVM", "libEGL_mesa", "libGLX_mesa", "libglapi"})
        if (std::strstr(path, part)) return true;
    return false;
}

}  // namespace

void testsupport::pinGlDrivers() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            // Already loaded, so this only marks the library as never to be unloaded.
            if (info->dlpi_name && isDriverModule(info->dlpi_name)) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
