// The video objects keep the saved-game rule of the scene objects with
// running actions: saved at any moment of the clip, the saved state and the
// level record (what a saved game holds) load into a fresh object that goes
// on from where the clip was (its time, its picture), so every time marker
// and the end run exactly once in all. The resource pass after a load keeps
// a restored clip where it is; a state read without its second stream puts
// the clip there now or when it opens. An older state or record starts the
// clip again; an unknown one is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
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
#include "tests/support/LoadedPlayKit.h"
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

// What a saved position adds to a record or a state, saved between 1.0
// and 2.5 s: time, loop count and two flags; video 2 then has the pending
// lists of its two marker sets ("a" still waits for 2.5, "b" has run).
size_t PositionBytes(const Kind& kind) { return kind.clsid == EGLevObjCLSID_Video2 ? 10 + (4 + 4) + 4 : 10; }
int32_t RecordVersion(const Kind& kind, bool underWay) {
    if (kind.clsid == EGLevObjCLSID_Video2) {
        return underWay ? CGVideo2LevelObject::kUnderWayVersion : CGVideo2LevelObject::kOwnVersion;
    }
    return underWay ? CGVideoLevelObject::kUnderWayVersion : CGVideoLevelObject::kOwnVersion;
}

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
    static std::vector<uint8_t> Record(CGLevelObject& object) {
        return testing_support::RecordBytes([&](CGFile& f) { return object.Save(&f); });
    }
    // The object read from level-record bytes as a frame reads its objects.
    CGVideoLevelObject* LoadRecord(const std::vector<uint8_t>& bytes) {
        CGMemFile file(256, testing_support::kRecordKitAccess);
        testing_support::RecordKitFill(file, bytes, bytes.size());
        CGLevelObject* read = CGLevelObject::CreateFromFile(&file, renderer.get(), nullptr, false);
        return read ? Place(read) : nullptr;
    }
    // What a frame does for each object once it has read them all.
    void ResourcePass(CGLevelObject& object) {
        object.SetResourceContext(renderer.get(), nullptr);
        object.OnLoadResources();
    }
    // The level a saved game holds, loaded: the record, then the resource pass.
    CGVideoLevelObject* FromLevel(const std::vector<uint8_t>& bytes) {
        CGVideoLevelObject* read = LoadRecord(bytes);
        if (read) ResourcePass(*read);
        return read;
    }
    // A state read into `video` without the second stream, as a namespace
    // reads the states of objects it holds.
    bool LoadStateInto(CGVideoLevelObject& video, const std::vector<uint8_t>& bytes) {
        CGMemFile state(256, testing_support::kRecordKitAccess);
        testing_support::RecordKitFill(state, bytes, bytes.size());
        int32_t kind = 0;  // the factory id, which the factory would read
        return state.Read(&kind, 4) == 4 && video.LoadState(&state, nullptr, renderer.get(), nullptr, false);
    }

    // `loaded` stands where `played` was (time, loop count, end flag and,
    // inside the clip, the picture) and, run on, makes `before` the tally of
    // one whole play.
    void ExpectGoesOn(CGVideoLevelObject& played, CGVideoLevelObject& loaded, float cut, const Tally& before,
                      const Kind& kind) {
        ASSERT_TRUE(loaded.IsVideoOpen());
        EXPECT_FALSE(loaded.IsVideoPaused());
        EXPECT_EQ(TimeOf(loaded), TimeOf(played)) << "the clip goes on from its time";
        EXPECT_EQ(loaded.PeekClip()->GetLoopCount(), played.PeekClip()->GetLoopCount());
        EXPECT_EQ(loaded.PeekClip()->IsEnd(), played.PeekClip()->IsEnd());
        if (cut > 0.0f && cut < kClipSeconds) {
            EXPECT_EQ(Shown(loaded), Shown(played)) << "the picture of that time";
        }
        Tally all = before;
        Run(loaded, kRunOn, all);
        EXPECT_EQ(all, kind.once) << "before the save and after the load, each exactly once";
    }

    static float TimeOf(const CGVideoLevelObject& video) { return video.PeekClip()->GetTimer()->GetTime(); }
    // The first texel's bytes of the shown picture (every frame is flat);
    // none without a texture.
    static std::vector<uint8_t> Shown(const CGVideoLevelObject& video) {
        if (!video.PeekOutputTexture()) return {};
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
            ExpectGoesOn(*played, *state, cut, before, kind);

            // The level record keeps its earlier version for a clip at its
            // start; one under way reads back to the same bytes, and none of
            // its cuts is accepted.
            const std::vector<uint8_t> bytes = Record(*played);
            const bool underWay = cut > 0.0f;
            const size_t common =
                testing_support::RecordBytes([&](CGFile& f) { return played->CGLevelObject::Save(&f); }).size();
            ASSERT_GT(bytes.size(), common + 4);
            int32_t version = 0;
            std::memcpy(&version, bytes.data() + common, 4);
            EXPECT_EQ(version, RecordVersion(kind, underWay));
            CGVideoLevelObject* level = FromLevel(bytes);
            ASSERT_NE(level, nullptr) << "the level record was refused";
            if (!underWay) {
                // The level's logic plays a clip it finds at its start (video
                // opens it paused in the resource pass).
                level->PlayVideo();
            } else {
                EXPECT_EQ(Record(*level), bytes);
            }
            ExpectGoesOn(*played, *level, cut, before, kind);
            if (underWay) {
                testing_support::ExpectEveryTruncationFails(bytes, [&](CGFile& file) {
                    Counted<CGLevelObject> read(CGLevelObject::CreateFromFile(&file, renderer.get(), nullptr, false));
                    if (read) read->CleanUp();
                    return static_cast<bool>(read);
                });
            }
        }
    }
}

// The resource pass that follows a load keeps a clip the load put at its
// saved position: at that time, playing, the same frame decoded. A clip
// never restored, or one that has moved on since, gets the pass as before:
// video opens it again, paused at its start; video 2 decodes its next frame.
TEST_F(VideoSavedPlay, TheResourcePassKeepsOnlyAClipJustRestored) {
    const struct {
        bool restored;
        bool movedSince;
    } cases[] = {{true, false}, {false, false}, {true, true}};
    for (const Kind& kind : kKinds) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << kind.name << (c.restored ? ", restored" : ", never restored")
                                            << (c.movedSince ? ", moved since" : ""));
            Tally before;
            CGVideoLevelObject* played = PlayedFor(kind, 1.25f, before);
            ASSERT_NE(played, nullptr);
            CGVideoLevelObject* video = c.restored ? FromState(*played) : played;
            ASSERT_NE(video, nullptr);
            if (c.movedSince) Run(*video, kStep, before);
            const float time = TimeOf(*video);
            const int32_t frame = video->PeekClip()->GetCurrentFrame();
            ResourcePass(*video);
            const bool kept = c.restored && !c.movedSince;
            if (kept || kind.clsid == EGLevObjCLSID_Video2) {
                EXPECT_EQ(TimeOf(*video), time);
                EXPECT_FALSE(video->IsVideoPaused());
                if (kept) {
                    EXPECT_EQ(video->PeekClip()->GetCurrentFrame(), frame) << "the frame of its time";
                } else {
                    EXPECT_GT(video->PeekClip()->GetCurrentFrame(), frame) << "a frame decoded further";
                }
            } else {
                EXPECT_EQ(TimeOf(*video), 0.0f) << "opened again at the start";
                EXPECT_TRUE(video->IsVideoPaused());
            }
        }
    }
}

// A state read without its second stream (the clip is not reopened) puts an
// open clip at the saved position at once; an object whose clip is not open
// keeps the position, writes it into its record meanwhile, and goes there
// when the clip opens (here on a play command).
TEST_F(VideoSavedPlay, AStateWithoutItsSecondStreamPositionsTheClipNowOrWhenItOpens) {
    for (const Kind& kind : kKinds) {
        for (const bool open : {true, false}) {
            SCOPED_TRACE(testing::Message() << kind.name << (open ? ", open" : ", not open"));
            Tally before;
            CGVideoLevelObject* played = PlayedFor(kind, 1.25f, before);
            ASSERT_NE(played, nullptr);
            CGVideoLevelObject* video = nullptr;
            if (open) {
                video = MakePlaying(kind);
            } else {
                video = Place(CGLevelObject::CreateByClassID(kind.clsid));
                ASSERT_NE(video, nullptr);
                video->SetResourceContext(renderer.get(), nullptr);
            }
            ASSERT_NE(video, nullptr);
            ASSERT_TRUE(LoadStateInto(*video, SavedState(*played).first));
            if (!open) {
                EXPECT_FALSE(video->IsVideoOpen());
                const std::vector<uint8_t> waiting = Record(*video);
                const std::vector<uint8_t> position = Record(*played);
                ASSERT_GT(waiting.size(), PositionBytes(kind));
                EXPECT_TRUE(std::equal(waiting.end() - static_cast<ptrdiff_t>(PositionBytes(kind)), waiting.end(),
                                       position.end() - static_cast<ptrdiff_t>(PositionBytes(kind))))
                    << "the record keeps the position waiting for the clip";
                video->PlayVideo();
            }
            ExpectGoesOn(*played, *video, 1.25f, before, kind);
        }
    }
}

// The state and the record as written before the position was kept (state
// version 1; record version 2 of video, 3 of video 2; both without the
// position and the pending lists) start the clip again, the record reading
// back to the same bytes; an unknown version word is refused with a log line.
TEST_F(VideoSavedPlay, AnOlderStateOrRecordStartsAgainAndAnUnknownOneIsRefused) {
    for (const Kind& kind : kKinds) {
        Tally before;
        CGVideoLevelObject* played = PlayedFor(kind, 2.0f, before);
        ASSERT_NE(played, nullptr);
        const testing_support::StateBytes saved = SavedState(*played);
        const struct Form {
            const char* name;
            std::vector<uint8_t> bytes;
            // Where the object's own version word stands (after the common part).
            size_t own;
            int32_t older;
            // Whether the older form is also what a clip at its start writes.
            bool writtenAtStart;
            int32_t unknown;
            std::string refusal;
            std::function<CGVideoLevelObject*(const std::vector<uint8_t>&)> load;
        } forms[] = {
            {"state", saved.first,
             testing_support::StateRecordBytes([&](CGFile& state, CGFile& second) {
                 return played->CGLevelObject::SaveState(&state, &second);
             }).first.size(),
             1, false, 3, "LoadState() ->> unknown state version 3",
             [&](const std::vector<uint8_t>& bytes) { return LoadState(bytes, saved.second); }},
            {"record", Record(*played),
             testing_support::RecordBytes([&](CGFile& f) { return played->CGLevelObject::Save(&f); }).size(),
             RecordVersion(kind, false), true, RecordVersion(kind, true) + 1,
             "Load() ->> unknown record version " + std::to_string(RecordVersion(kind, true) + 1),
             [&](const std::vector<uint8_t>& bytes) { return LoadRecord(bytes); }},
        };
        for (const Form& form : forms) {
            SCOPED_TRACE(testing::Message() << kind.name << ", " << form.name);
            ASSERT_GT(form.bytes.size(), form.own + 4 + PositionBytes(kind));
            std::vector<uint8_t> older = form.bytes;
            std::memcpy(older.data() + form.own, &form.older, 4);
            older.resize(older.size() - PositionBytes(kind));
            CGVideoLevelObject* restarted = form.load(older);
            ASSERT_NE(restarted, nullptr) << "the older form still loads";
            EXPECT_LT(TimeOf(*restarted), 0.5f) << "and starts the clip again";
            if (form.writtenAtStart) {
                EXPECT_EQ(Record(*restarted), older) << "and is written again byte for byte";
            }
            Tally again;
            Run(*restarted, kRunOn, again);
            EXPECT_EQ(again, kind.once);

            std::vector<uint8_t> unknown = form.bytes;
            std::memcpy(unknown.data() + form.own, &form.unknown, 4);
            EXPECT_EQ(form.load(unknown), nullptr);
            EXPECT_NE(log.Text().find(form.refusal), std::string::npos);
        }
    }
}

// The movie library's scene-object kinds, the two video objects, as made:
// read with their level or from their saved state they play on as the
// unsaved ones do.
TEST(VideoLoadedPlay, EveryKindReadWithItsLevelOrFromItsStatePlaysOnAsUnsaved) {
    kv3test::ExpectEveryKindLoadsAndPlaysOn(
        {}, [](int32_t kind) { return kind == EGLevObjCLSID_Video || kind == EGLevObjCLSID_Video2; });
}

}  // namespace KV3::videosavedplaytest
