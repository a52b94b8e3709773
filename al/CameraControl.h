#pragma once
// The camera control: the game's camera on top of the abstraction layer.
//
// TODO: least form for the program start, which hands it the layer; camera
// sequences, presets, field of view and the per-frame step come with the
// abstraction-layer issue.

class CALImplementation;
class CTriggerEngineInterface;

#include <cstdint>
#include <string>

class CCameraControl
{
public:
    // State flags of the running sequence; the trigger script reads and sets them.
    enum EStateFlag : uint32_t { STATE_2 = 0x2, STATE_PLAYING = 0x4, STATE_16 = 0x10, STATE_32 = 0x20 };

    // TODO: least form (abstraction-layer issue): a sequence is only named
    // and marked playing; no camera moves and no listener hears codes 10-12.
    bool StartSequence(const char* name)
    {
        if (name == nullptr || *name == '\0')
            return false;
        m_SequenceName = std::string(name).substr(0, 19);
        m_StateFlags |= STATE_PLAYING;
        return true;
    }
    bool HasSequence() const { return !m_SequenceName.empty(); }
    const std::string& GetSequenceName() const { return m_SequenceName; }
    bool IsPlaying() const { return (m_StateFlags & STATE_PLAYING) != 0; }

    uint32_t m_StateFlags = 0;
    std::string m_SequenceName;
    CALImplementation* m_AL = nullptr;
    // The running trigger engine, handed over by the main control (not
    // owned); the camera sequences set variables and look objects up through it.
    CTriggerEngineInterface* m_TriggerEngine = nullptr;
};
