// The voice of a dialog: the key the dialog's text was chosen by plays as a
// voice, also when no text or no balloon shows anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/CGSndManager.h"
#include "foundation/CStrLocTable.h"
#include "platform/os/Random.h"
#include "tests/scene/LevelFixture.h"
#include "tests/support/OfflineSoundTest.h"

namespace KV3 {
namespace {

class DialogVoiceTest : public kv3test::OfflineSoundTest {};

TEST_F(DialogVoiceTest, TheDialogsKeyPlaysAsAVoiceWhetherOrNotATextShows) {
    const std::vector<const char16_t*> keys = {u"x", u"x_0", u"x_1", u"x_2", u"def_dlg_drag_0", u"def_dlg_drag_1"};
    ASSERT_TRUE(m_pManager->LoadSoundTable());  // no file: an empty table
    CGCountedRef<CStrLocTable> table;
    table.Adopt(m_pManager->GetSoundTable());
    ASSERT_TRUE(table);
    for (const char16_t* key : keys) {
        const std::string file = eventtest::Narrow(key) + ".wav";
        WriteSound(file, {{4410, 0.5f}});
        table->SetString(key, kv3test::U16(file).c_str());
    }
    leveltest::RecordingGUI gui;
    gui.ints = {{u"x_count", 3}, {u"def_dlg_drag_count", 2}};
    leveltest::TestLevel t(&gui);
    t->SetSoundManager(m_pManager);
    CGLogicVM* vm = t->PeekLogicVM();
    ASSERT_NE(vm, nullptr);
    struct Case {
        const char16_t* id;
        bool drag;
        std::vector<const char16_t*> choices;  // picked by the generator; one: fixed
    };
    const Case cases[] = {
        {u"x", false, {u"x"}},  // a click dialog without text or default count
        {u"x", true, {u"x_0", u"x_1", u"x_2"}},
        {nullptr, true, {u"def_dlg_drag_0", u"def_dlg_drag_1"}},
    };
    for (const Case& c : cases) {
        for (uint32_t seed : {1u, 7u, 12345u}) {
            SCOPED_TRACE((c.drag ? "drag seed " : "click seed ") + std::to_string(seed));
            plat::Random::Seed(seed);
            const size_t pick = c.choices.size() > 1 ? static_cast<size_t>(plat::Random::Next()) % c.choices.size() : 0;
            plat::Random::Seed(seed);
            EXPECT_TRUE(vm->ShowModalDialog(c.id, nullptr, 100.0f, 100.0f, nullptr, c.drag, true));
            for (const char16_t* key : keys) {
                EXPECT_EQ(m_pManager->IsSoundPlaying(key), key == c.choices[pick]) << eventtest::Narrow(key);
            }
            m_pManager->StopSound(nullptr);
        }
    }
    EXPECT_EQ(t.hall->GetChildCount(), 0) << "no balloon template: nothing shown";
    t->SetSoundManager(nullptr);
}

}  // namespace
}  // namespace KV3
