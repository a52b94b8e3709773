// libFuzzer target: a level's camera sequence file (levels and user maps
// come from other players). The load reads the element tree, rebuilds every
// sequence and must stay inside the data; a loaded set is played once.

#include "al/camera/CameraControl.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = FuzzSupport::WriteInput("input.seq", data, size);
    CCameraControl control(false);
    control.LoadSequenceFile(path.c_str(), false);
    if (control.GetActiveSequence() != nullptr)
        std::abort();
    const std::vector<std::string> names = control.GetSequenceNames();
    if (!names.empty() && control.StartSequence(names.front().c_str())) {
        control.UpdateCamera(40);
        control.SetPlayTime(0xFFFFFFF0u);
        control.UpdateCamera(40);
    }
    return 0;
}
