// quor_seqgen: writes the bundled level's camera sequences. The file holds
// raw bytes (the key positions), so it is made by the game's own writer and
// a test regenerates it and compares.
//
// usage: quor_seqgen <game folder> <level name> <output folder>
// writes <output folder>/<level name>.seq; the levels "FirstIsles" and the
// first campaign mission "Mission_01" have sequences.

#include "al/camera/CameraControl.h"
#include "engine/files/FileQueries.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{

template <typename Key>
Key& Add(CCSEQUENCE& sequence, uint32 time)
{
    auto key = std::make_unique<Key>();
    key->Time = time;
    Key& made = *key;
    sequence.Keys[made.Type].push_back(std::move(key));
    return made;
}

void Place(float* position, float x, float y, float z)
{
    position[0] = x;
    position[1] = y;
    position[2] = z;
}

// "Intro": a flight over the northern island's village towards the trader,
// whose object the view turns to before the end.
bool MakeFirstIsles(CCameraControl& control)
{
    if (!control.CreateSequence("Intro"))
        return false;
    CCSEQUENCE& intro = *control.FindSequence("Intro");
    Place(Add<CCCAMERAKEY>(intro, 0).Position, 20.0f, 30.0f, 20.0f);
    Place(Add<CCCAMERAKEY>(intro, 3000).Position, 45.0f, 25.0f, 30.0f);
    CCCAMERAKEY& last = Add<CCCAMERAKEY>(intro, 6000);
    Place(last.Position, 62.0f, 20.0f, 58.0f);
    last.Roll = 0.05f;
    Place(Add<CCTARGETKEY>(intro, 0).Position, 36.0f, 0.0f, 36.0f);
    CCTARGETKEY& trader = Add<CCTARGETKEY>(intro, 6000);
    Place(trader.Position, 58.0f, 0.0f, 45.0f);
    CopyCameraName(trader.LookAt, "Trader");
    trader.LookAtFadeInTime = 1500;
    CCVARIABLEKEY& done = Add<CCVARIABLEKEY>(intro, 6000);
    CopyCameraName(done.Variable, "IntroDone");
    done.Value = 1;
    control.RebuildSequence(&intro, false, false);
    return true;
}

// The first campaign mission's "Intro": a short flight from the open sea over
// the player's island to its houses, over before the player's first steps.
bool MakeMission01(CCameraControl& control)
{
    if (!control.CreateSequence("Intro"))
        return false;
    CCSEQUENCE& intro = *control.FindSequence("Intro");
    Place(Add<CCCAMERAKEY>(intro, 0).Position, 6.0f, 28.0f, 6.0f);
    Place(Add<CCCAMERAKEY>(intro, 1200).Position, 20.0f, 22.0f, 14.0f);
    Place(Add<CCCAMERAKEY>(intro, 2500).Position, 34.0f, 18.0f, 24.0f);
    Place(Add<CCTARGETKEY>(intro, 0).Position, 25.0f, 0.0f, 25.0f);
    Place(Add<CCTARGETKEY>(intro, 2500).Position, 25.5f, 0.0f, 35.5f);
    CCVARIABLEKEY& done = Add<CCVARIABLEKEY>(intro, 2500);
    CopyCameraName(done.Variable, "IntroDone");
    done.Value = 1;
    control.RebuildSequence(&intro, false, false);
    return true;
}

struct SLevelSequences {
    const char* m_Level;
    bool (*m_Make)(CCameraControl&);
};

const SLevelSequences kLevels[] = {{"FirstIsles", MakeFirstIsles}, {"Mission_01", MakeMission01}};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <game folder> <level name> <output folder>\n", argv[0]);
        return 2;
    }
    const SLevelSequences* level = nullptr;
    for (const SLevelSequences& candidate : kLevels)
        if (std::strcmp(argv[2], candidate.m_Level) == 0)
            level = &candidate;
    if (!level) {
        std::fprintf(stderr, "%s: no sequences for the level\n", argv[2]);
        return 2;
    }
    CCameraControl control(false);
    if (!level->m_Make(control))
        return 1;
    const std::string out = std::string(argv[3]) + "/" + argv[2] + ".seq";
    if (!CreateDirectoriesA(argv[3]) || !control.SaveSequenceFile(out.c_str(), true)) {
        std::fprintf(stderr, "%s: not written\n", out.c_str());
        return 1;
    }
    return 0;
}
