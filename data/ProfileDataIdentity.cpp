/*
 * Fills the audio and message groups of a profile. Serialize first calls CopyFromDefaults, which
 * takes over the defaults' group when there is one and otherwise resets everything but the pools
 * or message lists. The values from the archive come after that, since the copy overwrites the
 * group.
 */
#include "data/ProfileDataIdentity.h"

#include <algorithm>
#include <iterator>
#include <utility>

using namespace ProfileDataRead;

void CProfileDataAudio::CopyFromDefaults()
{
    if (const CProfileDataAudio* defaults = FindDefaultsGroup<CProfileDataAudio>()) {
        *this = *defaults;
        return;
    }
    // The pools have a template: they keep their state until Serialize fills them.
    CProfileDataAudio fresh(GetContainer());
    std::copy(std::begin(m_AudioPools), std::end(m_AudioPools), fresh.m_AudioPools);
    *this = fresh;
}

bool CProfileDataAudio::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    RecordArray(ar, "AudioPools", m_AudioPools, AudioPoolTable(), GetProfileTemplates().m_AudioPool,
        HasNoDefaultsContainer(), [](CInOut& inner, ProfileGUIDRange& range) { Keys(inner, range); });
    DefinitionRead::Int(ar, "AudioGUIDOffset", m_AudioGUIDOffset);
    return true;
}

void CProfileDataMessages::CopyFromDefaults()
{
    if (const CProfileDataMessages* defaults = FindDefaultsGroup<CProfileDataMessages>()) {
        *this = *defaults;
        return;
    }
    CProfileDataMessages fresh(GetContainer());
    for (int32 kind = 0; kind < kTriggerEventCount; ++kind) {
        // Moving spares a copy of 221 lists; the moved-from sources are replaced when fresh is
        // assigned back.
        fresh.m_Messages[kind] = std::move(m_Messages[kind]);
    }
    *this = std::move(fresh);
}

bool CProfileDataMessages::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    const std::vector<ProfileMessage>& defaultList = GetProfileTemplates().m_DefaultMessages;
    if (HasNoDefaultsContainer()) {
        std::fill(std::begin(m_Messages), std::end(m_Messages), defaultList);
    }
    // Without a Messages element the lists stay as the steps above left them.
    if (!ar.BeginElement("Messages")) {
        return true;
    }
    const SEnumNameTable& kinds = TriggerEventTable();
    for (int32 kind = 0; kind < kinds.m_Count; ++kind) {
        // Kinds the element does not name get the default list, not the template profile's.
        m_Messages[kind] = defaultList;
        // EndElement has to pair with a successful BeginElement, so it runs only when the kind was
        // found.
        if (ar.BeginElement(kinds.m_Names[kind])) {
            MessageList(ar, m_Messages[kind]);
            ar.EndElement(kinds.m_Names[kind]);
        }
    }
    ar.EndElement("Messages");
    return true;
}
