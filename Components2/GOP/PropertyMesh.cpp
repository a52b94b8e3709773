/*
 * Holds what an object looks like (position, rotation, colour, flags, animation sequence) in
 * m_RenderParameters and mirrors it to the render layer. A static mesh sends each change from its
 * setter at once; an interpolated one keeps a start and a target movement state, which Update
 * shifts each tick, and sends the whole set from RefreshVisuals. Create builds the render object
 * for new objects, while for loaded ones Serialize builds it once the stored state has been read.
 * Sequences run through PlaySequence, which can queue one follower that a scheduled event starts
 * through OnSequenceTimer. The state is kept even without a render layer, so saves don't depend on
 * one.
 */
#include "Components2/GOP/PropertyMesh.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/IslandRecord.h"
#include "al/ALImplementation.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsObject.h"
#include "engine/base/InOut.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32 kRenderFlagOverrideInfluence = 0x800;
// Two flag bits that Serialize drops after reading a savegame, so a loaded object starts without
// them.
constexpr int32 kRenderFlagSavegameClear = 0x10000000 | 0x20000000;
constexpr int32 kPlacementWater = 1;
constexpr int32 kPlacementCoastAnimal = 3;
// These values are masks, not bit numbers: 7 sets the bits 1, 2 and 4, and 3 sets 1 and 2. The two
// overlap, so clearing one would also clear bits of the other.
constexpr int32 kRenderFlagWater = 7;
constexpr int32 kRenderFlagCoastAnimal = 3;
// "idle01" in the balancing table "SequenceIDs".
constexpr int32 kIdleSequenceKind = 6;
constexpr int32 kWorldFlagMask = 0x80;
// Degrees in 20.12 fixed point, with 4096 for one degree: 90 * 4096 = 368640.
constexpr int64 kDegrees90 = 90 * 4096;

// Zero without a manager, so time arithmetic still works when no game is running.
int32 GameTime()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    return manager ? manager->GetGameTickCounter() : 0;
}

// Counts as edit mode when there is no manager, so meshes meant for the editor alone are shown
// then.
bool IsEditMode()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    return !manager || manager->IsEditMode();
}

// The exact comparison works for colours set to the literal 1.0f and for colour bytes of 255,
// since 255 / 255.0f is exactly 1. Alpha counts too.
bool IsWhite(const float colour[4])
{
    return colour[0] == 1.0f && colour[1] == 1.0f && colour[2] == 1.0f && colour[3] == 1.0f;
}

// The mask takes the field's own type first, so the same code serves unsigned flags and signed
// conditions. With field 5 and bits 4, switching off leaves 1.
template <class T>
void SetBits(T& field, int32 bits, bool on)
{
    const T mask = static_cast<T>(bits);
    field = on ? (field | mask) : (field & ~mask);
}

} // namespace

CPropertyMesh::CPropertyMesh() = default;

CPropertyMesh::~CPropertyMesh() = default;

// Looked up anew on each call. Callers test the result for null and still keep their state change
// when there is no layer to send it to.
CALObjectPoolManager* CPropertyMesh::Layer()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CALImplementation* layer = manager ? manager->GetGameInterface() : nullptr;
    return CALImplementation::GetObjectPoolManager(layer);
}

// Decides between the pooled and the static kind of render object, and counts as static without
// mesh data. Creating and releasing must get the same answer, or the ID would be handed to the
// wrong removal call.
bool CPropertyMesh::IsInterpolated() const
{
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    const CPropertyDataMesh* meshData = data ? data->GetMesh() : nullptr;
    return meshData && meshData->GetMovementInterpolation();
}

// A result of 0 or less is how the callers recognise a sequence this model does not have.
int32 CPropertyMesh::GetSequenceDuration(int32 sequence) const
{
    const CGUIDVariation* variation = m_Owner ? m_Owner->GetVariationRecord() : nullptr;
    return variation ? variation->GetSequenceValue(sequence) : 0;
}

// The pointer leads to a member that the next call overwrites, so code that needs the colour
// across other calls has to copy it, as Create and Notify do.
const float* CPropertyMesh::GetColour() const
{
    m_RenderParameters.GetColorAt(m_ColourAt);
    return m_ColourAt;
}

// Creation.

void CPropertyMesh::InitRenderState()
{
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    const CPropertyDataMesh* meshData = data ? data->GetMesh() : nullptr;
    for (CRenderParameters::MovementInfo& info : m_RenderParameters.m_MovementInfos)
        std::fill(info.m_Color, info.m_Color + 4, 1.0f);
    // Mode 0 hides the mesh and 1 shows it; the condition hides edit-only meshes during play.
    m_ShowMode = meshData && meshData->GetEditModeOnly() && !IsEditMode() ? 0 : 1;
    // 255 stands for no glyph, and CreateRenderObject skips it.
    m_RenderParameters.m_GlyphIndex = 255;
    if (meshData && meshData->GetShowGlyph() && m_Owner)
        m_RenderParameters.m_GlyphIndex = static_cast<uint8>(m_Owner->m_PlayerID);
    m_IdleSequenceID = -1;
    if (meshData && g_pBalancing)
        m_IdleSequenceID = g_pBalancing->GetSequenceID(meshData->GetDefaultIdleSequence());
    // PlaySequence ignores a request for the sequence named here, so the reset lets the same
    // sequence start again after a new Create.
    m_LastSequenceID = 0;
    m_LastLoopedSequenceID = 0;
    m_LastLoopedSequenceSpeed = 1.0f;
    m_SoundDescriptionID = -1;
}

// A refresh leaves the existing state alone; the other modes rebuild it from the owner and the
// asset data.
void CPropertyMesh::Create(int32 mode)
{
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    const CPropertyDataMesh* meshData = data ? data->GetMesh() : nullptr;
    float remembered[4];
    // Copied before InitRenderState, which paints every movement state white and would lose the
    // tint.
    std::memcpy(remembered, GetColour(), sizeof(remembered));
    const bool tinted = (m_RenderParameters.m_RenderFlags & static_cast<uint32>(kRenderFlagTinted)) != 0;
    if (mode != PROPERTYCREATE_REFRESH && m_Owner) {
        InitRenderState();
        CRenderParameters::MovementInfo& target = Target();
        m_Owner->m_Position.ToFloat(target.m_Position);
        const D3DXQUATERNION rotation = CBaseObject::YawRotation(-m_Owner->m_Direction);
        target.m_Rotation[0] = rotation.x;
        target.m_Rotation[1] = rotation.y;
        target.m_Rotation[2] = rotation.z;
        target.m_Rotation[3] = rotation.w;
        target.m_Scale = 1.0f;
        // An interpolated mesh needs two states to glide between and a place in the update list,
        // since Update moves them on each tick. A static mesh has only its target.
        if (IsInterpolated()) {
            target.m_Time = GameTime();
            m_RenderParameters.SetMovementInfosCount(2);
            m_Owner->AddToUpdateList(this);
        } else {
            m_RenderParameters.SetMovementInfosCount(1);
        }
        // Loaded objects get theirs once their stored state has been read. An
        // object stored without its mesh element is never read, so its idle
        // sequence is settled here as the render object would settle it;
        // otherwise its next save would differ from what it loaded.
        if (mode != PROPERTYCREATE_MAPDATA && mode != PROPERTYCREATE_SAVEGAME)
            CreateRenderObject();
        else
            ResolveIdleSequence();
    }
    // This mode keeps a tint across the rebuild and empties the sequence queue. With an entry left
    // in it, PlaySequence would only replace that entry instead of starting anything.
    if (mode == PROPERTYCREATE_OTHER) {
        if (tinted)
            SetColour(remembered);
        m_StartSequenceAfterCurrent = -1;
    }
    if (meshData && meshData->GetOverrideInfluence())
        SetRenderFlag(kRenderFlagOverrideInfluence, true);
}

void CPropertyMesh::ApplyOwnerPlayerColour()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!m_Owner || !manager)
        return;
    const uint32 argb = manager->GetPlayerColor(m_Owner->m_PlayerID);
    // The array runs red, green, blue, alpha, while the packed value has alpha in its top byte:
    // 0xFF804000 becomes about 0.502, 0.251, 0 and 1.
    const float colour[4] = {static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                             static_cast<float>((argb >> 8) & 0xFF) / 255.0f, static_cast<float>(argb & 0xFF) / 255.0f,
                             static_cast<float>((argb >> 24) & 0xFF) / 255.0f};
    SetPlayerColour(colour);
}

void CPropertyMesh::Notify(int32 mode)
{
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    const CPropertyDataObject* objectData = data ? data->GetObject() : nullptr;
    if (objectData && objectData->GetObjectPlacement() == kPlacementWater)
        SetRenderFlag(kRenderFlagWater, true);
    else if (objectData && objectData->GetObjectPlacement() == kPlacementCoastAnimal)
        SetRenderFlag(kRenderFlagCoastAnimal, true);
    // ApplyOwnerPlayerColour overwrites the target colour and clears the tint flag, so both are
    // noted first and the tint is put back below for the one mode that keeps it.
    float remembered[4];
    std::memcpy(remembered, GetColour(), sizeof(remembered));
    const bool tinted = (m_RenderParameters.m_RenderFlags & static_cast<uint32>(kRenderFlagTinted)) != 0;
    ApplyOwnerPlayerColour();
    // Loaded objects are left out because Serialize settles their sequence, and a refresh lets the
    // running one go on.
    if (mode != PROPERTYCREATE_MAPDATA && mode != PROPERTYCREATE_SAVEGAME && mode != PROPERTYCREATE_REFRESH)
        PlayIdleSequence(1.0f, false);
    if (mode == PROPERTYCREATE_OTHER && tinted)
        SetColour(remembered);
    if (IsEditMode() && m_Owner && data && data->HasGroup(PROPERTYGROUP_WALKING))
        m_Owner->UpdateMeshTransform(m_Owner->m_Direction, 0, 0, kDegrees90, false);
}

void CPropertyMesh::OnWorldStart(bool /*flag*/)
{
    // Player colour and tint share one colour slot, so this also replaces a tint set earlier.
    ApplyOwnerPlayerColour();
}

void CPropertyMesh::Destroy(int32 /*reason*/)
{
    // A second call does nothing, because the release stops once the ID is -1.
    ReleaseRenderObject();
}

// Setters: a static mesh sends at once, an interpolated one waits for its refresh.

void CPropertyMesh::SendTransform()
{
    if (IsInterpolated())
        return;
    CALObjectPoolManager* layer = Layer();
    if (!layer)
        return;
    float position[3];
    m_RenderParameters.GetPositionAt(-1, position);
    // Position, rotation and scale travel in one call, so changing one of them sends the other two
    // again.
    layer->MoveStaticObject(m_RenderObjectID, position, Target().m_Rotation, m_RenderParameters.GetScaleAt());
}

void CPropertyMesh::SendColour(const float colour[4])
{
    // For an interpolated mesh the layer is taken as null, so one test covers both reasons not to
    // send; its colour goes out with the next refresh. The setters below use the same pattern.
    if (CALObjectPoolManager* layer = IsInterpolated() ? nullptr : Layer())
        layer->SetObjectColor(m_RenderObjectID, colour);
}

// Setting only the target lets an interpolated mesh glide there. With both set, start and target
// agree and it jumps. The count test keeps a static mesh's unused start state untouched.
void CPropertyMesh::SetPosition(const float position[3], bool both)
{
    std::memcpy(Target().m_Position, position, sizeof(Target().m_Position));
    if (both && m_RenderParameters.m_MovementInfosCount > 1)
        std::memcpy(Start().m_Position, position, sizeof(Start().m_Position));
    SendTransform();
}

void CPropertyMesh::SetRotation(const D3DXQUATERNION& rotation, bool both)
{
    const float values[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
    std::memcpy(Target().m_Rotation, values, sizeof(values));
    if (both && m_RenderParameters.m_MovementInfosCount > 1)
        std::memcpy(Start().m_Rotation, values, sizeof(values));
    SendTransform();
}

void CPropertyMesh::SetScale(float scale, bool both)
{
    Target().m_Scale = scale;
    if (both && m_RenderParameters.m_MovementInfosCount > 1)
        Start().m_Scale = scale;
    SendTransform();
}

// Changes alpha alone and leaves the tint flag as it is, unlike SetColour.
void CPropertyMesh::SetRenderValue(float alpha, bool both)
{
    Target().m_Color[3] = alpha;
    if (both && m_RenderParameters.m_MovementInfosCount > 1)
        Start().m_Color[3] = alpha;
    SendColour(GetColour());
}

void CPropertyMesh::SetColour(const float colour[4])
{
    std::memcpy(Target().m_Color, colour, sizeof(Target().m_Color));
    // Anything but full white counts as a tint, even white with alpha 0.5; setting full white
    // removes the tint.
    SetBits(m_RenderParameters.m_RenderFlags, kRenderFlagTinted, !IsWhite(colour));
    if (CALObjectPoolManager* layer = IsInterpolated() ? nullptr : Layer()) {
        layer->SetObjectColor(m_RenderObjectID, colour);
        layer->SetObjectRenderFlags(m_RenderObjectID, static_cast<int32>(m_RenderParameters.m_RenderFlags));
    }
}

void CPropertyMesh::SetPlayerColour(const float colour[4])
{
    std::memcpy(Target().m_Color, colour, sizeof(Target().m_Color));
    // A player colour is not a tint: the flag goes and the condition bit is set instead, so Create
    // and Notify won't carry this colour over as a tint.
    m_RenderParameters.m_RenderFlags &= ~static_cast<uint32>(kRenderFlagTinted);
    m_RenderParameters.m_Conditions |= kConditionPlayerColour;
    if (CALObjectPoolManager* layer = IsInterpolated() ? nullptr : Layer()) {
        layer->SetObjectColor(m_RenderObjectID, colour);
        layer->SetObjectRenderFlags(m_RenderObjectID, static_cast<int32>(m_RenderParameters.m_RenderFlags));
        layer->SetObjectConditions(m_RenderObjectID, m_RenderParameters.m_Conditions);
    }
}

void CPropertyMesh::SetRenderFlag(int32 bits, bool on)
{
    SetBits(m_RenderParameters.m_RenderFlags, bits, on);
    if (CALObjectPoolManager* layer = IsInterpolated() ? nullptr : Layer())
        layer->SetObjectRenderFlags(m_RenderObjectID, static_cast<int32>(m_RenderParameters.m_RenderFlags));
}

void CPropertyMesh::SetCondition(int32 bits, bool on)
{
    // Meant for a mask of one bit, as a single set bit counts as the whole mask being on.
    // RefreshVisuals comes here on each refresh, so an unchanged condition returns without a call
    // to the layer.
    const bool any = (m_RenderParameters.m_Conditions & bits) != 0;
    if (on == any)
        return;
    SetBits(m_RenderParameters.m_Conditions, bits, on);
    if (CALObjectPoolManager* layer = IsInterpolated() ? nullptr : Layer())
        layer->SetObjectConditions(m_RenderObjectID, m_RenderParameters.m_Conditions);
}

void CPropertyMesh::SetDamage(uint8 damage)
{
    m_RenderParameters.m_Damage = damage;
    if (CALObjectPoolManager* layer = IsInterpolated() ? nullptr : Layer())
        layer->SetObjectDamage(m_RenderObjectID, damage);
}

void CPropertyMesh::SetSequenceSpeed(float speed)
{
    m_RenderParameters.m_CurSequenceSpeed = speed;
    if (CALObjectPoolManager* layer = IsInterpolated() ? nullptr : Layer())
        layer->SetObjectSequenceSpeed(m_RenderObjectID, m_RenderParameters.m_CurSequenceID, speed);
}

void CPropertyMesh::SetShowMode(int32 mode)
{
    m_ShowMode = mode;
    // An interpolated mesh needs no hidden flag: RefreshVisuals sends its state only in mode 1.
    if (!IsInterpolated())
        SetRenderFlag(kRenderFlagHidden, mode == 0);
}

// Moves only the start of the glide vertically; the target height stays.
void CPropertyMesh::SetStartHeight(float height)
{
    if (m_RenderParameters.m_MovementInfosCount > 1)
        Start().m_Position[1] = height;
}

// Full to zero takes 500 units of elapsed time and zero to full takes 1000: alpha 1 with 100
// elapsed fades out to 0.8. Fading out wins if both are asked for. Only the target state changes
// and nothing is sent from here.
void CPropertyMesh::Fade(bool fadeOut, bool fadeIn, int32 elapsed)
{
    float& alpha = Target().m_Color[3];
    if (fadeOut) {
        if (alpha > 0.0f)
            alpha = std::max(0.0f, alpha - static_cast<float>(elapsed) * 0.002f);
    } else if (fadeIn && alpha < 1.0f) {
        alpha = std::min(1.0f, alpha + static_cast<float>(elapsed) * 0.001f);
    }
}

// Sequences.

void CPropertyMesh::StartSequence(int32 sequence, int32 startTime, float speed)
{
    // Records what plays and since when. m_LastSequenceID is left to PlaySequence, which needs its
    // old value for the duplicate test.
    m_RenderParameters.m_CurSequenceID = sequence;
    m_RenderParameters.m_CurSequenceStartTime = startTime;
    m_RenderParameters.m_CurSequenceSpeed = speed;
    if (CALObjectPoolManager* layer = IsInterpolated() ? nullptr : Layer())
        layer->PlayObjectSequence(m_RenderObjectID, sequence, speed);
}

// Runs at most two rounds. A looped or delayed request ends in the first; a one-shot starts, then
// the second round queues the last looped sequence behind it. If that loop is unknown to the model
// or equals the one-shot, nothing is queued.
void CPropertyMesh::PlaySequence(int32 sequence, bool looped, float speed, bool afterCurrent)
{
    // A one-shot sequence queues the last looped one behind itself.
    for (;;) {
        // Asking again for the running sequence must not restart it, so callers may repeat a
        // request freely.
        if (sequence == m_LastSequenceID || GetSequenceDuration(sequence) <= 0)
            return;
        // With a follower already waiting, even an immediate request only takes its place. The
        // event scheduled earlier stays and will start the new one, so no second event is needed.
        if (m_StartSequenceAfterCurrent != -1) {
            m_StartSequenceAfterCurrent = sequence;
            return;
        }
        const int32 now = GameTime();
        if (afterCurrent) {
            int32 due = now;
            const int32 duration = GetSequenceDuration(m_RenderParameters.m_CurSequenceID);
            if (duration > 0)
                due += duration - (now - m_RenderParameters.m_CurSequenceStartTime) % duration - 100;
            if (CGOPManager* manager = CGOPManager::GetInstance())
                manager->ScheduleObjectEvent(GetOwnerHID(), due);
            // The queue holds just an ID; OnSequenceTimer starts it as a loop at speed 1.0.
            m_StartSequenceAfterCurrent = sequence;
            return;
        }
        StartSequence(sequence, now, speed);
        m_LastSequenceID = sequence;
        if (looped) {
            m_LastLoopedSequenceID = sequence;
            m_LastLoopedSequenceSpeed = speed;
            return;
        }
        sequence = m_LastLoopedSequenceID;
        looped = true;
        speed = m_LastLoopedSequenceSpeed;
        afterCurrent = true;
    }
}

// -1 means there is no idle sequence. 0 only says it was requested, since PlaySequence may still
// ignore or queue it.
int32 CPropertyMesh::PlayIdleSequence(float speed, bool afterCurrent)
{
    if (m_IdleSequenceID == -1)
        return -1;
    PlaySequence(m_IdleSequenceID, true, speed, afterCurrent);
    return 0;
}

bool CPropertyMesh::SetIdleSequence(int32 sequence, float speed, bool afterCurrent)
{
    if (sequence == m_IdleSequenceID || GetSequenceDuration(sequence) <= 0)
        return false;
    // Must be read before the ID changes, or the old idle sequence would no longer be recognised
    // as the one playing. While another sequence runs, only the ID is stored.
    const bool idlePlaying = m_LastSequenceID == m_IdleSequenceID;
    m_IdleSequenceID = sequence;
    if (idlePlaying)
        PlayIdleSequence(speed, afterCurrent);
    return true;
}

int32 CPropertyMesh::OnSequenceTimer()
{
    const int32 sequence = m_StartSequenceAfterCurrent;
    // Emptied before PlaySequence, which would otherwise see a waiting entry and only queue the
    // sequence again.
    m_StartSequenceAfterCurrent = -1;
    if (sequence == -1)
        return -1;
    PlaySequence(sequence, true, 1.0f, false);
    return 0;
}

int32 CPropertyMesh::GetRemainingSequenceTime() const
{
    const int32 duration = GetSequenceDuration(m_RenderParameters.m_CurSequenceID);
    if (duration <= 0)
        return 0;
    // Uses the same margin of 100 as the queue: 500 into a pass of 2000 leaves 1400. In the last
    // 100 the value would turn negative, so it is raised to 0.
    const int32 remaining = duration - (GameTime() - m_RenderParameters.m_CurSequenceStartTime) % duration - 100;
    return std::max(remaining, 0);
}

// The render object.

void CPropertyMesh::ResolveIdleSequence()
{
    const CGUIDVariation* variation = m_Owner ? m_Owner->GetVariationRecord() : nullptr;
    // An idle sequence the model really has is kept, and without a variation there is nothing to
    // choose from.
    if (!variation || GetSequenceDuration(m_IdleSequenceID) > 0)
        return;
    const int32 idle01 = g_pBalancing ? g_pBalancing->GetSequenceID(kIdleSequenceKind) : -1;
    const std::map<int32, int32>& sequences = variation->GetSequenceDurations();
    // The map is ordered by ID, so the first entry with a positive duration is the lowest usable
    // one. Given durations {3: 0, 8: 1200, 12: 900} and no idle01, the result is 8; with no usable
    // entry it is -1.
    auto lowest = std::find_if(sequences.begin(), sequences.end(), [](const auto& s) { return s.second > 0; });
    if (idle01 != -1 && GetSequenceDuration(idle01) > 0)
        m_IdleSequenceID = idle01;
    else
        m_IdleSequenceID = lowest != sequences.end() ? lowest->first : -1;
}

void CPropertyMesh::CreateRenderObject()
{
    const CGUIDVariation* variation = m_Owner ? m_Owner->GetVariationRecord() : nullptr;
    if (!variation)
        return;
    // The old object goes first, since its ID is about to be overwritten and it could not be
    // removed afterwards.
    ReleaseRenderObject();
    // Done before the layer is looked at, so the stored idle ID comes out the same with or without
    // one.
    ResolveIdleSequence();
    CALObjectPoolManager* layer = Layer();
    if (layer && IsInterpolated()) {
        m_RenderObjectID = layer->AddPooledObject(variation->GetConfigurationName());
        // The object's data blocks (a disaster's records) are addressed by
        // this id: the pool's updates carry it as their owner key.
        m_RenderParameters.SetOwnerKey(m_RenderObjectID);
    } else if (layer) {
        m_RenderObjectID = layer->AddStaticObject(variation->GetConfigurationName(), Target().m_Position,
                                                  Target().m_Rotation, m_RenderParameters.GetScaleAt(), 0);
        // Put into the flags before they are sent two lines below, so a mesh created hidden never
        // needs a second call.
        SetBits(m_RenderParameters.m_RenderFlags, kRenderFlagHidden, m_ShowMode == 0);
        layer->SetObjectColor(m_RenderObjectID, GetColour());
        layer->SetObjectRenderFlags(m_RenderObjectID, static_cast<int32>(m_RenderParameters.m_RenderFlags));
        layer->SetObjectDamage(m_RenderObjectID, m_RenderParameters.m_Damage);
        layer->SetObjectConditions(m_RenderObjectID, m_RenderParameters.m_Conditions);
        if (m_RenderParameters.m_GlyphIndex != 255)
            layer->SetObjectGlyph(m_RenderObjectID, m_RenderParameters.m_GlyphIndex);
        // Recording the sequence as current, last and last looped makes a following
        // PlayIdleSequence a duplicate that PlaySequence ignores. Interpolated meshes get no
        // sequence here and depend on that later call.
        if (m_IdleSequenceID != -1) {
            layer->PlayObjectSequence(m_RenderObjectID, m_IdleSequenceID, 1.0f);
            m_RenderParameters.m_CurSequenceID = m_IdleSequenceID;
            m_LastSequenceID = m_IdleSequenceID;
            m_LastLoopedSequenceID = m_IdleSequenceID;
        }
    }
    // The library finds the model's ".snd" file beside its configuration.
    m_SoundDescriptionID = CSoundManager::GetSoundDescriptionID(variation->GetConfigurationName().GetString());
}

void CPropertyMesh::ReleaseRenderObject()
{
    CALObjectPoolManager* layer = Layer();
    if (!layer || m_RenderObjectID == -1)
        return;
    // Pooled and static objects have separate removal calls, chosen by the same test that created
    // them.
    if (IsInterpolated())
        layer->RemovePooledObject(m_RenderObjectID);
    else
        layer->RemoveStaticObject(m_RenderObjectID);
    m_RenderObjectID = -1;
}

void CPropertyMesh::RecreateRenderObject()
{
    CreateRenderObject();
    // An interpolated mesh gets no sequence from CreateRenderObject, so one that has never played
    // anything is started here.
    if (m_RenderParameters.m_CurSequenceID == -1) {
        const int32 sequence = m_IdleSequenceID;
        m_IdleSequenceID = -1;
        PlaySequence(sequence, true, 1.0f, false);
    }
}

// Per tick and per frame.

void CPropertyMesh::Update()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    const bool catchingUp = manager && manager->IsCatchingUp();
    // Last tick's value is taken before it is overwritten; it marks the first normal tick after
    // catching up.
    const bool afterCatchUp = m_LastTickCatchingUp;
    m_LastTickCatchingUp = catchingUp;
    if (!IsInterpolated() || catchingUp)
        return;
    // The old target becomes the new start, so the next glide begins where the last one ended.
    // Right after catching up the start height is kept instead: with start height 3 and target
    // height 5, a normal tick starts at 5 and this one at 3.
    const float height = Start().m_Position[1];
    m_RenderParameters.CopyMovementInfo(0, 1);
    Target().m_Time = GameTime();
    if (afterCatchUp)
        Start().m_Position[1] = height;
}

void CPropertyMesh::RefreshVisuals()
{
    // A hidden or almost transparent mesh skips the whole refresh, including sounds, the ground
    // adjustment and the influence highlight.
    if (m_ShowMode != 1 || Target().m_Color[3] <= 0.1f)
        return;
    CGOPManager* manager = CGOPManager::GetInstance();
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    const CPropertyDataMesh* meshData = data ? data->GetMesh() : nullptr;
    const int32 now = GameTime();
    if (manager && !manager->IsEditMode() && meshData && meshData->GetAmbient() > 0)
        manager->PlayAssetAmbientSound(meshData->GetAmbient(), Target().m_Position);
    // Covers the stretch of the sequence since the last refresh. With sequence start 1000, last
    // refresh 1200 and now 1250 it runs from 200 to 250. m_CurrentTime may only move on
    // afterwards, or the stretch would be empty and its sounds missed.
    if (m_SoundDescriptionID != -1 && m_RenderParameters.m_CurSequenceID != -1 &&
        m_RenderParameters.m_CurSequenceSpeed > 0.1f)
        CSoundManager::PlayAnimationSounds(m_SoundDescriptionID, m_RenderParameters.m_CurSequenceID,
                                           m_RenderParameters.m_CurrentTime - m_RenderParameters.m_CurSequenceStartTime,
                                           now - m_RenderParameters.m_CurSequenceStartTime, Target().m_Position,
                                           m_RenderParameters.m_CurSequenceSpeed);
    m_RenderParameters.m_CurrentTime = now;
    SetCondition(kConditionWorldFlag, manager && (manager->GetWorldFlags() & kWorldFlagMask) != 0);
    // The ground adjustment comes before the send so that the layer gets the corrected state. This
    // one call delivers everything the setters held back for an interpolated mesh.
    if (IsInterpolated()) {
        if (m_Owner)
            m_Owner->AdjustToGround();
        if (CALObjectPoolManager* layer = Layer())
            layer->SetObjectParameters(m_RenderObjectID, m_RenderParameters);
    }
    if (CGRIDClipper* clipper = manager ? manager->GetGRIDClipper() : nullptr)
        if (m_Owner)
            clipper->ShowInfluenceHighlight(m_Owner);
}

// Stored form.

namespace {

// The render parameters as a savegame keeps them. The frames, not the ticks,
// set the render time, the world-flag condition and, for an interpolated
// mesh, the glide between the last two shown states (the tick steps skip it
// while a frame catches up), so they differ between the participants of one
// game and between a game that was loaded and the one it was saved from.
// Stored: no render time, no world-flag condition, and the glide settled
// at the target of this tick; every later frame sets them again.
CRenderParameters SavedRenderParameters(const CRenderParameters& shown, int32 now)
{
    // Works on a copy, so saving does not disturb what is on screen.
    CRenderParameters saved = shown;
    saved.m_CurrentTime = 0;
    saved.m_Conditions &= ~CPropertyMesh::kConditionWorldFlag;
    if (saved.m_MovementInfosCount == CRenderParameters::kInterpolated) {
        // The time is set before the copy so that start and target end up equal in time as well as
        // place.
        saved.m_MovementInfos[0].m_Time = now;
        saved.CopyMovementInfo(0, 1);
    }
    return saved;
}

} // namespace

// Serves two stored forms. A savegame continues exactly where it was, with its sequence history
// and show mode; map data holds only the parameters and the idle sequence and starts afresh in the
// current world.
bool CPropertyMesh::Serialize(CInOut& ar, bool savegame)
{
    const bool reading = ar.IsReading();
    if (!reading && savegame) {
        CRenderParameters saved = SavedRenderParameters(m_RenderParameters, GameTime());
        saved.Serialize("m_RenderParameters", ar, true);
    } else {
        m_RenderParameters.Serialize("m_RenderParameters", ar, true);
    }
    // Times in map data belong to another clock. The sequence starts now, and the movement states
    // are placed at now and 100 later.
    if (reading && !savegame) {
        const int32 now = GameTime();
        m_RenderParameters.m_CurSequenceStartTime = now;
        Target().m_Time = now + 100;
        Start().m_Time = now;
    }
    ar.SerializeIntDefault("m_IdleSequenceID", m_IdleSequenceID, -1);
    if (savegame) {
        ar.SerializeIntDefault("m_LastSequenceID", m_LastSequenceID, 0);
        ar.SerializeIntDefault("m_LastLoopedSequenceID", m_LastLoopedSequenceID, 0);
        ar.SerializeFloatDefault("m_LastLoopedSequenceSpeed", m_LastLoopedSequenceSpeed, 1.0f);
        ar.SerializeIntDefault("m_StartSequenceAfterCurrent", m_StartSequenceAfterCurrent, -1);
        ar.SerializeIntDefault("m_ShowMode", m_ShowMode, 1);
    }
    if (!reading)
        return true;
    if (!savegame) {
        CGOPManager* manager = CGOPManager::GetInstance();
        // Map positions and rotations are relative to their island and are turned into world
        // values here. The island is found from the owner's position, so that must be set before
        // the mesh is read; island 0 needs no conversion.
        CIslandRecord* island =
            manager && m_Owner ? manager->GetIsland(manager->GetIslandIDAtPosition(m_Owner->m_Position), false)
                               : nullptr;
        if (island && island->GetID() != 0)
            for (CRenderParameters::MovementInfo& info : m_RenderParameters.m_MovementInfos) {
                D3DXQUATERNION rotation(info.m_Rotation);
                island->LocalToWorldRotation(info.m_Position, rotation);
                // The quaternion is a separate copy, so the turned values have to be written back.
                info.m_Rotation[0] = rotation.x;
                info.m_Rotation[1] = rotation.y;
                info.m_Rotation[2] = rotation.z;
                info.m_Rotation[3] = rotation.w;
            }
        const CPropertyDataContainer* data = GetOwnerPropertyData();
        if (m_Owner && data && data->HasGroup(PROPERTYGROUP_WALKING))
            m_Owner->UpdateMeshTransform(m_Owner->m_Direction, 0, 0, kDegrees90, false);
    } else {
        m_RenderParameters.m_RenderFlags &= ~static_cast<uint32>(kRenderFlagSavegameClear);
    }
    if (!savegame) {
        // Built only now, so the object appears with the converted position. The idle request then
        // starts an interpolated mesh and is ignored for a static one already playing it.
        CreateRenderObject();
        PlayIdleSequence(1.0f, false);
        return true;
    }
    // A new render object starts on the idle sequence; a loaded one goes on
    // with the sequence it was saved in, so the loaded game is the saved one
    // whether or not a render layer exists.
    const int32 sequence = m_RenderParameters.m_CurSequenceID;
    // Noted because CreateRenderObject may overwrite the sequence fields with the idle sequence.
    const int32 last = m_LastSequenceID;
    const int32 lastLooped = m_LastLoopedSequenceID;
    CreateRenderObject();
    m_LastSequenceID = last;
    m_LastLoopedSequenceID = lastLooped;
    // Only a sequence other than the one just started needs restoring. The saved start time is not
    // touched by CreateRenderObject, so timing goes on from the saved point, and -1 is put back
    // without playing anything.
    if (m_RenderParameters.m_CurSequenceID != sequence) {
        m_RenderParameters.m_CurSequenceID = sequence;
        CALObjectPoolManager* layer = IsInterpolated() ? nullptr : Layer();
        if (layer && m_RenderObjectID != -1 && sequence != -1)
            layer->PlayObjectSequence(m_RenderObjectID, sequence, m_RenderParameters.m_CurSequenceSpeed);
    }
    return true;
}
