/*
 * Builds the levels, frames and recording doubles that level tests run against. The GUI double
 * answers from tables the test fills, and the traced objects log their calls; both can write to
 * one journal, which then shows the order of calls across them. Frames and objects are handed back
 * as plain pointers whose lifetime rests on the tree they were added to. Levels also go out to
 * bytes and back in through memory files.
 */
#include "tests/scene/LevelFixture.h"

#include "foundation/CGMemFile.h"
#include "render/CGERenderer.h"
#include "scene/FrameFlags.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace leveltest {

// The pointer reaches into the table's own string, so it lasts only until that entry is changed or
// erased. A null result makes Localize fall back to the key.
const char16_t* RecordingGUI::LookupString(const char16_t* key) {
    if (!key) return nullptr;
    const auto found = strings.find(key);
    return found == strings.end() ? nullptr : found->second.c_str();
}

int32_t RecordingGUI::GetStringInt(const char16_t* key) {
    if (!key) return 0;
    const auto found = ints.find(key);
    return found == ints.end() ? 0 : found->second;
}

// On failure `out` keeps whatever the caller had in it.
bool RecordingGUI::GetControlCenter(const char16_t* path, CGVector2& out) {
    if (!path) return false;
    const auto found = centres.find(path);
    if (found == centres.end()) return false;
    out = found->second;
    return true;
}

int32_t RecordingGUI::ButtonState(const char16_t* id) const {
    const auto found = m_Buttons.find(id);
    if (found == m_Buttons.end()) return -1;
    return found->second ? 1 : 0;
}

// The map holds only the latest state while the journal keeps every call: show then hide of "map"
// leaves false here but two journal lines. A null id is filed under the empty string.
void RecordingGUI::Note(const char* what, const char16_t* id, bool shown) {
    m_Buttons[id ? id : u""] = shown;
    if (m_pJournal) m_pJournal->push_back(what + Text(id));
}

TracedObject::TracedObject(const char16_t* name, Journal& journal, uint32_t flags)
    : NamedObject(name), m_Journal(journal) {
    m_nAvailableFlags = 0xFFFFFFFFu;
    m_nFlags = flags;
}

bool TracedObject::Update(int32_t frameId, float seconds) {
    const bool already = NamedObject::Update(frameId, seconds);
    // A repeat of the same frame id stops here, so two calls with one id count and log a single
    // update.
    if (already) return true;
    ++m_nUpdates;
    Note("update");
    return false;
}

bool TracedObject::Render(CGERenderer*) {
    Note("render");
    return true;
}

TracedObject* AddTraced(CGLevelFrame& frame, const char16_t* name, Journal& journal, uint32_t flags) {
    Held<TracedObject> object(new TracedObject(name, journal, flags));
    frame.AddChild(object.get());
    // The local hold ends on return; the pointer stays good only while the frame keeps the object.
    return object.get();
}

CGLevelFrame* AddFrame(CGLevelFrame& parent, const char16_t* name, int32_t type) {
    Held<CGLevelFrame> frame(new CGLevelFrame());
    frame->SetName(name);
    frame->m_nFrameType = type;
    parent.AddChildFrame(frame.get());
    return frame.get();
}

TestLevel::TestLevel(IGUIManagerServices* gui) {
    Held<CGLevelFrame> rootFrame(new CGLevelFrame());
    rootFrame->SetName(u"Root");
    rootFrame->m_nFrameType = EGFrameType_Inventory;
    rootFrame->m_nFlags |= EGFrameFlags_Discovered;
    Held<CGLevelFrame> templatesFrame(new CGLevelFrame());
    templatesFrame->SetName(u"Templates");
    level->SetGUIManager(gui);
    level->SetRootFrame(rootFrame.get());
    level->SetTemplatesFrame(templatesFrame.get());
    root = rootFrame.get();
    templates = templatesFrame.get();
    hall = AddFrame(*root, u"Hall", EGFrameType_Hub);
    zoom = AddFrame(*hall, u"Zoom", EGFrameType_MiniZoom);
    level->EnsureConstructFrame();
    // A failed expectation marks the test failed but does not stop the setup.
    EXPECT_TRUE(level->CreateLogicVM(&user));
    level->SetActiveFrame(hall);
    // Must stay last: it drops whatever the steps above logged, so a test sees only its own calls.
    journal.clear();
}

std::vector<uint8_t> LevelBytes(CGLevel& level) {
    return testing_support::RecordBytes([&](CGFile& file) { return level.WriteLevelDataToFile(&file, nullptr, 0); });
}

CGERenderer* NewBareRenderer() { return new CGERenderer(); }

BareRenderer::BareRenderer() : renderer(NewBareRenderer()) {}

BareRenderer::~BareRenderer() { renderer->Release(); }

LevelRef LoadLevel(const std::vector<uint8_t>& bytes, IUserHandler* handler, LevelProgressCallback progress,
                   int32_t user, int64_t size) {
    CGMemFile file(256, eventtest::kReadWrite);
    // Any negative size means the whole vector; 40 out of 100 bytes gives a cut-off file.
    testing_support::RecordKitFill(file, bytes, size < 0 ? bytes.size() : static_cast<size_t>(size));
    Held<CGERenderer> renderer(NewBareRenderer());
    LevelRef level(new CGLevel());
    if (level->Load(renderer.get(), nullptr, &file, nullptr, handler, progress, user)) return level;
    // The local `level` is cleaned up by its destructor on this path.
    return LevelRef();
}

}  // namespace leveltest
}  // namespace KV3
