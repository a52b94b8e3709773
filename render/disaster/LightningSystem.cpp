/*
 * Grows a random lightning bolt by expanding text rules while a turtle follows them. The
 * constructor fills the rule table; GenerateBolt resets the turtle, interprets the axiom, which
 * recursively picks productions and links the points they emit into a tree, then weights that tree
 * and hands it to the caller. Points come from this object's pool, so a bolt must be given back to
 * the same generator through ReleaseBolt. The turtle, root and state stack are shared members, so
 * only one bolt can be under construction at a time.
 */
#include "render/disaster/LightningSystem.h"

#include "platform/CrtRandom.h"
#include "render/config/Camera.h"
#include "render/disaster/DisasterCommon.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979323846f;

float Draw()
{
    return static_cast<float>(Platform::CrtRand()) / 32767.0f;
}
} // namespace

// In the axiom, P emits the root at the start position and A expands into the trunk.
CLightningSystem::CLightningSystem(CRenderEngine* engine) : m_pEngine(engine), m_Axiom("PA")
{
    if (LS_VARIABLE* a = AddVariable('A')) {
        // R turns, T moves, P emits a point, brackets fork, and A and B expand again. The
        // probabilities of each variable add up to 1, as ChooseProduction expects. Every A text
        // ends in A, so the trunk runs until a limit stops it, while one B text has no B and lets
        // a branch end early.
        AddProduction(a, "RTP -RTP RTP A", 0.225f);
        AddProduction(a, "-RTP RTP -RTP A", 0.225f);
        AddProduction(a, "RTP -RTP [-RTB] A", 0.075f);
        AddProduction(a, "RTP -RTP [RTB] A", 0.075f);
        AddProduction(a, "-RTP RTP [-RTB] A", 0.075f);
        AddProduction(a, "-RTP RTP [RTB] A", 0.075f);
        AddProduction(a, "RTP -RTP [-RTB][+RTB] A", 0.25f);
    }
    if (LS_VARIABLE* b = AddVariable('B')) {
        AddProduction(b, "RTP -RTP RTP B", 0.5f);
        AddProduction(b, "RTP -RTP [-RTB] B", 0.05f);
        AddProduction(b, "RTP -RTP [RTB] B", 0.05f);
        AddProduction(b, "RTP -RTP [-RTB][+RTB] B", 0.1f);
        AddProduction(b, "RTP -RTP RTP", 0.3f);
    }
}

CLightningSystem::~CLightningSystem()
{
    ReleaseBolt(m_pRoot);
    m_pRoot = nullptr;
    for (LS_VARIABLE*& variable : m_Rules)
        if (variable) {
            variable->productions.clear();
            m_Variables.Free(variable);
            variable = nullptr;
        }
}

LS_VARIABLE* CLightningSystem::AddVariable(int32 symbol)
{
    // Only the low byte counts, so symbols that share it compete for one slot.
    const int32 slot = symbol & 0xFF;
    if (m_Rules[slot])
        return nullptr;
    LS_VARIABLE* variable = m_Variables.Allocate();
    variable->symbol = symbol;
    variable->productions.clear();
    m_Rules[slot] = variable;
    return variable;
}

void CLightningSystem::AddProduction(LS_VARIABLE* variable, const char* text, float probability)
{
    if (variable)
        variable->productions.emplace_back(probability, CZQString(text));
}

void CLightningSystem::ResetTurtle()
{
    ReleaseBolt(m_pRoot);
    m_pRoot = nullptr;
    m_Turtle = STurtle();
}

LS_POINT* CLightningSystem::GenerateBolt(const float start[3])
{
    ResetTurtle();
    std::copy(start, start + 3, m_Turtle.position);
    m_WeightScale = 0.3f;
    InterpretProduction(&m_Axiom, 0);
    ComputeBoltWeights(m_pRoot);
    LS_POINT* root = m_pRoot;
    // Detached from the generator, or the next ResetTurtle or the destructor would free a bolt the
    // caller now owns.
    m_pRoot = nullptr;
    return root;
}

LS_POINT* CLightningSystem::NewPoint()
{
    // Links and weight are reset here, but the position is not; the 'P' step fills it at once.
    LS_POINT* point = m_Points.Allocate();
    point->children.clear();
    point->parent = nullptr;
    point->weight = 0.0f;
    return point;
}

void CLightningSystem::ReleaseBolt(LS_POINT* root)
{
    if (!root)
        return;
    // Children before their parent, with an explicit stack.
    std::vector<std::pair<LS_POINT*, size_t>> stack;
    stack.emplace_back(root, 0);
    while (!stack.empty()) {
        auto& [point, next] = stack.back();
        if (next < point->children.size()) {
            // The index moves on before the push, because emplace_back may reallocate the stack
            // and leave point and next dangling.
            LS_POINT* child = point->children[next++];
            if (child)
                stack.emplace_back(child, 0);
            continue;
        }
        point->children.clear();
        m_Points.Free(point);
        stack.pop_back();
    }
}

const CZQString* CLightningSystem::ChooseProduction(const LS_VARIABLE* variable)
{
    // Drawn before the null test, so a call uses up one random number either way.
    float u = Draw();
    if (!variable)
        return nullptr;
    for (const auto& [probability, text] : variable->productions) {
        // Subtracting walks the cumulative ranges: for A, u = 0.5 leaves 0.275, then 0.05, which
        // the third production with 0.075 covers. Rounding can let a draw near 1 pass them all;
        // null then simply ends that branch.
        if (probability >= u)
            return &text;
        u -= probability;
    }
    return nullptr;
}

void CLightningSystem::InterpretProduction(const CZQString* text, int32 depth)
{
    if (!text)
        return;
    m_AxisU[0] = 1.0f;
    m_AxisU[1] = 0.0f;
    m_AxisU[2] = 0.0f;
    if (CCamera* camera = DisasterCommon::Camera(m_pEngine)) {
        const float* eye = camera->GetPosition();
        const float* target = camera->GetTarget();
        float d[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
        // U = d x (0, 1, 0) = (-d.z, 0, d.x), normalised.
        const float ux = -d[2];
        const float uz = d[0];
        const float length = std::sqrt(ux * ux + uz * uz);
        // A camera looking straight up or down has no horizontal direction, so the default axis
        // (1, 0, 0) stays and nothing is divided by zero.
        if (length > 0.0f) {
            m_AxisU[0] = ux / length;
            m_AxisU[2] = uz / length;
        }
    }
    const char* characters = text->GetString();
    for (int32 i = 0; characters && characters[i] != '\0'; ++i) {
        const unsigned char c = static_cast<unsigned char>(characters[i]);
        switch (c) {
        case '+':
            m_Turtle.turnSign = 1.0f;
            break;
        case '-':
            m_Turtle.turnSign = -1.0f;
            break;
        case 'R': {
            // From about 0.049 to 0.262 radians, or 2.8 to 15 degrees.
            const float a = kPi / 64.0f + Draw() * 0.212712f;
            const float theta = -(m_Turtle.turnSign * a);
            // Both old components are needed for both new ones, so they are saved before the
            // heading is overwritten.
            const float hx = m_Turtle.heading[0];
            const float hy = m_Turtle.heading[1];
            m_Turtle.heading[0] = hx * std::cos(theta) - hy * std::sin(theta);
            m_Turtle.heading[1] = hx * std::sin(theta) + hy * std::cos(theta);
            // A sign holds for one turn only: in "-RTP RTP" the second turn is positive again.
            m_Turtle.turnSign = 1.0f;
            break;
        }
        case 'T': {
            // A step of 1 to 3.5 units; the heading is only ever rotated, so it keeps its unit
            // length.
            const float g = 1.0f + 2.5f * Draw();
            for (int32 k = 0; k < 3; ++k)
                m_Turtle.position[k] += m_AxisU[k] * (m_Turtle.heading[0] * g) + m_AxisV[k] * (m_Turtle.heading[1] * g);
            break;
        }
        case 'P': {
            LS_POINT* point = NewPoint();
            std::copy(m_Turtle.position, m_Turtle.position + 3, point->position);
            if (!m_pRoot)
                m_pRoot = point;
            if (m_Turtle.lastPoint)
                m_Turtle.lastPoint->children.push_back(point);
            m_Turtle.lastPoint = point;
            break;
        }
        case '[':
            // Saves the whole turtle including lastPoint, so after ']' the next point hangs from
            // the fork and not from the branch's tip.
            m_StateStack.push_back(m_Turtle);
            break;
        case ']':
            // An unbalanced text never pops what it did not push.
            if (!m_StateStack.empty()) {
                m_Turtle = m_StateStack.back();
                m_StateStack.pop_back();
            }
            break;
        default: {
            // The unsigned character keeps the index within the 256 slots; spaces have no rule and
            // are ignored.
            const LS_VARIABLE* variable = m_Rules[c];
            // Expansion stops at depth 8, at or below height 0, or once the heading no longer
            // points down. The test comes before a production, so the steps inside one may still
            // end below 0.
            if (variable && depth < kMaxDepth && m_Turtle.position[1] > 0.0f && m_Turtle.heading[1] < 0.0f) {
                m_StateStack.push_back(m_Turtle);
                const size_t level = m_StateStack.size();
                InterpretProduction(ChooseProduction(variable), depth + 1);
                // Drops states that an unclosed '[' in the nested text left behind, so the back is
                // again the turtle saved above.
                m_StateStack.resize(level);
                m_Turtle = m_StateStack.back();
                m_StateStack.pop_back();
            }
            break;
        }
        }
    }
}

void CLightningSystem::ComputeBoltWeights(LS_POINT* root)
{
    if (!root)
        return;
    root->parent = nullptr;
    std::vector<std::pair<LS_POINT*, int32>> stack;
    stack.emplace_back(root, 0);
    while (!stack.empty()) {
        const auto [point, depth] = stack.back();
        stack.pop_back();
        if (!point->children.empty()) {
            for (LS_POINT* child : point->children)
                if (child) {
                    // Parents are set on the way down, since each leaf climbs to the root through
                    // them.
                    child->parent = point;
                    stack.emplace_back(child, depth + 1);
                }
            continue;
        }
        // A leaf: the weight falls linearly from the top to this tip.
        int32 e = 0;
        for (LS_POINT* p = point; p; p = p->parent, ++e) {
            // For a tip at depth 4 the weights are 0 at the tip, then 0.075, 0.15, 0.225 and 0.3
            // at the root. A lone root gets 0 instead of a division by zero.
            const float value = depth > 0 ? static_cast<float>(e) / static_cast<float>(depth) * m_WeightScale : 0.0f;
            // Points shared by several tips keep the largest value, so a short side branch cannot
            // thin the trunk.
            p->weight = std::max(p->weight, value);
        }
    }
}
