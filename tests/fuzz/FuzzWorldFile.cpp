// libFuzzer target: world files (".www") and, built as its own target with
// QUOR_FUZZ_ISLAND_FILE, single island files (".isd"), on arbitrary bytes,
// loaded from disk by the game-side and the editing manager as the game
// loads a map: packed or plain, text or binary, with the island files they
// name. A load that fails leaves no object behind. Island files go through
// the light island reader of the random-map side as well.

#include "FuzzWorldCommon.h"

#ifdef QUOR_FUZZ_ISLAND_FILE
#include "world/IslandData.h"
#endif

#include <cstdint>
#include <string>

#ifdef QUOR_FUZZ_ISLAND_FILE
constexpr const char* kFileName = "input.isd";
#else
constexpr const char* kFileName = "input.www";
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorld::Prepare();
    const std::string path = FuzzSupport::WriteInput(kFileName, data, size);
    const CZQStringW wide(CZQString(path.c_str()));
    {
        FuzzWorld::CGameManager game;
        if (!game.LoadWorldFile(wide.GetString()))
            (void)FuzzWorld::ImagesOf(game);
    }
    {
        FuzzWorld::CEditorManager editor;
        (void)editor.LoadWorldFile(wide.GetString());
    }
#ifdef QUOR_FUZZ_ISLAND_FILE
    {
        CIslandData light;
        (void)light.Load(CZQString(path.c_str()));
    }
#endif
    return 0;
}
