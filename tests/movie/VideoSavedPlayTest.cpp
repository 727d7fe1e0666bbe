// The video objects keep the saved-game rule of the scene objects with
// running actions: saved at any moment of the clip, the saved state loads
// into a fresh object that goes on from where the clip was (its time, its
// picture), so every time marker and the end run exactly once in all; a
// loaded level record starts the clip from its beginning and runs each of
// them once. An older state starts the clip again; an unknown one is
// refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "movie/CGVideo2Clip.h"
#include "movie/CGVideo2EventMarkers.h"
#include "movie/CGVideo2LevelObject.h"
#include "movie/CGVideo2Timer.h"
#include "movie/CGVideoLevelObject.h"
#include "movie/MovieKinds.h"
#include "render/CGERTexture.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGEventArray.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/movie/VideoClipTestSupport.h"
#include "tests/scene/LogicVMTestSupport.h"
#include "tests/support/RecordKit.h"
#include "tests/support/RendererTest.h"
#include "tests/support/StateKit.h"

namespace KV3::videosavedplaytest {

using kv3test::Counted;
using Tally = std::map<std::string, int32_t>;

constexpr float kStep = 0.25f;
constexpr float kClipSeconds = 3.0f;
// Past the end of the 3 s clip from any cut.
constexpr float kRunOn = 4.0f;

// The designed objects: a video that does not loop, whose end sets its end
// variable; a scripted one with marker sets at 0.5 and 2.5 s ("a") and at
// 1 s ("b"), whose clip end runs "end".
struct Kind {
    const char* name;
    int32_t clsid;
    Tally once;  // what a whole play runs
};
const Kind kKinds[] = {
    {"video", EGLevObjCLSID_Video, {{"a", 0}, {"b", 0}, {"end", 1}}},
    {"video 2", EGLevObjCLSID_Video2, {{"a", 2}, {"b", 1}, {"end", 1}}},
};

// Seconds played before the save: the start, a marker's own time (its
// events not yet run), just past it, two thirds, and past the end (where
// the picture shown depends on the updates that reached the end, so only
// pictures inside the clip are compared).
constexpr float kCuts[] = {0.0f, 1.0f, 1.25f, 2.0f, 3.25f};

class VideoSavedPlay : public kv3test::VideoObjectTest {
protected:
    void SetUp() override {
        VideoObjectTest::SetUp();
        for (const char16_t* probe : {u"a", u"b", u"end"}) rig.AddObject(*rig.hall, probe);
        ended->m_strName.Assign(u"clip.OnVideoEnd");
        rig.hall->AddVariable(ended.get());
        rig.Activate(rig.hall.get());
    }
    void TearDown() override {
        for (const Counted<CGLevelObject>& object : made) {
            rig.hall->RemoveChild(object.get());
            object->CleanUp();
        }
        made.clear();
        RendererTest::TearDown();
    }

    static void AddProbeEvent(CGEventArray* events, const char16_t* probe) {
        events->Add(vmtest::NamedEvent(EGLEID_LogicEvent, u"e", EGFrameAddr_Active, EGEventHandler_LOID, probe).get());
    }
    static void AddMarkers(CGVideo2LevelObject& video, std::initializer_list<float> times, const char16_t* probe) {
        Counted<CGVideo2EventMarkers> markers(new CGVideo2EventMarkers());
        for (float time : times) markers->m_arrTimeMarkers.AppendValue(time);
        AddProbeEvent(markers->PeekEvents(), probe);
        video.AddMarkers(markers.get());
    }

    // The object in the hall, kept for the clean-up.
    CGVideoLevelObject* Place(CGLevelObject* object) {
        auto* video = dynamic_cast<CGVideoLevelObject*>(object);
        EXPECT_NE(video, nullptr);
        if (!video) return nullptr;
        made.emplace_back(object);
        rig.hall->AddChild(object);
        return video;
    }

    // The designed object of the kind, playing from its beginning.
    CGVideoLevelObject* MakePlaying(const Kind& kind) {
        CGVideoLevelObject* video = Place(CGLevelObject::CreateByClassID(kind.clsid));
        if (!video) return nullptr;
        video->SetName(u"clip");
        video->SetResourceContext(renderer.get(), nullptr);
        video->m_blLooped = false;
        video->m_strVideoFile.Assign(u"clip.ogv");
        if (auto* scripted = dynamic_cast<CGVideo2LevelObject*>(video)) {
            AddMarkers(*scripted, {0.5f, 2.5f}, u"a");
            AddMarkers(*scripted, {1.0f}, u"b");
            AddProbeEvent(scripted->PeekClipEndEvents(), u"end");
        }
        EXPECT_TRUE(video->OpenVideo(true));
        video->PlayVideo();
        return video;
    }

    // Updates through `seconds`, adding what ran to the tally: the probes'
    // events and the end variable (cleared again after each update).
    void Run(CGVideoLevelObject& video, float seconds, Tally& tally) {
        for (float t = 0.0f; t < seconds; t += kStep) {
            rig.journal.clear();
            video.Update(m_nFrameId++, kStep);
            for (const char* probe : {"a", "b", "end"}) {
                tally[probe] += static_cast<int32_t>(std::count(rig.journal.begin(), rig.journal.end(),
                                                                std::string("Hall:") + probe));
            }
            if (ended->GetValue()) ++tally["end"];
            ended->SetValue(false);
        }
    }

    // The designed object played from its beginning for `seconds`.
    CGVideoLevelObject* PlayedFor(const Kind& kind, float seconds, Tally& tally) {
        CGVideoLevelObject* video = MakePlaying(kind);
        if (video) Run(*video, seconds, tally);
        return video;
    }

    // The saved state of `video` (both streams) and the object it loads into.
    static testing_support::StateBytes SavedState(CGVideoLevelObject& video) {
        return testing_support::StateRecordBytes(
            [&](CGFile& state, CGFile& second) { return video.SaveState(&state, &second); });
    }
    CGVideoLevelObject* FromState(CGVideoLevelObject& video) {
        const testing_support::StateBytes saved = SavedState(video);
        return LoadState(saved.first, saved.second);
    }
    CGVideoLevelObject* LoadState(const std::vector<uint8_t>& first, const std::vector<uint8_t>& second) {
        CGMemFile state(256, testing_support::kRecordKitAccess);
        CGMemFile resources(256, testing_support::kRecordKitAccess);
        testing_support::RecordKitFill(state, first, first.size());
        testing_support::RecordKitFill(resources, second, second.size());
        CGLevelObject* read = CGLevelObject::CreateFromStateFile(&state, &resources, renderer.get(), nullptr, false);
        return read ? Place(read) : nullptr;
    }
    CGVideoLevelObject* FromRecord(CGVideoLevelObject& video) {
        const std::vector<uint8_t> bytes = testing_support::RecordBytes([&](CGFile& f) { return video.Save(&f); });
        CGMemFile file(256, testing_support::kRecordKitAccess);
        testing_support::RecordKitFill(file, bytes, bytes.size());
        CGLevelObject* read = CGLevelObject::CreateFromFile(&file, renderer.get(), nullptr, false);
        return read ? Place(read) : nullptr;
    }

    static float TimeOf(const CGVideoLevelObject& video) { return video.PeekClip()->GetTimer()->GetTime(); }
    // The first texel's bytes of the shown picture (every frame is flat).
    static std::vector<uint8_t> Shown(const CGVideoLevelObject& video) {
        const uint8_t* bits = video.PeekOutputTexture()->GetD3DTexture()->LevelBits(0);
        return {bits, bits + 3};
    }

    vmtest::Rig rig;
    Counted<CGLogicVariable> ended{new CGLogicVariable()};
    std::vector<Counted<CGLevelObject>> made;

private:
    int32_t m_nFrameId = 1;
};

TEST_F(VideoSavedPlay, SavedAnywhereTheClipGoesOnAndRunsEveryEventOnce) {
    for (const Kind& kind : kKinds) {
        {
            SCOPED_TRACE(kind.name);
            Tally tally;
            ASSERT_NE(PlayedFor(kind, kRunOn, tally), nullptr);
            ASSERT_EQ(tally, kind.once) << "the unsaved play";
        }
        for (const float cut : kCuts) {
            SCOPED_TRACE(testing::Message() << kind.name << ", saved after " << cut << " s");
            Tally before;
            CGVideoLevelObject* played = PlayedFor(kind, cut, before);
            ASSERT_NE(played, nullptr);

            CGVideoLevelObject* state = FromState(*played);
            ASSERT_NE(state, nullptr) << "the saved state was refused";
            ASSERT_TRUE(state->IsVideoOpen());
            EXPECT_EQ(TimeOf(*state), TimeOf(*played)) << "the clip goes on from its time";
            EXPECT_EQ(state->PeekClip()->GetLoopCount(), played->PeekClip()->GetLoopCount());
            EXPECT_EQ(state->PeekClip()->IsEnd(), played->PeekClip()->IsEnd());
            if (cut > 0.0f && cut < kClipSeconds) {
                EXPECT_EQ(Shown(*state), Shown(*played)) << "the picture of that time";
            }
            Tally all = before;
            Run(*state, kRunOn, all);
            EXPECT_EQ(all, kind.once) << "before the save and after the load, each exactly once";

            CGVideoLevelObject* record = FromRecord(*played);
            ASSERT_NE(record, nullptr) << "the level record was refused";
            EXPECT_EQ(TimeOf(*record), 0.0f) << "a loaded level starts the clip";
            Tally anew;
            Run(*record, kRunOn, anew);
            EXPECT_EQ(anew, kind.once) << "the clip started from the level record";
        }
    }
}

// The state as written before the position was kept (version word 1, the
// position and pending lists left out) starts the clip again; an unknown
// version word is refused with a log line.
TEST_F(VideoSavedPlay, AnOlderStateStartsAgainAndAnUnknownOneIsRefused) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Tally before;
        CGVideoLevelObject* played = PlayedFor(kind, 2.0f, before);
        ASSERT_NE(played, nullptr);
        const testing_support::StateBytes saved = SavedState(*played);
        const testing_support::StateBytes common = testing_support::StateRecordBytes(
            [&](CGFile& state, CGFile& second) { return played->CGLevelObject::SaveState(&state, &second); });
        // Time, loop count, two flags; then the two marker sets' pending
        // lists: "a" still waits for 2.5, "b" has run.
        const size_t added = kind.clsid == EGLevObjCLSID_Video2 ? 10 + (4 + 4) + 4 : 10;
        ASSERT_GT(saved.first.size(), common.first.size() + 4 + added);

        std::vector<uint8_t> older = saved.first;
        const int32_t one = 1;
        std::memcpy(older.data() + common.first.size(), &one, 4);
        older.resize(older.size() - added);
        CGVideoLevelObject* restarted = LoadState(older, saved.second);
        ASSERT_NE(restarted, nullptr) << "a version-1 state still loads";
        EXPECT_LT(TimeOf(*restarted), 0.5f) << "and starts the clip again";
        Tally again;
        Run(*restarted, kRunOn, again);
        EXPECT_EQ(again, kind.once);

        std::vector<uint8_t> unknown = saved.first;
        const int32_t three = 3;
        std::memcpy(unknown.data() + common.first.size(), &three, 4);
        EXPECT_EQ(LoadState(unknown, saved.second), nullptr);
        EXPECT_NE(log.Text().find("LoadState() ->> unknown state version 3"), std::string::npos);
    }
}

}  // namespace KV3::videosavedplaytest
