#pragma once
// A texture of the render engine: the shared, reference-counted image the
// texture manager hands out by file name.
//
// TODO: least form (texture base): only the size of the current image that
// the texture-size query reads; the description, the current and pending
// images, reference counting and loading come with the texture issue.

#include "platform/PlatformTypes.h"
#include "render/device/Resource.h"

class CTexture : public CResource
{
public:
    int32 GetResourceType() override { return 0; }

    // The size of the image the texture currently shows.
    int32 m_Width = 0;
    int32 m_Height = 0;
    // The engine frame that last bound the texture and how often it was bound.
    int32 LastUsedFrame = 0;
    int32 UseCount = 0;
};
