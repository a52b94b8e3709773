#pragma once
// A picture list: a numbered list of picture files, shared by the GFX
// manager under the list file's name, whose textures load on first use.
//
// The list file holds lines "number=anything=file name"; the first line for
// a number wins, and a line without two "=" or without a number before the
// first is skipped.

#include "gui/definitions/GFXContainer.h"
#include "gui/definitions/GUIRenderer.h"

#include <map>
#include <string>

class CPictureListContainer : public CGFXContainer
{
public:
    explicit CPictureListContainer(const char* name) : CGFXContainer(kKindPictureList)
    {
        m_Name = name != nullptr ? name : "";
    }
    ~CPictureListContainer() override;

    // Reads the list file of the container's name; false when it does not open.
    bool Load();
    bool Load(const char* listFileName);
    // The picture's texture, loaded on first use; 0 when the number is not
    // listed or the load failed (the next request tries again).
    uint32 GetPicture(int32 number);
    // The picture's texture; without one, the rectangle is drawn in the
    // colour and 0 is answered.
    uint32 GetPictureOrPlaceholder(int32 number, const SGUIRectF& rect, uint32 colour);

    // The listed file of a number; empty when not listed.
    std::string GetFileName(int32 number) const;
    size_t GetPictureCount() const { return m_Pictures.size(); }

private:
    struct SEntry
    {
        std::string m_FileName;
        uint32 m_Texture = 0;
    };
    std::map<int32, SEntry> m_Pictures;
};
