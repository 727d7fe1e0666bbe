// The dialog player: strings in turn with their texts, videos and end
// events, clicks and commands, records and properties.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "audio/CGSoundCPI.h"
#include "audio/CGSoundPalette.h"
#include "audio/SoundFlags.h"
#include "foundation/CGMemFile.h"
#include "foundation/WaitBounds.h"
#include "objects/CGDialogPlayerLevelObject.h"
#include "objects/ObjectsKinds.h"
#include "scene/CGChanelData.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLogicEvent.h"
#include "scene/IGUIManagerServices.h"
#include "scene/IGVideoPlayback.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/objects/ObjectRecordKit.h"
#include "tests/scene/LogicVMTestSupport.h"
#include "tests/support/OfflineSoundTest.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using objtest::Held;
using vmtest::Journal;
using vmtest::JournalFrame;
using vmtest::Joined;

// A GUI that writes every caption text it gets into the journal.
class CaptionGUI final : public IGUIManagerServices {
public:
    explicit CaptionGUI(Journal& journal) : m_Journal(journal) {}
    CGImgFontR* GetFont(const char16_t*) override { return nullptr; }
    // Hands the key back as the text, so the journal shows a string's message exactly as the test
    // wrote it.
    const char16_t* Localize(const char16_t* key) override { return key; }
    const char16_t* LookupString(const char16_t*) override { return nullptr; }
    int32_t GetStringInt(const char16_t*) override { return 0; }
    void EnableCommand(const char16_t*) override {}
    void DisableCommand(const char16_t*) override {}
    bool GetControlCenter(const char16_t*, CGVector2&) override { return false; }
    bool DeliverChanelData(CGChanelData* channel, int32_t) override {
        // A channel of another type is journalled as "?", so a wrong delivery shows up in the
        // compared text instead of going unnoticed.
        auto* text = dynamic_cast<CGCmdStringChanelData*>(channel);
        m_Journal.push_back("text:" + (text ? Narrow(text->m_strCmd.GetText()) : std::string("?")));
        return true;
    }

private:
    Journal& m_Journal;
};

// A video object (id 63) that journals what the player asks of it.
class FakeVideo final : public CGLevelObject, public IGVideoPlayback {
public:
    // The object carries the name by which a string refers to its video, and the playback
    // interface through which the player drives it. Each call is journalled under that name, as in
    // "clip.play".
    FakeVideo(const char16_t* name, Journal& journal) : CGLevelObject(EGLevObjCLSID_Video2), m_Journal(journal) {
        m_strName.Assign(name);
    }
    const char16_t* GetName() override { return m_strName.GetText(); }
    void Rewind() override { m_Journal.push_back(Narrow(GetName()) + ".rewind"); }
    void Play() override { m_Journal.push_back(Narrow(GetName()) + ".play"); }
    void Stop() override { m_Journal.push_back(Narrow(GetName()) + ".stop"); }

private:
    CGString m_strName;
    Journal& m_Journal;
};

// Makes an event addressed to an object by its name in the active frame. The tests add it to a
// player's or a string's event list; the journal then shows when that list was run.
Held<CGCounterEvent> To(const char16_t* name) {
    Held<CGCounterEvent> event(new CGCounterEvent());
    event->SetAddress(EGFrameAddr_Active, EGEventHandler_LOID, name);
    return event;
}

CGDlgString* AddString(CGDialogPlayerLevelObject& player, float delay, const char16_t* msg,
                       const char16_t* voice = u"", const char16_t* video = u"") {
    // The string is made by the player's own array method, and the index it returns is used to
    // fetch it. Adopt takes over the reference from GetAt, so the returned pointer is only
    // borrowed: it holds as long as the string stays in m_arrStrings.
    const int32_t index = player.AddNewArrayElement(u"m_arrStrings");
    CGCountedRef<CGDlgString> line;
    line.Adopt(player.m_arrStrings.GetAt(index));
    line->m_fShowDelay = delay;
    line->m_strMsg.Assign(msg);
    line->m_strVoiceID.Assign(voice);
    line->m_strVideoLOID.Assign(video);
    return line.Peek();
}

// A level with one active frame "Zoom" holding the player, a video "clip"
// and the journalling objects "end" and "line_end" that the end events of
// the dialog and of its strings reach.
class DialogTest : public testing::Test {
protected:
    void SetUp() override {
        Objects_RegisterKinds();
        // The frames are in place before the logic VM is created, and the active frame is set
        // after it. The events made by To look for their target in the active frame, so without it
        // they would reach nothing.
        level->SetRootFrame(zoom.get());
        level->SetTemplatesFrame(templates.get());
        ASSERT_TRUE(level->CreateLogicVM(&user));
        level->SetActiveFrame(zoom.get());
        level->SetGUIManager(gui.get());
        for (const char16_t* name : {u"end", u"line_end", u"start"}) {
            Held<vmtest::JournalObject> object(new vmtest::JournalObject(name, journal, true));
            zoom->AddChild(object.get());
        }
        Held<FakeVideo> video(new FakeVideo(u"clip", journal));
        zoom->AddChild(video.get());
        zoom->AddChild(player.get());
        player->m_pOnEndEvents->Add(To(u"end").get());
        player->m_pOnStartEvents->Add(To(u"start").get());
        // Building the level may itself write to the journal; clearing it here lets a test compare
        // from its own first action on.
        journal.clear();
    }
    void TearDown() override {
        // The GUI is taken out before the level is cleaned up, so nothing done during the clean-up
        // reaches it.
        level->SetGUIManager(nullptr);
        level->CleanUp(nullptr);
    }
    // Advances by `steps` updates of 1/16 s (exact in binary); the journal
    // of that time.
    std::string Steps(int steps) {
        journal.clear();
        // The frame id keeps counting across calls, so no two updates here carry the same one.
        for (; steps > 0; --steps) player->Update(++frameId, 0.0625f);
        return Joined(journal);
    }
    // Asks HitTest first and passes the click on only when the player takes it. An empty result
    // can thus mean that the click was not taken, or that it was taken and wrote nothing.
    std::string Click(float x = 10.0f, float y = 10.0f) {
        journal.clear();
        if (player->HitTest(x, y, nullptr)) player->OnMouseLBtnDown(x, y, 0);
        return Joined(journal);
    }

    // Declared first and therefore destroyed last, because the user, the GUI and the frames below
    // all hold a reference to it.
    Journal journal;
    vmtest::RecordingUser user{journal};
    Held<CaptionGUI> gui{new CaptionGUI(journal)};
    Held<CGLevel> level{new CGLevel()};
    Held<JournalFrame> zoom{new JournalFrame(u"Zoom", journal)};
    Held<JournalFrame> templates{new JournalFrame(u"Templates", journal)};
    Held<CGDialogPlayerLevelObject> player{new CGDialogPlayerLevelObject()};
    int32_t frameId = 0;
};

uint32_t Completion(CGLevelObject& object) { return object.m_nFlags & kLevObjCompletionFlags; }

TEST_F(DialogTest, StringsShowForTheirTimeWithMarginsThenTheDialogFinishes) {
    AddString(*player, 2.0f, u"one");
    // With no show time of its own, this string lasts as long as its voice.
    CGDlgString* second = AddString(*player, 0.0f, u"two", u"voice", u"clip");
    second->m_pOnEndEvents->Add(To(u"line_end").get());
    AddString(*player, 1.0f, u"three");

    player->Start();
    // The blank caption is a single space, so its entry "text: " and the space that joins the
    // entries make two spaces in a row. Start clears the caption and then runs the start events.
    EXPECT_EQ(Joined(journal), "text:  Zoom:start");
    // 24 updates of 1/16 s make 1.5 s, so 23 must show nothing yet.
    EXPECT_EQ(Steps(23), "");
    EXPECT_EQ(Steps(1), "text:one") << "the prologue lasts 1.5 s";
    EXPECT_EQ(Steps(31), "");
    EXPECT_EQ(Steps(1), "text: ") << "2 s, then the blank margin";
    EXPECT_EQ(Steps(5), "") << "0.3125 s is still in the 0.35 s margin";
    EXPECT_EQ(Steps(1), "text:two clip.rewind clip.play");
    // The voice is not in the palette, so it counts as ended at once.
    EXPECT_EQ(Steps(1), "Zoom:line_end text:  clip.stop");
    // Six updates make 0.375 s, the first step past the 0.35 s margin. The video is stopped a
    // second time here, so a video has to accept a stop when it no longer plays.
    EXPECT_EQ(Steps(6), "clip.stop text:three") << "moving on stops the video of the string left";
    EXPECT_EQ(Steps(15), "");
    EXPECT_EQ(Completion(*player), 0u);
    EXPECT_EQ(Steps(1), "text: ");
    EXPECT_EQ(Steps(6), "") << "no string follows: the state waits for the next update";
    EXPECT_EQ(Steps(1), "text:  Zoom:end") << "past the last string the dialog finishes";
    EXPECT_EQ(player->m_nState, CGDialogPlayerLevelObject::kFinished);
    // Only the completion flags that the player lists as available are set.
    EXPECT_EQ(Completion(*player), kLevObjCompletionFlags & player->m_nAvailableFlags);
    // Without this the comparison above would also hold if no completion flag were available at
    // all.
    EXPECT_NE(Completion(*player), 0u);
    EXPECT_EQ(Click(), "") << "no click is taken after the finish";
}

TEST_F(DialogTest, ClicksAdvanceAtOnceJumpAndSkipTheStringsEndEvents) {
    CGDlgString* first = AddString(*player, 5.0f, u"a", u"", u"clip");
    first->m_pOnEndEvents->Add(To(u"line_end").get());
    // The target is an index into the strings, so 2 leads from "a" straight to "c".
    first->m_nNextStringOnClick = 2;
    AddString(*player, 5.0f, u"b");
    AddString(*player, 5.0f, u"c");

    EXPECT_EQ(Click(), "") << "not started";
    player->Start();
    EXPECT_EQ(Click(), "text:a clip.rewind clip.play") << "a click in the prologue";
    EXPECT_EQ(Click(2000.0f, 10.0f), "") << "outside the click area";
    // The point (1366, 768) is the far corner of the default click area and still counts as
    // inside.
    EXPECT_EQ(Click(1366.0f, 768.0f), "clip.stop text:c") << "edges count; the jump skips b and the end events";
    // A click on the last string moves past the end and writes nothing; the caption is cleared and
    // the end events run only with the next update.
    EXPECT_EQ(Click(), "");
    EXPECT_EQ(Steps(1), "text:  Zoom:end") << "past the end the next update finishes";

    struct SCase {
        const char16_t* command;
        int32_t state;
    };
    // The rows run in order on one player, each from the state the row before left. Starting works
    // from the finished dialog, next leaves the prologue for the first string, and a command
    // without a meaning for the player leaves the state as it is. Upper and lower case make no
    // difference. The event counts as processed in each row.
    const SCase cases[] = {{u"START", CGDialogPlayerLevelObject::kPrologue},
                           {u"Btn_Next", CGDialogPlayerLevelObject::kShowing},
                           {u"hello", CGDialogPlayerLevelObject::kShowing},
                           {u"skip_btn", CGDialogPlayerLevelObject::kFinished},
                           {u"btn_start", CGDialogPlayerLevelObject::kPrologue},
                           {u"", CGDialogPlayerLevelObject::kFinished}};
    for (const SCase& c : cases) {
        Held<CGCmdStringEvent> event(new CGCmdStringEvent());
        event->m_strCmdID.Assign(c.command);
        player->ExecuteEvent(event.get());
        EXPECT_TRUE(event->IsProcessed()) << Narrow(c.command);
        EXPECT_EQ(player->m_nState, c.state) << Narrow(c.command);
    }
}

// The seconds, in updates of 1/16 s, the player stays in its current state
// (at most `limit`).
float SecondsIn(CGDialogPlayerLevelObject& player, int32_t& frameId, float limit) {
    const int32_t state = player.m_nState;
    // Sums of 1/16 are exact in a float for times this short, so callers can compare the result
    // with ==. A state that does not end gives back the limit.
    float elapsed = 0.0f;
    while (player.m_nState == state && elapsed < limit) {
        player.Update(++frameId, 0.0625f);
        elapsed += 0.0625f;
    }
    return elapsed;
}

// Every timed string, prologue and margin ends: a delay beyond the longest
// delay runs that long.
TEST_F(DialogTest, EveryStringEndsWhateverItsTimesSay) {
    struct SCase {
        const char* what;
        float prologue, margin, show;
        const char16_t* voice;
        int32_t state;  // the state timed
        float seconds;
    };
    // Still a finite float, close to the largest there is. A player that took it as it stands
    // would not leave the state within any test.
    constexpr float kLong = 3e38f;
    const SCase cases[] = {
        {"a show time beyond the longest", 0.0f, 0.35f, kLong, u"", CGDialogPlayerLevelObject::kShowing,
         kWaitLongestDelay},
        {"a prologue beyond the longest", kLong, 0.35f, 1.0f, u"", CGDialogPlayerLevelObject::kPrologue,
         kWaitLongestDelay},
        {"a margin beyond the longest", 0.0f, kLong, 1.0f, u"", CGDialogPlayerLevelObject::kMargin,
         kWaitLongestDelay},
        {"a show time", 0.0f, 0.35f, 2.0f, u"", CGDialogPlayerLevelObject::kShowing, 2.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        player->m_arrStrings.RemoveAll();
        AddString(*player, c.show, u"line", c.voice);
        // A string to follow lets the margin end straight in the next string; after the last one
        // another update goes by before the dialog finishes, which would blur the time measured.
        AddString(*player, 1.0f, u"next");
        player->m_fPrologueDelay = c.prologue;
        player->m_fMarginDelay = c.margin;
        player->Start();
        // Runs up to the update that enters the state to be timed. That update adds nothing to the
        // new state's time, so a show time of 2 s measures exactly 2. Stopping at the finish as
        // well keeps a player that skips the state from looping here for ever.
        while (player->m_nState != c.state && player->m_nState != CGDialogPlayerLevelObject::kFinished) {
            player->Update(++frameId, 0.0625f);
        }
        ASSERT_EQ(player->m_nState, c.state);
        // The limit is twice the longest delay, so a state that does not end gives a number no row
        // expects.
        EXPECT_EQ(SecondsIn(*player, frameId, 2.0f * kWaitLongestDelay), c.seconds);
    }
}

// How a click can or cannot reach the player.
enum class EDialogReach { kClickable, kNoWantUI, kDisabled, kEmptyArea, kOffScreenRight, kOffScreenAbove };

// Changes one thing that keeps clicks away and leaves the rest alone, so a row shows that this one
// is enough. The player must have its default flags and click area beforehand.
void SetReach(CGDialogPlayerLevelObject& player, EDialogReach reach) {
    switch (reach) {
        case EDialogReach::kClickable: break;
        case EDialogReach::kNoWantUI: player.m_nFlags &= ~EGLevObjFlags_WantUI; break;
        case EDialogReach::kDisabled: player.m_nFlags &= ~EGLevObjFlags_Enable; break;
        // The right edge, 500, lies left of the left edge, 600, so no point is inside. The next
        // two areas are not empty, but lie wholly outside a screen of 1366 x 768.
        case EDialogReach::kEmptyArea: player.m_rcClick = {600.0f, 100.0f, 500.0f, 700.0f, -200.0f}; break;
        case EDialogReach::kOffScreenRight: player.m_rcClick = {1400.0f, 0.0f, 1600.0f, 768.0f, -200.0f}; break;
        case EDialogReach::kOffScreenAbove: player.m_rcClick = {0.0f, -300.0f, 1366.0f, -1.0f, -200.0f}; break;
    }
}

// A string with no show time and no voice (or a voice that loops) waits for
// a click or a command: after two minutes it still shows and its end events
// have not run, and a click moves on. Only when no click can reach the
// player does it end by itself, after the longest delay, and then as a
// click ends it: to its click target, without its end events or a margin.
TEST_F(DialogTest, AStringNothingTimesWaitsForAClickUnlessNoneCanReachIt) {
    Held<CGSoundCPI> loop(new CGSoundCPI());
    loop->SetID(u"loop");
    // A looping voice has no end to wait for, so it must count like no voice at all.
    loop->SetSndFlags(kSndCPI_PlayLooping);
    ASSERT_TRUE(player->m_pSndPalette->Add(loop.get()));
    struct SCase {
        const char* what;
        float show;
        const char16_t* voice;
        EDialogReach reach;
    };
    const SCase cases[] = {
        {"no time and no voice", 0.0f, u"", EDialogReach::kClickable},
        {"a voice that loops", -1.0f, u"loop", EDialogReach::kClickable},
        {"a player without WantUI", 0.0f, u"", EDialogReach::kNoWantUI},
        {"a disabled player", 0.0f, u"loop", EDialogReach::kDisabled},
        {"an empty click area", 0.0f, u"", EDialogReach::kEmptyArea},
        {"a click area right of the screen", -1.0f, u"loop", EDialogReach::kOffScreenRight},
        {"a click area above the screen", 0.0f, u"", EDialogReach::kOffScreenAbove},
    };
    // Must match the 1/16 s step in Steps, since the waits below are turned from seconds into
    // updates with it.
    constexpr int kStepsPerSecond = 16;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new player serves only as the source of the default flags and click area, which undo
        // what SetReach did in the row before.
        Held<CGDialogPlayerLevelObject> fresh(new CGDialogPlayerLevelObject());
        player->m_arrStrings.RemoveAll();
        player->m_nFlags = fresh->m_nFlags;
        player->m_rcClick = fresh->m_rcClick;
        CGDlgString* line = AddString(*player, c.show, u"a", c.voice);
        line->m_pOnEndEvents->Add(To(u"line_end").get());
        line->m_nNextStringOnClick = 2;
        AddString(*player, 5.0f, u"b");
        AddString(*player, 5.0f, u"c");
        // With no prologue the very first update shows the string, so the wait is counted from
        // there.
        player->m_fPrologueDelay = 0.0f;
        player->Start();
        ASSERT_EQ(Steps(1), "text:a");
        // Done only once the string is showing: whether a click can arrive is judged while it
        // waits, not just when the dialog starts.
        SetReach(*player, c.reach);
        if (c.reach == EDialogReach::kClickable) {
            EXPECT_EQ(Steps(2 * static_cast<int>(kWaitLongestDelay) * kStepsPerSecond), "");
            EXPECT_EQ(player->m_nCurString, 0);
            EXPECT_EQ(Click(), "text:c") << "a click moves on, without the string's end events";
            continue;
        }
        // One update short of the longest delay nothing has happened, and the next one ends the
        // string, which pins the moment to a single step.
        EXPECT_EQ(Steps(static_cast<int>(kWaitLongestDelay) * kStepsPerSecond - 1), "");
        EXPECT_EQ(Steps(1), "text:c") << "as a click: to the click target, without the end events";
        EXPECT_EQ(player->m_nState, CGDialogPlayerLevelObject::kShowing);
        // The time spent waiting on "a" must not carry over: "c" has 5 s of its own and still
        // shows after one.
        EXPECT_EQ(Steps(kStepsPerSecond), "") << "the next string shows its own time";
    }
}

// A stored current index at the top of the range moves on without
// overflowing: no string follows, and the next update finishes the dialog.
TEST_F(DialogTest, AStoredIndexAtTheTopOfTheRangeLeadsPastTheEnd) {
    AddString(*player, 5.0f, u"a");
    // The three ways on to a next string: a click, the next command and the end of a margin. Each
    // works out the following index and so each has to cope with the largest one.
    const std::function<void()> ways[] = {
        [&] { Click(); },
        [&] {
            Held<CGCmdStringEvent> next(new CGCmdStringEvent());
            next->m_strCmdID.Assign(u"next");
            player->ExecuteEvent(next.get());
        },
        [&] {
            player->m_nState = CGDialogPlayerLevelObject::kMargin;
            // Ten seconds is longer than the default margin, so a single update ends it.
            player->m_fTimer = 10.0f;
            Steps(1);
        },
    };
    for (const auto& way : ways) {
        // Start puts the player right again after the way before; the state and index are then
        // forced, as a loaded record could bring them.
        player->Start();
        player->m_nState = CGDialogPlayerLevelObject::kShowing;
        player->m_nCurString = std::numeric_limits<int32_t>::max();
        way();
        // Adding one to the largest index would overflow. The index must stay past the end, so
        // that the next update finds no string and finishes.
        EXPECT_NE(player->m_nCurString, 0) << "the index does not come round to the first string";
        Steps(1);
        EXPECT_EQ(player->m_nState, CGDialogPlayerLevelObject::kFinished);
    }
}

// A record or state of a dialog in a state none of its own (no update
// would ever move it on) is refused; every state of the dialog reads.
TEST(CGDialogPlayerLevelObjectTest, ARecordInAnUnknownStateIsRefused) {
    Objects_RegisterKinds();
    struct SCase {
        int32_t state;
        bool read;
    };
    const SCase cases[] = {{CGDialogPlayerLevelObject::kNotStarted, true},
                           {CGDialogPlayerLevelObject::kFinished, true},
                           {CGDialogPlayerLevelObject::kMargin, true},
                           {-2, false},
                           {4, false},
                           {std::numeric_limits<int32_t>::max(), false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.state);
        Held<CGDialogPlayerLevelObject> player(new CGDialogPlayerLevelObject());
        AddString(*player, 1.0f, u"line");
        // Set directly, since no method leads to such a state. Saving writes it as it is; it is
        // the loading that refuses it, and SaveState below succeeds for each row too.
        player->m_nState = c.state;
        Held<CGLevelObject> read(objtest::ObjectFromBytes(objtest::SaveBytes(*player)));
        EXPECT_EQ(read != nullptr, c.read);
        CGMemFile state(256, eventtest::kReadWrite);
        CGMemFile second(256, eventtest::kReadWrite);
        ASSERT_TRUE(player->SaveState(&state, &second));
        state.Seek(0, FILE_BEGIN);
        second.Seek(0, FILE_BEGIN);
        // The state file goes through its own loading path, so the refusal is checked there
        // separately from the record.
        Held<CGLevelObject> restored(CGLevelObject::CreateFromStateFile(&state, &second, nullptr, nullptr, false));
        EXPECT_EQ(restored != nullptr, c.read);
    }
}

TEST(CGDialogPlayerLevelObjectTest, RecordsKeepStringsAndEveryCutFails) {
    Objects_RegisterKinds();
    Held<CGDialogPlayerLevelObject> player(new CGDialogPlayerLevelObject());
    player->SetName(u"talk");
    player->m_fPrologueDelay = 0.5f;
    // The fifth number is the depth, which the click area keeps for the whole player: after
    // loading, GetZ gives the same 5.
    player->m_rcClick = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    CGDlgString* line = AddString(*player, 2.5f, u"hello", u"v1", u"clip");
    line->m_nNextStringOnClick = 4;
    line->m_pOnEndEvents->Add(To(u"x").get());
    player->m_nState = CGDialogPlayerLevelObject::kShowing;

    objtest::ExpectFactoryRecordChecks(*player);
    Held<CGLevelObject> read(objtest::ObjectFromBytes(objtest::SaveBytes(*player)));
    auto* back = dynamic_cast<CGDialogPlayerLevelObject*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Narrow(back->GetName()), "talk");
    EXPECT_EQ(back->m_fPrologueDelay, 0.5f);
    EXPECT_EQ(back->m_rcClick.z, 5.0f);
    EXPECT_EQ(back->GetZ(), 5.0f);
    EXPECT_EQ(back->m_nState, CGDialogPlayerLevelObject::kShowing);
    ASSERT_EQ(back->m_arrStrings.GetCount(), 1);
    CGCountedRef<CGDlgString> again;
    again.Adopt(back->m_arrStrings.GetAt(0));
    // The text for lists joins the message, the voice and the video of a string with arrows, so
    // this one comparison covers three loaded fields.
    EXPECT_EQ(Narrow(again->GetDisplaySuffix()), "hello -> v1 -> clip");
    EXPECT_EQ(again->m_nNextStringOnClick, 4);
    EXPECT_EQ(again->m_pOnEndEvents->GetCount(), 1);

    Held<CGLevelObject> duplicate(player->Duplicate());
    auto* copy = dynamic_cast<CGDialogPlayerLevelObject*>(duplicate.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Narrow(copy->GetName()), "talk_clone");
    EXPECT_EQ(copy->m_rcClick.z, 5.0f);
    EXPECT_EQ(copy->m_arrStrings.GetCount(), 0) << "strings are not copied";
    // The copy gets a channel event of its own instead of sharing the one that carries the
    // original's captions.
    ASSERT_TRUE(copy->m_pChanelDataEvent);
    EXPECT_NE(copy->m_pChanelDataEvent.Peek(), player->m_pChanelDataEvent.Peek());

    testing_support::ExpectEveryTruncationFails(
        testing_support::RecordBytes([&](CGFile& f) { return player->SaveState(&f, nullptr); }),
        [](CGFile& file) {
            return Held<CGLevelObject>(
                       CGLevelObject::CreateFromStateFile(&file, nullptr, nullptr, nullptr, false)) != nullptr;
        });
}

// A voice that plays when the dialog is saved is not started again by
// loading its record or its state: the dialog comes back at its string,
// and the string that waited for the voice ends at the next update.
class DialogVoiceTest : public kv3test::OfflineSoundTest {};

TEST_F(DialogVoiceTest, AVoicePlayingWhenSavedIsNotStartedAgainByLoading) {
    Objects_RegisterKinds();
    // Two seconds of sound, longer than the single update during which the voice has to be playing
    // when the dialog is saved.
    WriteSound("voice.wav", {{static_cast<size_t>(kv3test::kRate) * 2, 0.5f}});
    std::vector<uint8_t> record;
    std::vector<uint8_t> state;
    {
        Held<CGDialogPlayerLevelObject> player(new CGDialogPlayerLevelObject());
        player->SetResourceContext(nullptr, m_pManager);
        Held<CGSoundCPI> voice(CGSoundCPI::Create(m_pManager, u"voice", u"voice.wav", nSndGroup_Voice, 0));
        ASSERT_TRUE(player->m_pSndPalette->Add(voice.get()));
        AddString(*player, 0.0f, u"line", u"voice");
        AddString(*player, 1.0f, u"after");
        player->Start();
        // The default prologue of 1.5 s takes 24 updates; the 25th is one in which the string
        // already waits for its voice.
        for (int32_t frame = 1; frame <= 25; ++frame) player->Update(frame, 0.0625f);
        ASSERT_EQ(player->m_nCurString, 0);
        ASSERT_TRUE(player->m_pSndPalette->IsPlaying(u"voice"));
        record = objtest::SaveBytes(*player);
        state = testing_support::RecordBytes([&](CGFile& f) { return player->SaveState(&f, nullptr); });
        // Letting the saved dialog go stops its voice.
        player->CleanUp();
    }
    for (bool fromState : {false, true}) {
        SCOPED_TRACE(fromState ? "state" : "record");
        const std::vector<uint8_t>& bytes = fromState ? state : record;
        CGMemFile file(256, eventtest::kReadWrite);
        testing_support::RecordKitFill(file, bytes, bytes.size());
        // The sound manager is handed to the loader, so the voice could be played; that it is
        // silent then shows that loading did not start it.
        Held<CGLevelObject> loaded(fromState
                                       ? CGLevelObject::CreateFromStateFile(&file, nullptr, nullptr, m_pManager, false)
                                       : CGLevelObject::CreateFromFile(&file, nullptr, m_pManager, false));
        auto* back = dynamic_cast<CGDialogPlayerLevelObject*>(loaded.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_nState, CGDialogPlayerLevelObject::kShowing);
        EXPECT_EQ(back->m_nCurString, 0);
        EXPECT_FALSE(back->m_pSndPalette->IsPlaying(u"voice")) << "the voice was started again";
        // A voice that is not playing counts as ended, so one update takes the string into its
        // margin.
        back->Update(1, 0.0625f);
        EXPECT_EQ(back->m_nState, CGDialogPlayerLevelObject::kMargin) << "the string waiting for its voice ends";
        back->CleanUp();
    }
}

// A voice that plays on (here: never mixed, so it never ends) is waited
// for while a click can end the string; when none can reach the player, the
// string ends after the longest delay as its voice's end would (into the
// margin). The player stands in a frame, where the frame's clicks reach it.
TEST_F(DialogVoiceTest, AVoiceThatPlaysOnIsWaitedForUnlessNoClickCanReachThePlayer) {
    Objects_RegisterKinds();
    WriteSound("voice.wav", {{static_cast<size_t>(kv3test::kRate) * 2, 0.5f}});
    for (const bool clickable : {true, false}) {
        SCOPED_TRACE(clickable ? "clickable" : "not clickable");
        Held<CGLevelFrame> frame(new CGLevelFrame());
        Held<CGDialogPlayerLevelObject> player(new CGDialogPlayerLevelObject());
        // The other tests of this fixture use a player without a frame; here the frame is needed
        // for the player to count as reachable by clicks at all.
        frame->AddChild(player.get());
        player->SetResourceContext(nullptr, m_pManager);
        Held<CGSoundCPI> voice(CGSoundCPI::Create(m_pManager, u"voice", u"voice.wav", nSndGroup_Voice, 0));
        ASSERT_TRUE(player->m_pSndPalette->Add(voice.get()));
        AddString(*player, 0.0f, u"line", u"voice");
        player->m_fPrologueDelay = 0.0f;
        player->Start();
        // Comes after Start but before the first update, so the string shows and its voice starts
        // although no click can arrive.
        if (!clickable) SetReach(*player, EDialogReach::kNoWantUI);
        int32_t frameId = 0;
        player->Update(++frameId, 0.0625f);
        ASSERT_EQ(player->m_nState, CGDialogPlayerLevelObject::kShowing);
        ASSERT_TRUE(player->m_pSndPalette->IsPlaying(u"voice"));
        const float limit = 2.0f * kWaitLongestDelay;
        // For the clickable player the limit itself is the right answer: it means that the string
        // was still waiting when the measuring stopped.
        EXPECT_EQ(SecondsIn(*player, frameId, limit), clickable ? limit : kWaitLongestDelay);
        // A string with a voice ends into the margin, unlike one that nothing times, which goes
        // straight to its click target.
        EXPECT_EQ(player->m_nState,
                  clickable ? CGDialogPlayerLevelObject::kShowing : CGDialogPlayerLevelObject::kMargin);
        frame->CleanUp();
    }
}

TEST(CGDialogPlayerLevelObjectTest, PropertiesAndDefaults) {
    Objects_RegisterKinds();
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_DialogPlayer));
    auto* player = dynamic_cast<CGDialogPlayerLevelObject*>(made.get());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(Narrow(player->GetName()), "dialog_");
    EXPECT_EQ(player->GetClassID(), 0);
    // The available flags differ only by the lowest bit, which is off by default.
    EXPECT_EQ(player->m_nFlags, 0x60000006u);
    EXPECT_EQ(player->m_nAvailableFlags, 0x60000007u);
    // Half a unit past the right edge misses, while a point on the bottom edge hits. A null depth
    // pointer is accepted; otherwise the depth of the click area is written to it.
    EXPECT_FALSE(player->HitTest(1366.5f, 0.0f, nullptr));
    float z = 0.0f;
    EXPECT_TRUE(player->HitTest(0.0f, 768.0f, &z));
    EXPECT_EQ(z, -200.0f);
    EXPECT_EQ(player->AddNewArrayElement(u"m_arrStrings"), 0);
    EXPECT_EQ(player->GetArraySize(u"m_arrStrings"), 1);
    // These two properties act as buttons: setting them performs the action whatever the value,
    // here an empty one. The first starts the dialog, the second finishes it.
    EXPECT_TRUE(player->SetProperty(u"m_btnInit", CEditParamValue()));
    EXPECT_EQ(player->m_nState, CGDialogPlayerLevelObject::kPrologue);
    EXPECT_TRUE(player->SetProperty(u"m_btnSkip", CEditParamValue()));
    EXPECT_EQ(player->m_nState, CGDialogPlayerLevelObject::kFinished);

    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*player, options);
    CGCountedRef<CGDlgString> line;
    line.Adopt(player->m_arrStrings.GetAt(0));
    // A string has editable properties of its own and is held to the same rules as the player,
    // here with the default options.
    testing_support::ExpectEditParamsConformance(*line.Peek());
}

}  // namespace
}  // namespace KV3
