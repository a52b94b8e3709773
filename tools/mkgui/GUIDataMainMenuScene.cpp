// The scene behind the main menu, a part of quor_guidata's writers: the
// render-object configuration it shows and the two camera positions the
// menu's pages glide between (the start page, the pages entered from it).

#include "tools/mkgui/GUIDataParts.h"

#include <filesystem>
#include <string>

namespace
{
struct SScenePosition
{
    const char* m_Name;
    const char* m_From[3];
    const char* m_At[3];
    const char* m_FieldOfView;
    const char* m_BackClip;
};

std::string Vector(const char* name, const char* const (&values)[3])
{
    return std::string("<") + name + ">\n<x>" + values[0] + "</x>\n<y>" + values[1] + "</y>\n<z>" + values[2] +
           "</z>\n</" + name + ">\n";
}
} // namespace

bool WriteMainMenuScene(const std::filesystem::path& root)
{
    const SScenePosition positions[] = {
        // Each looks past the building, so that it stands in the strip
        // right of the menu's cards.
        {"Start", {"24.0", "16.0", "24.0"}, {"13.8", "2.0", "-8.4"}, "0.8", "400.0"},
        {"Pages", {"-18.0", "9.0", "20.0"}, {"7.2", "3.0", "10.6"}, "0.6", "400.0"},
    };
    std::string list;
    for (const SScenePosition& position : positions)
        list += std::string("<") + position.m_Name + ">\n" + Vector("From", position.m_From) +
                Vector("At", position.m_At) + "<FOV>" + position.m_FieldOfView + "</FOV>\n<Backclip>" +
                position.m_BackClip + "</Backclip>\n</" + position.m_Name + ">\n";
    const std::string scene = "<Config>\n<OCFFile>data/graphics/buildings/warehouse_01.cfg</OCFFile>\n"
                              "<CameraPositions>\n" +
                              list + "</CameraPositions>\n</Config>\n";
    const std::filesystem::path folder = root / "data/config/gui";
    std::filesystem::create_directories(folder);
    return WriteText(folder / "mainmenu_scene.xml", scene);
}
