/*
 * Checks that a GUI window with its child tree survives being written as a record and read back,
 * that damaged records are refused with a single log line, and that a live window answers
 * messages, fonts, strings, properties and sounds. The record tests share one path: BuildWindow
 * makes the tree, RecordOf turns it into bytes, the test cuts or patches them, and ReadRecord
 * yields a control or null. LayoutOf supplies the offsets for those patches, so the tree, the
 * layout and the patched offsets have to change together. The sound tests at the end use a fixture
 * that places a window in a GUI manager connected to an offline sound manager.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "audio/CGSoundCPI.h"
#include "audio/CGSoundPalette.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CStrLocTable.h"
#include "foundation/DataFiles.h"
#include "gui/CGUIManager3.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/OfflineSoundTest.h"

namespace KV3 {
namespace {

using guitest::Adopt;
using guitest::CRecordingHandler;
using guitest::CTestPanel;
using guitest::NewPanel;
using guitest::ReadRecord;
using guitest::RecordOf;
using kv3test::Counted;
using kv3test::CountedTree;

// wnd_test (flags 0x80000003, a palette) \ ok, box \ inner.
CGUIWnd3* BuildWindow() {
    // The caller receives the window with its creation count; the tests hand it to CountedTree, or
    // to AddWindow followed by Release.
    auto* window = new CGUIWnd3();
    window->SetID(u"wnd_test");
    window->m_vPos = {10, 20, 0};
    // Topmost is the top bit, so the combined value is negative as an int32_t and needs the cast.
    window->m_nGUIWndFlags = static_cast<int32_t>(GUIWnd_ScreenCentered | GUIWnd_ModalMode | GUIWnd_Topmost);
    // The palette stays empty here and so writes just its version and count, 8 bytes. LayoutOf
    // relies on that size; an entry added here would move its offsets.
    window->EnableSoundPalette(true);
    // Adopted first, so this panel's record follows the child count directly; the tests that patch
    // "the first child" change this one.
    Adopt(window, NewPanel(u"ok", 1, 2, 0.5f));
    CGUIContainer3* box = Adopt(window, new CGUIContainer3());
    box->SetID(u"box");
    box->m_nMsgEventFlags = GUIMsgEvent_NeedMouseClick;
    Adopt(box, NewPanel(u"inner", 3, 4, -1.0f, 30, 40));
    return window;
}

// ASSERT macros need a function returning void. A failure leaves only this helper, so the calling
// test still runs on with the failure recorded.
void InitScramble() {
    FileScramble_SetVersion();
    ASSERT_TRUE(FileScramble_InitKey());
    ASSERT_TRUE(FileScramble_InitSignature());
}

TEST(GuiWindowRecord, ReadsBackThroughPlainAndScrambledFiles) {
    InitScramble();
    CountedTree<CGUIWnd3> window(BuildWindow());
    // The same tree goes through both forms, and ReadRecord is not told which one it gets.
    for (const bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled ? "scrambled" : "plain");
        const std::vector<uint8_t> bytes = RecordOf(window.get(), scrambled);
        ASSERT_FALSE(bytes.empty());
        CountedTree<CGUIControl3> read(ReadRecord(bytes));
        ASSERT_NE(read.get(), nullptr);
        // The kind is checked before the static_cast below, which would be undefined on any other
        // class.
        ASSERT_EQ(read->GetKind(), GUIKind_Wnd);
        auto* copy = static_cast<CGUIWnd3*>(read.get());
        EXPECT_EQ(copy->m_nGUIWndFlags, window->m_nGUIWndFlags);
        EXPECT_NE(copy->PeekSoundPalette(), nullptr);
        ASSERT_EQ(copy->GetChildCount(), 2);
        // The path starts with the window's own ID and ends in a backslash. The result carries a
        // count, which Counted gives back.
        Counted<CGUIControl3> inner(copy->FindByPath(u"wnd_test\\box\\inner\\", nullptr));
        ASSERT_NE(inner.get(), nullptr);
        // The width and height are the last two arguments given to NewPanel for "inner".
        EXPECT_EQ(static_cast<CTestPanel*>(inner.get())->m_rcArea, (CGRect{0, 0, 30, 40, 0}));
        Counted<CGUIControl3> box(copy->FindChild(u"box"));
        EXPECT_EQ(inner->PeekParent(), box.get());
        EXPECT_EQ(box->PeekParent(), copy);
        EXPECT_EQ(box->GetMsgEventFlags(), uint32_t{GUIMsgEvent_NeedMouseClick});
        // Both sides are written with the same default form, so the comparison holds in the
        // scrambled pass too.
        EXPECT_EQ(RecordOf(copy), RecordOf(window.get())) << "written again, the same bytes";
    }
}

TEST(GuiWindowRecord, RoundTripAndEveryTruncationFails) {
    CountedTree<CGUIWnd3> window(BuildWindow());
    // The first callback writes the original; the second reads one record and writes it out again,
    // returning false when ReadChild gives null.
    testing_support::ExpectRecordRoundTrip([&](CGFile& f) { return window->Write(&f); },
                                           [](CGFile& in, CGFile& out) {
                                               CountedTree<CGUIControl3> read(
                                                   CGUIControl3::ReadChild(&in, nullptr, nullptr, nullptr));
                                               return read && read->Write(&out);
                                           });
    // Opened after the round trip, so it collects just the messages of the truncated reads.
    LogCapture log;
    testing_support::ExpectEveryTruncationFails(RecordOf(window.get()), [](CGFile& f) {
        // The callback reports whether a control came back; for a shortened record that has to be
        // false. CountedTree frees the tree if one is returned after all.
        CountedTree<CGUIControl3> read(CGUIControl3::ReadChild(&f, nullptr, nullptr, nullptr));
        return read.get() != nullptr;
    });
}

// The offsets where the parts of BuildWindow's record end.
struct SWindowLayout {
    size_t common = 0;    // kind and common record
    // Offset of the window part, which comes after all the children.
    size_t children = 0;  // container version, count and the children
    size_t total = 0;
};

// Derives the offsets from sizes of written records, so a longer ID or a changed child needs no
// new numbers. It holds while the window has no tooltip and its palette is empty.
SWindowLayout LayoutOf(CGUIWnd3* window) {
    SWindowLayout layout;
    // A childless container of the same ID and no tooltip writes the same
    // common record, then 8 bytes.
    Counted<CGUIContainer3> bare(new CGUIContainer3());
    bare->SetID(window->GetID());
    layout.common = RecordOf(bare.get()).size() - 8;
    // The 20 bytes taken off below are five 4-byte fields. With a total of 300 the children would
    // end at 280, the window flags at 288 and the palette flag at 292.
    layout.total = RecordOf(window).size();
    // The window part: version, flags, palette flag, palette (version, count).
    layout.children = layout.total - 20;
    return layout;
}

// A cut deep in the record must still give one ReadChild line, not one for each level that fails
// on the way out.
TEST(GuiWindowRecord, CutAtEachFieldBoundaryFailsWithOneLogLine) {
    CountedTree<CGUIWnd3> window(BuildWindow());
    const std::vector<uint8_t> bytes = RecordOf(window.get());
    const SWindowLayout at = LayoutOf(window.get());
    struct Case {
        const char* what;
        size_t size;
    };
    // Each size is the number of bytes kept. The last case keeps 16 of the window part's 20 bytes:
    // the palette's version is there, its count is not.
    const Case cases[] = {
        {"the kind alone", 4},
        {"after the version", 8},
        {"after the common record", at.common},
        {"after the container version", at.common + 4},
        {"after the child count", at.common + 8},
        {"inside the first child", at.common + 40},
        {"after the children", at.children},
        {"after the window version", at.children + 4},
        {"after the window flags", at.children + 8},
        {"after the palette flag", at.children + 12},
        {"inside the palette", at.children + 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so the count below starts from zero.
        LogCapture log;
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.size));
        EXPECT_EQ(ReadRecord(cut), nullptr);
        const std::string text = log.Text();
        EXPECT_EQ(guitest::CountOf(text, "CGUIControl3::ReadChild"), 1u) << text;
    }
    // LayoutOf wrote the window a second time; equal sizes show that its offsets fit the bytes cut
    // above.
    EXPECT_EQ(at.total, bytes.size());
}

TEST(GuiWindowRecord, VersionOneHasNoPaletteField) {
    CountedTree<CGUIWnd3> window(BuildWindow());
    std::vector<uint8_t> bytes = RecordOf(window.get());
    const SWindowLayout at = LayoutOf(window.get());
    // Drops the whole window part and keeps the container with its children, so that an older
    // window part can be appended.
    bytes.resize(at.children);
    // A version 1 part is 8 bytes, version then flags, with neither palette flag nor palette.
    const int32_t versionOne[2] = {1, 0x2};
    const auto* words = reinterpret_cast<const uint8_t*>(versionOne);
    bytes.insert(bytes.end(), words, words + sizeof versionOne);
    CountedTree<CGUIControl3> read(ReadRecord(bytes));
    ASSERT_NE(read.get(), nullptr);
    auto* copy = static_cast<CGUIWnd3*>(read.get());
    EXPECT_EQ(copy->m_nGUIWndFlags, 0x2);
    EXPECT_EQ(copy->PeekSoundPalette(), nullptr);
}

TEST(GuiWindowRecord, AnyNonZeroPaletteFlagReadsAPalette) {
    CountedTree<CGUIWnd3> window(BuildWindow());
    std::vector<uint8_t> bytes = RecordOf(window.get());
    const SWindowLayout at = LayoutOf(window.get());
    const int32_t odd = 0x1234;
    // Skips the window version and flags, 4 bytes each, to reach the palette flag. The palette's
    // own bytes still follow, so the read can go on.
    std::memcpy(bytes.data() + at.children + 8, &odd, sizeof odd);
    CountedTree<CGUIControl3> read(ReadRecord(bytes));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_NE(static_cast<CGUIWnd3*>(read.get())->PeekSoundPalette(), nullptr);
}

// Each case overwrites one 4-byte field of an otherwise good record, so the failure can come only
// from that value.
TEST(GuiWindowRecord, BadChildCountsAndKindsFailTheWindow) {
    CountedTree<CGUIWnd3> window(BuildWindow());
    const std::vector<uint8_t> bytes = RecordOf(window.get());
    const SWindowLayout at = LayoutOf(window.get());
    struct Case {
        const char* what;
        size_t offset;
        int32_t value;
        const char* logged;
    };
    const Case cases[] = {
        {"child count -1", at.common + 4, -1, "damaged record"},
        {"child count 0x7FFFFFFF", at.common + 4, 0x7FFFFFFF, "damaged record"},
        {"first child kind 0", at.common + 8, 0, "no control kind 0"},
        {"first child kind 37", at.common + 8, 37, "no control kind 37"},
        {"first child kind -1", at.common + 8, -1, "no control kind -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        std::vector<uint8_t> damaged = bytes;
        // Offset common + 4 lies past the container version, on the child count; common + 8 lies
        // past the count, on the first child's kind.
        std::memcpy(damaged.data() + c.offset, &c.value, sizeof c.value);
        EXPECT_EQ(ReadRecord(damaged), nullptr);
        EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
        // Counts the class prefix rather than one method, so a second line from another
        // CGUIControl3 method would fail the case as well.
        EXPECT_EQ(guitest::CountOf(log.Text(), "CGUIControl3::"), 1u) << "one line: " << log.Text();
    }
}

TEST(GuiWindowRecord, NestingStopsAtTheBound) {
    // Containers inside containers; the window itself counts as one level.
    auto nested = [](int32_t depth) {
        auto* window = new CGUIWnd3();
        CGUIControl3* at = window;
        for (int32_t i = 1; i < depth; ++i) at = Adopt(at, new CGUIContainer3());
        Adopt(at, NewPanel(u"leaf", 0, 0, 0));
        return window;
    };
    {
        // With the bound of 64 named in the log text, this is 63 containers plus the leaf: exactly
        // 64 levels, which must still read.
        CountedTree<CGUIWnd3> fits(nested(CGUIControl3::kMaxNesting - 1));
        CountedTree<CGUIControl3> read(ReadRecord(RecordOf(fits.get())));
        EXPECT_NE(read.get(), nullptr);
    }
    LogCapture log;
    // 65 containers plus the leaf make 66 levels. Writing has no such limit here: the record is
    // produced and only the read refuses it.
    CountedTree<CGUIWnd3> deep(nested(CGUIControl3::kMaxNesting + 1));
    EXPECT_EQ(ReadRecord(RecordOf(deep.get())), nullptr);
    EXPECT_NE(log.Text().find("nested deeper than 64"), std::string::npos);
    EXPECT_EQ(guitest::CountOf(log.Text(), "CGUIControl3::"), 1u) << log.Text();
}

TEST(GuiWindowRecord, AChildOfCommonVersionSixReadsAsFive) {
    CountedTree<CGUIWnd3> window(BuildWindow());
    std::vector<uint8_t> bytes = RecordOf(window.get());
    const SWindowLayout at = LayoutOf(window.get());
    const int32_t six = 6;
    // Past the container version, the child count and the child's kind, 4 bytes each, lies the
    // version of the child's common record.
    std::memcpy(bytes.data() + at.common + 12, &six, sizeof six);
    CountedTree<CGUIControl3> read(ReadRecord(bytes));
    ASSERT_NE(read.get(), nullptr);
    // Finding both children shows that the reader stayed aligned after the patched version and
    // went on to the next record.
    EXPECT_EQ(read->GetChildCount(), 2);
}

TEST(GuiWindow, AMessageForAnotherIDGoesNowhere) {
    CountedTree<CGUIWnd3> window(BuildWindow());
    // A false answer means the message was not for this window, and the visible flag must be
    // unchanged. The same command with the right ID then hides it.
    EXPECT_FALSE(window->OnMessage(u"wnd_other", GUIMsg_Command, GUISysCmd_Hide, nullptr, 0));
    EXPECT_TRUE(window->GetGUIFlags() & GUICtrl_Visible);
    EXPECT_FALSE(window->OnMessage(u"wnd_other", GUIMsg_PlayFx, 0, u"snd", 0));
    EXPECT_TRUE(window->OnMessage(u"wnd_test", GUIMsg_Command, GUISysCmd_Hide, nullptr, 0));
    EXPECT_FALSE(window->GetGUIFlags() & GUICtrl_Visible);
    // A null ID addresses the window itself, as the sound tests below also rely on.
    EXPECT_TRUE(window->OnMessage(nullptr, GUIMsg_StopSound, 0, nullptr, 0))
        << "sound messages answer true without palette or manager";
}

TEST(GuiWindow, FontsAndStringsComeFromTheManager) {
    CountedTree<CGUIWnd3> window(BuildWindow());
    Counted<CGUIControl3> ok(window->FindChild(u"ok"));
    EXPECT_EQ(ok->Localize(u"key"), nullptr) << "no manager";
    EXPECT_EQ(ok->GetFont(u"Font_small"), nullptr);
    Counted<CGUIManager3> manager(new CGUIManager3());
    manager->Init(nullptr, nullptr);
    manager->AddWindow(window.get());
    manager->PeekStringTable()->SetString(u"key", u"Value");
    EXPECT_EQ(guitest::Text(ok->Localize(u"key")), u"Value");
    // An unknown key comes back as its own text once there is a manager; without one the answer is
    // null.
    EXPECT_EQ(guitest::Text(ok->Localize(u"other")), u"other");
    EXPECT_EQ(ok->GetFont(u"Font_small"), nullptr) << "no renderer, no font";
    Counted<CGUIManager3> reached(ok->GetManager());
    EXPECT_EQ(reached.get(), manager.get());
    // Cleaned up while the test still holds its own count on the window, so the cleared manager
    // link can be looked at afterwards.
    manager->CleanUp();
    EXPECT_EQ(window->PeekManager(), nullptr) << "the manager cleared its windows";
}

TEST(GuiWindow, PropertiesAndConformance) {
    CountedTree<CGUIWnd3> window(BuildWindow());
    EditParamsConformanceOptions options;
    // These two names are left out of the set-and-read-back check; the other conformance checks
    // still apply to them.
    options.skipRoundTrip = {u"SysToolTip_Save", u"SysToolTip_Load"};
    ExpectEditParamsConformance(*window, options);
    EXPECT_EQ(window->GetPropertyCount(), 35 + 5);
    CEditParamValue value;
    // "m_pSndPalette" has to stay last: `value` keeps the last property read, and the check after
    // the loop compares its object with the palette.
    for (const char16_t* name : {u"m_nGUIWndFlags", u"m_pSndPalette_ENABLE", u"m_pSndPalette"}) {
        EXPECT_TRUE(window->GetProperty(name, value)) << guitest::Text(name).size();
    }
    EXPECT_EQ(value.m_Object.Peek(), window->PeekSoundPalette());
    EXPECT_EQ(window->GetPropertyClassID(u"m_pSndPalette"), CGSoundPalette::kClassID);
    EXPECT_EQ(window->GetFlagCount(u"m_nGUIWndFlags"), 6);
    EXPECT_EQ(window->GetFlagValues(u"m_nGUIWndFlags")[4], static_cast<int32_t>(0x80000000u));
    // The ENABLE property acts on the palette itself: false removes it, true makes one again. A
    // pointer peeked earlier must not be used after this.
    value.SetBool(false);
    ASSERT_TRUE(window->SetProperty(u"m_pSndPalette_ENABLE", value));
    EXPECT_EQ(window->PeekSoundPalette(), nullptr);
    value.SetBool(true);
    ASSERT_TRUE(window->SetProperty(u"m_pSndPalette_ENABLE", value));
    EXPECT_NE(window->PeekSoundPalette(), nullptr);
    value.SetInt(0x10);
    ASSERT_TRUE(window->SetProperty(u"m_nGUIWndFlags", value));
    EXPECT_EQ(window->m_nGUIWndFlags, 0x10);
    EXPECT_EQ(window->GetFlagCount(u"m_nGUICtrlFlags"), 7) << "the base's flags still answer";
}

// A window in a manager with a sound manager; the palette holds "pal_a".
class GuiWindowSounds : public kv3test::OfflineSoundTest {
protected:
    void SetUp() override {
        // The base comes first because it provides m_pManager, which the GUI manager, the palette
        // and the entry all take.
        OfflineSoundTest::SetUp();
        WriteSound("a.wav", {{40000, 0.5f}});
        WriteSound("b.wav", {{40000, 0.5f}});
        manager.reset(new CGUIManager3());
        manager->Init(m_pManager, nullptr);
        window = new CGUIWnd3();
        manager->AddWindow(window);
        // Gives back the creation count, so the manager's hold keeps the window alive and `window`
        // is a borrowed pointer. `palette` is borrowed from the window in the same way.
        window->Release();
        window->EnableSoundPalette(true);
        palette = window->PeekSoundPalette();
        palette->SetManager(m_pManager);
        CGSoundCPI* entry = CGSoundCPI::Create(m_pManager, u"pal_a", u"a.wav", 2, 0);
        // A fatal failure in SetUp makes gtest skip the test body, while TearDown still runs.
        ASSERT_NE(entry, nullptr);
        palette->Add(entry);
        entry->Release();
    }
    void TearDown() override {
        // The GUI side goes before the base tears down the sound manager it was given. After this
        // `window` and `palette` must not be used.
        manager->CleanUp();
        manager.reset();
        OfflineSoundTest::TearDown();
    }

    Counted<CGUIManager3> manager;
    CGUIWnd3* window = nullptr;
    CGSoundPalette* palette = nullptr;
};

TEST_F(GuiWindowSounds, PlayFxTriesThePaletteFirst) {
    EXPECT_TRUE(window->OnMessage(nullptr, GUIMsg_PlayFx, 0, u"pal_a", 0));
    EXPECT_TRUE(palette->IsPlaying(u"pal_a"));
    EXPECT_FALSE(m_pManager->IsSoundPlaying(u"pal_a")) << "the palette took it";
    // "b.wav" is a file name with no palette entry, so the lookup misses and the message falls
    // through to the sound manager.
    EXPECT_TRUE(window->OnMessage(nullptr, GUIMsg_PlayFx, 0, u"b.wav", 0));
    EXPECT_TRUE(m_pManager->IsSoundPlaying(u"b.wav")) << "not in the palette: the sound manager plays it";
}

TEST_F(GuiWindowSounds, StopSoundWithoutANameStopsBoth) {
    window->OnMessage(nullptr, GUIMsg_PlayFx, 0, u"pal_a", 0);
    window->OnMessage(nullptr, GUIMsg_PlayFx, 0, u"b.wav", 0);
    // A name found in the palette ends the search there; only a null name reaches both the palette
    // and the sound manager.
    EXPECT_TRUE(window->OnMessage(nullptr, GUIMsg_StopSound, 0, u"pal_a", 0));
    EXPECT_TRUE(m_pManager->IsSoundPlaying(u"b.wav")) << "the palette stopped its own entry only";
    EXPECT_TRUE(window->OnMessage(nullptr, GUIMsg_StopSound, 0, nullptr, 0));
    // Runs the mixer and an update before asking, so the stops have been processed when the
    // playing states are read.
    MixAndUpdate(kv3test::kRate);
    EXPECT_FALSE(m_pManager->IsSoundPlaying(u"b.wav"));
    EXPECT_FALSE(palette->IsPlaying(u"pal_a"));
}

TEST_F(GuiWindowSounds, PlayMusicTriesThePaletteFirst) {
    EXPECT_TRUE(window->OnMessage(nullptr, GUIMsg_PlayMusic, 0, u"pal_a", 0));
    EXPECT_TRUE(palette->IsPlaying(u"pal_a"));
    EXPECT_FALSE(m_pManager->IsMusicPlaying());
    // True therefore says that the window took the message, not that music started; the playing
    // state has to be asked separately.
    EXPECT_TRUE(window->OnMessage(nullptr, GUIMsg_PlayMusic, 0, u"no_such_list.xml", 0))
        << "answered true even when the list does not load";
    EXPECT_FALSE(m_pManager->IsMusicPlaying());
}

}  // namespace
}  // namespace KV3
