// The sounds of the pairs memory, similar-tiles and gear games, heard on an
// offline sound device: which sound each move starts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "audio/CGBassSound.h"
#include "minigames/tiles/CGGameGearWheelLevelObject.h"
#include "minigames/tiles/CGGameMemorizerLevelObject.h"
#include "minigames/tiles/CGGameSimilarityLevelObject.h"
#include "tests/minigames/tiles/GeometryGameTestSupport.h"
#include "tests/support/OfflineSoundTest.h"
#include "tests/support/TempFolder.h"

namespace KV3 {
namespace {

using geomgame::Held;

// Geometries that hit-test need the test renderer; the sounds come from a
// manager over an offline device whose audio folder is a temporary folder.
class GeometryGameSoundsTest : public geomgame::GeometryGameTest {
protected:
    // The order matters at the end: the sound files have to be in the folder before the manager is
    // initialized on it and a game loads from it.
    void SetUp() override {
        GeometryGameTest::SetUp();
        ASSERT_TRUE(m_Folder.Valid());
        FileScramble_SetVersion();
        ASSERT_TRUE(FileScramble_InitKey());
        ASSERT_TRUE(FileScramble_InitSignature());
        // Levels 1, 2, 4 and 8 hundredths: the sum of what plays tells
        // which sounds play.
        const std::pair<const char*, float> sounds[] = {
            {"close.wav", 0.01f}, {"open.wav", 0.02f}, {"select.wav", 0.04f}, {"snap.wav", 0.08f}};
        for (const auto& [name, level] : sounds) {
            m_Folder.WriteBytes(name, kv3test::EncodeSound({{kSoundFrames, level}}));
        }
        m_pManager = new CGSndManager(&m_Device);
        ASSERT_TRUE(m_pManager->Initialize(m_Folder.Path16().c_str()));
        ASSERT_TRUE(m_pManager->ChangeToAudioFolder());
    }
    void TearDown() override {
        SearchFolders_Clear();
        m_pManager->CleanUp();
        // The count left must be 0. The games and sounds held by a test body are gone by now, so a
        // remainder means that a reference was leaked.
        EXPECT_EQ(m_pManager->Release(), 0) << "something still holds the manager";
        GeometryGameTest::TearDown();
    }
    // Which of the sounds are heard now, as their first letters in the
    // order close, open, select, snap: the level of the next mixed frames
    // in hundredths (scaled by the level a lone select sound gives).
    std::string Heard() {
        const float level = Peak(64);
        std::string heard;
        // The weights 1, 2, 4 and 8 make the sum a bit mask: close with select gives 1 + 4 = 5,
        // read as "cs". This holds while each sound plays once at a time, since two selects would
        // add up to 8 and read as snap. Calibrate has to run first, because m_fUnit starts at 0
        // and is the divisor here.
        const int32_t units = static_cast<int32_t>(std::lround(level / m_fUnit));
        const char letters[] = {'c', 'o', 's', 'n'};
        for (int32_t bit = 0; bit < 4; ++bit) {
            if (units & (1 << bit)) heard += letters[bit];
        }
        return heard;
    }
    // Lets every sound play out.
    void Flush() {
        // The extra 64 frames carry the mix past the end of a sound that has only just started.
        Peak(kSoundFrames + 64);
        m_pManager->Update(1.0f);
    }
    float Peak(size_t frames) {
        std::vector<float> stereo(frames * 2);
        m_Device.Mix(stereo.data(), frames);
        float peak = 0.0f;
        // The samples are interleaved, left then right, so index i * 2 reads the left channel of
        // each frame.
        for (size_t i = 0; i < frames; ++i) peak = std::max(peak, std::fabs(stereo[i * 2]));
        return peak;
    }
    // The level of one hundredth, from a lone select sound.
    void Calibrate() {
        Held<CGBassSound> select(m_pManager->GetSound(u"select.wav", 1, 2));
        ASSERT_TRUE(select->Play(false));
        // The select sound was written at four hundredths, so a quarter of its peak is one unit.
        // Any constant gain of the mix is in the unit as well and cancels out in Heard.
        m_fUnit = Peak(64) / 4.0f;
        ASSERT_GT(m_fUnit, 0.0f);
        // Otherwise the rest of this sound would be heard in the first reading of the test.
        Flush();
    }

    // A quad of 10 x 10 at (x, 0).
    Held<CGExpSimpleGeometryR> Tile(const char16_t* name, float x) { return Quad(name, x, 0.0f, x + 10.0f, 10.0f); }
    // Much longer than the 64 frames of one reading, so a sound started just before is still
    // playing when it is measured.
    static constexpr size_t kSoundFrames = 2000;
    float m_fUnit = 0.0f;
    kv3test::TempFolder m_Folder{"kv3gamesounds"};
    CSndOfflineDevice m_Device;
    // Owned by the fixture through one plain reference, which TearDown gives back.
    CGSndManager* m_pManager = nullptr;
};

TEST_F(GeometryGameSoundsTest, MemoryPlaysSelectOnEachTurnOpenOnAPairCloseOnAMiss) {
    Calibrate();
    Held<CGGameMemorizerLevelObject> game(new CGGameMemorizerLevelObject());
    const char16_t* faces[] = {u"cat_1", u"cat_2", u"dog_a", u"dog_b"};
    for (int32_t i = 0; i < 4; ++i) {
        game->AddNewArrayElement(u"m_arrTiles");
        game->PeekTile(i)->m_pGeom.Assign(Tile(faces[i], 20.0f * static_cast<float>(i)).get());
    }
    game->m_strSndCloseTilesFilename.Assign(u"close.wav");
    game->m_strSndOpenTilesFilename.Assign(u"open.wav");
    game->m_strSndSelectTileFilename.Assign(u"select.wav");
    game->SetResourceContext(nullptr, m_pManager);
    ASSERT_TRUE(game->LoadSounds());
    // Without delays the next Update resolves the two open tiles, so one short step is enough.
    game->m_fResolveTimer = 0.0f;
    game->m_fDelayAfterSecondSelect = 0.0f;
    game->Reset();

    game->OnMouseLBtnDown(5.0f, 5.0f, 0);
    EXPECT_EQ(Heard(), "s") << "one select sound, restarted";
    game->OnMouseLBtnDown(45.0f, 5.0f, 0);
    // Drains the select sounds of the clicks, so that the reading after Update holds just the
    // sound of the result.
    Flush();
    game->Update(1, 0.1f);
    EXPECT_EQ(Heard(), "c") << "a miss";
    game->OnMouseLBtnDown(5.0f, 5.0f, 0);
    // The tiles start at x 0, 20, 40 and 60. The points 5 and 25 are the two cats, while 5 and 45
    // before were a cat and a dog.
    game->OnMouseLBtnDown(25.0f, 5.0f, 0);
    Flush();
    game->Update(2, 0.1f);
    EXPECT_EQ(Heard(), "o") << "a pair";
    Flush();
    game->Skip();
    EXPECT_EQ(Heard(), "") << "the skip is silent";
    game->CleanUp();
}

TEST_F(GeometryGameSoundsTest, SimilarTilesPlaySelectEachClickOpenOnACancelCloseOnARemoval) {
    Calibrate();
    Held<CGGameSimilarityLevelObject> game(new CGGameSimilarityLevelObject());
    const char16_t* names[] = {u"A_1", u"A_2", u"B_1"};
    for (int32_t i = 0; i < 3; ++i) {
        game->AddNewArrayElement(u"m_arrTiles");
        game->PeekTile(i)->m_pNormGeometry.Assign(Tile(names[i], 20.0f * static_cast<float>(i)).get());
    }
    game->m_strSndCloseTilesFilename.Assign(u"close.wav");
    game->m_strSndOpenTilesFilename.Assign(u"open.wav");
    game->m_strSndSelectTileFilename.Assign(u"select.wav");
    game->SetResourceContext(nullptr, m_pManager);
    ASSERT_TRUE(game->LoadSounds());
    game->Reset();
    struct Step {
        float x;
        const char* heard;
    };
    // The second click hits B_1 after A_1 and cancels: open and select, 2 + 4 = 6. The third is
    // heard as a select alone, so the cancel left no tile chosen. The fourth completes the A pair:
    // close and select, 1 + 4 = 5. The sounds start in the click itself, without an Update.
    const Step steps[] = {{5.0f, "s"}, {45.0f, "os"}, {5.0f, "s"}, {25.0f, "cs"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.x);
        Flush();
        game->OnMouseLBtnDown(step.x, 5.0f, 0);
        EXPECT_EQ(Heard(), step.heard);
    }
    Flush();
    game->Skip();
    EXPECT_EQ(Heard(), "") << "the skip is silent";
    game->CleanUp();
}

TEST_F(GeometryGameSoundsTest, GearsPlayTheSoundOnASnapOnly) {
    Calibrate();
    Held<CGGameGearWheelLevelObject> game(new CGGameGearWheelLevelObject());
    game->m_fModule = 10.0f;
    for (int32_t i = 0; i < 2; ++i) {
        game->AddNewArrayElement(u"m_arrWheels");
        CGGearWheel* wheel = game->WheelAt(i);
        wheel->m_pGeometry.Assign(Quad(u"wheel", -5.0f, -5.0f, 5.0f, 5.0f).get());
        wheel->m_nTooth = 12;
        wheel->m_blDrag = i == 1;
        wheel->m_vDefPos = {0.0f, 100.0f, 0.0f};
    }
    // Called once the module and teeth are set. Two wheels of 12 teeth with module 10 mesh at a
    // distance of 10 * (12 + 12) / 2 = 120, which is where the second axis lies.
    game->RecalcPositions();
    game->m_strSndFilename.Assign(u"snap.wav");
    game->SetResourceContext(nullptr, m_pManager);
    ASSERT_TRUE(game->LoadSounds());
    game->Reset();
    // A failed drop, a drop by leaving, then a snap onto the axis at (120, 0).
    game->OnMouseLBtnDown(0.0f, 100.0f, 0);
    game->OnMouseMove(50.0f, 50.0f, 0);
    // One click picks a wheel up and the next drops it. Here it is far from the axis, so it goes
    // back to (0, 100), where the following click finds it again.
    game->OnMouseLBtnDown(50.0f, 50.0f, 0);
    EXPECT_EQ(Heard(), "");
    game->OnMouseLBtnDown(0.0f, 100.0f, 0);
    game->OnMouseMove(120.0f, 0.0f, 0);
    game->OnMouseLeave(120.0f, 0.0f, 0);
    EXPECT_EQ(Heard(), "") << "leaving drops without a sound";
    // Shows that leaving really placed the wheel, so the silence above is not that of a failed
    // drop.
    EXPECT_EQ(game->WheelAt(1)->m_nAxis, 1);
    // Cleared by hand, so that the true value at the end has to come from the second snap.
    game->m_blSolved = false;
    game->OnMouseLBtnDown(120.0f, 0.0f, 0);
    ASSERT_NE(game->PeekHeldWheel(), nullptr);
    game->OnMouseMove(125.0f, 3.0f, 0);
    // The drop is 5 and 3 units off the axis and still snaps, so the wheel need not be placed
    // exactly.
    game->OnMouseLBtnDown(125.0f, 3.0f, 0);
    EXPECT_EQ(Heard(), "n");
    EXPECT_TRUE(game->m_blSolved);
    game->CleanUp();
}

}  // namespace
}  // namespace KV3
