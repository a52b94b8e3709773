#pragma once
// The base of every graphics container the GFX manager shares by name: a
// font, an icon sheet, a picture list or an alpha mask. The manager counts
// the users and deletes a container when the last one gives it back.
// A sector drawing marks the angles while it runs; the icon sheet draws the
// pie slice between them.

#include "engine/base/Vector2.h"
#include "platform/PlatformTypes.h"

#include <string>

using SGUIRectF = CFloatRect;

class CGFXContainer
{
public:
    static constexpr int32 kKindNone = 0;
    static constexpr int32 kKindIcons = 1;
    static constexpr int32 kKindFont = 2;
    static constexpr int32 kKindPictureList = 3;
    static constexpr int32 kKindAlphaMask = 4;

    CGFXContainer();
    virtual ~CGFXContainer() = default;
    CGFXContainer(const CGFXContainer&) = delete;
    CGFXContainer& operator=(const CGFXContainer&) = delete;

    // The fonts make themselves anew at their next use; empty in the base.
    virtual void Invalidate() {}
    virtual void InvalidateOther() {}
    // Gives the device resources back; the container makes them again when used.
    virtual void Unload() {}

    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    void AddRef() { ++m_RefCount; }
    // True when no user is left.
    bool Release() { return --m_RefCount <= 0; }
    int32 GetRefCount() const { return m_RefCount; }
    uint32 GetTimeStamp() const { return m_TimeStamp; }
    void StampTime();
    int32 GetKind() const { return m_Kind; }
    int32 GetGroup() const { return m_Group; }
    bool IsFromMap() const { return m_FromMap; }
    void SetFromMap(bool fromMap) { m_FromMap = fromMap; }

    // Draws icon n into the rectangle, limited to the sector between the two
    // angles (radians) while the call runs.
    void DrawIconSector(const SGUIRectF& rect, int32 icon, float firstAngle, float secondAngle, uint32 colour,
                        int32 colourVariant);
    bool IsDrawingSector() const { return m_DrawingSector; }
    float GetSectorFirstAngle() const { return m_SectorAngles[0]; }
    float GetSectorSecondAngle() const { return m_SectorAngles[1]; }

protected:
    explicit CGFXContainer(int32 kind);
    // The sector drawing's one icon; nothing in the base.
    virtual void DrawSectorIcon(const SGUIRectF& /*rect*/, int32 /*icon*/, uint32 /*colour*/, int32 /*variant*/) {}

    std::string m_Name;
    int32 m_RefCount = 0;
    uint32 m_TimeStamp = 0;
    int32 m_Kind = kKindNone;
    int32 m_Group = 0;
    bool m_FromMap = false;
    bool m_DrawingSector = false;
    float m_SectorAngles[2] = {0.0f, 0.0f};
};
