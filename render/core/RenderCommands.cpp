/*
 * Interprets the commands of the render stream. A table gives the argument count and sizes per
 * opcode; ExecuteCommands reads the arguments by it, refuses incomplete ones and passes the rest
 * to a handler for objects, cameras and lights, or output, to its own switch, or to
 * ExecuteWorldCommand. Handlers find their targets by id and kind in the object table, and work
 * that has to wait for loading is copied to the deferred queue under the object's id. Begin frame
 * opens an object batch that end frame finishes, draws and cleans up, and several handlers behave
 * differently in between.
 */
#include "render/core/RenderCommands.h"

#include "render/core/RenderCommandArguments.h"

#include "engine/services/Logger.h"
#include "render/config/ConfigManager.h"
#include "render/config/RootConfig.h"
#include "render/core/ConstantsCache.h"
#include "render/core/GameInterface.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/core/RenderTarget.h"
#include "render/core/SceneGrid.h"
#include "render/effects/LightManager.h"
#include "render/environment/CameraManager.h"
#include "render/output/GUIFont.h"
#include "render/output/GUIManager.h"
#include "render/overlays/MiniMap.h"
#include "render/output/VideoTexture.h"
#include "render/resources/Constant.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureManager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// One row per opcode, in opcode order.
constexpr SRenderCommandRow kRenderCommandTable[kRenderCommandCount] = {
    {0, "RC_SET_GAMMA", 1, {4}},
    {1, "RC_TRIM_RESOURCES", 0, {}},
    {2, "RC_RENDER_FRAME", 0, {}},
    {3, "RC_SET_STARTUP_WORD1", 1, {4}},
    {4, "RC_QUERY_PRIMITIVE_COUNT", 2, {4, 4}},
    {5, "RC_QUERY_PENDING_CREATIONS", 1, {4}},
    {6, "RC_MEASURE_GPU_TIME", 0, {}},
    {7, "RC_SET_RENDER_SWITCH", 2, {4, 4}},
    {8, "RC_CLEAR_RENDER_SWITCH", 2, {4, 4}},
    {9, "RC_TOGGLE_RENDER_SWITCH", 2, {4, 4}},
    {10, "RC_ADVANCE_TIME", 1, {4}},
    {11, "RC_BEGIN_FRAME", 2, {4, 4}},
    {12, "RC_END_FRAME", 0, {}},
    {13, "RC_SET_CLEAR_COLOUR", 1, {16}},
    {14, "RC_QUERY_MULTISAMPLE_COUNT", 1, {4}},
    {15, "RC_QUERY_DEVICE_INFO", 0, {}},
    {16, "RC_ENABLE_DRAW_STEP", 1, {4}},
    {17, "RC_DISABLE_DRAW_STEP", 1, {4}},
    {18, "RC_CREATE_RENDER_TARGET", 4, {4, 4, 4, 4}},
    {19, "RC_RELEASE_RENDER_TARGET", 1, {4}},
    {20, "RC_SAVE_SCREENSHOT", 4, {4, kArgWideString, 4, 4}},
    {21, "RC_CREATE_CAMERA", 3, {4, sizeof(SCameraPlacement), sizeof(SCameraProjection)}},
    {22, "RC_DELETE_CAMERA", 1, {4}},
    {23, "RC_UPDATE_CAMERA", 3, {4, sizeof(SCameraPlacement), sizeof(SCameraProjection)}},
    {24, "RC_SET_CURRENT_CAMERA", 1, {4}},
    {25, "RC_CREATE_LIGHT", 2, {4, sizeof(SLightDescription)}},
    {26, "RC_DELETE_LIGHT", 1, {4}},
    {27, "RC_UPDATE_LIGHT", 2, {4, sizeof(SLightDescription)}},
    {28, "RC_SWITCH_LIGHT_ON", 1, {4}},
    {29, "RC_SWITCH_LIGHT_OFF", 1, {4}},
    {30, "RC_SET_LIGHT_MANAGER_PARAMETERS", 1, {24}},
    {31, "RC_DETACH_OBJECT", 1, {4}},
    {32, "RC_ATTACH_OBJECT", 1, {4}},
    {33, "RC_REQUEST_GRID_UPDATE", 0, {}},
    {34, "RC_CREATE_OBJECT", 2, {4, kArgString}},
    {35, "RC_CREATE_POOLED_OBJECT", 2, {4, kArgString}},
    {36, "RC_CREATE_PLACED_OBJECT", 5, {4, kArgString, 12, 16, 4}},
    {37, "RC_CREATE_PLACED_POOLED_OBJECT", 5, {4, kArgString, 12, 16, 4}},
    {38, "RC_DELETE_OBJECT", 1, {4}},
    {39, "RC_REMOVE_OBJECT", 1, {4}},
    {40, "RC_DRAW_OBJECT", 1, {4}},
    {41, "RC_SET_OBJECT_POSITION", 2, {4, 12}},
    {42, "RC_SET_OBJECT_ROTATION", 2, {4, 16}},
    {43, "RC_SET_OBJECT_SCALE", 2, {4, 4}},
    {44, "RC_SET_OBJECT_TRANSFORM", 4, {4, 12, 16, 4}},
    {45, "RC_SET_OBJECT_COLOUR", 2, {4, 4}},
    {46, "RC_SET_OBJECT_FLAGS", 2, {4, 4}},
    {47, "RC_ADD_OBJECT_FLAGS", 2, {4, 4}},
    {48, "RC_REMOVE_OBJECT_FLAGS", 2, {4, 4}},
    {49, "RC_SET_OBJECT_CONDITIONS", 2, {4, 4}},
    {50, "RC_SET_OBJECT_STATE_BYTE", 2, {4, 1}},
    {51, "RC_SET_OBJECT_STATE", 2, {4, 48}},
    {52, "RC_START_SEQUENCE", 3, {4, 4, 8}},
    {53, "RC_START_SEQUENCE_AT", 3, {4, 4, 8}},
    {54, "RC_STOP_SEQUENCE", 3, {4, 4, 4}},
    {55, "RC_SET_SEQUENCE_SPEED", 3, {4, 4, 4}},
    {56, "RC_SET_INSTANCING_CORNERS", 2, {4, 8}},
    {57, "RC_SET_CLOTH_TEXTURE", 2, {4, kArgString}},
    {58, "RC_PUSH_CONFIG_DATA", 3, {4, 4, kArgVariable}},
    {59, "RC_PICK_OBJECT", 3, {4, 4, 8}},
    {60, "RC_CREATE_FONT", 2, {4, sizeof(SFontDescription)}},
    {61, "RC_RELEASE_FONT", 1, {4}},
    {62, "RC_SET_FONT_WORD", 2, {4, 4}},
    {63, "RC_SET_GUI_MODE", 1, {4}},
    {64, "RC_SET_GUI_COLOUR", 1, {4}},
    {65, "RC_SET_GUI_TEXTURE", 1, {4}},
    {66, "RC_SET_GUI_TEXTURE_WITH_PREVIOUS", 1, {4}},
    {67, "RC_SET_GUI_RENDER_TARGET", 1, {4}},
    {68, "RC_SET_GUI_RENDER_TARGET_AND_TEXTURE", 2, {4, 4}},
    {69, "RC_ADD_GUI_QUAD", 1, {128}},
    {70, "RC_DRAW_TEXT", 4, {4, kArgWideString, 8, 4}},
    {71, "RC_DRAW_TEXT_SCALED", 6, {4, kArgWideString, 8, 4, 4, 4}},
    {72, "RC_DRAW_GUI_LINES", 6, {4, kArgList, 4, 4, 4, 4}},
    {73, "RC_DRAW_TEXT_AT_WORLD_POSITION", 4, {4, kArgWideString, 12, 4}},
    {74, "RC_SET_GUI_CLIP_RECT", 1, {16}},
    {75, "RC_RESET_GUI_CLIP_RECT", 0, {}},
    {76, "RC_DRAW_MINIMAP", 9, {4, 4, 4, 4, 1, 4, 1, 1, 16}},
    {77, "RC_UPDATE_MINIMAP_ENTRIES", 3, {4, kArgList, kArgList}},
    {78, "RC_CLEAR_MINIMAP_ENTRIES", 2, {4, kArgList}},
    {79, "RC_CREATE_VIDEO", 4, {4, kArgString, 4, 4}},
    {80, "RC_RELEASE_VIDEO", 1, {4}},
    {81, "RC_DRAW_VIDEO", 8, {4, 4, 4, 4, 4, 8, 8, 4}},
    {82, "RC_PAUSE_VIDEO", 2, {4, 1}},
    {83, "RC_QUERY_VIDEO_INFO", 2, {4, 4}},
    {84, "RC_LOAD_TEXTURE", 2, {4, kArgString}},
    {85, "RC_LOAD_TEXTURE_W", 2, {4, kArgWideString}},
    {86, "RC_RELEASE_TEXTURE", 1, {4}},
    {87, "RC_QUERY_TEXTURE_SIZE", 2, {4, 4}},
    {88, "RC_CREATE_TERRAIN", 1, {24}},
    {89, "RC_LOAD_TERRAIN", 1, {kArgString}},
    {90, "RC_INSERT_TERRAIN_PATCH", 3, {kArgString, 8, 4}},
    {91, "RC_DESTROY_TERRAIN", 0, {}},
    {92, "RC_LOAD_TERRAIN_DATA", 1, {kArgString}},
    {93, "RC_LOAD_GROUND_TEXTURES", 1, {kArgString}},
    {94, "RC_SET_TERRAIN_TILE", 2, {8, 4}},
    {95, "RC_SET_TERRAIN_TILE_ATTRIBUTE", 2, {8, 4}},
    {96, "RC_ADD_TERRAIN_TILE_ATTRIBUTE", 2, {8, 4}},
    {97, "RC_REMOVE_TERRAIN_TILE_ATTRIBUTE", 2, {8, 4}},
    {98, "RC_SET_TERRAIN_HEIGHTS", 3, {16, kArgVariable, 4}},
    {99, "RC_PAINT_TERRAIN_TEXTURE", 3, {16, 2, kArgVariable}},
    {100, "RC_SET_TERRAIN_TEXTURE_IDS", 2, {16, kArgVariable}},
    {101, "RC_QUERY_TILE_RESOLUTION", 2, {4, 8}},
    {102, "RC_QUERY_TILE_ATTRIBUTE", 2, {4, 8}},
    {103, "RC_QUERY_TERRAIN_HEIGHTS", 3, {4, 16, 4}},
    {104, "RC_QUERY_TEXTURE_WEIGHTS", 3, {4, 2, 16}},
    {105, "RC_QUERY_TEXTURE_IDS", 2, {4, 16}},
    {106, "RC_QUERY_TEXTURE_LISTS", 2, {4, 16}},
    {107, "RC_PICK_TERRAIN", 2, {4, 8}},
    {108, "RC_SET_GROUND_TEXTURE_FLAGS", 2, {2, 4}},
    {109, "RC_CREATE_TERRAIN_OUTLINE", 1, {4}},
    {110, "RC_RELEASE_TERRAIN_OUTLINE", 1, {4}},
    {111, "RC_SET_TERRAIN_OUTLINE", 3, {4, 4, kArgList}},
    {112, "RC_CREATE_DEBUG_OBJECT", 1, {4}},
    {113, "RC_RELEASE_DEBUG_OBJECT", 1, {4}},
    {114, "RC_DRAW_DEBUG_OBJECT", 1, {4}},
    {115, "RC_SET_DEBUG_OBJECT_FLAGS", 2, {4, 4}},
    {116, "RC_SET_DEBUG_OBJECT_POSITION", 2, {4, 12}},
    {117, "RC_SET_DEBUG_OBJECT_ROTATION", 2, {4, 16}},
    {118, "RC_SET_DEBUG_OBJECT_SCALE", 2, {4, 12}},
    {119, "RC_SET_DEBUG_OBJECT_TRANSFORM", 4, {4, 12, 16, 12}},
    {120, "RC_SET_DEBUG_OBJECT_COLOUR", 2, {4, 16}},
    {121, "RC_SET_DEBUG_LINES", 2, {4, kArgList}},
    {122, "RC_SET_DEBUG_TRIANGLES", 2, {4, kArgList}},
    {123, "RC_SET_DEBUG_INDEXED_LINES", 3, {4, kArgList, kArgList}},
    {124, "RC_SET_DEBUG_INDEXED_TRIANGLES", 3, {4, kArgList, kArgList}},
    {125, "RC_SET_DEBUG_SPHERE", 4, {4, 4, 1, 4}},
    {126, "RC_SET_DEBUG_BOX", 2, {4, 12}},
    {127, "RC_SET_DEBUG_CIRCLE", 3, {4, 4, 1}},
    {128, "RC_SET_DEBUG_POLYGON", 2, {4, kArgList}},
    {129, "RC_SET_DEBUG_VOLUME_LINES", 3, {4, kArgList, 4}},
    {130, "RC_SET_DEBUG_SPRITES", 2, {4, kArgList}},
    {131, "RC_SET_DEBUG_TEXTURE", 2, {4, kArgString}},
    {132, "RC_ADD_DEBUG_LINES", 2, {kArgList, 60}},
    {133, "RC_ADD_DEBUG_TRIANGLES", 2, {kArgList, 60}},
    {134, "RC_ADD_DEBUG_INDEXED_LINES", 3, {kArgList, kArgList, 60}},
    {135, "RC_ADD_DEBUG_INDEXED_TRIANGLES", 3, {kArgList, kArgList, 60}},
    {136, "RC_ADD_DEBUG_SPHERE", 1, {68}},
    {137, "RC_ADD_DEBUG_BOX", 1, {72}},
    {138, "RC_ADD_DEBUG_CIRCLE", 1, {68}},
    {139, "RC_ADD_DEBUG_POLYGON", 2, {kArgList, 60}},
    {140, "RC_REQUEST_STATISTICS", 2, {4, 4}},
    {141, "RC_UNPROJECT_POINTS", 3, {4, 4, kArgList}},
    {142, "RC_WAIT_FOR_OBJECT", 1, {4}},
    {143, "RC_SAVE_OBJECT_CONFIG", 2, {4, 4}},
    {144, "RC_SAVE_OBJECT_CONFIG_AS", 3, {4, 4, kArgString}},
    {145, "RC_UNLOAD_CONFIG_FILE", 1, {kArgString}},
    {146, "RC_QUERY_OBJECT_PROPERTY", 3, {4, 4, 4}},
    {147, "RC_SET_OBJECT_ROOT_PROPERTY", 3, {4, 4, kArgVariable}},
    {148, "RC_QUERY_OBJECT_CHILD_PROPERTY", 5, {4, 4, 4, 4, 4}},
    {149, "RC_SET_OBJECT_CHILD_PROPERTY", 5, {4, 4, 4, 4, kArgVariable}},
    {150, "RC_SET_WATER_SETTINGS", 1, {12}},
    {151, "RC_SET_WAVE_PARAMETERS", 1, {40}},
    {152, "RC_ADD_LAKE", 4, {4, 32, 4, kArgList}},
    {153, "RC_UPDATE_LAKE", 4, {4, 32, 4, kArgList}},
    {154, "RC_REMOVE_LAKE", 1, {4}},
    {155, "RC_ADD_RIVER", 4, {4, 16, 4, kArgList}},
    {156, "RC_UPDATE_RIVER", 4, {4, 16, 4, kArgList}},
    {157, "RC_REMOVE_RIVER", 1, {4}},
    {158, "RC_ADD_COAST", 5, {4, 4, 44, 4, kArgList}},
    {159, "RC_REMOVE_COAST", 1, {4}},
    {160, "RC_UPDATE_COAST", 4, {4, 44, 4, kArgList}},
    {161, "RC_SET_SKY_TEXTURE", 1, {kArgString}},
    {162, "RC_SET_SKY_PARAMETERS", 1, {32}},
    {163, "RC_SET_SHADOW_SETTINGS", 1, {32}},
    {164, "RC_SET_FORCE_PARAMETERS", 1, {12}},
    {165, "RC_ADD_SANDBANK", 5, {4, 4, 8, 4, kArgList}},
    {166, "RC_REMOVE_SANDBANK", 1, {4}},
    {167, "RC_SET_SANDBANK_TEXTURE", 1, {kArgString}},
    {168, "RC_BLOCK_SANDBANKS", 3, {8, 4, 1}},
    {169, "RC_ADD_FOGBANK", 4, {4, 4, 16, 52}},
    {170, "RC_REMOVE_FOGBANK", 1, {4}},
    {171, "RC_SET_FOGBANK_TEXTURE", 1, {kArgString}},
    {172, "RC_CREATE_INFLUENCE_AREA", 2, {4, 76}},
    {173, "RC_RELEASE_INFLUENCE_AREA", 1, {4}},
    {174, "RC_UPDATE_INFLUENCE_AREA", 2, {4, 76}},
    {175, "RC_DRAW_INFLUENCE_AREA", 1, {4}},
    {176, "RC_LINK_INFLUENCE_AREAS", 4, {4, 4, 4, 4}},
    {177, "RC_CLEAR_INFLUENCE_LINKS", 1, {4}},
    {178, "RC_CREATE_INFLUENCE_SHAPE_SET", 2, {4, 4}},
    {179, "RC_RELEASE_INFLUENCE_SHAPE_SET", 1, {4}},
    {180, "RC_SET_INFLUENCE_CIRCLE", 5, {4, 4, 8, 4, 8}},
    {181, "RC_SET_INFLUENCE_POLYGON", 4, {4, 4, kArgList, 8}},
    {182, "RC_SET_INFLUENCE_TILE_LIST", 5, {4, 4, kArgList, 4, 8}},
    {183, "RC_REMOVE_INFLUENCE_SHAPE", 2, {4, 4}},
    {184, "RC_SET_INFLUENCE_SHAPE_VALUE", 3, {4, 4, 8}},
    {185, "RC_SET_INFLUENCE_MASK_CIRCLE", 4, {4, 4, 8, 4}},
    {186, "RC_SET_INFLUENCE_MASK_POLYGON", 3, {4, 4, kArgList}},
    {187, "RC_SET_INFLUENCE_MASK_TILE_LIST", 4, {4, 4, kArgList, 4}},
    {188, "RC_ADD_INFLUENCE_TILES", 1, {kArgList}},
    {189, "RC_CLEAR_INFLUENCE_TILES", 0, {}},
    {190, "RC_INFLUENCE_CHANGED", 0, {}},
    {191, "RC_SET_INFLUENCE_RENDER_VALUE", 1, {4}},
    {192, "RC_SET_INFLUENCE_VERTICES", 1, {kArgList}},
    {193, "RC_SET_STREET_TYPE", 8, {4, kArgString, kArgString, kArgString, kArgString, 4, 4, 1}},
    {194, "RC_CLEAR_STREET_TYPES", 0, {}},
    {195, "RC_SET_STREET_PIECE", 2, {4, 48}},
    {196, "RC_SET_STREET_PIECES", 3, {4, kArgList, kArgList}},
    {197, "RC_REMOVE_STREET_PIECES", 2, {4, kArgList}},
    {198, "RC_REQUEST_STREET_RESORT", 0, {}},
    {199, "RC_SET_STREET_HIGHLIGHT", 2, {4, kArgList}},
    {200, "RC_APPLY_SETTINGS", 1, {144}},
    {201, "RC_NOP_201", 1, {4}},
    {202, "RC_SET_STARTUP_WORDS", 1, {kArgVariable}},
    {203, "RC_SET_CLEAR_COLOUR_FROM_SETTINGS", 1, {kArgVariable}},
    {204, "RC_SET_AMBIENT_MAP_ENABLED", 1, {1}},
    {205, "RC_ADD_AMBIENT_AREA", 2, {4, 248}},
    {206, "RC_REMOVE_AMBIENT_AREA", 1, {4}},
    {207, "RC_UPDATE_AMBIENT_AREA", 2, {4, 220}},
    {208, "RC_CREATE_BORDER_LINE", 2, {4, 20}},
    {209, "RC_RELEASE_BORDER_LINE", 1, {4}},
    {210, "RC_UPDATE_BORDER_LINE", 2, {4, 20}},
    {211, "RC_DRAW_BORDER_LINE", 1, {4}},
    {212, "RC_CLEAR_BORDER_LINE_CIRCLES", 1, {4}},
    {213, "RC_ADD_BORDER_LINE_CIRCLES", 2, {4, kArgList}},
    {214, "RC_SET_BORDER_LINE_STYLE", 6, {4, kArgString, 1, 4, kArgString, 1}},
    {215, "RC_ADD_BORDER_LINE_ITEM_A", 1, {48}},
    {216, "RC_ADD_BORDER_LINE_ITEM_B", 1, {40}},
    {217, "RC_ADD_BORDER_LINE_ITEM_C", 1, {28}},
    {218, "RC_UPDATE_UNDISCOVERED", 3, {4, 4, kArgList}},
    {219, "RC_SET_RENDER_TARGET_RENDERER_VALUE", 1, {4}},
    {220, "RC_SET_POST_EFFECT_SEQUENCE", 2, {4, kArgString}},
    {221, "RC_SHOW_MIPMAP_LEVELS", 1, {1}},
    {222, "RC_SET_DISASTER_PARAMETERS", 1, {20}},
    {223, "RC_DRAW_TERRAIN_PATH", 3, {kArgList, 28, 4}},
    {224, "RC_DRAW_TERRAIN_MARKER", 2, {32, 4}},
    {225, "RC_CREATE_ROPE", 1, {4}},
    {226, "RC_RELEASE_ROPE", 1, {4}},
    {227, "RC_DRAW_ROPE", 1, {4}},
    {228, "RC_SET_ROPE", 4, {4, 36, 12, 12}},
    {229, "RC_ATTACH_ROPE_START", 2, {4, 4}},
    {230, "RC_ATTACH_ROPE_END", 2, {4, 4}},
    {231, "RC_SET_ROPE_START_POINT", 2, {4, 12}},
    {232, "RC_SET_ROPE_END_POINT", 2, {4, 12}},
    {233, "RC_QUERY_RESOURCE_COUNT", 0, {}},
};

// Evaluated at compile time. A row left out at the end would be zero-filled and carry opcode 0,
// which differs from its index, so the assertion also catches a table shorter than
// kRenderCommandCount.
constexpr bool TableIsInOpcodeOrder()
{
    for (int32 i = 0; i < kRenderCommandCount; ++i)
        if (kRenderCommandTable[i].m_Opcode != i)
            return false;
    return true;
}
static_assert(TableIsInOpcodeOrder(), "the command table is indexed by opcode");
} // namespace

// The unsigned comparison covers both ends at once: -1 becomes 4294967295 and is refused like an
// opcode behind the last row. The returned row belongs to the static table and stays valid for the
// whole run.
const SRenderCommandRow* GetRenderCommandRow(int32 opcode)
{
    if (static_cast<uint32>(opcode) >= static_cast<uint32>(kRenderCommandCount))
        return nullptr;
    return &kRenderCommandTable[opcode];
}

using namespace RenderCommandArguments;

// Needs a non-null engine, which ExecuteCommands tests before the call. A held clock turns the
// step into 0 but does not leave early, so m_FrameTime becomes 0 instead of keeping the last step,
// and the timer constant is still brought up to date.
void CGameInterface::AdvanceTime(int32 elapsed)
{
    const int32 dt = m_RenderClockHeld ? 0 : elapsed;
    m_Engine->m_TotalTime += dt;
    m_Engine->m_FrameTime = dt;
    CDirect3D* device = m_Engine->m_pDevice;
    CConstantsCache* cache = device ? device->GetConstantsCache() : nullptr;
    if (!cache)
        return;
    float& seconds = m_Engine->m_Time[0];
    // The step is in milliseconds, so 16 adds 0.016. Past an hour the whole hours are taken off,
    // 3600.5 becoming 0.5, which keeps the float small enough to resolve single frames.
    // m_TotalTime is not wrapped and goes on counting.
    seconds += static_cast<float>(dt) * 0.001f;
    if (seconds > 3600.0f)
        seconds -= std::floor(seconds / 3600.0f) * 3600.0f;
    // The emptiness test comes first, so GetConstant is not called on a cache without constants. A
    // timer that is not exactly one vector long is left alone, because the write below supplies
    // one vector.
    CConstant* timer = cache->m_Constants.empty() ? nullptr : cache->GetConstant(kConstantTimer);
    if (!timer || timer->m_Count != 1)
        return;
    const float* present = timer->GetFloats();
    // Writes when the constant has no values yet or its bytes differ from the engine's time, so a
    // held clock does not set the same vector again in each frame.
    if (!present || std::memcmp(present, m_Engine->m_Time, sizeof(m_Engine->m_Time)) != 0)
        timer->SetVectors(m_Engine->m_Time, 1);
}

// Target id -1 passes a null target to the engine; another id must name a pooled render target in
// the object table. The object batch begins in either case, because draw commands add to it and
// EndFrameCommand ends it. While m_FrameOpen is set, most camera and light commands are ignored
// and a trim is put off.
void CGameInterface::BeginFrameCommand(int32 targetId, uint32 mask)
{
    m_FrameOpen = true;
    if (targetId == -1) {
        m_Engine->BeginFrame(mask, nullptr);
    } else if (CRenderTarget* target = GetPooledRenderTarget(targetId)) {
        m_Engine->BeginFrame(mask, target);
    }
    BeginObjectBatch();
}

// The order matters throughout. The batch has to be finished before the engine draws, the working
// instances go back to their groups only after drawing, a postponed trim needs them back, and
// objects on the release list are freed last because the frame may have drawn with them.
void CGameInterface::EndFrameCommand()
{
    m_FrameOpen = false;
    if (m_StreetResortRequested)
        ResortStreets();
    m_StreetResortRequested = false;
    // Visible objects join the batch that is still open, so this must come before EndObjectBatch.
    // The request flag is cleared afterwards: without a new RC_REQUEST_GRID_UPDATE the next frame
    // submits nothing from the grid.
    if (m_GridUpdateRequested) {
        SubmitVisibleObjects();
        m_GridUpdateRequested = false;
    }
    EndObjectBatch();
    m_Engine->RenderFrame(0);
    ReturnFrameInstances();
    if (m_TrimRequested) {
        // TrimResourcesCommand is called directly rather than through its opcode, so the flag must
        // be cleared here or the trim would repeat at the end of each later frame.
        m_TrimRequested = false;
        TrimResourcesCommand();
    }
    // The time is read before it is zeroed, so one measurement is answered once. A time of 0 sends
    // no reply, which also covers frames for which nothing was measured.
    const int32 gpuTime = m_Engine->m_GpuTime;
    m_Engine->m_GpuTimingStart = 0;
    m_Engine->m_GpuTime = 0;
    if (gpuTime != 0)
        WriteReply(this, 2, gpuTime);
    ProcessReleaseList();
}

// Callers must see to it that no working instance is lent out, since TrimPooledGroups detaches and
// frees them. The pooled instances give up their configurations before the engine trims its own
// resources.
void CGameInterface::TrimResourcesCommand()
{
    TrimPooledGroups();
    if (m_Engine)
        m_Engine->TrimResources();
}

// Copies a command with its arguments to the deferred queue under the given key, so it can run
// again later. The first blob goes in with the opcode and the others follow as plain blobs, which
// PushBlob adds to the same record. Arguments of 4, 4 and 8 bytes give a record of 4 + 8 + 8 + 12
// = 32 bytes. At least one argument is required, and without a write queue the command is dropped.
void CGameInterface::DeferCommand(int32 opcode, int32 key, const SRenderArgument* arguments, int32 count)
{
    if (!m_DeferredWriteQueue || count < 1)
        return;
    WriteDeferredCommandData(m_DeferredWriteQueue, opcode, key, arguments[0].m_Length, arguments[0].m_Data);
    for (int32 i = 1; i < count; ++i)
        WriteRenderData(m_DeferredWriteQueue, arguments[i].m_Length, arguments[i].m_Data);
}

// Files an object in layer 0 of the scene grid. While its configuration is not valid there are no
// bounds to file it by, so the command is deferred with its id. An object without a configuration
// is left out, and one with the in-grid bit set is not inserted twice.
void CGameInterface::AttachObject(int32 id, const SRenderArgument& idArgument)
{
    auto* entry = static_cast<RENDERENGINE::CBaseObject*>(GetObjectOfKind(id, 0));
    RENDERENGINE::CObject* object = GetRenderObject(id);
    if (!entry || !object)
        return;
    if (object->m_pConfig) {
        if (!object->m_pConfig->IsValid()) {
            DeferCommand(RC_ATTACH_OBJECT, id, &idArgument, 1);
        } else if (entry->m_pState && !(entry->m_pState->m_InternalState & RENDERENGINE::kStateInGrid)) {
            RENDERENGINE::SBounds bounds;
            object->GetWorldBounds(bounds);
            entry->m_pState->m_InternalState |= RENDERENGINE::kStateInGrid;
            // The centre is kept because the object may move after it was filed: RemoveFromGrid
            // has to look in the place where it was inserted, not where it stands now.
            std::memcpy(entry->m_GridCentre, bounds.m_Centre, sizeof(entry->m_GridCentre));
            // The entry goes into the grid, not the object used to measure it, because for a
            // pooled entry that object is a borrowed instance which is handed back below.
            m_SceneGrid->Insert(bounds.m_Centre, entry, 0, bounds.m_HalfExtents);
        }
    }
    ReturnWorkingInstance(id, object);
}

// A filed entry is found by the centre it was filed with, and its in-grid bit is cleared so that
// it can be attached again. Otherwise the removal is tried at the object's present bounds, or at
// those of a default SBounds when no object is given.
void CGameInterface::RemoveFromGrid(RENDERENGINE::CBaseObject* entry, RENDERENGINE::CObject* object)
{
    if (!entry || !m_SceneGrid)
        return;
    if (entry->m_pState && (entry->m_pState->m_InternalState & RENDERENGINE::kStateInGrid)) {
        m_SceneGrid->Remove(entry->m_GridCentre, entry, 0);
        entry->m_pState->m_InternalState &= ~RENDERENGINE::kStateInGrid;
        return;
    }
    RENDERENGINE::SBounds bounds;
    if (object)
        object->GetWorldBounds(bounds);
    m_SceneGrid->Remove(bounds.m_Centre, entry, 0);
}

// Unhooks an object from everything that may still refer to it before its memory goes back to the
// pools: the id slot, the scene grid, and the open frame's batch. An id that holds no object of
// kind 0 is ignored, so deleting twice does nothing the second time.
void CGameInterface::DeleteObject(int32 id)
{
    auto* entry = static_cast<RENDERENGINE::CBaseObject*>(TakeObjectSlot(id, 0));
    if (!entry)
        return;
    RENDERENGINE::SStateRecord* record = entry->m_pState;
    // A filed entry left in the grid would be drawn after it is gone.
    if (record && (record->m_InternalState & RENDERENGINE::kStateInGrid))
        RemoveFromGrid(entry, nullptr);
    // The serial alone is not enough: it keeps its value after end frame until the next batch
    // begins, and by then the objects are finished already. Together with m_FrameOpen it picks the
    // objects whose jobs may still be running.
    if (record && m_FrameOpen && record->m_SubmittedBatch == m_BatchSerial) {
        // Drawn in this frame: the workers may still read the object, its
        // record and its configuration, and end frame would finish it.
        WaitForObjectBatchJobs();
        // Not finished at end frame: the pools may hand the object and its
        // record out again in this frame.
        for (RENDERENGINE::CObject*& drawn : m_FrameObjects)
            if (drawn && drawn->m_pState == record)
                drawn = nullptr;
        // The instances stay on the group's frame list, and ReturnFrameInstances frees them at end
        // frame. Only their pointer to the record is cut here, because the record is freed a few
        // lines below.
        if (entry->m_pGroup) {
            for (RENDERENGINE::CObject* instance : static_cast<SPooledGroup*>(entry->m_pGroup)->m_FrameInstances)
                if (instance->m_pState == record)
                    instance->m_pState = nullptr;
        }
    }
    m_RecordPool.Free(record);
    entry->m_pState = nullptr;
    // Pooled and plain entries come from different pools and must go back to the one they came
    // from. The group pointer tells them apart, so it is tested before it is cleared. A pooled
    // entry leaves its group and the group's instances alive for others.
    if (entry->m_pGroup) {
        entry->m_pGroup = nullptr;
        m_PooledEntryPool.Free(entry);
        return;
    }
    // The cast is valid because an entry without a group was allocated as a full CObject.
    auto* object = static_cast<RENDERENGINE::CObject*>(entry);
    object->ReleaseConfig();
    m_PlainObjectPool.Free(object);
}

// Serves four opcodes, pooled or plain and placed or not. The entry is fully set up and stored
// under its id before placing, because AttachObject finds it through the table. An id that cannot
// be stored is refused before anything is allocated.
void CGameInterface::CreateObjectCommand(int32 opcode, const SRenderArgument* arguments)
{
    const int32 id = IntArgument(arguments[0]);
    if (!IsObjectIdStorable(id)) {
        CLogger::GetInstance()->Printf("Render", "GameInterface", "CreateObject", "object id %d out of range\n", id);
        return;
    }
    const std::string file = TextArgument(arguments[1]);
    // A pooled object is a light entry with a state record, which borrows a working instance from
    // the group of its file when one is needed. A plain object carries its own configuration.
    const bool pooled = opcode == RC_CREATE_POOLED_OBJECT || opcode == RC_CREATE_PLACED_POOLED_OBJECT;
    RENDERENGINE::CBaseObject* entry = nullptr;
    if (pooled)
        entry = m_PooledEntryPool.Allocate();
    else
        entry = m_PlainObjectPool.Allocate();
    // Group, engine and state are set before Reset and SetConfig run on the entry. The group is
    // cleared here because both the pool it returns to and the cast to CObject are later chosen by
    // it.
    entry->m_pGroup = nullptr;
    entry->SetEngine(m_Engine);
    entry->m_pState = m_RecordPool.Allocate();
    entry->Reset();
    entry->m_pState->m_InternalState = 0;
    entry->SetConfig(file.c_str());
    if (pooled)
        JoinPooledGroup(entry, file.c_str());
    // Written without a free test: the ids come from the interface's id manager.
    SetObjectSlot(id, entry, 0);
    if (opcode == RC_CREATE_OBJECT || opcode == RC_CREATE_POOLED_OBJECT)
        return;
    // The transform has to be in the record before attaching, since the grid cell follows from the
    // world bounds. If the configuration is still loading, AttachObject defers itself and uses the
    // transform the record holds when it runs again.
    RENDERENGINE::SStateRecord& record = *entry->m_pState;
    FloatsArgument(arguments[2], record.m_Position, 3);
    FloatsArgument(arguments[3], record.m_Rotation, 4);
    record.m_Scale = FloatArgument(arguments[4]);
    AttachObject(id, arguments[0]);
}

// The opcodes routed here carry the object id as their first argument. An id without an object
// gives a null entry and a null record, which turns the plain setters into no-ops. The setters
// write to the record directly, so they work for pooled entries without borrowing an instance.
void CGameInterface::ExecuteObjectCommand(int32 opcode, const SRenderArgument* arguments)
{
    const int32 id = IntArgument(arguments[0]);
    auto* entry = static_cast<RENDERENGINE::CBaseObject*>(GetObjectOfKind(id, 0));
    RENDERENGINE::SStateRecord* record = entry ? entry->m_pState : nullptr;
    switch (opcode) {
    case RC_DETACH_OBJECT: {
        RENDERENGINE::CObject* object = GetRenderObject(id);
        if (!object)
            break;
        if (object->m_pConfig) {
            // Attaching waits in the deferred queue under the same condition. Detaching at once
            // would overtake an attach still waiting there, and the object would turn up in the
            // grid after all.
            if (!object->m_pConfig->IsValid()) {
                DeferCommand(opcode, id, arguments, 1);
            } else {
                RemoveFromGrid(entry, object);
            }
        }
        // Reached on both the deferred and the immediate path, so a borrowed instance does not
        // stay out of its pool.
        ReturnWorkingInstance(id, object);
        break;
    }
    case RC_ATTACH_OBJECT:
        AttachObject(id, arguments[0]);
        break;
    case RC_CREATE_OBJECT:
    case RC_CREATE_POOLED_OBJECT:
    case RC_CREATE_PLACED_OBJECT:
    case RC_CREATE_PLACED_POOLED_OBJECT:
        CreateObjectCommand(opcode, arguments);
        break;
    case RC_DELETE_OBJECT:
        DeleteObject(id);
        break;
    case RC_REMOVE_OBJECT: {
        RENDERENGINE::CObject* object = GetRenderObject(id);
        if (!object)
            break;
        // Whatever its in-grid bit says.
        RemoveFromGrid(entry, object);
        // The instance goes back before the deletion, because returning it looks the entry up by
        // id and the slot is empty afterwards.
        ReturnWorkingInstance(id, object);
        DeleteObject(id);
        break;
    }
    case RC_DRAW_OBJECT: {
        if (!entry)
            break;
        RENDERENGINE::CObject* object = nullptr;
        if (entry->m_pGroup) {
            // The instance stays with the frame's batch until end frame.
            object = GetWorkingInstance(entry);
            if (object)
                static_cast<SPooledGroup*>(entry->m_pGroup)->m_FrameInstances.push_back(object);
        } else {
            object = static_cast<RENDERENGINE::CObject*>(entry);
        }
        // -1 makes the batch work out the shadow cascades, since a direct draw has no mask from
        // the grid. The counter below counts draw commands, so a second draw of the same object in
        // one frame is counted although the batch takes it once.
        AddObjectToBatch(-1, object);
        ++m_StatisticsCounters[0];
        break;
    }
    case RC_SET_OBJECT_POSITION:
        if (record)
            FloatsArgument(arguments[1], record->m_Position, 3);
        break;
    case RC_SET_OBJECT_ROTATION:
        if (record)
            FloatsArgument(arguments[1], record->m_Rotation, 4);
        break;
    case RC_SET_OBJECT_SCALE:
        if (record)
            record->m_Scale = FloatArgument(arguments[1]);
        break;
    case RC_SET_OBJECT_TRANSFORM:
        if (record) {
            FloatsArgument(arguments[1], record->m_Position, 3);
            FloatsArgument(arguments[2], record->m_Rotation, 4);
            record->m_Scale = FloatArgument(arguments[3]);
        }
        break;
    case RC_SET_OBJECT_COLOUR:
        if (record)
            record->m_Colour = UIntArgument(arguments[1]);
        break;
    case RC_SET_OBJECT_FLAGS:
        // Setting replaces just the settable bits; the kept bits of the old value survive. Adding
        // and removing below are limited to the settable bits in the same way, so a command cannot
        // touch the flags the renderer manages.
        if (record)
            record->m_RenderFlags = MergeRenderFlags(record->m_RenderFlags, UIntArgument(arguments[1]));
        break;
    case RC_ADD_OBJECT_FLAGS:
        if (record)
            record->m_RenderFlags |= UIntArgument(arguments[1]) & RENDERENGINE::kSettableRenderFlags;
        break;
    case RC_REMOVE_OBJECT_FLAGS:
        if (record)
            record->m_RenderFlags &= ~(UIntArgument(arguments[1]) & RENDERENGINE::kSettableRenderFlags);
        break;
    case RC_SET_OBJECT_CONDITIONS:
        if (record)
            record->m_Conditions = UIntArgument(arguments[1]);
        break;
    case RC_SET_OBJECT_STATE_BYTE:
        if (record)
            record->m_StateByte = arguments[1].m_Data[0];
        break;
    // Layout of the 48 bytes: position at 0, rotation at 12, scale at 28, flags at 32, colour at
    // 36, conditions at 40 and the state byte at 44; the last three bytes are not read. The fields
    // are copied out because the stream has no alignment.
    case RC_SET_OBJECT_STATE:
        if (record) {
            const uint8* prefix = arguments[1].m_Data;
            std::memcpy(record->m_Position, prefix, 12);
            std::memcpy(record->m_Rotation, prefix + 12, 16);
            std::memcpy(&record->m_Scale, prefix + 28, 4);
            uint32 flags = 0;
            std::memcpy(&flags, prefix + 32, 4);
            record->m_RenderFlags = MergeRenderFlags(record->m_RenderFlags, flags);
            std::memcpy(&record->m_Colour, prefix + 36, 4);
            std::memcpy(&record->m_Conditions, prefix + 40, 4);
            record->m_StateByte = prefix[44];
        }
        break;
    case RC_START_SEQUENCE:
    case RC_START_SEQUENCE_AT:
    case RC_STOP_SEQUENCE:
    case RC_SET_SEQUENCE_SPEED: {
        // Sequences run on an object's own configuration, so pooled entries, for which
        // GetPlainObject returns null, are ignored.
        RENDERENGINE::CObject* object = GetPlainObject(id);
        if (!object || !object->m_pConfig)
            break;
        // Until the object is ready and its data is loaded, the whole command waits with its three
        // arguments. It is stored as it came, so a relative start time is resolved when the
        // command finally runs.
        if (!object->m_Ready || !object->m_pConfig->IsDataLoaded()) {
            DeferCommand(opcode, id, arguments, 3);
            break;
        }
        const int32 sequence = IntArgument(arguments[1]);
        if (opcode == RC_STOP_SEQUENCE) {
            const int32 delay = IntArgument(arguments[2]);
            object->m_pConfig->StopSequence(sequence, &delay);
        } else if (opcode == RC_SET_SEQUENCE_SPEED) {
            object->m_pConfig->SetSequenceSpeed(sequence, FloatArgument(arguments[2]));
        } else {
            int32 time = 0;
            float factor = 0.0f;
            std::memcpy(&time, arguments[2].m_Data, 4);
            std::memcpy(&factor, arguments[2].m_Data + 4, 4);
            // RC_START_SEQUENCE counts from now: with a total time of 12000, a time of 500 starts
            // at 12500. RC_START_SEQUENCE_AT takes 500 as it stands. A negative result is raised
            // to 0 in the call below.
            if (opcode == RC_START_SEQUENCE)
                time += m_Engine ? m_Engine->m_TotalTime : 0;
            object->m_pConfig->StartSequence(sequence, std::max(0, time), factor);
        }
        break;
    }
    case RC_SET_INSTANCING_CORNERS: {
        RENDERENGINE::CObject* object = GetPlainObject(id);
        uint32 length = 0;
        const uint8* data = nullptr;
        // The first four bytes of property 29 are used as the number of children to update, so a
        // shorter value is refused before it is copied.
        if (!object || !object->GetProperty(29, length, data) || length < 4 || !data)
            break;
        int32 children = 0;
        std::memcpy(&children, data, 4);
        const uint8* b = arguments[1].m_Data;
        // Neighbours NW, N, NE, W, E, SW, S, SE; one byte per corner.
        const uint8 corners[4] = {std::max({b[0], b[1], b[3]}), std::max({b[1], b[2], b[4]}),
                                  std::max({b[3], b[5], b[6]}), std::max({b[4], b[6], b[7]})};
        for (int32 child = 0; child < children; ++child)
            object->SetChildProperty(138, 6, child, corners, 4);
        break;
    }
    case RC_SET_CLOTH_TEXTURE: {
        RENDERENGINE::CObject* object = GetPlainObject(id);
        if (!object || !object->m_pConfig)
            break;
        // An invalid configuration cannot take the texture yet, so the command waits with both its
        // arguments, id and file name.
        if (object->m_pConfig->IsValid())
            object->m_pConfig->SetClothTexture(TextArgument(arguments[1]).c_str());
        else
            DeferCommand(opcode, id, arguments, 2);
        break;
    }
    case RC_PUSH_CONFIG_DATA: {
        RENDERENGINE::CObject* object = GetPlainObject(id);
        // The table leaves the length of this blob open, so an empty one is possible and is
        // skipped here.
        if (object && object->m_pConfig && arguments[2].m_Length > 0)
            object->m_pConfig->PushData(IntArgument(arguments[1]), arguments[2].m_Data, arguments[2].m_Length);
        break;
    }
    default:
        break;
    }
}

// Cameras are stored under kind 14 and lights under kind 13, and the casts here rely on it. A
// command ignored during an open frame is dropped, not deferred, so the sender has to issue it
// outside the frame. Creating stays allowed because it touches no existing camera or light.
void CGameInterface::ExecuteCameraLightCommand(int32 opcode, const SRenderArgument* arguments)
{
    const int32 id = IntArgument(arguments[0]);
    // Cameras and lights stay as they are while a frame is open.
    const bool ignoredInFrame = opcode != RC_CREATE_CAMERA && opcode != RC_CREATE_LIGHT &&
                                opcode != RC_SET_LIGHT_MANAGER_PARAMETERS;
    if (ignoredInFrame && m_FrameOpen)
        return;
    CCameraManager* cameras = EngineManager<CCameraManager>(m_Engine, MANAGER_CAMERA);
    CLightManager* lights = EngineManager<CLightManager>(m_Engine, MANAGER_LIGHT);
    switch (opcode) {
    case RC_CREATE_CAMERA:
        if (cameras && CanStoreObject(id)) {
            CCamera* camera = cameras->TakeCamera();
            SetCameraArguments(*camera, arguments);
            SetObjectSlot(id, camera, 14);
        }
        break;
    case RC_DELETE_CAMERA: {
        auto* camera = static_cast<CCamera*>(TakeObjectSlot(id, 14));
        // The camera goes back to the manager it names itself, not to the engine's current one, so
        // it returns even when that lookup gave null.
        if (camera && camera->m_pManager)
            camera->m_pManager->ReturnCamera(camera);
        break;
    }
    case RC_UPDATE_CAMERA:
        if (auto* camera = static_cast<CCamera*>(GetObjectOfKind(id, 14)))
            SetCameraArguments(*camera, arguments);
        break;
    case RC_SET_CURRENT_CAMERA:
        if (auto* camera = static_cast<CCamera*>(GetObjectOfKind(id, 14)); camera && cameras)
            cameras->m_pCurrentCamera = camera;
        break;
    case RC_CREATE_LIGHT:
        if (lights && CanStoreObject(id)) {
            CLight* light = lights->AllocateLight();
            // A new light is described and measured but not added to the manager's lit set; that
            // takes RC_SWITCH_LIGHT_ON.
            SetObjectSlot(id, light, 13);
            light->SetLightDescription(RecordArgument<SLightDescription>(arguments[1]));
            light->ComputeLightRange();
        }
        break;
    case RC_DELETE_LIGHT: {
        auto* light = static_cast<CLight*>(TakeObjectSlot(id, 13));
        if (light && light->m_pManager) {
            CLightManager* owner = light->m_pManager;
            // The light leaves the set before its memory is freed, so the set does not keep a
            // pointer to a freed light. The manager is copied to a local first because the light
            // is gone after the second call.
            owner->RemoveLight(light);
            owner->FreeLight(light);
        }
        break;
    }
    case RC_UPDATE_LIGHT:
        if (auto* light = static_cast<CLight*>(GetObjectOfKind(id, 13)); light && light->m_pManager) {
            const SLightDescription description = RecordArgument<SLightDescription>(arguments[1]);
            // A light in the set leaves it while it changes and is filed again by its new bounds.
            const bool inSet = light->IsLit();
            if (inSet)
                light->m_pManager->RemoveLight(light);
            light->SetLightDescription(description);
            // The range depends on the description, so it is computed after the new one is set and
            // before the light is filed again.
            light->ComputeLightRange();
            if (inSet)
                light->m_pManager->AddLight(light);
        }
        break;
    case RC_SWITCH_LIGHT_ON:
        if (auto* light = static_cast<CLight*>(GetObjectOfKind(id, 13)); light && light->m_pManager)
            light->m_pManager->AddLight(light);
        break;
    case RC_SWITCH_LIGHT_OFF:
        if (auto* light = static_cast<CLight*>(GetObjectOfKind(id, 13)); light && light->m_pManager)
            light->m_pManager->RemoveLight(light);
        break;
    case RC_SET_LIGHT_MANAGER_PARAMETERS:
        if (lights)
            lights->SetFog(arguments[0].m_Data);
        break;
    default:
        break;
    }
}

// Fonts are stored under kind 3, textures under 6, minimap entries under 16 and videos under 17.
// The first argument is read as the id up front, although for some opcodes it is a count, a mode
// or a reply tag instead.
void CGameInterface::ExecuteOutputCommand(int32 opcode, const SRenderArgument* arguments)
{
    CGUIManager* gui = EngineManager<CGUIManager>(m_Engine, MANAGER_GUI);
    CTextureManager* textures = EngineManager<CTextureManager>(m_Engine, MANAGER_TEXTURE);
    // 75 has no argument.
    const int32 id = arguments[0].m_Data ? IntArgument(arguments[0]) : 0;
    switch (opcode) {
    case RC_CREATE_FONT:
        if (gui && CanStoreObject(id)) {
            if (CGUIFont* font = gui->CreateFont(RecordArgument<SFontDescription>(arguments[1])))
                SetObjectSlot(id, font, 3);
        }
        break;
    case RC_RELEASE_FONT:
    case RC_RELEASE_VIDEO:
    case RC_RELEASE_TEXTURE: {
        // Freed after the frame command, which may still draw with it.
        const uint8 kind = opcode == RC_RELEASE_FONT ? 3 : (opcode == RC_RELEASE_VIDEO ? 17 : 6);
        // The slot is emptied at once, so the id can be used again within the frame, while the
        // object itself lives on the release list until ProcessReleaseList. The kind travels along
        // because the list stores untyped pointers.
        if (void* object = TakeObjectSlot(id, kind))
            m_ReleaseList.push_back({object, kind});
        break;
    }
    case RC_SET_FONT_WORD:
        if (auto* font = static_cast<CGUIFont*>(GetObjectOfKind(id, 3)))
            font->SetDescriptionWord(UIntArgument(arguments[1]));
        break;
    case RC_SET_GUI_MODE:
        if (gui)
            gui->SetMode(id);
        break;
    case RC_SET_GUI_COLOUR:
        if (gui)
            gui->SetColor(UIntArgument(arguments[0]));
        break;
    case RC_SET_GUI_TEXTURE:
        // An id that holds no texture passes null here. The two texture commands further down
        // ignore such an id instead.
        if (gui)
            gui->SetTexture(static_cast<CTexture*>(GetObjectOfKind(id, 6)));
        break;
    case RC_SET_GUI_TEXTURE_WITH_PREVIOUS:
        if (auto* texture = static_cast<CTexture*>(GetObjectOfKind(id, 6)); texture && gui)
            gui->SetTextureWithPrevious(texture);
        break;
    case RC_SET_GUI_RENDER_TARGET:
        // Kind 5 stores a pool entry, not the target itself, so the lookup goes through
        // GetPooledRenderTarget, which unwraps it.
        if (CRenderTarget* target = GetPooledRenderTarget(id); target && gui)
            gui->SetRenderTarget(target);
        break;
    case RC_SET_GUI_RENDER_TARGET_AND_TEXTURE: {
        CRenderTarget* target = GetPooledRenderTarget(id);
        auto* texture = static_cast<CTexture*>(GetObjectOfKind(IntArgument(arguments[1]), 6));
        if (gui && target && texture)
            gui->SetRenderTargetAndTexture(target, texture);
        break;
    }
    case RC_ADD_GUI_QUAD:
        if (gui)
            gui->AddQuad(arguments[0].m_Data);
        break;
    case RC_DRAW_TEXT:
    case RC_DRAW_TEXT_SCALED:
    case RC_DRAW_TEXT_AT_WORLD_POSITION: {
        auto* font = static_cast<CGUIFont*>(GetObjectOfKind(id, 3));
        if (!gui || !font)
            break;
        // The colour is the fourth argument in all three text commands, while the third is a
        // two-float screen position or a three-float world position. The text is copied to a
        // terminated string first, because it may lie unaligned in the stream.
        const std::u16string text = WideTextArgument(arguments[1]);
        const uint32 colour = UIntArgument(arguments[3]);
        float position[3] = {0.0f, 0.0f, 0.0f};
        // The world point is projected to screen coordinates and then drawn like ordinary text;
        // the third projected component is not used. Without a device the position stays 0, 0.
        if (opcode == RC_DRAW_TEXT_AT_WORLD_POSITION) {
            float world[3];
            FloatsArgument(arguments[2], world, 3);
            if (m_Engine && m_Engine->m_pDevice)
                m_Engine->m_pDevice->Project(world, position);
        } else {
            FloatsArgument(arguments[2], position, 2);
        }
        if (opcode == RC_DRAW_TEXT_SCALED)
            gui->DrawTextScaled(font, text.c_str(), position[0], position[1], colour, FloatArgument(arguments[4]),
                                FloatArgument(arguments[5]));
        else
            gui->DrawText(font, text.c_str(), position[0], position[1], colour);
        break;
    }
    case RC_DRAW_GUI_LINES: {
        if (!gui)
            break;
        // The count is trusted only as far as the list reaches.
        const int32 count = std::min(std::max(id, 0), static_cast<int32>(arguments[1].m_Length / 32));
        // The fourth argument says whether a texture is wanted and the fifth names it, so the id
        // is not looked up when the switch is 0.
        CTexture* texture =
            IntArgument(arguments[3]) != 0 ? static_cast<CTexture*>(GetObjectOfKind(IntArgument(arguments[4]), 6))
                                           : nullptr;
        gui->DrawLines(count, arguments[1].m_Data, texture, IntArgument(arguments[2]), IntArgument(arguments[5]));
        break;
    }
    case RC_SET_GUI_CLIP_RECT:
        if (gui)
            gui->SetClipRect(arguments[0].m_Data);
        break;
    case RC_RESET_GUI_CLIP_RECT:
        if (gui)
            gui->ResetClipRect();
        break;
    case RC_DRAW_MINIMAP:
        if (gui)
            gui->DrawMiniMap(FloatArgument(arguments[0]), FloatArgument(arguments[1]), FloatArgument(arguments[2]),
                             FloatArgument(arguments[3]), arguments[4].m_Data[0], FloatArgument(arguments[5]),
                             arguments[6].m_Data[0], arguments[7].m_Data[0], arguments[8].m_Data);
        break;
    case RC_UPDATE_MINIMAP_ENTRIES: {
        CMiniMap* miniMap = gui ? gui->GetMiniMap() : nullptr;
        if (!miniMap)
            break;
        // Ids and records are parallel lists, 4 and 24 bytes per element, and the shorter one
        // decides. A count of 5 with 16 bytes of ids and 72 bytes of records processes min(5, 4,
        // 3) = 3 entries.
        const uint32 count = std::min({static_cast<uint32>(std::max(id, 0)), arguments[1].m_Length / 4,
                                       arguments[2].m_Length / 24});
        for (uint32 i = 0; i < count; ++i) {
            int32 entryId = 0;
            std::memcpy(&entryId, arguments[1].m_Data + i * 4, 4);
            const uint8* record = arguments[2].m_Data + i * 24;
            PingEntry ping;
            std::memcpy(&ping, record, sizeof(ping));
            // The action in the record chooses between creating a ping, updating it and releasing
            // it; other values are ignored. Update and release do nothing when the id holds no
            // minimap entry.
            if (ping.action == 0) {
                if (CanStoreObject(entryId))
                    SetObjectSlot(entryId, miniMap->CreatePing(ping), 16);
            } else if (ping.action == 1) {
                if (auto* held = static_cast<PingEntry*>(GetObjectOfKind(entryId, 16)))
                    miniMap->UpdatePing(held, ping);
            } else if (ping.action == 2) {
                if (void* held = TakeObjectSlot(entryId, 16))
                    miniMap->ReleasePing(static_cast<PingEntry*>(held));
            }
        }
        break;
    }
    case RC_CLEAR_MINIMAP_ENTRIES: {
        CMiniMap* miniMap = gui ? gui->GetMiniMap() : nullptr;
        if (!miniMap)
            break;
        const uint32 count = std::min(static_cast<uint32>(std::max(id, 0)), arguments[1].m_Length / 4);
        for (uint32 i = 0; i < count; ++i) {
            int32 entryId = 0;
            std::memcpy(&entryId, arguments[1].m_Data + i * 4, 4);
            // The returned pointer is not released one by one: the slots are emptied first and the
            // minimap is then reset as a whole, so the listed ids do not lead to entries from
            // before the reset.
            TakeObjectSlot(entryId, 16);
        }
        miniMap->Reset();
        break;
    }
    case RC_CREATE_VIDEO:
        if (gui && CanStoreObject(id)) {
            if (CVideoTexture* video = gui->CreateVideo(TextArgument(arguments[1]).c_str(), IntArgument(arguments[2]),
                                                        FloatArgument(arguments[3])))
                SetObjectSlot(id, video, 17);
        }
        break;
    case RC_DRAW_VIDEO:
        if (auto* video = static_cast<CVideoTexture*>(GetObjectOfKind(id, 17)); video && gui) {
            float rectangle[4];
            float uv0[2];
            float uv1[2];
            // The rectangle comes as four separate arguments, numbers 1 to 4, while both texture
            // coordinates are pairs within one blob.
            for (int32 i = 0; i < 4; ++i)
                rectangle[i] = FloatArgument(arguments[1 + i]);
            FloatsArgument(arguments[5], uv0, 2);
            FloatsArgument(arguments[6], uv1, 2);
            // A reply is sent just when drawing reports failure; a successful draw stays silent.
            if (!gui->DrawVideo(video, rectangle, uv0, uv1, UIntArgument(arguments[7])))
                WriteReply(this, 18, id);
        }
        break;
    case RC_PAUSE_VIDEO:
        if (auto* video = static_cast<CVideoTexture*>(GetObjectOfKind(id, 17)); video && video->IsOpen())
            video->Pause(arguments[1].m_Data[0] != 0);
        break;
    case RC_QUERY_VIDEO_INFO: {
        // The first argument is a tag that is echoed in the reply; the video is named by the
        // second. An unknown video gets no answer.
        const int32 videoId = IntArgument(arguments[1]);
        if (auto* video = static_cast<CVideoTexture*>(GetObjectOfKind(videoId, 17))) {
            int32 info[3] = {0, 0, 0};
            video->GetInfo(info[0], info[1], info[2]);
            WriteReply(this, 19, id);
            WriteReplyData(this, info, sizeof(info));
        }
        break;
    }
    case RC_LOAD_TEXTURE:
    case RC_LOAD_TEXTURE_W:
        if (textures && CanStoreObject(id)) {
            // Both opcodes share kind 6 and differ just in how the file name is encoded. A texture
            // that could not be obtained leaves the slot free.
            CTexture* texture = opcode == RC_LOAD_TEXTURE ? textures->LoadTexture(TextArgument(arguments[1]).c_str())
                                                          : textures->LoadTexture(WideTextArgument(arguments[1]).c_str());
            if (texture)
                SetObjectSlot(id, texture, 6);
        }
        break;
    case RC_QUERY_TEXTURE_SIZE: {
        const int32 textureId = IntArgument(arguments[1]);
        auto* texture = static_cast<CTexture*>(GetObjectOfKind(textureId, 6));
        if (textures && texture && textures->IsTextureReady(texture))
            WriteReplyWords(this, 16, {id, textureId, texture->Current.Width, texture->Current.Height});
        else
            DeferCommand(opcode, textureId, arguments, 2);
        break;
    }
    default:
        break;
    }
}

// Runs one command whose opcode has been popped already. The arguments are read and checked here,
// so handlers may read fixed-size blobs without testing their length. An opcode outside the table
// returns before anything is read, since its argument count is not known.
void CGameInterface::ExecuteCommands(int32 opcode)
{
    const SRenderCommandRow* row = GetRenderCommandRow(opcode);
    if (!row)
        return;
    // Every argument of the row is consumed first, whatever happens after.
    SArgument arguments[kMaxRenderCommandArguments] = {};
    bool complete = true;
    // The loop goes on after a missing argument and stops at no error. Leaving early would let the
    // cursor stand inside this command, and the next opcode would be read from argument bytes.
    for (int32 i = 0; i < row->m_ArgumentCount; ++i) {
        SArgument& argument = arguments[i];
        argument.m_Length = ReadRenderArgument(this, argument.m_Data);
        // The pointer is tested rather than the length, because an empty blob is a present
        // argument of length 0.
        if (!argument.m_Data)
            complete = false;
    }
    // A missing or short argument would make the handler read past its blob.
    if (!complete)
        return;
    // A blob longer than the table says is accepted and its surplus ignored. Strings, lists and
    // variable blobs have no fixed size to compare with, so their handlers limit themselves by
    // m_Length.
    for (int32 i = 0; i < row->m_ArgumentCount; ++i)
        if (IsFixedArgumentSize(row->m_Sizes[i]) && arguments[i].m_Length < row->m_Sizes[i])
            return;

    if (opcode >= RC_CREATE_CAMERA && opcode <= RC_SET_LIGHT_MANAGER_PARAMETERS) {
        ExecuteCameraLightCommand(opcode, arguments);
        return;
    }
    // RC_REQUEST_GRID_UPDATE lies inside this range but has no argument, and ExecuteObjectCommand
    // reads an id from the first one unconditionally. It is handled in the switch below.
    if (opcode >= RC_DETACH_OBJECT && opcode <= RC_PUSH_CONFIG_DATA && opcode != RC_REQUEST_GRID_UPDATE) {
        ExecuteObjectCommand(opcode, arguments);
        return;
    }
    if (opcode >= RC_CREATE_FONT && opcode <= RC_QUERY_TEXTURE_SIZE) {
        ExecuteOutputCommand(opcode, arguments);
        return;
    }

    CDirect3D* device = m_Engine ? m_Engine->m_pDevice : nullptr;
    CConfigManager* configs = EngineManager<CConfigManager>(m_Engine, MANAGER_CONFIG);
    switch (opcode) {
    case RC_SET_GAMMA: {
        const float gamma = FloatArgument(arguments[0]);
        if (device)
            device->SetGamma(&gamma);
        break;
    }
    case RC_TRIM_RESOURCES:
        // The frame's batch still holds working instances: it waits for end frame.
        if (m_FrameOpen)
            m_TrimRequested = true;
        else
            TrimResourcesCommand();
        break;
    case RC_RENDER_FRAME:
        if (m_Engine)
            m_Engine->RenderFrame(1);
        break;
    case RC_SET_STARTUP_WORD1:
        if (m_Engine)
            m_Engine->m_StartupParameters[1] = IntArgument(arguments[0]);
        break;
    case RC_QUERY_PRIMITIVE_COUNT: {
        // The type indexes the device's counters: one outside them reads none.
        const int32 type = IntArgument(arguments[1]);
        if (device && type >= 0 && type < kPrimitiveTypeCount) {
            const int32 count = static_cast<int32>(device->m_PrimitiveCounters[type]);
            // Reading a counter also resets it, so a reply covers the primitives counted since the
            // last query of that type.
            device->m_PrimitiveCounters[type] = 0;
            WriteReplyWords(this, 0, {IntArgument(arguments[0]), type, count});
        }
        break;
    }
    case RC_QUERY_PENDING_CREATIONS:
        if (configs)
            WriteReplyWords(this, 1, {IntArgument(arguments[0]), configs->GetPendingCreations()});
        break;
    case RC_MEASURE_GPU_TIME:
        if (m_Engine) {
            // Nothing is answered here. EndFrameCommand sends the measured time once it is not 0,
            // and clears it again.
            m_Engine->m_GpuTimingRequested = 1;
            m_Engine->m_GpuTimingStart = 0;
            m_Engine->m_GpuTime = 0;
        }
        break;
    case RC_SET_RENDER_SWITCH:
        if (m_Engine)
            m_Engine->SetRenderSwitch(IntArgument(arguments[0]), UIntArgument(arguments[1]));
        break;
    case RC_CLEAR_RENDER_SWITCH:
        if (m_Engine)
            m_Engine->ClearRenderSwitch(IntArgument(arguments[0]), UIntArgument(arguments[1]));
        break;
    case RC_TOGGLE_RENDER_SWITCH:
        // ToggleRenderSwitch takes its parameters in the opposite order to the set and clear
        // calls, although the three commands have the same layout in the stream.
        if (m_Engine)
            m_Engine->ToggleRenderSwitch(UIntArgument(arguments[1]), IntArgument(arguments[0]));
        break;
    case RC_ADVANCE_TIME:
        // AdvanceTime and the two frame commands use the engine without a test of their own, so
        // the null test has to stay in front of these calls.
        if (m_Engine)
            AdvanceTime(IntArgument(arguments[0]));
        break;
    case RC_BEGIN_FRAME:
        if (m_Engine)
            BeginFrameCommand(IntArgument(arguments[0]), UIntArgument(arguments[1]));
        break;
    case RC_END_FRAME:
        if (m_Engine)
            EndFrameCommand();
        break;
    case RC_SET_CLEAR_COLOUR: {
        float colour[4];
        FloatsArgument(arguments[0], colour, 4);
        if (device)
            device->SetClearColour(colour);
        break;
    }
    case RC_QUERY_MULTISAMPLE_COUNT:
        if (device)
            WriteReplyWords(this, 20, {IntArgument(arguments[0]),
                                       static_cast<int32>(device->GetMultisampleModes().size())});
        break;
    case RC_QUERY_DEVICE_INFO:
        if (device) {
            DeviceInfoRecord info;
            // Cleared first, so whatever the device does not fill in reads as 0 when the record is
            // passed on.
            std::memset(&info, 0, sizeof(info));
            info.m_VideoMemoryMB = GetVideoMemoryMB();
            const int32 type = device->GetDeviceType();
            // Device type 2 is reported as version 9, type 3 as version 10, and another type as 0.
            info.m_Direct3DVersion = type == 2 ? 9.0f : (type == 3 ? 10.0f : 0.0f);
            info.m_ShaderModel = static_cast<float>(static_cast<uint32>(device->GetShaderModel()));
            device->GetAdapterDescription(info.m_AdapterDescription);
            OnDeviceInfo(info);
        }
        break;
    case RC_ENABLE_DRAW_STEP:
        if (m_Engine)
            m_Engine->EnableDrawStep(IntArgument(arguments[0]));
        break;
    case RC_DISABLE_DRAW_STEP:
        if (m_Engine)
            m_Engine->DisableDrawStep(IntArgument(arguments[0]));
        break;
    case RC_CREATE_RENDER_TARGET: {
        const int32 id = IntArgument(arguments[0]);
        CTextureManager* textures = EngineManager<CTextureManager>(m_Engine, MANAGER_TEXTURE);
        if (textures && CanStoreObject(id)) {
            if (SPooledRenderTarget* entry = textures->CreatePooledRenderTarget(
                    IntArgument(arguments[1]), IntArgument(arguments[2]), IntArgument(arguments[3])))
                SetObjectSlot(id, entry, 5);
        }
        break;
    }
    case RC_RELEASE_RENDER_TARGET: {
        const int32 id = IntArgument(arguments[0]);
        // Freed after the frame command, which may still draw into it.
        if (void* entry = TakeObjectSlot(id, 5))
            m_ReleaseList.push_back({entry, 5});
        break;
    }
    case RC_SAVE_SCREENSHOT: {
        const int32 id = IntArgument(arguments[0]);
        const std::u16string name = WideTextArgument(arguments[1]);
        const int32 sign = IntArgument(arguments[2]);
        const int32 openFlags = IntArgument(arguments[3]);
        if (!m_Engine)
            break;
        // -1 asks the engine for a screenshot instead of saving a pooled target, matching the
        // meaning of -1 in RC_BEGIN_FRAME. Another id without a render target saves nothing.
        if (id == -1)
            m_Engine->RequestScreenshot(name.c_str(), sign, openFlags);
        else if (CRenderTarget* target = GetPooledRenderTarget(id))
            m_Engine->SaveTargetScreenshot(target, name.c_str(), sign, openFlags);
        break;
    }
    case RC_REQUEST_GRID_UPDATE:
        // Several requests in one frame collapse into one: the grid is submitted at end frame,
        // after the commands before it have moved their objects.
        m_GridUpdateRequested = true;
        break;
    case RC_PICK_OBJECT: {
        const int32 id = IntArgument(arguments[1]);
        RENDERENGINE::CObject* object = GetRenderObject(id);
        if (!object)
            break;
        float point[2];
        FloatsArgument(arguments[2], point, 2);
        float hit[3] = {kLargestFloat, kLargestFloat, kLargestFloat};
        if (!object->PickRay(point[0], point[1], hit))
            hit[0] = hit[1] = hit[2] = kLargestFloat;
        ReturnWorkingInstance(id, object);
        WriteReplyWords(this, 22, {IntArgument(arguments[0]), id});
        WriteReplyData(this, hit, sizeof(hit));
        break;
    }
    case RC_REQUEST_STATISTICS:
        m_StatisticsRequest[0] = IntArgument(arguments[0]);
        m_StatisticsRequest[1] = IntArgument(arguments[1]);
        break;
    case RC_UNPROJECT_POINTS: {
        if (!device)
            break;
        // The count is trusted only as far as the list reaches.
        const int32 count =
            std::min(std::max(IntArgument(arguments[1]), 0), static_cast<int32>(arguments[2].m_Length / 8));
        std::vector<float> points(static_cast<size_t>(count) * 6, 0.0f);
        for (int32 i = 0; i < count; ++i) {
            float screen[2];
            std::memcpy(screen, arguments[2].m_Data + i * 8, 8);
            // Fractions are cut off towards zero, so 10.7 is unprojected as 10.
            const float x = std::trunc(screen[0]);
            const float y = std::trunc(screen[1]);
            const float nearPoint[3] = {x, y, 0.0f};
            const float farPoint[3] = {x, y, 1.0f};
            // A point yields six floats, the near end of its ray at depth 0 and the far end at
            // depth 1. Point 1 therefore fills elements 6 to 8 and 9 to 11.
            device->Unproject(nearPoint, &points[static_cast<size_t>(i) * 6]);
            device->Unproject(farPoint, &points[static_cast<size_t>(i) * 6 + 3]);
        }
        WriteReplyWords(this, 3, {IntArgument(arguments[0]), count});
        WriteReplyData(this, points.data(), static_cast<uint32>(points.size() * sizeof(float)));
        break;
    }
    case RC_WAIT_FOR_OBJECT: {
        const int32 id = IntArgument(arguments[0]);
        RENDERENGINE::CObject* object = GetRenderObject(id);
        if (!object)
            break;
        // Bounded: a configuration that never becomes valid must not hang the render thread.
        if (object->m_pConfig && !object->WaitUntilLoaded(m_ObjectWaitLimitMs))
            CLogger::GetInstance()->Printf("Render", "GameInterface", "WaitForObject",
                                           "Object %i: its configuration did not become valid in %i ms\n", id,
                                           m_ObjectWaitLimitMs);
        // The instance is returned whether or not the wait succeeded; giving up leaves a log line
        // and the stream goes on.
        ReturnWorkingInstance(id, object);
        break;
    }
    case RC_SAVE_OBJECT_CONFIG:
    case RC_SAVE_OBJECT_CONFIG_AS: {
        const int32 id = IntArgument(arguments[1]);
        if (RENDERENGINE::CObject* object = GetRenderObject(id)) {
            const std::string file = opcode == RC_SAVE_OBJECT_CONFIG_AS ? TextArgument(arguments[2]) : std::string();
            // The plain command passes a null file name and the other one the name from the
            // stream. The string is held in a local so that its characters stay valid during the
            // call.
            object->SaveConfig(opcode == RC_SAVE_OBJECT_CONFIG_AS ? file.c_str() : nullptr);
            ReturnWorkingInstance(id, object);
        }
        // Answered whether or not anything was saved.
        WriteReplyWords(this, 6, {IntArgument(arguments[0]), id});
        break;
    }
    case RC_UNLOAD_CONFIG_FILE:
        if (configs)
            configs->UnloadFile(TextArgument(arguments[0]).c_str());
        break;
    case RC_QUERY_OBJECT_PROPERTY:
    case RC_QUERY_OBJECT_CHILD_PROPERTY: {
        const int32 id = IntArgument(arguments[1]);
        RENDERENGINE::CObject* object = GetRenderObject(id);
        if (!object)
            break;
        const int32 tag = IntArgument(arguments[0]);
        uint32 length = 0;
        const uint8* value = nullptr;
        if (opcode == RC_QUERY_OBJECT_PROPERTY) {
            const int32 property = IntArgument(arguments[2]);
            if (object->GetProperty(property, length, value)) {
                WriteReplyWords(this, 4, {tag, id, property});
                // GetProperty hands out a pointer to the value, so the reply is written while the
                // object is still held; the instance goes back to its pool after that. A property
                // that is not found sends no reply.
                WriteReplyData(this, value, length);
            }
        } else {
            const int32 kind = IntArgument(arguments[2]);
            const int32 index = IntArgument(arguments[3]);
            const int32 property = IntArgument(arguments[4]);
            // The stream gives kind, index and property in this order, and the reply repeats it,
            // but GetChildProperty takes the property first.
            if (object->GetChildProperty(property, kind, index, length, value)) {
                WriteReplyWords(this, 5, {tag, id, kind, index, property});
                WriteReplyData(this, value, length);
            }
        }
        ReturnWorkingInstance(id, object);
        break;
    }
    case RC_SET_OBJECT_ROOT_PROPERTY: {
        const int32 id = IntArgument(arguments[0]);
        if (RENDERENGINE::CObject* object = GetRenderObject(id)) {
            object->SetRootProperty(IntArgument(arguments[1]), arguments[2].m_Data, arguments[2].m_Length);
            ReturnWorkingInstance(id, object);
        }
        break;
    }
    case RC_SET_OBJECT_CHILD_PROPERTY: {
        const int32 id = IntArgument(arguments[0]);
        if (RENDERENGINE::CObject* object = GetRenderObject(id)) {
            // As with the query, the property comes last in the stream and first in the call. The
            // value's length is passed along because the table leaves it open.
            object->SetChildProperty(IntArgument(arguments[3]), IntArgument(arguments[1]), IntArgument(arguments[2]),
                                     arguments[4].m_Data, arguments[4].m_Length);
            ReturnWorkingInstance(id, object);
        }
        break;
    }
    case RC_APPLY_SETTINGS:
        if (m_Engine)
            m_Engine->ApplySettings(RecordArgument<RenderSettingsRecord>(arguments[0]), 1);
        break;
    case RC_NOP_201:
        break;
    case RC_SET_STARTUP_WORDS:
        // Words 1 and 3 of the record; the rest is not used.
        if (m_Engine && arguments[0].m_Length >= 16) {
            std::memcpy(&m_Engine->m_StartupParameters[1], arguments[0].m_Data + 4, 4);
            std::memcpy(&m_Engine->m_StartupParameters[3], arguments[0].m_Data + 12, 4);
        }
        break;
    case RC_SET_CLEAR_COLOUR_FROM_SETTINGS:
        // The clear colour of a device settings record, at bytes 40 to 55.
        if (device && arguments[0].m_Length >= offsetof(DeviceSettings, ClearColour) + 16) {
            float colour[4];
            FloatsArgument(arguments[0], colour, 4, offsetof(DeviceSettings, ClearColour));
            device->SetClearColour(colour);
        }
        break;
    case RC_SET_AMBIENT_MAP_ENABLED: {
        CLightManager* lights = EngineManager<CLightManager>(m_Engine, MANAGER_LIGHT);
        // Either the light manager or its ambient map may be missing, and the switch is then
        // dropped.
        if (CAmbientMap* ambientMap = lights ? lights->GetAmbientMap() : nullptr)
            ambientMap->m_Enabled = arguments[0].m_Data[0] != 0;
        break;
    }
    case RC_QUERY_RESOURCE_COUNT:
        if (m_Engine)
            WriteReply(this, 23, m_Engine->GetResourceCount());
        break;
    default:
        // Opcodes without a case above go on with their arguments already read and checked against
        // the table, so ExecuteWorldCommand must not read from the queue for them again.
        ExecuteWorldCommand(opcode, arguments);
        break;
    }
}
