/*
 * Supplies the default body of each back-end operation, so that a back end overrides just what it
 * supports and the manager can run without an audio library.
 */
#include "sound/SoundInterface.h"

void CSoundInterface::SetDistanceFactor(float) {}
void CSoundInterface::FreeTransientSound(int32) {}
float CSoundInterface::GetCpuLoad() { return 0.0f; }
bool CSoundInterface::GetSoundName(int32, CZQString&) { return false; }
void CSoundInterface::PauseChannel(int32, bool) {}
// Both counts keep what the caller put in them, so they need initial values.
void CSoundInterface::GetChannelCounts(int32&, int32&) {}
void CSoundInterface::SetChannelPitch(int32, int32) {}
bool CSoundInterface::StopChannel(int32) { return false; }
int32 CSoundInterface::ReservedQuery() { return 0; }
int32 CSoundInterface::ReservedChannelQuery(int32) { return 0; }
int32 CSoundInterface::ReservedSoundQuery(int32) { return 0; }
void CSoundInterface::SetChannelPaused(int32, bool) {}
// Unlike PlaySound, this reports success, so CSoundHandle::Start completes for positional types
// and fails for the others.
bool CSoundInterface::PlaySound3D(int32, int32, const float*, int32) { return true; }
void CSoundInterface::Update() {}
// -1 means that nothing was added, so the data still belongs to the caller.
int32 CSoundInterface::AddSampleFromMemory(void*, int32, int32, const char*) { return -1; }
int32 CSoundInterface::AddSample3DFromMemory(void*, int32, int32, float, float, const char*) { return -1; }
bool CSoundInterface::ReleaseSound(int32) { return false; }
bool CSoundInterface::SetListener(const float*, const float*, const float*, const float*) { return false; }
// After a start that succeeded, this answer makes the next CSoundHandle::Update of an unpaused
// handle queue its channel for release.
bool CSoundInterface::IsChannelPlaying(int32) { return false; }
bool CSoundInterface::SetChannelPosition(int32, const float*, int32) { return false; }
int32 CSoundInterface::GetChannelVolume(int32) { return 0; }
bool CSoundInterface::SetChannelVolume(int32, int32) { return false; }
int32 CSoundInterface::ReservedChannelQuery2(int32) { return 0; }
int32 CSoundInterface::GetChannelPositionMs(int32) { return 0; }
bool CSoundInterface::ReservedChannelCheck(int32, int32) { return false; }
bool CSoundInterface::Startup(int32) { return false; }
bool CSoundInterface::PlaySound(int32, int32) { return false; }
void CSoundInterface::ReleaseSoundAlias(int32) {}
int32 CSoundInterface::LoadSoundFile(const char*, int32, float, float, bool) { return -1; }
bool CSoundInterface::OpenDriver(int32, int32, int32, void*) { return false; }
bool CSoundInterface::SelectSpeakerConfiguration(int32) { return false; }
// The list is left as passed in, without being cleared.
bool CSoundInterface::ListSpeakerConfigurations(std::vector<CSpeakerConfigurationInfo>&) { return false; }
CZQString CSoundInterface::GetLastError() { return m_LastError; }
void CSoundInterface::SetMasterVolume(int32) {}
// Stays at full volume whatever SetMasterVolume was given.
int32 CSoundInterface::GetMasterVolume() { return 1000; }
CZQString CSoundInterface::GetDescription() { return CZQString("No Soundsystem"); }
int32 CSoundInterface::QueryFeature(int32) { return 0; }
void CSoundInterface::SetFeature(int32, int32) {}
int32 CSoundInterface::GetSampleMemory() { return 0; }
CSoundInterface::~CSoundInterface() = default;
