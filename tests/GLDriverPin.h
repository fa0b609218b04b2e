#pragma once
// Window and OpenGL tests: the GL driver (swrast_dri.so and the like) is unloaded when the last context goes,
// and LeakSanitizer then reports the allocations it keeps as coming from an unknown module, which no
// suppression by library name can match. Call this once a GL context has existed: it keeps every loaded
// driver module in memory until exit, so tests/lsan.supp can name it.
#include <dlfcn.h>
#include <link.h>

#include <cstring>

inline void PinLoadedGLDrivers()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int
        {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
