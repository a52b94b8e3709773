// quor_mkeffect: writes the data set's effect files through the effect
// saver, from sub-effects built with the editing path's parameter ids.
//   quor_mkeffect DESCRIPTION OUTPUT_FOLDER
// Each line of the description: PATH RECIPE. Recipes:
//   spume: one billboard, a foam sprite that grows and fades over 1.5 s;
//   spray: one particle sub-effect of short-lived drops;
//   dust: one particle sub-effect, a puff of dust grains that rise, swell
//         and fade once;
//   impact_dust, impact_stone, impact_water: one billboard each, the puff
//         a shot raises where it lands on the ground, on stone or wood,
//         and on water;
//   arrow_green, arrow_red, arrow_white: one looping arrow of its colour,
//         growing from its origin to its target in 0.4 s;
//   arrow_trade: the trade indicator's arrow, golden, in the same form.
//   fire, smoke: one looping particle sub-effect each, the flames and the
//         smoke that rise from a burning or smoking building while it
//         burns or smokes;
//   boarding: the same form, the powder smoke and dust of the fight on a
//         boarding ship's deck while its crews fight;
//   shroud: the same form, the thick smoke a ship hides in;
//   explosion: one billboard of the impacts' form, the fiery burst of a
//         ship blowing up.
// Everything is computed: same description, same bytes.

#include "render/effects/BaseEffect.h"
#include "render/effects/Effect.h"
#include "render/effects/EffectCurve.h"
#include "render/effects/EffectManager.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
void SetInt(CBaseEffect& definition, int32 id, uint32 value)
{
    definition.SetParameter(id, &value, sizeof(value));
}

void SetText(CBaseEffect& definition, int32 id, const char* text)
{
    definition.SetParameter(id, text, static_cast<uint32>(std::strlen(text) + 1));
}

// A curve in its buffer form: range, default, then (position, x, y, z, w) knots.
void SetCurve(CBaseEffect& definition, int32 id, float minimum, float maximum,
              const std::vector<EFFECT_CURVE_KNOT>& knots)
{
    std::vector<float> buffer = {static_cast<float>(knots.size()), minimum, maximum, 0.0f};
    for (const EFFECT_CURVE_KNOT& knot : knots)
        buffer.insert(buffer.end(), {knot.Pos, knot.X, knot.Y, knot.Z, knot.W});
    definition.SetParameter(id, buffer.data(), static_cast<uint32>(buffer.size() * sizeof(float)));
}

void SetCommon(CBaseEffect& definition, const char* name, const char* texture, const char* shader,
               uint32 lifeTime, uint32 duration)
{
    SetText(definition, 188, name);
    SetText(definition, 191, texture);
    if (shader)
        SetText(definition, 190, shader);
    SetInt(definition, 189, 0);
    SetInt(definition, 194, 0);
    SetInt(definition, 195, duration);
    SetInt(definition, 196, lifeTime);
    SetInt(definition, 205, kEffectMainTarget);
}

bool BuildSpume(CEffect& effect)
{
    CBaseEffect* billboard = effect.AddSubEffect(EFFECT_TYPE_BILLBOARD);
    if (!billboard)
        return false;
    SetCommon(*billboard, "Spume", "data\\graphics\\effects\\particles\\spume_01.dds",
              "data\\system\\shaders\\fx\\effect_billboard.fx", 1500, 1500);
    const float atlas[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    billboard->SetParameter(244, atlas, sizeof(atlas));
    // Rising a little, growing from 0.6 to 2 units, fading out.
    SetCurve(*billboard, 215, 0.0f, 0.5f, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    SetCurve(*billboard, 231, 0.0f, 1.0f, {{0.0f, 0.92f, 0.96f, 1.0f, 1.0f}});
    SetCurve(*billboard, 233, 0.0f, 1.0f, {{0.0f, 0.0f}, {0.15f, 0.85f}, {1.0f, 0.0f}});
    SetCurve(*billboard, 235, 0.0f, 2.0f, {{0.0f, 0.3f}, {1.0f, 1.0f}});
    const float variance = 0.25f;
    billboard->SetParameter(236, &variance, sizeof(variance));
    return true;
}

bool BuildDust(CEffect& effect)
{
    CBaseEffect* particles = effect.AddSubEffect(EFFECT_TYPE_PARTICLE);
    if (!particles)
        return false;
    SetCommon(*particles, "BuildDust", "data\\graphics\\effects\\particles\\build_dust_01.dds",
              "data\\system\\shaders\\fx\\effect_particle.fx", 1200, 300);
    const float atlas[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    particles->SetParameter(244, atlas, sizeof(atlas));
    // A grain every 30 ms for 0.3 s from a ring of 3.5 units round the
    // house (the effect lasts the build sequence's 1.2 s): each grain rises
    // 3 units, swelling from 1.5 to 3.5 units, and fades out.
    SetCurve(*particles, 201, 0.0f, 100.0f, {{0.0f, 0.3f}});
    SetCurve(*particles, 215, 0.0f, 4.0f, {{0.0f, 0.0f}, {1.0f, 0.75f}});
    SetCurve(*particles, 231, 0.0f, 1.0f, {{0.0f, 0.78f, 0.71f, 0.59f, 1.0f}});
    SetCurve(*particles, 233, 0.0f, 1.0f, {{0.0f, 0.5f}, {0.1f, 1.0f}, {1.0f, 0.0f}});
    SetCurve(*particles, 235, 0.0f, 4.0f, {{0.0f, 0.375f}, {1.0f, 0.875f}});
    SetCurve(*particles, 241, 0.0f, 4.0f, {{0.0f, 0.875f}});
    const float variance = 0.3f;
    particles->SetParameter(242, &variance, sizeof(variance));
    return true;
}

struct SImpact
{
    const char* Name;
    uint32 Length;
    float Rise;
    float Size;
    EFFECT_CURVE_KNOT Colour;
};

// A puff of the white sprite in the impact's colour: rising, swelling, fading.
bool BuildImpact(CEffect& effect, const SImpact& impact)
{
    CBaseEffect* billboard = effect.AddSubEffect(EFFECT_TYPE_BILLBOARD);
    if (!billboard)
        return false;
    SetCommon(*billboard, impact.Name, "data\\graphics\\effects\\particles\\spume_01.dds",
              "data\\system\\shaders\\fx\\effect_billboard.fx", impact.Length, impact.Length);
    const float atlas[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    billboard->SetParameter(244, atlas, sizeof(atlas));
    SetCurve(*billboard, 215, 0.0f, impact.Rise, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    SetCurve(*billboard, 231, 0.0f, 1.0f, {impact.Colour});
    SetCurve(*billboard, 233, 0.0f, 1.0f, {{0.0f, 0.0f}, {0.08f, 1.0f}, {1.0f, 0.0f}});
    SetCurve(*billboard, 235, 0.0f, impact.Size, {{0.0f, 0.2f}, {1.0f, 1.0f}});
    return true;
}

// A looping arrow of one colour on the white texture, half a unit wide.
bool BuildArrow(CEffect& effect, const char* name, const EFFECT_CURVE_KNOT& colour)
{
    CBaseEffect* arrow = effect.AddSubEffect(EFFECT_TYPE_ARROW);
    if (!arrow)
        return false;
    SetCommon(*arrow, name, "data\\graphics\\effects\\particles\\maps\\WhitePixel.png",
              "data\\system\\shaders\\fx\\effect_arrow.fx", 400, 400);
    SetInt(*arrow, 197, 1);
    SetCurve(*arrow, 231, 0.0f, 1.0f, {colour});
    SetCurve(*arrow, 233, 0.0f, 1.0f, {{0.0f, 0.8f}});
    SetCurve(*arrow, 235, 0.0f, 1.0f, {{0.0f, 0.5f}});
    return true;
}

bool BuildSpray(CEffect& effect)
{
    CBaseEffect* particles = effect.AddSubEffect(EFFECT_TYPE_PARTICLE);
    if (!particles)
        return false;
    SetCommon(*particles, "Spray", "data\\graphics\\effects\\particles\\spray_01.dds",
              "data\\system\\shaders\\fx\\effect_particle.fx", 1200, 800);
    const float atlas[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    particles->SetParameter(244, atlas, sizeof(atlas));
    // One drop every 40 ms while it emits, from a disc of half a unit,
    // thrown up 1.5 units and falling back, growing from 0.3 to 0.8 units
    // and fading out.
    SetCurve(*particles, 201, 0.0f, 100.0f, {{0.0f, 0.4f}});
    SetCurve(*particles, 215, 0.0f, 2.0f, {{0.0f, 0.0f}, {0.5f, 0.75f}, {1.0f, 0.25f}});
    SetCurve(*particles, 231, 0.0f, 1.0f, {{0.0f, 0.9f, 0.95f, 1.0f, 1.0f}});
    SetCurve(*particles, 233, 0.0f, 1.0f, {{0.0f, 0.9f}, {1.0f, 0.0f}});
    SetCurve(*particles, 235, 0.0f, 1.0f, {{0.0f, 0.3f}, {1.0f, 0.8f}});
    SetCurve(*particles, 241, 0.0f, 1.0f, {{0.0f, 0.5f}});
    const float variance = 0.3f;
    particles->SetParameter(236, &variance, sizeof(variance));
    return true;
}

struct SPlume
{
    const char* Name;
    uint32 LifeTime;
    float Rate;
    float Rise;
    float Size;
    EFFECT_CURVE_KNOT Colour;
    float Alpha;
};

// Grains of the dust sprite that rise from a disc of two units round the
// building, swell and fade, emitted without end: the effect loops until the
// game takes it away.
bool BuildPlume(CEffect& effect, const SPlume& plume)
{
    CBaseEffect* particles = effect.AddSubEffect(EFFECT_TYPE_PARTICLE);
    if (!particles)
        return false;
    SetCommon(*particles, plume.Name, "data\\graphics\\effects\\particles\\build_dust_01.dds",
              "data\\system\\shaders\\fx\\effect_particle.fx", plume.LifeTime, plume.LifeTime);
    SetInt(*particles, 197, 1);
    const float atlas[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    particles->SetParameter(244, atlas, sizeof(atlas));
    SetCurve(*particles, 201, 0.0f, 100.0f, {{0.0f, plume.Rate}});
    SetCurve(*particles, 215, 0.0f, plume.Rise, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    SetCurve(*particles, 231, 0.0f, 1.0f, {plume.Colour});
    SetCurve(*particles, 233, 0.0f, 1.0f, {{0.0f, 0.0f}, {0.15f, plume.Alpha}, {1.0f, 0.0f}});
    SetCurve(*particles, 235, 0.0f, plume.Size, {{0.0f, 0.4f}, {1.0f, 1.0f}});
    SetCurve(*particles, 241, 0.0f, 2.0f, {{0.0f, 1.0f}});
    const float variance = 0.3f;
    particles->SetParameter(242, &variance, sizeof(variance));
    return true;
}

bool Write(const std::string& recipe, const std::filesystem::path& path)
{
    CEffectManager manager;
    CEffect effect;
    effect.m_pManager = &manager;
    const bool built =
        recipe == "spume"          ? BuildSpume(effect)
        : recipe == "spray"        ? BuildSpray(effect)
        : recipe == "dust"         ? BuildDust(effect)
        : recipe == "impact_dust"  ? BuildImpact(effect, {"ImpactDust", 900, 1.2f, 2.4f, {0.0f, 0.7f, 0.62f, 0.5f, 1.0f}})
        : recipe == "impact_stone" ? BuildImpact(effect, {"ImpactStone", 700, 0.8f, 1.4f, {0.0f, 0.6f, 0.6f, 0.58f, 1.0f}})
        : recipe == "impact_water" ? BuildImpact(effect, {"ImpactWater", 800, 2.0f, 1.8f, {0.0f, 0.86f, 0.93f, 1.0f, 1.0f}})
        : recipe == "arrow_green"  ? BuildArrow(effect, "ArrowGreen", {0.0f, 0.2f, 0.85f, 0.25f, 1.0f})
        : recipe == "arrow_red"    ? BuildArrow(effect, "ArrowRed", {0.0f, 0.9f, 0.15f, 0.1f, 1.0f})
        : recipe == "arrow_white"  ? BuildArrow(effect, "ArrowWhite", {0.0f, 1.0f, 1.0f, 1.0f, 1.0f})
        : recipe == "arrow_trade"  ? BuildArrow(effect, "TradingArrow", {0.0f, 1.0f, 0.8f, 0.25f, 1.0f})
        : recipe == "fire"         ? BuildPlume(effect, {"FireBuilding", 900, 0.4f, 3.0f, 2.5f, {0.0f, 1.0f, 0.55f, 0.15f, 1.0f}, 0.9f})
        : recipe == "smoke"        ? BuildPlume(effect, {"SmokeBuilding", 2500, 0.2f, 6.0f, 4.0f, {0.0f, 0.35f, 0.33f, 0.32f, 1.0f}, 0.6f})
        : recipe == "boarding"     ? BuildPlume(effect, {"ShipBoarding", 1600, 0.25f, 3.5f, 3.0f, {0.0f, 0.82f, 0.8f, 0.76f, 1.0f}, 0.7f})
        : recipe == "shroud"       ? BuildPlume(effect, {"ShroudOfSmoke", 3000, 0.15f, 4.0f, 6.0f, {0.0f, 0.55f, 0.55f, 0.56f, 1.0f}, 0.85f})
        : recipe == "explosion"    ? BuildImpact(effect, {"ShipExplosion", 1500, 3.0f, 4.0f, {0.0f, 1.0f, 0.6f, 0.2f, 1.0f}})
                                   : false;
    if (!built)
        return false;
    std::filesystem::create_directories(path.parent_path());
    const bool saved = effect.Save(path.string().c_str()) == 1;
    effect.Clear();
    return saved;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: quor_mkeffect DESCRIPTION OUTPUT_FOLDER\n");
        return 2;
    }
    std::ifstream description(argv[1]);
    if (!description) {
        std::fprintf(stderr, "quor_mkeffect: can not read %s\n", argv[1]);
        return 1;
    }
    std::string line;
    int32 written = 0;
    while (std::getline(description, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string path;
        std::string recipe;
        if (!(fields >> path >> recipe) || !Write(recipe, std::filesystem::path(argv[2]) / path)) {
            std::fprintf(stderr, "quor_mkeffect: bad line: %s\n", line.c_str());
            return 1;
        }
        ++written;
    }
    return written > 0 ? 0 : 1;
}
