#pragma once
// The game side's camera: where it looks, from how far, at which angles and
// with which lens, read from the camera file and sent to the render engine
// once a frame. Slot 0 is the game camera, slot 1 the preview camera of the
// scene preview and the GUI's 3D object windows.
//
// The game job and the GUI job set and read the camera at the same time
// between two queue swaps, so every setter writes and every geometric
// service copies its slot under the handle lock; the lock is never held
// while anything outside the handle is called.

#include "engine/services/CriticalSection.h"
#include "engine/services/FileChangeNotify.h"
#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"

#include <string>

class CALImplementation;
class CInOut;

// The six planes (a, b, c, d) of the game camera's view volume: near, far,
// left, right, top, bottom; a point's distance is positive inside.
struct SCameraFrustum
{
    float m_Planes[6][4];
};

class CALCameraHandle : public CFileChangeNotify
{
public:
    static constexpr int32 kSlotCount = 2;
    static constexpr float kDegreesToRadians = 0.0174532924f;

    // What a commit takes of a slot; time in ms of game time.
    struct SState
    {
        float m_Eye[3];
        float m_Target[3];
        float m_Up[3];
        float m_Roll;
        float m_FieldOfView;
        float m_FrontClip;
        float m_BackClip;
        float m_Yaw;
        int32 m_Time;
    };

    struct SSlot
    {
        SSlot();
        float m_InverseAspect;
        float m_FrontClip;
        float m_BackClip;
        float m_BackClipToTerrainOffset;
        float m_Up[3];
        float m_Roll;
        float m_MinDistance;
        float m_MaxDistance;
        float m_TargetHeight;
        float m_Distance;
        float m_Pitch;
        float m_Target[3];
        float m_Eye[3];
        float m_Yaw;
        float m_FieldOfView;
        float m_MinAngleNear;
        float m_MaxAngleNear;
        float m_MinAngleFar;
        float m_MaxAngleFar;
        D3DXMATRIX m_View;
        D3DXMATRIX m_InverseView;
        D3DXMATRIX m_Projection;
        bool m_Changed;
        bool m_ResetInterpolation;
        SState m_Committed;
        SState m_Previous;
        int32 m_FlagWord;
        int32 m_CameraId;
    };

    // Reads the camera file into both slots and makes the two engine cameras.
    CALCameraHandle(CALImplementation* layer, const char* cameraFile);
    // A camera of no layer and no file (tests of the game side's viewers).
    CALCameraHandle() : CALCameraHandle(nullptr, nullptr) {}
    ~CALCameraHandle() override;

    // The camera file changed: slot 0 reads it again.
    void OnFileChanged(const CZQString& fileName, int32 userValue) override;

    // The game camera's main setter. With clamp (and the camera not free)
    // distance and pitch are clamped and written back.
    void SetTarget(const float target[3], float yaw, float& pitch, float& distance, bool clamp, int32 slot);
    void SetEyeAndTarget(const float eye[3], const float target[3], int32 slot = 0);
    void SetUpEyeAndTarget(const float up[3], float roll, const float eye[3], const float target[3], int32 slot);
    void SetFieldOfView(float radians, int32 slot);
    void SetBackClip(float value, int32 slot);
    void SetRoll(float radians, int32 slot);
    void SetAspect(float inverseAspect, int32 slot);
    void SetTargetHeight(float height, int32 slot);
    void UseGameCamera() { m_ActiveSlot = 0; }
    void UsePreviewCamera() { m_ActiveSlot = 1; }
    int32 GetActiveSlot() const { return m_ActiveSlot; }
    void SetFreeCamera(bool free);
    // The next commit of the slot starts without interpolation.
    void ResetInterpolation(int32 slot);

    // Main thread, once a frame in the queue swap.
    void CommitCamera();
    // The active slot's committed camera to the render engine (command 23).
    void Update(bool interpolate);
    // Command 24 with the active slot's camera.
    void Activate();
    // The committed yaw, turned from the previous one over the
    // interpolation period the short way round.
    float GetCurrentYaw() const;
    // Slot 0 looks at the target from that distance along the two angles;
    // its yaw, pitch and distance stay, so Restore undoes it. For a caller
    // that moves the camera for a moment under GetLock().
    void PlaceAround(const float target[3], float yaw, float pitch, float distance);
    // Puts back a saved eye and target of slot 0.
    void Restore(const float eye[3], const float target[3]);
    // Held by a caller across a temporary move; re-entrant.
    CCriticalSection& GetLock() const { return m_Lock; }

    // Slot 0.
    void GetEye(float out[3]) const;
    void GetPosition(float out[3]) const { GetEye(out); }
    void GetTarget(float out[3]) const;
    void GetUp(float out[3]) const;
    float GetRoll() const;
    float GetDistance() const;
    float GetPitch() const;
    float GetSlotYaw() const;
    float GetAspect(int32 slot) const;
    // 1 current, 2 postcard, 3 large, else slot 0's field of view.
    float GetFieldOfViewPreset(int32 kind) const;
    // 1 postcard, else the current back clip.
    float GetBackClipPreset(int32 kind) const;
    int32 GetCameraId(int32 slot) const;
    // A copy of a slot, taken under the lock.
    SSlot GetSlot(int32 slot) const;

    // Slot 0's view and projection; the viewport halved as integers.
    void ProjectToScreen(const float world[3], int32 width, int32 height, float out[3]) const;
    // The ray from the eye through the screen point: the eye and the unit
    // direction; false for an empty viewport.
    bool GetScreenRay(int32 x, int32 y, int32 width, int32 height, float origin[3], float direction[3]) const;
    // The ray from the eye through the screen point (100000 units long) cut
    // with the plane; false when it does not run against the normal.
    bool IntersectScreenRay(int32 x, int32 y, int32 width, int32 height, const float planePoint[3],
                            const float planeNormal[3], float out[3]) const;
    // Always slot 0, whichever slot is active.
    SCameraFrustum ComputeFrustum();

    const std::string& GetCameraFile() const { return m_CameraFile; }

private:
    // False when the file does not open or is no document.
    bool ReadCameraFile(int32 slot);
    void SerializeCameraInfo(CInOut& archive, SSlot& slot);
    static void RebuildView(SSlot& slot);
    // The eye at the distance from the target, raised by the pitch and
    // turned round the vertical by the yaw; the view rebuilt.
    static void PlaceEye(SSlot& slot, const float target[3], float yaw, float pitch, float distance);
    static void RebuildProjection(SSlot& slot);
    void ClampDistanceAndPitch(const SSlot& slot, float& pitch, float& distance) const;
    static SState TakeState(const SSlot& slot, int32 time);
    int32 ClampSlot(int32 slot) const { return slot == 1 ? 1 : 0; }
    int32 GetGameTime() const;
    int32 GetPeriod() const;

    CALImplementation* m_Layer;
    std::string m_CameraFile;
    SSlot m_Slots[kSlotCount];
    float m_CurrentFieldOfView = 0.36f;
    float m_PostcardFieldOfView = 0.75f;
    float m_PostcardBackClip = 600.0f;
    float m_CurrentBackClip = 600.0f;
    float m_LargeFieldOfView = 0.75f;
    uint8 m_ActiveSlot = 0;
    bool m_FreeCamera = false;
    mutable CCriticalSection m_Lock {"CameraHandle"};
};

