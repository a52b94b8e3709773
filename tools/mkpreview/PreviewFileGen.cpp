// quor_previewgen: writes the bundled default preview file through the
// layer's own writer. Usage: quor_previewgen <preview file>
// Its two cameras: 0 looks at an object from the front and above, 1 from
// the side at eye height.

#include "al/UnitPreviewSettings.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <preview file>\n", argv[0]);
        return 2;
    }
    CUnitPreviewSettings::CameraMap cameras;
    PREVIEW_CAMERA front;
    front.m_ID = 0;
    front.m_From[0] = 0.0f;
    front.m_From[1] = 12.0f;
    front.m_From[2] = -24.0f;
    front.m_At[1] = 2.0f;
    front.m_FOV = 0.6f;
    cameras[front.m_ID] = front;
    PREVIEW_CAMERA side;
    side.m_ID = 1;
    side.m_From[0] = 20.0f;
    side.m_From[1] = 3.0f;
    side.m_From[2] = 0.0f;
    side.m_At[1] = 3.0f;
    side.m_FOV = 0.5f;
    cameras[side.m_ID] = side;
    if (!CUnitPreviewSettings::WritePreviewFile(argv[1], cameras)) {
        std::fprintf(stderr, "%s: not written\n", argv[1]);
        return 1;
    }
    return 0;
}
