// libFuzzer targets of the GUI's files from the game folder, archives and
// user content: backgrounds.bin, a ".bg2" background file, a sequence file
// and the compiled definition cache "quor.cdf". A file the readers refuse changes nothing; one they take must be
// usable without reading past the tables (layouts laid out, hit, sized).
// Mode 5: a dialog definition file (".dlg") compiled into the cache, which must then pass the cache's own checks and
// build its dialogs. Mode 6: an icon's alpha bit mask (".abm"), which must
// hold exactly its rows. Mode 7: a mouse cursor picture with its hot-spot
// file (".hot"; the first byte gives the hot-spot text's length).

#include "FuzzSupport.h"

#include "gui/definitions/BackgroundLayout.h"
#include "gui/definitions/BackgroundLayoutManager.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIWnd.h"
#include "gui/definitions/GUISerializationContainer.h"
#include "gui/managers/GUISequence.h"
#include "gui/managers/MenuManager.h"
#include "gui/definitions/AlphaBitMask.h"
#include "gui/input/MousePointer.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
#if QUOR_FUZZ_GUI < 3
// The sequence target reads no backgrounds.
void Exercise(CBackgroundLayoutManager& manager, CBackgroundLayout& layout)
{
    for (int32 i = 0; i < layout.GetCount() && i < 8; ++i) {
        layout.SelectBackground(i);
        layout.SetSize(64, 48);
        layout.GetCurrentBackground();
        layout.GetPreferredSize(SGUISize{64, 48});
        layout.HitTest(POINT{10, 10});
        layout.GetStencilIcon();
    }
    (void)manager;
}
#endif
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
#if QUOR_FUZZ_GUI == 1
    const std::string path = FuzzSupport::WriteInput("backgrounds.bin", data, size);
    CBackgroundLayoutManager manager;
    if (!manager.ReadBinary(path.c_str())) {
        if (manager.GetDefinitionCount() != 0 || !manager.GetIcons().empty() || !manager.GetNames().empty())
            std::abort();
        return 0;
    }
    for (const auto& [name, range] : manager.GetNames()) {
        CBackgroundLayout layout(&manager);
        layout.SetRange(range);
        Exercise(manager, layout);
    }
#elif QUOR_FUZZ_GUI == 2
    const std::string path = FuzzSupport::WriteInput("input.bg2", data, size);
    CBackgroundLayoutManager manager;
    CBackgroundLayout layout(&manager);
    const bool read = layout.Load(path.c_str());
    if (!read && layout.GetCount() != 0)
        std::abort();
    for (const CBackgroundDefinition& definition : manager.GetDefinitions()) {
        if (definition.m_IconStart < 0 || definition.m_IconCount < 0 ||
            static_cast<size_t>(definition.m_IconStart) + static_cast<size_t>(definition.m_IconCount) >
                manager.GetIcons().size())
            std::abort();
    }
    Exercise(manager, layout);
#elif QUOR_FUZZ_GUI == 4
    // The windows of a cache that passes the checks are made and resolved.
    static const bool s_Core = CreateGUICore();
    (void)s_Core;
    CGUISerializationContainer container;
    GUITextureSizes sizes;
    std::string error;
    if (!container.Deserialize(data, size, sizes, error)) {
        if (!container.IsEmpty() || !sizes.empty() || error.empty())
            std::abort();
        return 0;
    }
    for (int32 i = 0; i < static_cast<int32>(container.GetTreeWords().size()); ++i) {
        const int32 word = container.GetTreeWord(i);
        if (word == 1 || word == 2)
            continue;
        CGUIWnd* window = container.ResolveReference(static_cast<uint32>(word));
        if (window == nullptr)
            std::abort();
        container.SeekEventData(++i);
        if (container.GetTreeWord(i) != -1)
            window->ReadEventHandlers(container);
    }
#elif QUOR_FUZZ_GUI == 5
    // The compile writes its cache below the working folder; the folder of
    // definitions holds the input alone, so a run compiles one file.
    const std::filesystem::path folder = "data/config/gui/fuzzdefinitions";
    static const bool s_Core = [&folder] {
        std::filesystem::current_path(FuzzSupport::Folder());
        std::filesystem::create_directories(folder);
        return CreateGUICore();
    }();
    (void)s_Core;
    {
        std::ofstream out(folder / "fuzz_input.dlg", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CMenuManager* menus = CGUICore::GetInstance()->GetMenuManager();
    static const bool s_Init = menus->Init(CZQString((folder.string() + "/").c_str()), false, false);
    (void)s_Init;
    if (!menus->CompileDefinitions(true))
        std::abort();
    std::ifstream in(CMenuManager::kCachePath, std::ios::binary);
    const std::vector<uint8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CGUISerializationContainer container;
    GUITextureSizes sizes;
    std::string error;
    if (!container.Deserialize(bytes.data(), bytes.size(), sizes, error))
        std::abort();
    menus->CreateMenuPanel();
    menus->LoadDialogs();
    if (!menus->GetLoadError().empty())
        std::abort();
    menus->UnloadDialogs(true);
#elif QUOR_FUZZ_GUI == 6
    const std::string path = FuzzSupport::WriteInput("icon.abm", data, size);
    CAlphaBitMask mask;
    if (!mask.Read(path.c_str()))
        return 0;
    if (mask.GetWidth() < 0 || mask.GetHeight() < 0 || mask.GetStride() * mask.GetHeight() != mask.GetSize() ||
        mask.GetData().size() != static_cast<size_t>(mask.GetSize()) || mask.GetStride() * 8 < mask.GetWidth())
        std::abort();
    for (int32 y = -1; y <= mask.GetHeight() && y < 64; ++y)
        for (int32 x = -1; x <= mask.GetWidth() && x < 64; ++x)
            mask.Test(x, y);
#elif QUOR_FUZZ_GUI == 7
    if (size == 0)
        return 0;
    const size_t hot = std::min<size_t>(data[0], size - 1);
    FuzzSupport::WriteInput("cursor.hot", data + 1, hot);
    const std::string picture = FuzzSupport::WriteInput("cursor.png", data + 1 + hot, size - 1 - hot);
    CMousePointer::LoadCursorFromFile(CZQString(picture.c_str()));
#else
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto sequence = CGUISequence::ReadMemory("input.xml", text);
    if (sequence == nullptr)
        return 0;
    sequence->Start("complete", true);
    for (int32 step = 0; step < 8; ++step) {
        sequence->Advance(step * 137);
        for (int32 track = -1; track <= sequence->GetTrackCount(); ++track) {
            sequence->GetAlpha(track);
            sequence->GetColor(track);
            sequence->GetTranslation(track);
            std::string from;
            std::string to;
            float weight = 0.0f;
            int32 mode = 0;
            sequence->GetBackgroundBlend(track, from, to, weight, mode);
            int32 layer = 0;
            int32 next = 0;
            sequence->GetBackgroundLayer(track, layer, next);
        }
    }
#endif
    return 0;
}
