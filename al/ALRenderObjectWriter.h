#pragma once
// The render-object command writer of the layer: creates, places, animates
// and destroys single render objects by writing render commands into the
// layer's writer queue, with ids from the layer's id manager. It also keeps
// the preload list: the configurations the object pools create while a game
// runs, written beside the level at its end and read before the next one, so
// that they load during the loading screen instead of during play.
// Main thread only (inside the layer's frame), except the preload list,
// which has its own lock.

#include "engine/services/CriticalSection.h"
#include "platform/PlatformTypes.h"

#include <set>
#include <string>

class CALImplementation;

class CALRenderObjectWriter
{
public:
    explicit CALRenderObjectWriter(CALImplementation* layer) : m_Layer(layer) {}
    CALImplementation* GetLayer() const { return m_Layer; }

    // Each writes one command; the creations answer the new render id.
    int32 CreateNamed(const char* configuration);
    int32 CreateObject(const char* configuration, const float position[3], const float rotation[4], float scale,
                       bool instanced);
    // The id goes back to the layer's id manager.
    void DestroyNamed(int32 id);
    void DestroyObject(int32 id);
    void Detach(int32 id);
    void Attach(int32 id);
    void DrawThisFrame(int32 id);
    void SetTransform(int32 id, const float position[3], const float rotation[4], float scale);
    void SetColor(int32 id, uint32 packed);
    void SetRenderFlags(int32 id, uint32 flags);
    // The colour as r, g, b, a floats, packed here.
    void SetPlacement(int32 id, const float position[3], const float rotation[4], float scale, uint32 renderFlags,
                      const float rgba[4], int32 conditions, uint8 damage);
    void PlaySequence(int32 id, int32 sequence, int32 startOffset, float speed);
    void PlaySequenceOnce(int32 id, int32 sequence, int32 startOffset, float speed);
    void SetSequenceSpeed(int32 id, int32 sequence, float speed);

    // A, R, G, B bytes of channel x 255, truncated; only each low byte counts.
    static uint32 PackColor(const float rgba[4]);

    // The preload list. Recording on or off; either empties the list.
    void SetRecording(bool recording);
    bool IsRecording() const;
    // While recording, the name joins the list.
    void RecordConfig(const char* name);
    // Keeps the file name and adds the file's names (every child whose
    // element begins with "k", and "i" children of older lists); a file
    // that does not open adds nothing and answers false.
    bool LoadPreloadConfigs(const char* file, bool versionControl);
    // Recording off; the list into the file named by the last load, the
    // version-control revert of an unchanged file when a hook is installed;
    // then the list is emptied. False when the file could not be written.
    bool WritePreloadConfigs();
    // The list's stored form into a file; false when it can not be written.
    static bool WritePreloadFile(const char* file, const std::set<std::string>& names);
    std::set<std::string> GetPreloadConfigs() const;
    std::string GetPreloadFile() const;

private:
    CALImplementation* m_Layer;
    mutable CCriticalSection m_PreloadLock {"ALPreload"};
    std::set<std::string> m_PreloadConfigs;
    std::string m_PreloadFile;
    bool m_Recording = false;
};
