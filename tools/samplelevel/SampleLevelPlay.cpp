/*
 * Connects the sample level's rules to the game as the level is played, and builds a small
 * separate level that is saved as a data file. SampleLevelPlay_Add looks up the frames, marks the
 * objects that rules react to as clickable, and appends events to rules that already exist. The
 * goal rules then count into one variable on the manor frame, whose own rule ends the level.
 * SampleLevelPlay_BuildEvidence shares no state with that path; SampleLevelPlay_WriteEvidence
 * calls it and saves the result.
 */
#include "tools/samplelevel/SampleLevelPlay.h"

#include <initializer_list>

#include "scene/CGBasicLogicVariable.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLevel.h"
#include "scene/CGLetter.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLogicEvent.h"
#include "scene/CGProduction.h"
#include "scene/CGLevelObject.h"
#include "scene/FrameFlags.h"
#include "scene/LevelObjectFlags.h"
#include "tools/samplelevel/SampleBonusScene.h"
#include "tools/samplelevel/SampleHiddenObjectScene.h"
#include "tools/samplelevel/SampleLevel.h"

namespace kv3tools {
namespace {

using namespace KV3;

// A message for the game (the logic machine's user handler).
void AddMessage(CGProduction& rule, const char16_t* message) {
    auto* event = new CGCmdStringEvent();
    event->SetAddress(EGFrameAddr_UserHandler, EGEventHandler_System, u"");
    event->m_strCmdID.Assign(message);
    rule.AddEvent(event);
    event->Release();
}

void AddLevelComplete(CGProduction& rule) {
    auto* event = new CGCmdEvent();
    event->m_nCmdID = EGCEC_LevelComplete;
    event->SetAddress(EGFrameAddr_System, EGEventHandler_System, u"");
    rule.AddEvent(event);
    event->Release();
}

// The level's goals: each goal's rule counts itself done in the hub; once
// all are done the hub's rule completes the level (the hub's rules are
// searched from every scene below it). The closing movie is the story's
// next step, after the level's achievements have been shown.
void AddGoalsDone(CGLevelFrame& manor, std::initializer_list<CGProduction*> goals) {
    auto* done = new CGRefCounterLogicVariable();
    done->m_strName.Assign(kSampleGoalsDone);
    // The lower bound is the number of goals handed in, so three goals give an interval from 3 to
    // 0x7FFFFFFF, and a count above 3 still lies inside it.
    done->AddInterval(static_cast<int32_t>(goals.size()), 0x7FFFFFFF);
    manor.AddVariable(done);
    done->Release();
    for (CGProduction* goal : goals) {
        if (!goal) continue;
        // The event is addressed by the manor's path because the goal rules live in other frames.
        // The count that comes with it is released once the rule has the event.
        CGCounterEvent* count = SampleLevelPlay_CountIn(u"Root\\Manor\\", kSampleGoalsDone);
        goal->AddEvent(count);
        count->Release();
    }
    auto* end = new CGProduction();
    end->m_strName.Assign(u"level_done");
    const int32_t flags = CGProduction::kEnable | CGProduction::kOneTime;
    end->SetFlags(flags, ~flags);
    auto* letter = new CGSimpleLetter();
    // The letter carries the counter's name, which ties the rule to the variable added above; both
    // must keep using kSampleGoalsDone.
    letter->m_strName.Assign(kSampleGoalsDone);
    end->AddLeftLetter(letter);
    AddLevelComplete(*end);
    manor.AddProduction(end);
}

// The frame owns its rules.
CGProduction* Rule(CGLevelFrame* frame, const char16_t* name) { return frame ? frame->FindProduction(name) : nullptr; }

// Sets the click bit in both the available and the current flags. A missing frame or object is
// passed over, so the other entries of the table are still handled.
void MakeClickable(CGLevelFrame* frame, const char16_t* name) {
    if (!frame) return;
    CGCountedRef<CGLevelObject> object;
    object.Adopt(frame->FindChildByName(name));
    if (!object) return;
    object->m_nAvailableFlags |= EGLevObjFlags_Click;
    object->m_nFlags |= EGLevObjFlags_Click;
}

}  // namespace

void SampleLevelPlay_Add(CGLevel& level) {
    CGCountedRef<CGLevelFrame> manor;
    // Adopt takes over the count FindFrame returns, and Peek lends the bare pointer. These locals
    // must outlive the clickable table, which holds such borrowed pointers.
    manor.Adopt(level.FindFrame(u"Root\\Manor\\"));
    CGCountedRef<CGLevelFrame> desk;
    desk.Adopt(level.FindFrame(u"Root\\Manor\\Desk\\"));
    CGCountedRef<CGLevelFrame> bonus;
    bonus.Adopt(level.FindFrame(kSampleBonusFrame));
    CGCountedRef<CGLevelFrame> letter;
    letter.Adopt(level.FindFrame(kSampleLetterFrame));
    // Achievements are shown in both scenes.
    for (CGLevelFrame* frame : {manor.Peek(), desk.Peek()}) {
        if (frame) frame->m_nFlags |= EGFrameFlags_ShowAchievement;
    }
    // The objects the rules name fire them when clicked.
    const struct {
        CGLevelFrame* frame;
        const char16_t* name;
    } clickable[] = {{manor.Peek(), u"manor_key"},
                     {manor.Peek(), u"desk_area"},
                     {desk.Peek(), u"desk_letter"},
                     {desk.Peek(), u"desk_close"},
                     {letter.Peek(), u"letter_close"},
                     {manor.Peek(), kSampleBonusChest},
                     {bonus.Peek(), u"bonus_close"}};
    for (const auto& entry : clickable) MakeClickable(entry.frame, entry.name);
    if (CGProduction* toDesk = Rule(manor.Peek(), u"go_to_desk")) AddMessage(*toDesk, u"mg_start");
    // The desk rule is kept in a variable because it does two jobs: it reports the solved game
    // here and counts as a goal below.
    CGProduction* solved = Rule(desk.Peek(), u"desk_game_done");
    if (solved) AddMessage(*solved, u"mg_complete");
    CGCountedRef<CGLevelFrame> study;
    study.Adopt(level.FindFrame(kSampleStudyFrame));
    if (manor) {
        AddGoalsDone(*manor.Peek(),
                     {solved, Rule(letter.Peek(), u"put_letter_down"), Rule(study.Peek(), u"study_done")});
    }
}

CGCounterEvent* SampleLevelPlay_CountIn(const char16_t* framePath, const char16_t* counter) {
    auto* event = new CGCounterEvent();
    event->SetAddress(EGFrameAddr_FramePath, EGEventHandler_Frame, u"");
    event->m_strFrameID.Assign(framePath);
    event->m_strLOID.Assign(counter);
    return event;
}

CGLevel* SampleLevelPlay_BuildEvidence() {
    auto* level = new CGLevel();
    level->SetLevelName(u"evidence");
    auto* root = new CGLevelFrame();
    root->SetName(u"Root");
    auto* journal = new CGLevelFrame();
    journal->SetName(u"Journal");
    auto* found = new CGLogicVariable();
    found->m_strName.Assign(kSampleEvidenceVariable);
    root->AddVariable(found);
    found->Release();
    root->AddChildFrame(journal);
    auto* templates = new CGLevelFrame();
    templates->SetName(u"Templates");
    level->SetRootFrame(root);
    level->SetTemplatesFrame(templates);
    templates->Release();
    root->Release();
    level->EnsureConstructFrame();
    level->CreateLogicVM(nullptr);
    // The journal's own count is held until it has been made the active frame; the root and
    // templates counts can go as soon as the level has been given them.
    level->SetActiveFrame(journal);
    journal->Release();
    return level;
}

bool SampleLevelPlay_WriteEvidence(const std::string& dataFolder) {
    CGLevel* level = SampleLevelPlay_BuildEvidence();
    const std::string path = dataFolder + "/" + "Evidences.dat";
    const bool saved = level->SaveToFile(std::u16string(path.begin(), path.end()).c_str(), nullptr, 0);
    // The result is stored first so that clean-up and release run whether or not the save worked.
    level->CleanUp(nullptr);
    level->Release();
    return saved;
}

}  // namespace kv3tools
