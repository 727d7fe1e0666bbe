#pragma once
// Shared pieces of the level tests: a GUI manager that records the buttons
// it is told to show or hide and answers strings from a table, an object
// that writes its updates and drawings into a journal, a level built in code
// (Root with Hall and Hall's child Zoom, the construct frame and Templates,
// a logic machine with a recording user handler), and level files written
// and read through memory files with the engine's own writer.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/IGUIManagerServices.h"
#include "tests/scene/LogicVMTestSupport.h"

namespace KV3 {
class CGERenderer;

namespace leveltest {

using vmtest::Held;
using vmtest::Journal;
using vmtest::Text;

// The GUI manager's side: strings and integers from its own tables, the
// command buttons it shows or hides ("show:<id>" / "hide:<id>" in the
// journal), the control centres it knows.
class RecordingGUI final : public IGUIManagerServices {
public:
    explicit RecordingGUI(Journal* journal = nullptr) : m_pJournal(journal) {}

    CGImgFontR* GetFont(const char16_t*) override { return nullptr; }
    const char16_t* Localize(const char16_t* key) override {
        const char16_t* text = LookupString(key);
        return text ? text : key;
    }
    const char16_t* LookupString(const char16_t* key) override;
    int32_t GetStringInt(const char16_t* key) override;
    void EnableCommand(const char16_t* id) override { Note("show:", id, true); }
    void DisableCommand(const char16_t* id) override { Note("hide:", id, false); }
    bool GetControlCenter(const char16_t* path, CGVector2& out) override;
    bool DeliverChanelData(CGChanelData*, int32_t) override { return false; }

    // Whether the button was last shown (true), hidden (false) or never told.
    int32_t ButtonState(const char16_t* id) const;

    std::map<std::u16string, std::u16string> strings;
    std::map<std::u16string, int32_t> ints;
    std::map<std::u16string, CGVector2> centres;

private:
    void Note(const char* what, const char16_t* id, bool shown);

    Journal* m_pJournal;
    std::map<std::u16string, bool> m_Buttons;
};

// An object that writes "<what>:<name>" into the journal for its updates,
// drawings and tree notices; it dies when asked.
class TracedObject final : public objtest::NamedObject {
public:
    TracedObject(const char16_t* name, Journal& journal, uint32_t flags);

    // Writes "update" only for a real update (once per frame id).
    bool Update(int32_t frameId, float seconds) override;
    // Placed at its own position, in no parent's space.
    CGVector3 GetWorldPosition() override { return m_vPos; }
    bool Render(CGERenderer*) override;
    bool IsAlive() override { return m_blAlive; }
    void Pause() override { Note("pause"); }
    void Resume() override { Note("resume"); }
    void Reset() override { Note("reset"); }
    void OnLoadResources() override { Note("load"); }
    void OnFreeResources(CGERenderer*, int32_t) override { Note("free"); }
    void OnRecreateResources(CGERenderer*, int32_t) override { Note("recreate"); }
    void OnLanguageChanged() override { Note("language"); }

    void Note(const char* what) { m_Journal.push_back(std::string(what) + ":" + Text(GetName())); }

    bool m_blAlive = true;
    int32_t m_nUpdates = 0;

private:
    Journal& m_Journal;
};

// Adds a traced object (Visible, Enable, WantTU unless `flags` says other)
// to the frame and answers it without a reference.
TracedObject* AddTraced(CGLevelFrame& frame, const char16_t* name, Journal& journal,
                        uint32_t flags = 0x20000006u);
// A new child frame of the name and type, answered without a reference.
CGLevelFrame* AddFrame(CGLevelFrame& parent, const char16_t* name, int32_t type = EGFrameType_Hub);

// A deviceless renderer for drawing passes that need one.
struct BareRenderer {
    BareRenderer();
    ~BareRenderer();
    CGERenderer* get() const { return renderer; }
    CGERenderer* renderer;
};

// A level holder that cleans the level before it lets it go (its frames
// hold it).
struct LevelRef {
    explicit LevelRef(CGLevel* level = nullptr) : level(level) {}
    LevelRef(LevelRef&&) = default;
    ~LevelRef() {
        if (level) level->CleanUp(nullptr);
    }
    CGLevel* operator->() const { return level.get(); }
    CGLevel* get() const { return level.get(); }
    explicit operator bool() const { return static_cast<bool>(level); }

    Held<CGLevel> level;
};

// Root "Root" (the inventory: type 5, Discovered) with Hall (a hub) and
// Hall's child Zoom (a mini zoom), the construct frame "c", and Templates;
// the logic machine is created with the recording user handler and Hall is
// the active frame. The journal starts empty.
struct TestLevel {
    explicit TestLevel(IGUIManagerServices* gui = nullptr);

    CGLevel* operator->() const { return level.get(); }

    Journal journal;
    vmtest::RecordingUser user{journal};
    LevelRef level{new CGLevel()};
    CGLevelFrame* root = nullptr;
    CGLevelFrame* hall = nullptr;
    CGLevelFrame* zoom = nullptr;
    CGLevelFrame* templates = nullptr;
};

// The level's file as the engine writes it; empty when the write fails.
std::vector<uint8_t> LevelBytes(CGLevel& level);
// A level read from the first `size` bytes (all when -1) with a renderer
// that has no device; null when the read fails (the level is then cleaned
// and released).
LevelRef LoadLevel(const std::vector<uint8_t>& bytes, IUserHandler* handler = nullptr,
                   LevelProgressCallback progress = nullptr, int32_t user = 0, int64_t size = -1);
// A renderer without a device: enough for a level's load.
CGERenderer* NewBareRenderer();

}  // namespace leveltest
}  // namespace KV3
