/*
 * Hands out way steps from one pool per kind and takes them back. Each create operation draws a
 * step from its pool and initialises it; the caller then holds it until it goes to FreeWayStep,
 * which finds the pool again by the step's type id. Loading takes another path: a placeholder with
 * default members is drawn by type id, to be filled in afterwards. One factory at a time can be
 * published as the current one through a global pointer. A new kind of step needs its own pool and
 * an entry in each type switch and in the memory sum.
 */
#include "pathplanner/WayStepFactory.h"

namespace {

// Does not own the factory. Whoever publishes one must withdraw it before it is destroyed, or
// GetCurrent returns a dangling pointer.
CWayStepFactory* g_pCurrentWayStepFactory = nullptr;

template <class T>
CWayStepFactory::SPoolFigures FiguresOf(const CFreeingObjectPool<T>& pool)
{
    // Filled by position, so the order must match the members of SPoolFigures.
    return {pool.GetBlockCount(), pool.GetFreeCount(), pool.GetItemsPerBlock()};
}

// A pooled step keeps the members of its last use; a loader's placeholder
// must not, or a missing element would read differently on each participant.
template <class T>
T* TakeDefault(CFreeingObjectPool<T>& pool)
{
    // The assignment also resets the length: 1 for a still step, 0 for the other kinds.
    T* step = pool.Allocate();
    *step = T();
    return step;
}

} // namespace

CWayStepFactory::CWayStepFactory()
{
    // The turning and straight kinds are used most: one large first block each.
    m_TurnCosPool.AllocateBlock(8192);
    // Set after the first block, so the large size applies to that one alone and later growth goes
    // in smaller blocks. The four kinds not named here keep the pool's own defaults.
    m_TurnCosPool.SetItemsPerBlock(2048);
    m_ConstantTurnPool.AllocateBlock(2048);
    m_ConstantTurnPool.SetItemsPerBlock(512);
    m_ConstantPool.AllocateBlock(8192);
    m_ConstantPool.SetItemsPerBlock(2048);
}

// Null until a factory is published and again after it is withdrawn, so callers outside that span
// must check.
CWayStepFactory* CWayStepFactory::GetCurrent()
{
    return g_pCurrentWayStepFactory;
}

// Replaces the current factory without freeing or informing the earlier one.
void CWayStepFactory::Publish(CWayStepFactory* factory)
{
    g_pCurrentWayStepFactory = factory;
}

void CWayStepFactory::Withdraw(CWayStepFactory* factory)
{
    // A factory that is no longer current changes nothing. If A is published, then B, withdrawing
    // A leaves B in place.
    if (g_pCurrentWayStepFactory == factory)
        g_pCurrentWayStepFactory = nullptr;
}

// As with the other create operations, the step may hold values from its last use, so Init has to
// set every member that is read later. The result can have no length; the chain builders sort that
// out in Keep.
CWayStepTurnCos* CWayStepFactory::CreateTurnCos(const CFixedVector3& position, int64 startDir, int64 endDir,
                                                int64 turnSpeed)
{
    CWayStepTurnCos* step = m_TurnCosPool.Allocate();
    step->Init(position, startDir, endDir, turnSpeed);
    return step;
}

CWayStepStill* CWayStepFactory::CreateStill(const CFixedVector3& position, int64 direction)
{
    CWayStepStill* step = m_StillPool.Allocate();
    step->Init(position, direction);
    return step;
}

CWayStepConstant* CWayStepFactory::CreateConstant(const CFixedVector3& start, const CFixedVector3& end,
                                                  int64 velocity)
{
    CWayStepConstant* step = m_ConstantPool.Allocate();
    step->Init(start, end, velocity);
    return step;
}

CWayStepConstantTurn* CWayStepFactory::CreateConstantTurn(const CFixedVector3& start, const CFixedVector3& end,
                                                          int64 velocity, int64 startDir, int64 endDir)
{
    CWayStepConstantTurn* step = m_ConstantTurnPool.Allocate();
    step->Init(start, end, velocity, startDir, endDir);
    return step;
}

// The centre is absolute and startOffset is relative to it, so passing the absolute start point
// would put the arc in the wrong place.
CWayStepConstantCircle* CWayStepFactory::CreateConstantCircle(const CFixedVector3& centre,
                                                              const CFixedVector3& startOffset, int64 velocity,
                                                              int64 turnSpeed, int64 rotation)
{
    CWayStepConstantCircle* step = m_ConstantCirclePool.Allocate();
    step->Init(centre, startOffset, velocity, turnSpeed, rotation);
    return step;
}

CWayStepAccelerated* CWayStepFactory::CreateAccelerated(const CFixedVector3& start, const CFixedVector3& end,
                                                        int64 startSpeed, int64 endSpeed)
{
    CWayStepAccelerated* step = m_AcceleratedPool.Allocate();
    step->Init(start, end, startSpeed, endSpeed);
    return step;
}

// The duration is passed in, unlike for the other moving kinds, so the caller decides how long the
// step lasts whatever the distance.
CWayStepConstantDir* CWayStepFactory::CreateConstantDir(const CFixedVector3& start, const CFixedVector3& end,
                                                        const CFixedVector3& lookAtStart,
                                                        const CFixedVector3& lookAtEnd, int64 velocity,
                                                        int32 timeLength)
{
    CWayStepConstantDir* step = m_ConstantDirPool.Allocate();
    step->Init(start, end, lookAtStart, lookAtEnd, velocity, timeLength);
    return step;
}

// Init is not called, so a placeholder other than a still step is invalid until its members have
// been read.
CWayStep* CWayStepFactory::CreatePlaceholder(int32 type)
{
    switch (type) {
    case WAYSTEP_TURNCOS:
        return TakeDefault(m_TurnCosPool);
    case WAYSTEP_STILL:
        return TakeDefault(m_StillPool);
    case WAYSTEP_CONSTANT:
        return TakeDefault(m_ConstantPool);
    case WAYSTEP_CONSTANTTURN:
        return TakeDefault(m_ConstantTurnPool);
    case WAYSTEP_CONSTANTCIRCLE:
        return TakeDefault(m_ConstantCirclePool);
    case WAYSTEP_ACCELERATED:
        return TakeDefault(m_AcceleratedPool);
    case WAYSTEP_CONSTANTDIR:
        return TakeDefault(m_ConstantDirPool);
    // The id can come from a saved chain, so an unknown one gives null and the caller must check.
    default:
        return nullptr;
    }
}

// Null is accepted. Afterwards the pool may hand the same memory out again, so no list may still
// refer to the step.
void CWayStepFactory::FreeWayStep(CWayStep* step)
{
    if (step == nullptr)
        return;
    // The type id names the pool, so the casts below are exact.
    switch (step->GetType()) {
    case WAYSTEP_TURNCOS:
        m_TurnCosPool.Free(static_cast<CWayStepTurnCos*>(step));
        break;
    case WAYSTEP_STILL:
        m_StillPool.Free(static_cast<CWayStepStill*>(step));
        break;
    case WAYSTEP_CONSTANT:
        m_ConstantPool.Free(static_cast<CWayStepConstant*>(step));
        break;
    case WAYSTEP_CONSTANTTURN:
        m_ConstantTurnPool.Free(static_cast<CWayStepConstantTurn*>(step));
        break;
    case WAYSTEP_CONSTANTCIRCLE:
        m_ConstantCirclePool.Free(static_cast<CWayStepConstantCircle*>(step));
        break;
    case WAYSTEP_ACCELERATED:
        m_AcceleratedPool.Free(static_cast<CWayStepAccelerated*>(step));
        break;
    case WAYSTEP_CONSTANTDIR:
        m_ConstantDirPool.Free(static_cast<CWayStepConstantDir*>(step));
        break;
    // A step with an unknown id belongs to no pool here and is left untouched.
    default:
        break;
    }
}

CWayStepFactory::SPoolFigures CWayStepFactory::GetPoolFigures(int32 type) const
{
    switch (type) {
    case WAYSTEP_TURNCOS:
        return FiguresOf(m_TurnCosPool);
    case WAYSTEP_STILL:
        return FiguresOf(m_StillPool);
    case WAYSTEP_CONSTANT:
        return FiguresOf(m_ConstantPool);
    case WAYSTEP_CONSTANTTURN:
        return FiguresOf(m_ConstantTurnPool);
    case WAYSTEP_CONSTANTCIRCLE:
        return FiguresOf(m_ConstantCirclePool);
    case WAYSTEP_ACCELERATED:
        return FiguresOf(m_AcceleratedPool);
    case WAYSTEP_CONSTANTDIR:
        return FiguresOf(m_ConstantDirPool);
    // An unknown id gives value-initialised figures instead of an error.
    default:
        return {};
    }
}

uint32 CWayStepFactory::GetMemoryUsage() const
{
    // The corner vectors count by capacity and not by size, because clearing them keeps their
    // memory. The total is narrowed to 32 bits.
    return static_cast<uint32>(sizeof(*this)) + m_TurnCosPool.GetMemoryUsage() +
           m_ConstantTurnPool.GetMemoryUsage() + m_ConstantPool.GetMemoryUsage() +
           m_ConstantDirPool.GetMemoryUsage() + m_AcceleratedPool.GetMemoryUsage() +
           m_ConstantCirclePool.GetMemoryUsage() + m_StillPool.GetMemoryUsage() +
           static_cast<uint32>(m_CornerPoints.capacity() * sizeof(CFixedVector3) +
                               (m_CornerDirections.capacity() + m_CornerSpeeds.capacity()) * sizeof(int64));
}
