// The sound object on the offline sound device: the flags handed to the
// manager, play and stop events, auto play and playing music through a
// saved record, and its properties.
#include <gtest/gtest.h>

#include "audio/CGBassSound.h"
#include "foundation/CGMemFile.h"
#include "objects/CGSndLevelObject.h"
#include "objects/ObjectsKinds.h"
#include "scene/CGSoundEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/objects/ObjectRecordKit.h"
#include "tests/scene/LogicVMTestSupport.h"
#include "tests/support/OfflineSoundTest.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using objtest::Held;

// Bit 1 becomes bit 0 and bit 0 becomes bit 31, while 0x60000000 passes unchanged. Bits 31 and 28
// of the object's own flags are dropped, so bit 31 of the result can only come from bit 0. For
// 0xF0000003 that gives 0x80000000 + 0x60000000 + 0x1 = 0xE0000001, and 0x90000000 gives 0.
TEST(CGSndLevelObjectTest, SoundFlagsMapStaticAndLoopingAndDropTheObjectsOwn) {
    struct SCase {
        uint32_t flags;
        uint32_t sound;
    };
    const SCase cases[] = {{0x3, 0x80000001u},        {0x2, 0x1},        {0x1, 0x80000000u},
                           {0x60000000, 0x60000000}, {0x90000000u, 0x0}, {0xF0000003u, 0xE0000001u}};
    for (const SCase& c : cases) {
        CGSndLevelObject object;
        object.m_dwSndFlags = c.flags;
        EXPECT_EQ(object.GetSoundFlags(), c.sound) << std::hex << c.flags;
    }
}

class SndObjectTest : public kv3test::OfflineSoundTest {
protected:
    void SetUp() override {
        OfflineSoundTest::SetUp();
        Objects_RegisterKinds();
        // The tune is four times kRate long, so the test that mixes kRate while the music is
        // paused stays well short of its end. Its level of 0.5 is what the peak check relies on.
        WriteSound("tune.wav", {{kv3test::kRate * 4, 0.5f}});
    }
    // Builds an object with its file, flags and type set before it gets the manager. Nothing plays
    // yet: a test has to call Play, send an event or reload a record.
    Held<CGSndLevelObject> Make(uint32_t flags, int32_t type) {
        Held<CGSndLevelObject> object(new CGSndLevelObject());
        object->m_strFilename.Assign(u"tune.wav");
        object->m_dwSndFlags = flags;
        object->m_dwSndType = type;
        object->SetResourceContext(nullptr, m_pManager);
        return object;
    }
    // A new event is made for each command, so the processed mark returned here can only come from
    // this one call. It is read before the handle lets the event go.
    static bool Send(CGSndLevelObject& object, int32_t command) {
        Held<CGSoundEvent> event(new CGSoundEvent());
        event->m_nCmdID = command;
        object.ExecuteEvent(event.get());
        return event->IsProcessed();
    }
    // Saves into memory and loads a second object through the factory, with the same manager. The
    // file must be rewound first, because loading starts at the current position. The result is
    // null when loading fails.
    Held<CGLevelObject> Reload(CGSndLevelObject& object) {
        CGMemFile file(256, eventtest::kReadWrite);
        EXPECT_TRUE(object.Save(&file));
        file.Seek(0, FILE_BEGIN);
        return Held<CGLevelObject>(CGLevelObject::CreateFromFile(&file, nullptr, m_pManager, false));
    }
    // Answers false for a null object, another class, an object without a sound and a sound that
    // is stopped or paused, so callers can pass a factory result directly.
    static bool Playing(CGLevelObject* object) {
        auto* sound = dynamic_cast<CGSndLevelObject*>(object);
        return sound && sound->PeekSound() && sound->PeekSound()->IsPlaying();
    }
};

TEST_F(SndObjectTest, EventsPlayAndStopAndOtherCommandsAreNotProcessed) {
    Held<CGSndLevelObject> object = Make(0, CGSndLevelObject::kTypeFX);
    EXPECT_FALSE(Send(*object, CGSoundEvent::kCmdPause));
    EXPECT_FALSE(Playing(object.get()));
    EXPECT_TRUE(Send(*object, CGSoundEvent::kCmdPlay));
    EXPECT_TRUE(Playing(object.get()));
    // The tune is written at 0.5, so a threshold of 0.4 leaves a margin and still tells it from
    // silence.
    EXPECT_GT(Peak(MixAndUpdate(1024)), 0.4f);
    EXPECT_TRUE(Send(*object, CGSoundEvent::kCmdStop));
    object->CleanUp();
}

TEST_F(SndObjectTest, AutoPlayAndPlayingMusicStartAfterLoadingEffectsWait) {
    struct SCase {
        uint32_t flags;
        int32_t type;
        bool playBeforeSave;
        bool playsAfterLoad;
    };
    // Auto play starts the loaded object although the source never played. Without that flag the
    // type decides: an effect that was playing stays silent, while music resumes only if it had
    // been started before the save.
    const SCase cases[] = {{CGSndLevelObject::kAutoPlay, CGSndLevelObject::kTypeFX, false, true},
                           {0, CGSndLevelObject::kTypeFX, true, false},
                           {0, CGSndLevelObject::kTypeMusic, true, true},
                           {0, CGSndLevelObject::kTypeMusic, false, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " type " << c.type << " played " << c.playBeforeSave);
        Held<CGSndLevelObject> object = Make(c.flags, c.type);
        if (c.playBeforeSave) object->Play();
        Held<CGLevelObject> back = Reload(*object);
        ASSERT_TRUE(back);
        EXPECT_EQ(Playing(back.get()), c.playsAfterLoad);
        back->CleanUp();
        object->CleanUp();
    }
}

TEST_F(SndObjectTest, PausedMusicIsSavedAsPlaying) {
    Held<CGSndLevelObject> object = Make(0, CGSndLevelObject::kTypeMusic);
    object->Play();
    object->Pause();
    // The mix runs while paused, so the next check shows that updates do not restart the sound.
    MixAndUpdate(kv3test::kRate);
    EXPECT_FALSE(Playing(object.get()));
    Held<CGLevelObject> back = Reload(*object);
    // Music that was never started stays silent after loading, so a pause must not erase the
    // started state that the record carries.
    EXPECT_TRUE(Playing(back.get()));
    back->CleanUp();
    object->CleanUp();
}

TEST(CGSndLevelObjectTest, RecordsWithoutManagerAndProperties) {
    Objects_RegisterKinds();
    Held<CGSndLevelObject> object(new CGSndLevelObject());
    object->SetName(u"rain");
    object->m_strFilename.Assign(u"rain.ogg");
    object->m_dwSndFlags = 0x3;
    object->m_dwSndType = 3;
    object->m_vPos = {1.0f, 2.0f, 3.0f};
    object->Play();
    EXPECT_EQ(object->PeekSound(), nullptr) << "no manager, no sound";
    objtest::ExpectFactoryRecordChecks(*object);
    // The state is saved without a second stream. The reader reports whether a shortened stream
    // still gave an object, and the handle frees any object it did give.
    testing_support::ExpectEveryTruncationFails(
        testing_support::RecordBytes([&](CGFile& f) { return object->SaveState(&f, nullptr); }),
        [](CGFile& file) {
            return Held<CGLevelObject>(
                       CGLevelObject::CreateFromStateFile(&file, nullptr, nullptr, nullptr, false)) != nullptr;
        });
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_Sound));
    ASSERT_NE(dynamic_cast<CGSndLevelObject*>(made.get()), nullptr);
    EXPECT_EQ(made->GetClassID(), 0x417);
    EXPECT_EQ(made->m_nFlags, 0x4u);
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*made, options);
}

}  // namespace
}  // namespace KV3
