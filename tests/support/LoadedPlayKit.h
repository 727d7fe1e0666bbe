#pragma once
// The rule every kind of scene object keeps about loading: read with its
// level (its level record written while it played) and from its saved state
// (its level file's record, written before play, read and the saved state
// of both streams loaded over it), after it played a while in its scene,
// it plays its first updates as the same object never saved does: it stays
// in its frame (the frame removes what says it is dead), alive or not as
// the unsaved one, and, where the kind has a look of its own
// (`LoadedPlay::look`: paused or playing, particles alive), with that look.
//
//   LoadedPlay fire;
//   fire.kind = EGLevObjCLSID_ParticleSystem;
//   fire.name = "fire lit by a rule";
//   fire.make = [] { return PausedFire(); };   // as its level file holds it
//   fire.then = [](CGLevelObject& o) { o.ExecuteEvent(Play()); };  // the rule
//   fire.look = [](CGLevelObject& o) { return Look(o); };
//   ExpectLoadedPlaysOn(fire);
//
// Each object plays in a frame of a small live level: it takes its
// resources (OnLoadResources, as the frame's load does), plays `before`
// seconds, and the unsaved one is saved there; the record and the state are
// read into new objects, which take their resources in a frame of their
// own. The level file's record is the designed object's, written as made;
// `atSave` lets a rule act on the unsaved object just before it is saved.
// Then each of the three is handed `then` (a rule acting after the save)
// and plays `watch` seconds, seen after every update. The unsaved object
// must stay in its frame throughout unless `stays` is false.
//
// ExpectEveryKindLoadsAndPlaysOn runs the rule for every kind the program
// registered that a family owns: its designed line where the family gives
// one, else the kind's object as the factory makes it, saved before its
// first update. Each family's SavedPlayTest.cpp runs it with its lines.
// Header only: it pays for the scene library the program links anyway.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "tests/support/Counted.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace kv3test {

struct LoadedPlay {
    int32_t kind = 0;
    const char* name = "";
    // The designed object (count 1), as its level file holds it; the
    // kind's factory object when not given.
    std::function<KV3::CGLevelObject*()> make;
    // Seconds played before the save.
    float before = 0.5f;
    // What a rule does to the unsaved object just before the save (pausing
    // it, say); nothing when not given.
    std::function<void(KV3::CGLevelObject&)> atSave;
    // What a rule does after the save (to the unsaved object at the same
    // moment); nothing when not given.
    std::function<void(KV3::CGLevelObject&)> then;
    // Seconds seen after `then`.
    float watch = 0.5f;
    // The kind's look after each update (paused, playing, particles); only
    // where it is alive and in its frame by the rule's other checks.
    std::function<std::string(KV3::CGLevelObject&)> look;
    // Whether the unsaved object stays in its frame through the watch.
    bool stays = true;
    // The renderer the objects read pictures with.
    KV3::CGERenderer* renderer = nullptr;
};

namespace loadedplay {

inline constexpr float kFrame = 1.0f / 60.0f;

// A live level whose active frame "Scene" holds the object.
class Scene {
public:
    explicit Scene(KV3::CGLevelObject* object) : m_object(object) {
        m_root->SetName(u"Root");
        m_scene->SetName(u"Scene");
        m_level->SetRootFrame(m_root.get());
        EXPECT_TRUE(m_root->AddChildFrame(m_scene.get()));
        m_level->SetActiveFrame(m_scene.get());
        if (!object) return;
        EXPECT_TRUE(m_scene->AddChild(object));
        object->OnLoadResources();
    }
    ~Scene() { m_level->CleanUp(nullptr); }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool Holds() { return m_object && m_scene->IndexOfChild(m_object) >= 0; }
    void Play(float seconds) {
        const auto frames = static_cast<int32_t>(std::ceil(seconds / kFrame));
        for (int32_t i = 0; i < frames; ++i) m_scene->OnTimeUpdate(m_next++, kFrame, false, true);
    }
    KV3::CGLevelObject* Object() { return m_object; }

private:
    Counted<KV3::CGLevel> m_level{new KV3::CGLevel()};
    Counted<KV3::CGLevelFrame> m_root{new KV3::CGLevelFrame()};
    Counted<KV3::CGLevelFrame> m_scene{new KV3::CGLevelFrame()};
    KV3::CGLevelObject* m_object;
    int32_t m_next = 1;
};

// What is seen of the object after one update.
inline std::string Seen(const LoadedPlay& play, Scene& scene) {
    if (!scene.Holds()) return "gone";
    KV3::CGLevelObject& object = *scene.Object();
    std::string seen = object.IsAlive() ? "alive" : "dead";
    if (play.look) seen += ", " + play.look(object);
    return seen;
}

// The rule's action, then what is seen after each update of the watch.
inline std::vector<std::string> Watched(const LoadedPlay& play, Scene& scene) {
    if (play.then && scene.Holds()) play.then(*scene.Object());
    std::vector<std::string> seen;
    const auto frames = static_cast<int32_t>(std::ceil(play.watch / kFrame));
    for (int32_t i = 0; i < frames; ++i) {
        scene.Play(kFrame);
        seen.push_back(Seen(play, scene));
    }
    return seen;
}

inline KV3::CGLevelObject* Made(const LoadedPlay& play) {
    return play.make ? play.make() : KV3::CGLevelObject::Kinds().Create(play.kind);
}

inline KV3::CGLevelObject* FromRecord(const std::vector<uint8_t>& bytes, KV3::CGERenderer* renderer) {
    namespace kit = KV3::testing_support;
    KV3::CGMemFile file(256, kit::kRecordKitAccess);
    kit::RecordKitFill(file, bytes, bytes.size());
    return KV3::CGLevelObject::CreateFromFile(&file, renderer, nullptr, false);
}

// The object of the level file's record with the saved state loaded over
// it; null when either is refused.
inline KV3::CGLevelObject* FromState(const std::vector<uint8_t>& levelFile,
                                     const KV3::testing_support::StateBytes& saved, KV3::CGERenderer* renderer) {
    namespace kit = KV3::testing_support;
    KV3::CGLevelObject* object = FromRecord(levelFile, renderer);
    if (!object) return nullptr;
    KV3::CGMemFile state(256, kit::kRecordKitAccess);
    KV3::CGMemFile second(256, kit::kRecordKitAccess);
    kit::RecordKitFill(state, saved.first, saved.first.size());
    kit::RecordKitFill(second, saved.second, saved.second.size());
    int32_t kind = 0;
    if (state.Read(&kind, 4) == 4 && object->LoadState(&state, &second, renderer, nullptr, false)) return object;
    object->Release();
    return nullptr;
}

inline std::vector<uint8_t> RecordOf(KV3::CGLevelObject& object) {
    namespace kit = KV3::testing_support;
    KV3::CGMemFile file(256, kit::kRecordKitAccess);
    EXPECT_TRUE(object.Save(&file)) << "the level record was not written";
    return kit::RecordKitBytes(file);
}

// Plays the loaded object as the unsaved one played.
inline void ExpectPlaysAlike(const LoadedPlay& play, KV3::CGLevelObject* loaded, const char* from,
                             const std::vector<std::string>& unsaved) {
    SCOPED_TRACE(from);
    ASSERT_NE(loaded, nullptr) << "refused";
    Counted<KV3::CGLevelObject> held(loaded);
    Scene scene(loaded);
    EXPECT_EQ(Watched(play, scene), unsaved) << "the loaded object plays otherwise than the unsaved one";
    loaded->CleanUp();
}

}  // namespace loadedplay

// The rule above for one designed object.
inline void ExpectLoadedPlaysOn(const LoadedPlay& play) {
    namespace kit = KV3::testing_support;
    SCOPED_TRACE(testing::Message() << "kind " << play.kind << " " << play.name);
    Counted<KV3::CGLevelObject> object(loadedplay::Made(play));
    ASSERT_TRUE(object) << "not made";
    const std::vector<uint8_t> levelFile = loadedplay::RecordOf(*object);
    loadedplay::Scene scene(object.get());
    scene.Play(play.before);
    ASSERT_TRUE(scene.Holds()) << "the unsaved object left its frame before the save";
    if (play.atSave) play.atSave(*object);
    const std::vector<uint8_t> record = loadedplay::RecordOf(*object);
    const kit::StateBytes state =
        kit::StateRecordBytes([&](KV3::CGFile& first, KV3::CGFile& second) { return object->SaveState(&first, &second); });
    ASSERT_FALSE(state.first.empty()) << "the state was not saved";
    const std::vector<std::string> unsaved = loadedplay::Watched(play, scene);
    if (play.stays) {
        EXPECT_EQ(std::count(unsaved.begin(), unsaved.end(), "gone"), 0) << "the unsaved object left its frame";
    }
    loadedplay::ExpectPlaysAlike(play, loadedplay::FromRecord(record, play.renderer), "read with its level",
                                 unsaved);
    loadedplay::ExpectPlaysAlike(play, loadedplay::FromState(levelFile, state, play.renderer),
                                 "from its saved state", unsaved);
    object->CleanUp();
}

// The rule for every registered kind that `ofFamily` accepts: the line of
// `designed` naming the kind where there is one (several lines may name a
// kind), the factory's object otherwise. Every designed line must name a
// registered kind of the family.
inline void ExpectEveryKindLoadsAndPlaysOn(const std::vector<LoadedPlay>& designed,
                                           const std::function<bool(int32_t)>& ofFamily) {
    for (const LoadedPlay& play : designed) {
        EXPECT_TRUE(KV3::CGLevelObject::Kinds().Find(play.kind) && ofFamily(play.kind))
            << play.name << ": kind " << play.kind << " is not a registered kind of the family";
    }
    int32_t kinds = 0;
    for (const auto& entry : KV3::CGLevelObject::Kinds().Entries()) {
        if (!ofFamily(entry.id)) continue;
        ++kinds;
        bool lined = false;
        for (const LoadedPlay& play : designed) {
            if (play.kind != entry.id) continue;
            lined = true;
            ExpectLoadedPlaysOn(play);
        }
        if (lined) continue;
        // The object as made may end by itself (a hint's): it is saved
        // before its first update and leaves its frame when the unsaved
        // one does.
        LoadedPlay plain;
        plain.kind = entry.id;
        plain.name = "as made";
        plain.before = 0.0f;
        plain.stays = false;
        ExpectLoadedPlaysOn(plain);
    }
    EXPECT_GT(kinds, 0) << "the program registered no kind of the family";
}

}  // namespace kv3test
