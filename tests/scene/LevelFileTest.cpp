// The level file: a whole level written, read and written again, older
// versions with their defaults, the progress callback, the log lines, the
// disk save, and bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/CGFXSndPlayer.h"
#include "foundation/CGMemFile.h"
#include "foundation/CStrLocTable.h"
#include "render/CGERenderer.h"
#include "scene/CGEventArray.h"
#include "scene/CGSysCommand.h"
#include "scene/CTxtHelpArray.h"
#include "scene/FrameFlags.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/foundation/LogCapture.h"
#include "tests/scene/LevelFixture.h"
#include "tests/support/TempFolder.h"

namespace KV3 {
namespace {

using eventtest::RecordBuilder;
using leveltest::AddFrame;
using leveltest::Held;
using leveltest::LevelRef;
using leveltest::LoadLevel;
using leveltest::TestLevel;
using leveltest::Text;

// Builds the full path with a backslash after each name, the last one included. A null frame gives
// an empty path, so a missing frame shows up as a failed text comparison and not as a crash.
CGString PathOf(CGLevelFrame* frame) {
    CGString path;
    if (frame) frame->GetPath(path, u"\\");
    return path;
}

// Makes a command that carries an event array with one entry, so the nested event block is written
// and read too. The array must be in place before the event is added to it.
Held<CGSysCommand> Command(const char16_t* name, uint32_t flags) {
    Held<CGSysCommand> command(new CGSysCommand());
    command->m_strCmdID.Assign(name);
    command->m_nCmdFlags = flags;
    command->m_pEventsArray.Adopt(new CGEventArray());
    Held<CGEvent> event = vmtest::NamedEvent(EGLEID_CmdStringEvent, u"ran", EGFrameAddr_UserHandler,
                                             EGEventHandler_All);
    command->m_pEventsArray->Add(event.get());
    return command;
}

// Everything the level block holds: frames with an object, a variable and a
// production, target strings, commands, text hints, the execution byte off,
// a modal frame, Zoom active.
void Fill(TestLevel& t) {
    // The values differ from what a file without those fields would load as: execution is off
    // where the default is on, and a modal frame is set where the default is none. A field lost on
    // the way therefore shows.
    Held<CGLevelObject> object(CGLevelObject::CreateByClassID(EGLevObjCLSID_Base));
    t.zoom->AddChild(object.get());
    vmtest::AddVariable(*t.zoom, u"lamp", true);
    vmtest::AddProduction(*t.templates, u"house_OnActive", {u"lamp"}, {});
    // The order counts: after loading, "open_box", added last, is found at index 0.
    for (const char16_t* id : {u"find_key", u"open_box"}) {
        Held<CGTargetString> target(new CGTargetString(id));
        t->AddTargetString(target.get(), true);
    }
    t->AddSysCommand(Command(u"SysCmd_BtnHelp", 0).get());
    // Two flags together on one command check that the whole flag word survives, not just a single
    // bit.
    t->AddSysCommand(Command(u"SysCmd_BtnSkip", CGSysCommand::kOneTime | CGSysCommand::kDisabled).get());
    // Two hints lie over the default one. "hint_b" is the one shown while both are present, and
    // "hint_default" shows again once both are removed.
    t->PeekTextHelp()->Add(3, u"hint_a", u"Look under the rug");
    t->PeekTextHelp()->Add(1, u"hint_b", u"Try the lamp");
    t->SetTextHint(u"hint_default");
    t->SetSysCmdExecEnabled(false);
    t->SetActiveFrame(t.zoom);
    t->SetModalFrame(AddFrame(*t.root, u"Note", EGFrameType_Note));
}

// The middle step of the round trip: loads into a fresh level and writes that level out again. The
// && keeps a failed load from being written. A renderer is made just for this, because Load
// refuses a null one.
bool Reload(CGFile& in, CGFile& out) {
    Held<CGERenderer> renderer(leveltest::NewBareRenderer());
    LevelRef level(new CGLevel());
    return level->Load(renderer.get(), nullptr, &in, nullptr, nullptr, nullptr, 0) &&
           level->WriteLevelDataToFile(&out, nullptr, 0);
}

TEST(LevelFileTest, WriteReadWriteGivesTheSameBytesAndState) {
    TestLevel t;
    Fill(t);
    // Comparing bytes alone would miss a field that reader and writer both ignore, so the loaded
    // state is checked separately below.
    testing_support::ExpectRecordRoundTrip(
        [&](CGFile& file) { return t->WriteLevelDataToFile(&file, nullptr, 0); }, Reload);

    vmtest::Journal journal;
    vmtest::RecordingUser user(journal);
    // The user passed in here must arrive as the user handler of the new level's logic machine,
    // which is checked further down.
    LevelRef copy = LoadLevel(leveltest::LevelBytes(*t.level.get()), &user);
    ASSERT_TRUE(copy);
    EXPECT_EQ(Text(PathOf(copy->PeekActiveFrame()).GetText()), "Root\\Hall\\Zoom\\");
    EXPECT_EQ(Text(PathOf(copy->PeekModalFrame()).GetText()), "Root\\Note\\");
    ASSERT_EQ(copy->GetTargetStringCount(), 2);
    Held<CGTargetString> first(copy->GetTargetString(0));
    EXPECT_EQ(Text(first->m_strID.GetText()), "open_box");
    EXPECT_EQ(Text(first->m_strText.GetText()), "open_box");
    EXPECT_EQ(copy->GetSysCommandCount(), 2);
    Held<CGSysCommand> skip(copy->FindSysCommand(u"SysCmd_BtnSkip"));
    ASSERT_TRUE(skip);
    EXPECT_EQ(skip->m_nCmdFlags, CGSysCommand::kOneTime | CGSysCommand::kDisabled);
    EXPECT_EQ(Text(copy->GetTextHint()), "Try the lamp");
    // Taking the hints away one by one uncovers the default hint, which can't be seen while any
    // hint is present.
    ASSERT_TRUE(copy->RemoveTextHint(u"hint_b"));
    ASSERT_TRUE(copy->RemoveTextHint(u"hint_a"));
    EXPECT_EQ(Text(copy->GetTextHint()), "hint_default");
    EXPECT_FALSE(copy->IsSysCmdExecEnabled());
    ASSERT_NE(copy->PeekLogicVM(), nullptr);
    EXPECT_EQ(copy->PeekLogicVM()->GetUserHandler(), &user);
    EXPECT_NE(copy->PeekConstructFrame(), nullptr);
    EXPECT_EQ(copy->PeekTemplatesFrame()->GetProductionCount(), 1);
}

// Version 1 holds the root frame and the active frame path only.
TEST(LevelFileTest, VersionOneLoadsWithDefaults) {
    Held<CGLevelFrame> root(new CGLevelFrame());
    root->SetName(u"Root");
    AddFrame(*root, u"Hall");
    RecordBuilder b;
    // The first 1 is the version and the second says that a root frame follows. After the frame
    // comes another 1, for a path that is present.
    b.Int(1).Int(1);
    ASSERT_TRUE(root->Write(&b.File()));
    // The path names a frame that doesn't exist, so loading has to fall back to the root as the
    // active frame instead of failing.
    b.Int(1).Str(u"Root\\Nowhere\\");
    root->CleanUp();

    LevelRef level = LoadLevel(b.Bytes());
    ASSERT_TRUE(level);
    // Version 1 has no templates block, yet the level must come out with a frame named
    // "Templates", holding neither objects nor child frames.
    CGLevelFrame* templates = level->PeekTemplatesFrame();
    ASSERT_NE(templates, nullptr);
    EXPECT_EQ(Text(templates->GetName()), "Templates");
    EXPECT_EQ(templates->GetChildCount() + templates->GetChildFrameCount(), 0);
    EXPECT_EQ(level->GetTargetStringCount(), 0);
    EXPECT_EQ(level->GetSysCommandCount(), 0);
    EXPECT_EQ(level->PeekTextHelp()->GetCount(), 0);
    EXPECT_EQ(level->PeekAmbientPlayer(), nullptr);
    EXPECT_TRUE(level->IsSysCmdExecEnabled());
    EXPECT_EQ(level->PeekActiveFrame(), level->PeekRootFrame());
    EXPECT_EQ(level->PeekModalFrame(), nullptr);
}

// The root becomes the inventory and gets its construct frame.
TEST(LevelFileTest, LoadMakesRootTheInventoryWithConstructFrame) {
    Held<CGLevelFrame> root(new CGLevelFrame());
    root->SetName(u"Root");
    // Type and flags are chosen to differ from the expected result, so the inventory type and the
    // discovered bit can come from loading alone.
    root->m_nFrameType = EGFrameType_HO;
    root->m_nFlags = EGFrameFlags_ShowHintEnable;
    AddFrame(*root, u"Hall");
    LevelRef source(new CGLevel());
    source->SetRootFrame(root.get());
    LevelRef level = LoadLevel(leveltest::LevelBytes(*source.get()));
    ASSERT_TRUE(level);
    CGLevelFrame* loaded = level->PeekRootFrame();
    EXPECT_EQ(loaded->m_nFrameType, EGFrameType_Inventory);
    EXPECT_NE(loaded->m_nFlags & EGFrameFlags_Discovered, 0u);
    CGLevelFrame* construct = level->PeekConstructFrame();
    ASSERT_NE(construct, nullptr);
    EXPECT_EQ(Text(construct->GetName()), "c");
    EXPECT_EQ(Text(construct->m_strDescription.GetText()), "Construct");
    EXPECT_EQ(construct->PeekParent(), loaded);
    // Hall from the file and the construct frame added by loading make two; a construct frame
    // added twice would give three.
    EXPECT_EQ(loaded->GetChildFrameCount(), 2);
    // Every frame of both trees belongs to the level and its logic machine.
    EXPECT_EQ(construct->PeekLevel(), level.get());
    EXPECT_EQ(construct->PeekLogicVM(), level->PeekLogicVM());
    EXPECT_EQ(level->PeekTemplatesFrame()->PeekLogicVM(), level->PeekLogicVM());
}

// Versions 9 and 10 up to their last field; 9 carries an FX sound player
// block that is read and thrown away.
TEST(LevelFileTest, VersionNineIsReadToItsEndWithoutItsFXBlock) {
    for (const int32_t version : {9, 10, 12}) {
        RecordBuilder b;
        // The blocks must follow one another in exactly this order, since the reader has no marks
        // to find them by. A 0 stands for an absent block or an empty list.
        b.Int(version).Int(0).Int(0);  // no root, no templates
        b.Int(0);                      // target strings
        b.Int(0).Str(u"hint");         // no active path; default text hint
        b.Int(0).Int(0).Int(0);        // commands, text-help, ambient
        b.Byte(false);                 // execution off
        // Version 9 alone carries this block, with a 1 for "present" in front. If the reader
        // skipped too little or too much of it, the position check below would fail.
        if (version == 9) {
            b.Int(1);
            Held<CGFXSndPlayer> fx(new CGFXSndPlayer());
            ASSERT_TRUE(fx->Save(&b.File()));
        }
        // From version 11 one more string follows; without it the version 12 record would end too
        // early.
        if (version >= 11) b.Str(u"");
        const std::vector<uint8_t> bytes = b.Bytes();
        // The file is loaded directly and not through LoadLevel, because its position is needed
        // afterwards: the read must stop exactly at the last byte.
        CGMemFile file(256, eventtest::kReadWrite);
        testing_support::RecordKitFill(file, bytes, bytes.size());
        Held<CGERenderer> renderer(leveltest::NewBareRenderer());
        LevelRef level(new CGLevel());
        ASSERT_TRUE(level->Load(renderer.get(), nullptr, &file, nullptr, nullptr, nullptr, 0)) << version;
        EXPECT_EQ(file.Tell(), bytes.size()) << version;
        EXPECT_EQ(Text(level->GetTextHint()), "hint");
        EXPECT_FALSE(level->IsSysCmdExecEnabled());
        // Without a root frame the level also gets no logic machine, so code that uses a loaded
        // level has to expect null for both.
        EXPECT_EQ(level->PeekRootFrame(), nullptr);
        EXPECT_EQ(level->PeekLogicVM(), nullptr);
    }
}

// A newer version reads as the newest known; bytes behind it are left.
TEST(LevelFileTest, NewerVersionReadsAsThirteen) {
    TestLevel t;
    Fill(t);
    std::vector<uint8_t> bytes = leveltest::LevelBytes(*t.level.get());
    ASSERT_GE(bytes.size(), 4u);
    // The version is the first field, stored with its low byte first, so changing one byte is
    // enough while versions stay below 256.
    bytes[0] = 14;
    // Four bytes that belong to no field stand for what a newer version might add at the end; the
    // load must succeed with them left over.
    bytes.insert(bytes.end(), {0xDE, 0xAD, 0xBE, 0xEF});
    LevelRef level = LoadLevel(bytes);
    ASSERT_TRUE(level);
    EXPECT_EQ(Text(PathOf(level->PeekModalFrame()).GetText()), "Root\\Note\\");
    // With the extra bytes removed and the version back at 13, the input equals what the writer
    // makes of the loaded level, so nothing was lost under the foreign version number.
    bytes.resize(bytes.size() - 4);
    bytes[0] = 13;
    EXPECT_EQ(leveltest::LevelBytes(*level.get()), bytes);
}

// Counts the reports and aborts at the one whose number is passed as the user value. Counting
// starts at 1, so -1 never aborts. The callback is a plain function, so the count lives in a
// static and must be set to 0 before each run.
struct AbortAt {
    static int32_t Callback(float progress, int32_t user) {
        EXPECT_GE(progress, 0.0f);
        EXPECT_LE(progress, 1.0f);
        ++calls;
        return calls == user ? kLoadProgressAbort : 0;
    }
    static int32_t calls;
};
int32_t AbortAt::calls = 0;

// Every progress report may abort: the read fails at each one in turn, the
// write too, and a run that is never aborted reports a last 1.
TEST(LevelFileTest, AbortingCallbackStopsReadsAndWritesAtEveryStep) {
    TestLevel t;
    Fill(t);
    const std::vector<uint8_t> bytes = leveltest::LevelBytes(*t.level.get());
    AbortAt::calls = 0;
    // A full run comes first to learn how many reports there are; the loop then aborts at each of
    // them.
    ASSERT_TRUE(LoadLevel(bytes, nullptr, &AbortAt::Callback, -1));
    const int32_t readCalls = AbortAt::calls;
    EXPECT_GE(readCalls, 8);
    for (int32_t at = 1; at <= readCalls; ++at) {
        AbortAt::calls = 0;
        EXPECT_FALSE(LoadLevel(bytes, nullptr, &AbortAt::Callback, at)) << "abort at call " << at;
        // The count must stand at the aborting call: a reader that went on after the abort would
        // report again and raise it.
        EXPECT_EQ(AbortAt::calls, at);
    }
    AbortAt::calls = 0;
    CGMemFile all(256, eventtest::kReadWrite);
    ASSERT_TRUE(t->WriteLevelDataToFile(&all, &AbortAt::Callback, -1));
    const int32_t writeCalls = AbortAt::calls;
    for (int32_t at = 1; at <= writeCalls; ++at) {
        // Each attempt writes to a file of its own, so a partly written one can't affect the next.
        AbortAt::calls = 0;
        CGMemFile file(256, eventtest::kReadWrite);
        const bool written = t->WriteLevelDataToFile(&file, &AbortAt::Callback, at);
        // Frame writes report but never stop; the level's own steps do.
        EXPECT_EQ(AbortAt::calls, written ? writeCalls : at) << "abort at call " << at;
    }
}

TEST(LevelFileTest, SaveProgressCountsFramesAndNeverPassesOne) {
    // The callback is a function pointer, so the lambda can't capture anything. A static can be
    // used without capture, but it is shared by both halves of the test and has to be cleared
    // before each write.
    static std::vector<float> seen;
    const auto record = [](float progress, int32_t) {
        seen.push_back(progress);
        return 0;
    };
    // With a logic machine: four steps per frame and 25 of the level's own.
    TestLevel t;
    int32_t total = 0;
    ASSERT_TRUE(t->CountSaveSteps(total));
    // Five frames at four steps give 20: four under the root, construct frame included, and the
    // templates frame. With the level's own 25 the whole save has 45 steps.
    EXPECT_EQ(total, 4 * (4 + 1));  // Root, Hall, Zoom, c; Templates
    seen.clear();
    CGMemFile file(256, eventtest::kReadWrite);
    ASSERT_TRUE(t->WriteLevelDataToFile(&file, record, 0));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0.0f);
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);

    // Without one the total is 25 alone, while frames still count 4 each.
    Held<CGLevelFrame> root(new CGLevelFrame());
    // The inner call returns Hall, so Zoom becomes its child and the tree has three frames.
    AddFrame(*AddFrame(*root, u"Hall"), u"Zoom");
    LevelRef bare(new CGLevel());
    bare->SetRootFrame(root.get());
    seen.clear();
    CGMemFile again(256, eventtest::kReadWrite);
    ASSERT_TRUE(bare->WriteLevelDataToFile(&again, record, 0));
    // Three frames add 3 * 4 = 12 steps that the total of 25 doesn't include, so the count can run
    // past the total. The reports must then stay at 1 and not go on to 37 / 25.
    EXPECT_FLOAT_EQ(seen[1], 2.0f / 25.0f);  // the root frame's first report
    for (const float progress : seen) EXPECT_LE(progress, 1.0f);
    EXPECT_EQ(seen.back(), 1.0f);
    // A plain quotient of 0 and 5 would be 0 or infinite, depending on which is the divisor; the
    // last value seen must still be 1, and the call must not ask for an abort.
    EXPECT_EQ(CGLevel::ReportSaveProgress(record, 0, 0, 5), 0);
    EXPECT_EQ(seen.back(), 1.0f);
}

TEST(LevelFileTest, LoadLogsItsStartAndEnd) {
    TestLevel t;
    const std::vector<uint8_t> bytes = leveltest::LevelBytes(*t.level.get());
    // The capture has to exist before the load, or the start line would be missed.
    LogCapture log;
    ASSERT_TRUE(LoadLevel(bytes));
    const std::string text = log.Text();
    const size_t started = text.find("CGLevel::ReadLevelDataFromFile() started \n");
    const size_t ended = text.find("CGLevel::ReadLevelDataFromFile() ended OK\n");
    ASSERT_NE(started, std::string::npos) << text;
    ASSERT_NE(ended, std::string::npos) << text;
    EXPECT_LT(started, ended);
    // The indent opened at the start is closed again, after a failure too.
    EXPECT_FALSE(LoadLevel(bytes, nullptr, nullptr, 0, 6));
    EXPECT_EQ(GLog_GetIndent(), 0);
}

TEST(LevelFileTest, EveryCutOfAGoodLevelFails) {
    TestLevel t;
    // A filled level puts cuts inside commands, hints, events and productions too, which an almost
    // empty one wouldn't have.
    Fill(t);
    const std::vector<uint8_t> bytes = leveltest::LevelBytes(*t.level.get());
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        // Each cut gets a new level and renderer, so what a failed load leaves behind can't
        // influence the next.
        Held<CGERenderer> renderer(leveltest::NewBareRenderer());
        LevelRef level(new CGLevel());
        return level->Load(renderer.get(), nullptr, &file, nullptr, nullptr, nullptr, 0);
    });
}

TEST(LevelFileTest, RefusesHugeCountsAndMissingRenderer) {
    struct Case {
        const char* what;
        int32_t targetCount;
        int32_t commandCount;
    };
    // The counts claim far more entries than the few bytes behind them could hold, or fewer than
    // none. The load has to fail on them instead of trying to make room for so many.
    for (const Case& c : {Case{"target strings", 0x7FFFFFFF, 0}, Case{"commands", 0, 0x10000000},
                          Case{"negative", -1, 0}}) {
        RecordBuilder b;
        // All other fields are present and well formed, so the count under test is the one reason
        // for the load to fail.
        b.Int(13).Int(0).Int(0).Int(c.targetCount).Int(0).Str(u"").Int(c.commandCount);
        b.Int(0).Int(0).Byte(true).Str(u"").Int(0);
        EXPECT_FALSE(LoadLevel(b.Bytes())) << c.what;
    }
    TestLevel t;
    const std::vector<uint8_t> bytes = leveltest::LevelBytes(*t.level.get());
    CGMemFile file(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    LevelRef level(new CGLevel());
    // The missing renderer must be noticed before anything is read; the position of 0 shows that
    // the file wasn't touched.
    EXPECT_FALSE(level->Load(nullptr, nullptr, &file, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(file.Tell(), 0u);
    Held<CGERenderer> renderer(leveltest::NewBareRenderer());
    EXPECT_FALSE(level->Load(renderer.get(), nullptr, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_FALSE(level->WriteLevelDataToFile(nullptr, nullptr, 0));
}

TEST(LevelFileTest, SaveToFileReplacesWholeOrKeepsTheOldFile) {
    kv3test::TempFolder folder("kv3level");
    const std::u16string path = folder.Sub16("manor.lvl");
    TestLevel t;
    ASSERT_TRUE(t->SaveToFile(path.c_str(), nullptr, 0));
    const std::vector<uint8_t> saved = folder.ReadBytes("manor.lvl");
    EXPECT_EQ(saved, leveltest::LevelBytes(*t.level.get()));
    {
        // The block ends the loaded level and its renderer before the same path is used for the
        // next save.
        Held<CGERenderer> renderer(leveltest::NewBareRenderer());
        LevelRef loaded(CGLevel::CreateFromPath(path.c_str(), nullptr, renderer.get(), nullptr));
        ASSERT_TRUE(loaded);
        // Root, Hall, Zoom and the construct frame "c". The templates frame has a tree of its own
        // and isn't counted.
        EXPECT_EQ(loaded->PeekRootFrame()->CountFramesRecursive(), 4);
    }
    // An aborted save leaves the old file and no temporary one.
    Fill(t);
    // Aborts at the first report. The caller gets false, and the temporary file beside the target
    // has to be gone as well.
    EXPECT_FALSE(t->SaveToFile(path.c_str(), [](float, int32_t) { return kLoadProgressAbort; }, 0));
    EXPECT_EQ(folder.ReadBytes("manor.lvl"), saved);
    EXPECT_FALSE(folder.Exists("manor.lvl.tmp"));
    Held<CGERenderer> renderer(leveltest::NewBareRenderer());
    // A path with no file gives null, not an empty level.
    EXPECT_EQ(CGLevel::CreateFromPath(folder.Sub16("none.lvl").c_str(), nullptr, renderer.get(), nullptr),
              nullptr);
}

}  // namespace
}  // namespace KV3
