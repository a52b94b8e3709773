/*
 * Owns the library's effects and sequences and links effects into the chain. Effects have to be
 * added first, because a sequence's checked add and the chain's append both look names up and
 * silently drop unknown ones. The chain and the two indexes only borrow pointers from the owning
 * vectors, so they are all emptied together.
 */
#include "render/posteffects/PostEffectSequencer.h"

#include "render/posteffects/PostEffect.h"
#include "render/posteffects/PostEffectParser.h"

#include <algorithm>

void CPostEffectSequence::AddEffect(const std::string& name)
{
    if (m_Library && m_Library->FindEffect(name))
        m_Effects.push_back(name);
}

CPostEffectSequencer::CPostEffectSequencer() = default;

CPostEffectSequencer::~CPostEffectSequencer()
{
    // The parser goes first, before the effects it filled in.
    m_Parser.reset();
    Clear();
}

void CPostEffectSequencer::AddEffect(CPostEffect* effect)
{
    if (!effect)
        return;
    m_Effects.push_back(effect);
    // An existing entry is left alone; a later effect of the same name is still owned and deleted,
    // but not found by name.
    m_EffectIndex.emplace(effect->GetName(), effect);
}

void CPostEffectSequencer::AddSequence(CPostEffectSequence* sequence)
{
    if (!sequence)
        return;
    const std::string& name = sequence->GetName();
    for (size_t i = m_Sequences.size(); i-- > 0;) {
        if (m_Sequences[i]->GetName() == name) {
            delete m_Sequences[i];
            m_Sequences.erase(m_Sequences.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    m_Sequences.push_back(sequence);
    m_SequenceIndex[name] = sequence;
}

CPostEffect* CPostEffectSequencer::FindEffect(const std::string& name) const
{
    const auto found = m_EffectIndex.find(name);
    return found != m_EffectIndex.end() ? found->second : nullptr;
}

CPostEffectSequence* CPostEffectSequencer::FindSequence(const std::string& name) const
{
    const auto found = m_SequenceIndex.find(name);
    return found != m_SequenceIndex.end() ? found->second : nullptr;
}

void CPostEffectSequencer::AppendToChain(const std::string& name)
{
    CPostEffect* effect = FindEffect(name);
    if (!effect)
        return;
    int32 source = -1;
    for (size_t i = 0; i < m_Chain.size(); ++i) {
        // The first match from the front wins: with a chain of A, B and a new effect reading A,
        // source becomes 0 and A keeps its output.
        if (m_Chain[i]->GetName() == effect->GetPostBufferSource()) {
            source = static_cast<int32>(i);
            break;
        }
    }
    // The index is a position in the chain and lives in the effect itself, so an effect appended
    // twice holds the one from its last append.
    effect->SetPostBufferIndex(source);
    if (source >= 0)
        m_Chain[static_cast<size_t>(source)]->SetReleaseOutput(false);
    m_Chain.push_back(effect);
}

void CPostEffectSequencer::Clear()
{
    m_Chain.clear();
    for (CPostEffect* effect : m_Effects)
        delete effect;
    m_Effects.clear();
    m_EffectIndex.clear();
    for (CPostEffectSequence* sequence : m_Sequences)
        delete sequence;
    m_Sequences.clear();
    m_SequenceIndex.clear();
}
