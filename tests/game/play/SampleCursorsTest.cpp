// The pointer over the sample level as a player meets it: the cursor table's
// shapes over what can be taken, opened or looked at closely in the hall,
// the arrow elsewhere, the drag cursor over the key once it lies in the
// heads-up display's bar, and the cog over the door the key opened.
#include <gtest/gtest.h>

#include <string>

#include "foundation/CGVector2.h"
#include "platform/os/Text.h"
#include "render/CGERCursorList.h"
#include "render/CGERenderer.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "tests/game/play/LevelPlayTestSupport.h"
#include "tools/samplelevel/SampleHiddenObjectScene.h"

namespace KV3::samplecursorstest {
namespace {

class SampleCursors : public playtest::LevelPlayTest {
protected:
    // The name of the cursor shown now, "" for none.
    std::string Cursor() const {
        const CGERCursorList* cursors = logic->g_pRenderer->GetCursorList();
        const CGERCursorList::Record* current = cursors ? cursors->GetCurrent() : nullptr;
        for (int32_t i = 0; current && i < cursors->GetCount(); ++i) {
            const CGERCursorList::Entry* entry = cursors->GetEntry(i);
            if (&entry->record == current) return plat::Utf16ToUtf8(entry->name.GetText());
        }
        return "";
    }
    // The pointer moved to the point of the GUI's area (the scenes' space).
    void MoveTo(float x, float y) {
        const CGVector2 pixel = logic->DesignToWindow(x, y);
        logic->OnMouseMove(static_cast<int32_t>(pixel.x), static_cast<int32_t>(pixel.y), 0);
    }
    // Whether the hall's logic variable holds.
    bool HallHolds(const char16_t* name) const {
        CGCountedRef<CGLevelFrame> manor;
        manor.Adopt(logic->g_pLevel->FindFrame(u"Root\\Manor\\"));
        CGCountedRef<CGBasicLogicVariable> variable;
        if (manor) variable.Adopt(manor->FindVariable(name));
        return variable && variable->GetValue();
    }
    void Click(float x, float y) {
        const CGVector2 pixel = logic->DesignToWindow(x, y);
        logic->OnMouseLBtnDown(static_cast<int32_t>(pixel.x), static_cast<int32_t>(pixel.y), 1);
        logic->OnMouseLBtnUp(static_cast<int32_t>(pixel.x), static_cast<int32_t>(pixel.y), 0);
    }
};

TEST_F(SampleCursors, ThePointerShowsWhatAClickDoes) {
    ASSERT_TRUE(PlaySampleLevel());
    Frames(100, [] { return false; });
    struct Case {
        const char* what;
        float x, y;
        const char* cursor;
    };
    const Case hall[] = {
        {"the key", 761, 626, "hand"},    {"the desk", 259, 520, "lupa"},     {"the study door", 709, 290, "action"},
        {"the chest", 989, 610, "action"}, {"the painting", 469, 230, "default"}, {"the key again", 761, 626, "hand"},
    };
    for (const Case& c : hall) {
        MoveTo(c.x, c.y);
        EXPECT_EQ(Cursor(), c.cursor) << c.what;
    }
    // Taken, the key flies into the bar's first cell; over it the pointer
    // offers to drag it.
    Click(761, 626);
    ASSERT_TRUE(Frames(300, [this] { return HallHolds(u"key_found"); }));
    Frames(100, [] { return false; });
    MoveTo(152, 718);
    EXPECT_EQ(Cursor(), "drag_object") << "the key in the bar";
    MoveTo(469, 230);
    EXPECT_EQ(Cursor(), "default");
    // Dropped on the study door, the key opens it, even through the locked
    // door's message, which a click on the door shows first and the opening
    // puts away; the open door's way into the study keeps the pointer's cog
    // (an unnamed cursor would hide it).
    Click(709, 290);
    Frames(60, [] { return false; });
    CGCountedRef<CGLevelFrame> manor;
    manor.Adopt(logic->g_pLevel->FindFrame(u"Root\\Manor\\"));
    ASSERT_TRUE(manor);
    CGCountedRef<CGLevelObject> message;
    message.Adopt(manor->FindChildByName(u"door_locked_key_held"));
    ASSERT_TRUE(message && message->IsShown());
    Click(152, 718);
    Click(709, 290);
    ASSERT_TRUE(Frames(300, [this] { return HallHolds(kv3tools::kSampleStudyUnlocked); }));
    EXPECT_FALSE(message->IsShown()) << "the door that opened says no more that it is locked";
    Frames(50, [] { return false; });
    MoveTo(469, 230);
    MoveTo(709, 290);
    EXPECT_EQ(Cursor(), "action") << "the open study door";
}

}  // namespace
}  // namespace KV3::samplecursorstest
