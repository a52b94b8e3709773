// Linked into every GL test program: Mesa's llvmpipe software rasteriser on
// every machine, with two rasteriser threads so that many test programs run
// side by side. Set before main, so before any GL or EGL library reads them.
// A death test's child runs the program in place of a program of its own, so
// it draws as a started program and a headless run of the program do, with
// the rasteriser on the calling thread: children that kept the threads ended
// now and then with a damaged heap, found in a later allocation, which no run
// drawing on the calling thread ever showed.

#include "tests/GLTestEnvironment.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace
{

// GoogleTest starts a death test's child with this flag on its command line.
bool IsDeathTestChild()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string argument;
    while (std::getline(in, argument, '\0'))
        if (argument.rfind("--gtest_internal_run_death_test", 0) == 0)
            return true;
    return false;
}

struct SGLTestEnvironment
{
    SGLTestEnvironment()
    {
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        ::setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        // A run may ask for fewer (the leak checker's run asks for none).
        if (IsDeathTestChild())
            ::setenv("LP_NUM_THREADS", "0", 1);
        else
            ::setenv("LP_NUM_THREADS", "2", 0);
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
