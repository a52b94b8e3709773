#pragma once
// One placed cloth (a sail, a flag, a banner): the cloth node that owns it
// and the simulation that moves it.
//
// TODO: least form (the issue "Cloth in motion"): only the owner and the
// simulation; the placement, colour, furling, bounds and draw constants come
// with that issue, which also makes the objects.

class CClothConfig;
class CClothSimulation;

class CClothRenderObject
{
public:
    CClothConfig* GetOwner() const { return m_pOwner; }
    void SetOwner(CClothConfig* owner) { m_pOwner = owner; }
    CClothSimulation* GetSimulation() const { return m_pSimulation; }

private:
    CClothConfig* m_pOwner = nullptr;
    CClothSimulation* m_pSimulation = nullptr;
};
