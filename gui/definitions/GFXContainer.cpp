/*
 * Stamps a container with the tick count when made and on request, and runs a derived class's icon
 * drawing limited to a sector.
 */
#include "gui/definitions/GFXContainer.h"

#include "platform/Clock.h"

CGFXContainer::CGFXContainer() : CGFXContainer(kKindNone) {}

CGFXContainer::CGFXContainer(int32 kind) : m_TimeStamp(Platform::GetTickCount()), m_Kind(kind) {}

void CGFXContainer::StampTime()
{
    m_TimeStamp = Platform::GetTickCount();
}

void CGFXContainer::DrawIconSector(const SGUIRectF& rect, int32 icon, float firstAngle, float secondAngle,
                                   uint32 colour, int32 colourVariant)
{
    m_SectorAngles[0] = firstAngle;
    m_SectorAngles[1] = secondAngle;
    // Both angles are in place before the flag tells DrawSectorIcon to use them.
    m_DrawingSector = true;
    DrawSectorIcon(rect, icon, colour, colourVariant);
    m_DrawingSector = false;
}
