// The post-effect description file: its lexical rules, the keywords with
// their token counts, and what the targets, effects and sequences read from
// small files hold.

#include "render/posteffects/PostEffect.h"
#include "render/posteffects/PostEffectParser.h"
#include "render/posteffects/PostEffectSequencer.h"
#include "render/posteffects/PostEffectTarget.h"
#include "render/resources/Shader.h"
#include "tests/render/effects/PostEffectTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

// Feeds short description texts to the parser and reads the resulting objects back from the
// post-effect manager. Parse writes the text into the test's working folder and then sets level 1
// or reloads, so one engine takes many texts in turn and a check sees what the latest one left.
// The engine from SetUp reports no depth targets and shader model 3, and expectations rest on that
// unless a test starts another engine. The last tests call the field helpers directly and read the
// data set's own file from the source tree.
constexpr const char* kCopy = "SHADER \"data/system/shaders/fx/postfx_copy.fx\"\r\n";

class PostEffectParserTest : public QuorTest::PostEffectFixture
{
public:
    // The table's checks read through these.
    using PostEffectFixture::Post;
    // These must be public. A test body is a class derived from this one, and C++ lets it reach
    // protected members only through its own type, not through the plain PostEffectParserTest
    // reference the table's lambdas receive. An unknown name gives null, which several checks
    // expect.
    CPostEffect* Effect(const char* name) const { return Post()->FindEffect(name); }
    CPostEffectTarget* Target(const char* name) const { return Post()->FindTarget(name); }
    std::vector<std::string> SequenceOf(const char* name) const
    {
        CPostEffectSequence* sequence = Post()->FindSequence(name);
        // The marker keeps a missing sequence apart from one that exists with no effects, and a
        // failed comparison then prints it instead of following a null pointer.
        return sequence ? sequence->GetEffects() : std::vector<std::string> {"(none)"};
    }
};

TEST_F(PostEffectParserTest, SmallFilesGiveTheirTargetsEffectsAndSequences)
{
    struct SCase
    {
        const char* m_What;
        std::string m_File;
        std::function<void(const PostEffectParserTest&)> m_Check;
    };
    // A std::string, because the table joins it to literals with +, which two plain character
    // pointers do not allow.
    const std::string copy = kCopy;
    const SCase cases[] = {
        {"LOOP with a comment behind it has 5 tokens",
         "EFFECT A\r\n" + copy + "LOOP 3 // three times\r\n\r\nEFFECT B\r\n" + copy + "LOOP 3\r\n\r\n",
         [](const PostEffectParserTest& t) {
             // The comment is not stripped: LOOP, 3, //, three and times are five tokens, so the
             // line does not count as a LOOP and A keeps one pass. B has the bare two-token line
             // and gets 3.
             ASSERT_NE(t.Effect("A"), nullptr);
             EXPECT_EQ(t.Effect("A")->GetPassCount(), 1);
             ASSERT_NE(t.Effect("B"), nullptr);
             EXPECT_EQ(t.Effect("B")->GetPassCount(), 3);
         }},
        {"EFFECT directly after EFFECT is a property line of the first",
         "EFFECT A\r\n" + copy + "EFFECT B\r\nLOOP 2\r\n\r\n",
         [](const PostEffectParserTest& t) {
             // No empty line stands between the two EFFECT lines, so the second starts nothing and
             // the LOOP 2 below it still belongs to A.
             ASSERT_NE(t.Effect("A"), nullptr);
             EXPECT_EQ(t.Effect("B"), nullptr);
             EXPECT_EQ(t.Effect("A")->GetPassCount(), 2);
         }},
        {"a brace does not end an EFFECT",
         "EFFECT A\r\n" + copy + "{\r\n}\r\nLOOP 4\r\n\r\n",
         [](const PostEffectParserTest& t) {
             // LOOP 4 stands after the closing brace and still reaches A, so braces neither open
             // nor close anything for an effect.
             ASSERT_NE(t.Effect("A"), nullptr);
             EXPECT_EQ(t.Effect("A")->GetPassCount(), 4);
         }},
        {"a closing brace ends a RENDERTARGET only inside a block",
         "RENDERTARGET T\r\n}\r\nDIMENSION 32 16\r\n\r\nRENDERTARGET U\r\n{\r\nDIMENSION 8 8\r\n}\r\nDIMENSION 32 16\r\n",
         [](const PostEffectParserTest& t) {
             // T never opened a block, so its stray brace is passed over and 32 by 16 arrives. U
             // opened one, so its brace closes the target, and the DIMENSION 32 16 behind it
             // leaves the width at 8.
             ASSERT_NE(t.Target("T"), nullptr);
             EXPECT_EQ(t.Target("T")->GetDesc().Width, 32);
             EXPECT_EQ(t.Target("T")->GetDesc().Height, 16);
             ASSERT_NE(t.Target("U"), nullptr);
             EXPECT_EQ(t.Target("U")->GetDesc().Width, 8);
         }},
        {"repeat counts 3, 0.9 and two extra tokens",
         "EFFECT A\r\n" + copy + "\r\nSEQUENCE S\r\n{\r\nA 3\r\nA 0.9\r\nA x y\r\nUNKNOWN\r\n}\r\n",
         [](const PostEffectParserTest& t) {
             // A 3 gives three entries, and A 0.9 and A x y give one between them; the list does
             // not show which of the two. UNKNOWN names no effect and adds nothing.
             EXPECT_EQ(t.SequenceOf("S"), (std::vector<std::string> {"A", "A", "A", "A"}));
         }},
        {"bare line feeds make one line",
         "RENDERTARGET T\nDIMENSION 4 4\n\nRENDERTARGET U\n",
         [](const PostEffectParserTest& t) {
             // Lines end at CR LF. Without one the whole text is a single line with more tokens
             // than a RENDERTARGET line takes, so neither target is made, and nothing is left of
             // the T and U an earlier case defined.
             EXPECT_EQ(t.Target("T"), nullptr);
             EXPECT_EQ(t.Target("U"), nullptr);
             EXPECT_EQ(t.Post()->GetParser()->GetLineCount(), 1);
         }},
        {"a byte of 128 or more splits a token",
         "RENDERTARGET\x80T\xffU\r\n\r\nRENDERTARGET V\x80W\r\n",
         [](const PostEffectParserTest& t) {
             // RENDERTARGET, T and U are too many tokens for the keyword, and so are RENDERTARGET,
             // V and W. When changing these texts, mind that a \x escape swallows every
             // hexadecimal digit behind it: T, U and W end it, while a letter from A to F would
             // become part of the byte.
             EXPECT_EQ(t.Target("T"), nullptr) << "three tokens";
             EXPECT_EQ(t.Target("V"), nullptr);
             EXPECT_EQ(t.Target("V\x80W"), nullptr);
         }},
        {"a byte of 128 splits a keyword from its name",
         "RENDERTARGET\x80T\r\n",
         [](const PostEffectParserTest& t) { EXPECT_NE(t.Target("T"), nullptr); }},
        {"format names: RF_UNKNOWN and misspelt ones mean 5",
         "RENDERTARGET A\r\nFORMAT RF_UNKNOWN\r\n\r\nRENDERTARGET B\r\nFORMAT RF_A8L8\r\n\r\n"
         "RENDERTARGET C\r\nFORMAT rf_a8l8\r\n\r\nRENDERTARGET D\r\nFORMAT RF_A16B16G16R16F\r\n",
         [](const PostEffectParserTest& t) {
             // The lookup is case-sensitive: RF_A8L8 gives 20, while rf_a8l8 falls back to the
             // same 5 as RF_UNKNOWN. A bad name therefore costs the format but not the target.
             EXPECT_EQ(t.Target("A")->GetDesc().ColourFormat, 5);
             EXPECT_EQ(t.Target("B")->GetDesc().ColourFormat, 20);
             EXPECT_EQ(t.Target("C")->GetDesc().ColourFormat, 5);
             EXPECT_EQ(t.Target("D")->GetDesc().ColourFormat, 14);
         }},
        {"a sampler named twice adds its bit twice",
         "EFFECT A\r\n" + copy + "POSTTEXTURE POST_TEXTURE1|POST_TEXTURE1\r\nPOSTBUFFER A POST_TEXTURE0|POST_TEXTURE2\r\n"
         "RESAMPLE POST_TEXTURE3|POST_TEXTURE1\r\n",
         [](const PostEffectParserTest& t) {
             ASSERT_NE(t.Effect("A"), nullptr);
             // Sampler n stands for the value 1 << n, and the values are added, not or-ed.
             // POST_TEXTURE1 twice is 2 + 2 = 4, which is the bit of sampler 2. Samplers 0 and 2
             // give 1 + 4 = 5.
             EXPECT_EQ(t.Effect("A")->GetPostTextureSamplers(), 4u);
             EXPECT_EQ(t.Effect("A")->GetPostBufferSamplers(), 5u);
             EXPECT_EQ(t.Effect("A")->GetPostBufferSource(), "A");
             // RESAMPLE keeps an index, not a set. Here 3 is both the first sampler named and the
             // highest, so this line does not settle which of the two counts.
             EXPECT_EQ(t.Effect("A")->GetResampleIndex(), 3);
         }},
        {"the last line needs no line end",
         "RENDERTARGET T\r\nDIMENSION 7 -2",
         [](const PostEffectParserTest& t) {
             ASSERT_NE(t.Target("T"), nullptr);
             EXPECT_EQ(t.Target("T")->GetDesc().Width, 7);
             // The sign survives reading: a negative size is a divisor of the reference size and
             // is resolved later by the target, not by the parser.
             EXPECT_EQ(t.Target("T")->GetDesc().Height, -2);
             EXPECT_TRUE(t.Target("T")->IsDefined());
         }},
        {"a depth target on a device without them: its lines mean nothing",
         "DEPTH_RENDERTARGET D\r\nDIMENSION 4 4\r\n\r\nRENDERTARGET T\r\nDEPTH_STENCIL_FRAME\r\n\r\n"
         "RENDERTARGET R\r\nDEPTH_REQUIRED\r\n\r\n",
         [](const PostEffectParserTest& t) {
             // SetUp's device reports no depth targets. D is therefore not made and its DIMENSION
             // line has nothing to act on, and R goes because of DEPTH_REQUIRED. T stays, since
             // DEPTH_STENCIL_FRAME sets mode 2 and flag 4 without needing a depth target.
             EXPECT_EQ(t.Target("D"), nullptr);
             ASSERT_NE(t.Target("T"), nullptr);
             EXPECT_EQ(t.Target("T")->GetMode(), 2);
             EXPECT_EQ(t.Target("T")->GetDesc().Flags, 4u);
             EXPECT_EQ(t.Target("R"), nullptr) << "needs depth targets";
         }},
        {"a size a damaged file asks for is refused",
         "RENDERTARGET T\r\nDIMENSION 999999999 2\r\n\r\nEFFECT A\r\n" + copy + "DIMENSION 2 -999999999\r\n\r\n",
         [](const PostEffectParserTest& t) {
             ASSERT_NE(t.Target("T"), nullptr);
             // The pair is refused as a whole: T loses its valid height 2 along with the huge
             // width, and A loses its valid width 2. Both fall back to 0, which means the full
             // reference size, and the objects themselves stay.
             EXPECT_EQ(t.Target("T")->GetDesc().Width, 0);
             EXPECT_EQ(t.Target("T")->GetDesc().Height, 0);
             ASSERT_NE(t.Effect("A"), nullptr);
             EXPECT_EQ(t.Effect("A")->GetOutputDesc().Width, 0);
         }},
        {"a shader outside the data folder is no shader: the effect goes",
         "EFFECT UP\r\nSHADER \"../../shaders/postfx_copy.fx\"\r\n\r\nEFFECT ROOT\r\nSHADER /tmp/postfx_copy.fx\r\n\r\n"
         "EFFECT NONE\r\nLOOP 2\r\n\r\nEFFECT OK\r\n" + copy + "\r\n",
         [](const PostEffectParserTest& t) {
             // Two refused forms are tried, a relative path climbing with .. and an absolute one
             // without quotes. What removes the effect is the failed SHADER line, not the lack of
             // a shader, as NONE stays with a null one.
             EXPECT_EQ(t.Effect("UP"), nullptr);
             EXPECT_EQ(t.Effect("ROOT"), nullptr);
             ASSERT_NE(t.Effect("NONE"), nullptr) << "no SHADER line: kept, it draws nothing";
             EXPECT_EQ(t.Effect("NONE")->GetShader(), nullptr);
             ASSERT_NE(t.Effect("OK"), nullptr);
             EXPECT_NE(t.Effect("OK")->GetShader(), nullptr);
             EXPECT_EQ(t.Effect("OK")->GetShaderFile(), "data/system/shaders/fx/postfx_copy.fx");
         }},
        {"the effect's properties",
         "RENDERTARGET IN\r\n\r\nEFFECT A\r\nSHADER \"data/system/shaders/fx/postfx_copy.fx\" 2\r\nDIMENSION -2 64\r\n"
         "FORMAT RF_A8\r\nPOP_BACKBUFFER IN\r\nPUSH_BACKBUFFER\r\nKEEP_BACKBUFFER IN\r\nDEPTH_STENCIL_FRAMEBUFFER\r\n"
         "RENDERTARGET POST_TEXTURE1|POST_TEXTURE3 IN\r\nRENDERTARGET POST_TEXTURE2 MISSING\r\n"
         "CONSTANT cTestValue 1 2 3 4\r\nCONSTANT cTestValue 5 6 7 8\r\nBOUNDEDTARGET 1 SLOT 32\r\nBOUNDEDTARGET 9 FAR\r\n"
         "TIMER 2.5\r\nSUPPORT Sparkle\r\nSUPPORT DOF\r\n\r\n",
         [](const PostEffectParserTest& t) {
             CPostEffect* a = t.Effect("A");
             ASSERT_NE(a, nullptr);
             // The number behind the shader's file name is the technique index.
             EXPECT_EQ(a->GetTechnique(), 2);
             EXPECT_EQ(a->GetOutputDesc().Width, -2);
             EXPECT_EQ(a->GetOutputDesc().Height, 64);
             EXPECT_EQ(a->GetOutputDesc().ColourFormat, 8);
             EXPECT_EQ(a->GetPopBackbuffer(), "IN");
             EXPECT_TRUE(a->GetPushBackbuffer());
             EXPECT_EQ(a->GetKeepBackbuffer(), "IN");
             // One DEPTH_STENCIL_FRAMEBUFFER line sets three things at once: the mode, the depth
             // format and the flag.
             EXPECT_EQ(a->GetDepthStencilMode(), 2);
             EXPECT_EQ(a->GetOutputDesc().DepthFormat, 2);
             EXPECT_EQ(a->GetOutputDesc().Flags, 4u);
             // Inside an effect, RENDERTARGET binds an existing target to samplers instead of
             // defining one. The set POST_TEXTURE1|POST_TEXTURE3 puts IN on both, and the unknown
             // name MISSING leaves sampler 2 empty.
             EXPECT_EQ(a->GetSamplerTarget(1), t.Target("IN"));
             EXPECT_EQ(a->GetSamplerTarget(3), t.Target("IN"));
             EXPECT_EQ(a->GetSamplerTarget(2), nullptr);
             ASSERT_EQ(a->GetConstantValues().size(), 1u) << "a second CONSTANT replaces the values";
             EXPECT_EQ(a->GetConstantValues()[0], (std::array<float, 4> {5, 6, 7, 8}));
             // BOUNDEDTARGET does two jobs: it fills the numbered slot and makes a target of that
             // name if needed. The slot number 9 is out of range, which stops the first job but
             // not the second.
             EXPECT_EQ(a->GetBoundedSlot(1).m_Name, "SLOT");
             EXPECT_EQ(a->GetBoundedSlot(1).m_Width, 32);
             ASSERT_NE(t.Target("SLOT"), nullptr);
             EXPECT_EQ(t.Target("SLOT")->GetDesc().DepthFormat, 2);
             EXPECT_NE(t.Target("FAR"), nullptr) << "made, though its slot is ignored";
             EXPECT_FLOAT_EQ(a->GetTimerPeriod(), 2.5f);
             // The unknown name Sparkle comes first on purpose of the check: it must not keep the
             // DOF line behind it from setting the support object.
             ASSERT_NE(a->GetSupport(), nullptr);
             EXPECT_NE(dynamic_cast<CPostSupportDOF*>(a->GetSupport()), nullptr);
             EXPECT_EQ(a->GetSupport()->GetEffect(), a);
         }},
    };
    for (const SCase& c : cases) {
        // The trace adds the case's description to its failures. A failed ASSERT inside a check
        // returns from that lambda alone, so the remaining cases still run.
        SCOPED_TRACE(c.m_What);
        Parse(c.m_File);
        c.m_Check(*this);
    }
}

TEST_F(PostEffectParserTest, ThePixelShaderModelChoosesBetweenDefinitionsOfOneName)
{
    const std::string effect = std::string("EFFECT LOW\r\n") + kCopy + "\r\nEFFECT HIGH\r\n" + kCopy + "\r\n";
    const std::string two = "SEQUENCE S\r\n{\r\nPS_VERSION 2\r\nLOW\r\n}\r\n";
    // The fraction is dropped: 3.9 is held as 3, so a device of model 3 still qualifies.
    const std::string three = "SEQUENCE S\r\n{\r\nPS_VERSION 3.9\r\nHIGH\r\n}\r\n";
    // LOW is listed twice so that this definition, if it were taken, could be told from the single
    // LOW of the model 2 one.
    const std::string four = "SEQUENCE S\r\n{\r\nVS_VERSION 4\r\nLOW\r\nLOW\r\n}\r\n";
    // Of the definitions the device can run, the one with the highest model wins. Both file orders
    // are parsed, as either one alone could pass by simply taking the first or the last.
    Parse(effect + two + three);
    EXPECT_EQ(SequenceOf("S"), (std::vector<std::string> {"HIGH"}));
    Parse(effect + three + two);
    EXPECT_EQ(SequenceOf("S"), (std::vector<std::string> {"HIGH"}));
    EXPECT_EQ(Post()->FindSequence("S")->GetMinPixelShader(), 3);
    Parse(effect + two + four);
    EXPECT_EQ(SequenceOf("S"), (std::vector<std::string> {"LOW"})) << "model 4 is above the device's 3";
    Parse(effect + "SEQUENCE S\r\n{\r\nLOW\r\n}\r\n" + "SEQUENCE S\r\n{\r\nHIGH\r\n}\r\n");
    EXPECT_EQ(SequenceOf("S"), (std::vector<std::string> {"LOW"})) << "among equals the first";
    // The definition that loses is not kept beside the winner; the name has one sequence.
    EXPECT_EQ(Post()->GetSequenceCount(), 1u);
}

TEST_F(PostEffectParserTest, OnADeviceWithDepthTargetsTheDepthDefinitionsAreTaken)
{
    // StartEngine destroys the previous engine first, so no effect or target pointer may be
    // carried across this call.
    StartEngine(true, 3);
    Parse("DEPTH_RENDERTARGET D\r\nDIMENSION 4 4\r\n\r\nRENDERTARGET R\r\nDEPTH_REQUIRED\r\nDEPTH_STENCIL_OWN\r\n\r\n"
          "EFFECT E\r\n" + std::string(kCopy) + "\r\nSEQUENCE S\r\n{\r\nDEPTH_REQUIRED\r\nE\r\n}\r\n");
    ASSERT_NE(Post()->FindTarget("D"), nullptr);
    // DEPTH_RENDERTARGET sets flag 2, and DEPTH_STENCIL_OWN on R sets mode 1, against mode 2 for
    // the frame's depth surface.
    EXPECT_EQ(Post()->FindTarget("D")->GetDesc().Flags, 2u);
    EXPECT_EQ(Post()->FindTarget("D")->GetDesc().Width, 4);
    ASSERT_NE(Post()->FindTarget("R"), nullptr);
    EXPECT_EQ(Post()->FindTarget("R")->GetMode(), 1);
    EXPECT_TRUE(Post()->FindTarget("R")->IsDepthRequired());
    EXPECT_EQ(SequenceOf("S"), (std::vector<std::string> {"E"}));

    StartEngine(false, 3);
    Parse("EFFECT E\r\n" + std::string(kCopy) + "\r\nSEQUENCE S\r\n{\r\nDEPTH_REQUIRED\r\nE\r\n}\r\n");
    // With DEPTH_REQUIRED unmet the sequence is dropped whole, although its effect E could be
    // used.
    EXPECT_EQ(Post()->FindSequence("S"), nullptr);
}

TEST_F(PostEffectParserTest, SamplerSetsAndQuotedFields)
{
    EXPECT_EQ(ParseSamplerFlags("POST_TEXTURE0"), 1u);
    EXPECT_EQ(ParseSamplerFlags("POST_TEXTURE0|POST_TEXTURE2"), 5u);
    // Samplers run from 0 to 7, so POST_TEXTURE7 gives 1 << 7 = 128. POST_TEXTURE8 is out of range
    // and the lower-case name does not match; both add nothing.
    EXPECT_EQ(ParseSamplerFlags("POST_TEXTURE7|POST_TEXTURE8|post_texture1"), 128u);
    // Empty fields around the bars are skipped, which leaves 1 << 3 = 8.
    EXPECT_EQ(ParseSamplerFlags("||POST_TEXTURE3||"), 8u);
    // NextField takes the position by reference and moves it on, so it is set back to 0 before the
    // second text.
    size_t position = 0;
    // The quote serves as the separator, and a leading one is skipped. Quoted and bare names
    // therefore come out the same.
    EXPECT_EQ(NextField("\"a.fx\"", '"', position), "a.fx");
    position = 0;
    EXPECT_EQ(NextField("a.fx", '"', position), "a.fx");
    EXPECT_EQ(ParseFormatName("RF_D24S8"), 2);
    EXPECT_EQ(ParseFormatName("RF_NONE"), 0);
}

TEST_F(PostEffectParserTest, TheDataSetsFileHasNoIgnoredLineAndEveryShaderCompiles)
{
    // Parse writes a copy under the same relative name in the working folder, so the source tree's
    // file is read but not changed.
    const std::string text = QuorTest::ReadTextFile(std::filesystem::path(QUOR_GAME_DIR) / CPostEffectManager::kEffectFile);
    ASSERT_FALSE(text.empty());
    // Compares the first line end only. For "AB\r\n" the line feed is at 3 and the pair at 2, and
    // 2 + 1 = 3. A bare line feed first, or none at all, makes the sides differ.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "CR LF line ends";
    Parse(text);
    EXPECT_EQ(Post()->GetParser()->GetIgnoredLineCount(), 0);
    for (const char* name : {"SEQ_DEFAULT", "SEQ_DEFAULT_HDR", "SEQ_FRAME_BLUR", "SEQ_STOP"})
        EXPECT_NE(Post()->FindSequence(name), nullptr) << name;
    for (const char* name : {"PFX_COPY", "PFX_FRAME_BLUR", "RT_FRAME_BLUR"})
        EXPECT_NE(Post()->FindTarget(name), nullptr) << name;
    // With an empty list the loop below would pass without having checked a shader.
    ASSERT_FALSE(Post()->GetEffects().empty());
    for (CPostEffect* effect : Post()->GetEffects()) {
        ASSERT_NE(effect->GetShader(), nullptr) << effect->GetName();
        // The count is taken for the technique this effect names, so an index the shader file does
        // not have shows up here too.
        EXPECT_GT(effect->GetShader()->GetPassCount(effect->GetTechnique()), 0) << effect->GetShaderFile();
    }
}

} // namespace
