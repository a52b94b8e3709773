/*
 * Keeps two parallel arrays of particles in which the living ones form a single run. A caller
 * writes at the insert position and then calls CommitParticle, which counts the particle and makes
 * sure a next slot is ready. Clear goes back to the initial size, whereas Rewind keeps the
 * storage.
 */
#include "render/effects/ParticleBuffer.h"

#include <algorithm>

CParticleBuffer::CParticleBuffer(int32 growth) : m_Growth(growth > 0 ? growth : 2)
{
    Initialize();
}

void CParticleBuffer::Initialize()
{
    m_FirstLive = 0;
    m_LiveCount = 0;
    m_HighWater = 0;
    m_Simulated = false;
    m_Capacity = kInitialCapacity;
    // Inserts rather than resizes, so the arrays must be empty for their size to match m_Capacity;
    // Clear sees to that.
    m_Vertices.insert(m_Vertices.begin(), static_cast<size_t>(kInitialCapacity), PARTICLE_VERTEX());
    m_States.insert(m_States.begin(), static_cast<size_t>(kInitialCapacity), PARTICLE_STATE());
    ResetCursors();
}

void CParticleBuffer::Clear()
{
    m_Vertices.clear();
    m_States.clear();
    Initialize();
}

void CParticleBuffer::Rewind()
{
    m_FirstLive = 0;
    m_LiveCount = 0;
    m_Simulated = false;
    ResetCursors();
}

void CParticleBuffer::ResetCursors()
{
    m_VertexCursor = m_StateCursor = m_FirstLive;
    m_VertexInsert = m_StateInsert = m_FirstLive + m_LiveCount;
}

void CParticleBuffer::CommitParticle()
{
    ++m_LiveCount;
    ++m_VertexInsert;
    ++m_StateInsert;
    m_HighWater = std::max(m_HighWater, m_LiveCount);
    if (m_VertexInsert < static_cast<int32>(m_Vertices.size()) && m_StateInsert < static_cast<int32>(m_States.size()))
        return;
    // With growth 2, ten living particles filling ten slots lead to 20. If later only 5 live in
    // slots 15 to 19, 20 is still enough and they move to the front.
    const int32 wanted = m_Growth * m_HighWater;
    if (m_Capacity < wanted) {
        m_Vertices.resize(static_cast<size_t>(wanted), PARTICLE_VERTEX());
        m_States.resize(static_cast<size_t>(wanted), PARTICLE_STATE());
        m_Capacity = wanted;
    } else {
        std::copy(m_Vertices.begin() + m_FirstLive, m_Vertices.begin() + m_FirstLive + m_LiveCount,
                  m_Vertices.begin());
        std::copy(m_States.begin() + m_FirstLive, m_States.begin() + m_FirstLive + m_LiveCount, m_States.begin());
        m_FirstLive = 0;
    }
    ResetCursors();
}

int32 CParticleBuffer::GetMemorySize() const
{
    return static_cast<int32>(sizeof(CParticleBuffer) + m_Vertices.size() * sizeof(PARTICLE_VERTEX) +
                              m_States.size() * sizeof(PARTICLE_STATE));
}
