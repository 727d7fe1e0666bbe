// The sound-palette object: sound events by command, records, saved state
// and properties.
#include <gtest/gtest.h>

#include "audio/CGSoundPalette.h"
#include "objects/CGSndPaletteLevelObject.h"
#include "objects/ObjectsKinds.h"
#include "scene/CGSoundEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/objects/ObjectRecordKit.h"
#include "tests/scene/LogicVMTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using objtest::Held;

TEST(CGSndPaletteLevelObjectTest, PlayAndStopAreProcessedOtherCommandsAndNoPaletteAreNot) {
    struct SCase {
        int32_t command;
        const char16_t* id;
        bool palette;
        bool processed;
    };
    // Processed means that a play or stop command met a palette, not that a sound was found: the
    // test adds no sound called missing, yet playing it counts. Pause and voice commands stay
    // unprocessed even with a palette, and play does so without one.
    const SCase cases[] = {
        {CGSoundEvent::kCmdPlay, u"missing", true, true},  {CGSoundEvent::kCmdStop, u"", true, true},
        {CGSoundEvent::kCmdPause, u"a", true, false},      {CGSoundEvent::kCmdPlayVoice, u"a", true, false},
        {CGSoundEvent::kCmdPlay, u"a", false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.command);
        Held<CGSndPaletteLevelObject> object(new CGSndPaletteLevelObject());
        // The constructor makes a palette, so the case without one has to drop it explicitly.
        if (!c.palette) object->m_pSndPalette.Release();
        Held<CGSoundEvent> event(new CGSoundEvent());
        event->m_nCmdID = c.command;
        event->m_strSoundID.Assign(c.id);
        object->ExecuteEvent(event.get());
        EXPECT_EQ(event->IsProcessed(), c.processed);
    }
}

// Covers the record and the saved state with a palette first, then a record without one. The order
// matters, because releasing the palette changes the object for every later save.
TEST(CGSndPaletteLevelObjectTest, RecordsAndStatesRoundTripAndEveryCutFails) {
    Objects_RegisterKinds();
    Held<CGSndPaletteLevelObject> object(new CGSndPaletteLevelObject());
    object->SetName(u"voices");
    object->m_blMusicContent = false;
    objtest::ExpectFactoryRecordChecks(*object);
    // Each shortened state must yield no object at all, not a partly filled one. No second stream
    // is given to either the save or the load.
    testing_support::ExpectEveryTruncationFails(
        testing_support::RecordBytes([&](CGFile& f) { return object->SaveState(&f, nullptr); }),
        [](CGFile& file) {
            return Held<CGLevelObject>(
                       CGLevelObject::CreateFromStateFile(&file, nullptr, nullptr, nullptr, false)) != nullptr;
        });
    // From here the record is written with no palette, while the object that reads it has already
    // made its own.
    object->m_pSndPalette.Release();
    Held<CGLevelObject> read(objtest::ObjectFromBytes(objtest::SaveBytes(*object)));
    auto* back = dynamic_cast<CGSndPaletteLevelObject*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Narrow(back->GetName()), "voices");
    EXPECT_FALSE(back->m_blMusicContent);
    EXPECT_TRUE(back->m_pSndPalette) << "an absent palette keeps the one made by the constructor";
}

TEST(CGSndPaletteLevelObjectTest, DefaultsAndProperties) {
    Objects_RegisterKinds();
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_SndPalette));
    auto* object = dynamic_cast<CGSndPaletteLevelObject*>(made.get());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClassID(), 0x46E);
    EXPECT_EQ(Narrow(object->GetName()), "sndpalette_");
    EXPECT_EQ(object->m_nFlags, 0x4u);
    EXPECT_EQ(object->m_nInventoryCategory, 4);
    CEditParamValue value;
    ASSERT_TRUE(object->GetProperty(u"m_pSndPalette", value));
    // Compares pointers: the property hands out the palette in use, not a copy of it.
    EXPECT_EQ(value.m_Object.Peek(), object->m_pSndPalette.Peek());
    // Even writing back the very palette just read is refused, so the refusal does not depend on
    // the value.
    EXPECT_FALSE(object->SetProperty(u"m_pSndPalette", value)) << "read only";
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*object, options);
}

}  // namespace
}  // namespace KV3
