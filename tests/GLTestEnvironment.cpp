// Linked into every GL test program: Mesa's llvmpipe software rasteriser on
// every machine, with two rasteriser threads so that many test programs run
// side by side. Set before main, so before any GL or EGL library reads them.

#include <cstdlib>

namespace
{

struct SGLTestEnvironment
{
    SGLTestEnvironment()
    {
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        ::setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        // A run may ask for fewer (the leak checker's run asks for none).
        ::setenv("LP_NUM_THREADS", "2", 0);
    }
};

const SGLTestEnvironment s_Environment;

} // namespace
