// The tower puzzle's two sounds on an offline sound device: the move sound
// for every ring put on a tower (its own source too), the can't-move sound
// for a ring sent back; taking a ring and leaving with it are silent.
#include <gtest/gtest.h>

#include "audio/CGBassSound.h"
#include "tests/minigames/tilegrids/HanoiTowerTestSupport.h"
#include "tests/support/OfflineSoundTest.h"

namespace KV3::towertest {
namespace {

class HanoiTowerSoundsTest : public kv3test::OfflineSoundTest {
protected:
    void SetUp() override {
        OfflineSoundTest::SetUp();
        if (HasFatalFailure()) return;
        WriteSound("move.wav", {{kv3test::kRate, 0.25f}});
        WriteSound("no.wav", {{kv3test::kRate, 0.5f}});
    }
};

TEST_F(HanoiTowerSoundsTest, MovesAndReturnsPlayTheirSounds) {
    enum Ending { kDropAt, kLeave, kHoldOnly };
    struct Case {
        const char* what;
        Ending ending;
        CGVector2 to;  // in the puzzle's frame
        bool moveSound;
        bool cantMoveSound;
    };
    const Case cases[] = {
        {"onto another tower", kDropAt, {0, 0}, true, false},
        {"back onto its source", kDropAt, {-128, 0}, true, false},
        {"onto a narrower ring", kDropAt, {128, 0}, false, true},
        {"outside every tower", kDropAt, {0, 300}, false, true},
        {"leaving with it", kLeave, {}, false, false},
        {"only taking it", kHoldOnly, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver play = Puzzle({60, 40});
        AddRing(play, Towers::kTarget, 10.0f);
        Of(play).Stack(Towers::kTarget);
        play->SetResourceContext(nullptr, m_pManager);
        play.Set(u"m_strMoveSndFilename", kv3test::FileValue(u"move.wav"));
        play.Set(u"m_strCantMoveSndEffectFilename", kv3test::FileValue(u"no.wav"));
        ASSERT_NE(Of(play).m_pMoveSound.Peek(), nullptr);
        ASSERT_NE(Of(play).m_pCantMoveSound.Peek(), nullptr);
        const CGVector2 top = TopOf(play, Towers::kStart);
        play.PressAt(top.x, top.y);
        if (c.ending == kDropAt) play.Drag(top, {300.0f + c.to.x, 200.0f + c.to.y});
        if (c.ending == kLeave) play.Leave(0.0f, 0.0f);
        EXPECT_EQ(Of(play).m_pMoveSound->IsPlaying(), c.moveSound);
        EXPECT_EQ(Of(play).m_pCantMoveSound->IsPlaying(), c.cantMoveSound);
        play->CleanUp();
        EXPECT_EQ(Of(play).m_pMoveSound.Peek(), nullptr);
    }
}

}  // namespace
}  // namespace KV3::towertest
