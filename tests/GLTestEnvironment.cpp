// Linked into every GL test program: Mesa's llvmpipe software rasteriser on
// every machine, drawing on the calling thread. Set before main, so before
// any GL or EGL library reads them. With rasteriser threads the installed
// driver frees a finished frame's fence as soon as an unlocked read sees its
// count complete, while the last rasteriser thread is still broadcasting and
// unlocking the fence's mutex: that thread then writes into freed heap
// memory, which a later allocation anywhere finds as a damaged free list.

#include "tests/GLTestEnvironment.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string>

namespace
{

struct SGLTestEnvironment
{
    SGLTestEnvironment()
    {
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        ::setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        // Forced: a setting inherited from the shell would bring the threads back.
        ::setenv("LP_NUM_THREADS", "0", 1);
    }
};

const SGLTestEnvironment s_Environment;

} // namespace

void QuorTest::PinMesaLibraries()
{
    for (const char* name : {"libEGL.so.1", "libEGL_mesa.so.0"})
        ::dlopen(name, RTLD_NOW | RTLD_NODELETE);
    std::string folder;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            const size_t slash = name.rfind('/');
            if (slash != std::string::npos && name.find("libEGL_mesa.so", slash) != std::string::npos)
                *static_cast<std::string*>(out) = name.substr(0, slash);
            return 0;
        },
        &folder);
    if (folder.empty())
        return;
    for (const char* driver : {"/dri/swrast_dri.so", "/dri/kms_swrast_dri.so"})
        ::dlopen((folder + driver).c_str(), RTLD_NOW | RTLD_NODELETE);
}
