// The set-to-cursor sound: a name that is a key of the sound table plays
// itself; a name that is not plays "<name>_<n>" with n drawn from the
// engine's generator modulo "<name>_count".
#include <gtest/gtest.h>

#include "audio/CGSndManager.h"
#include "foundation/CStrLocTable.h"
#include "platform/os/Random.h"
#include "tests/scene/LevelFixture.h"
#include "tests/support/OfflineSoundTest.h"

namespace KV3 {
namespace {

class CursorSoundTest : public kv3test::OfflineSoundTest {};

TEST_F(CursorSoundTest, ANameWithACountPlaysOneOfItsNumberedSounds) {
    WriteSound("a.wav", {{4410, 0.5f}});
    WriteSound("b.wav", {{4410, 0.5f}});
    WriteSound("c.wav", {{4410, 0.5f}});
    ASSERT_TRUE(m_pManager->LoadSoundTable());  // no file: an empty table
    CGCountedRef<CStrLocTable> table;
    table.Adopt(m_pManager->GetSoundTable());
    ASSERT_TRUE(table);
    table->SetString(u"pick_count", u"3");
    table->SetString(u"pick_0", u"a.wav");
    table->SetString(u"pick_1", u"b.wav");
    table->SetString(u"pick_2", u"c.wav");
    table->SetString(u"drop", u"a.wav");
    table->SetString(u"drop_count", u"3");

    leveltest::TestLevel t;
    t->SetSoundManager(m_pManager);
    leveltest::Held<objtest::NamedObject> key(new objtest::NamedObject(u"key"));
    for (uint32_t seed : {1u, 7u, 12345u}) {
        plat::Random::Seed(seed);
        const int expected = plat::Random::Next() % 3;
        plat::Random::Seed(seed);
        key->m_strOnSetToCursorSndID.Assign(u"pick");
        EXPECT_TRUE(t->PlaySetToCursorSound(key.get()));
        const char16_t* names[] = {u"pick_0", u"pick_1", u"pick_2"};
        for (int n = 0; n < 3; ++n) {
            EXPECT_EQ(m_pManager->IsSoundPlaying(names[n]), n == expected) << "seed " << seed << " sound " << n;
        }
        m_pManager->StopSound(nullptr);
    }
    // A key of the table plays itself, its count unused.
    key->m_strOnSetToCursorSndID.Assign(u"drop");
    EXPECT_TRUE(t->PlaySetToCursorSound(key.get()));
    EXPECT_TRUE(m_pManager->IsSoundPlaying(u"drop"));
    t->SetSoundManager(nullptr);
}

}  // namespace
}  // namespace KV3
