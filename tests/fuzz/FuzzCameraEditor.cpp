// libFuzzer target: the camera editor tool's messages as a peer sends them,
// cut the way the socket manager cuts a client's input and handed to the
// camera control, whose record and list checks must keep every read inside
// its field. The control works in a private folder with one active sequence.

#include "al/camera/CameraControl.h"
#include "engine/services/SocketManager.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool entered = [] {
        std::filesystem::current_path(FuzzSupport::Folder());
        std::filesystem::create_directories(FuzzSupport::Folder() / "maps");
        return true;
    }();
    (void)entered;
    std::vector<BYTE> in(data, data + size);
    std::vector<std::vector<int32>> messages;
    CSocketManager::CutMessages(in, messages);

    CCameraControl control(false);
    control.SetUserMapFolder((FuzzSupport::Folder() / "maps").string());
    control.SetCaptureRoot((FuzzSupport::Folder() / "shots").string());
    control.CreateSequence("a");
    CCSEQUENCE& sequence = *control.FindSequence("a");
    for (uint32 time : {0u, 1000u}) {
        auto key = std::make_unique<CCCAMERAKEY>();
        key->Time = time;
        key->Position[0] = static_cast<float>(time) / 100.0f;
        sequence.Keys[CAMERAKEY_CAMERA].push_back(std::move(key));
    }
    control.RebuildSequence(&sequence, false, false);
    control.ActivateSequence("a");
    for (const std::vector<int32>& message : messages) {
        if (message.size() < 2 || static_cast<size_t>(message[1]) + 2 != message.size())
            std::abort();
        control.OnMessage(1, message.data());
        control.UpdateCamera(40);
        control.CaptureFrame();
    }
    return 0;
}
