// The logic machine run from level data: a level read into a fresh level
// with a renderer that has no device, then every frame of its tree made
// active and modal in turn with updates between, presses and the skip, help
// and back buttons, and every object's click, cursor and drop arrays run, so
// the rules, events and system commands a file holds are carried out.
#include <cstdint>

#include "fuzz/targets/LevelInputs.h"
#include "fuzz/targets/Targets.h"
#include "scene/CGEventArray.h"
#include "scene/CGFrameTreeWalk.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"

namespace KV3::fuzz {
namespace {

// Bounds on the work one input may cause.
constexpr int32_t kMaxFrames = 16;
constexpr int32_t kMaxObjects = 32;

void RunObjectArrays(CGLogicVM& vm, CGLevelFrame& frame) {
    const int32_t count = frame.GetChildCount() < kMaxObjects ? frame.GetChildCount() : kMaxObjects;
    for (int32_t i = 0; i < count; ++i) {
        CGLevelObject* object = frame.GetChild(i);
        if (!object) continue;
        for (CGEventArray* events : {object->m_pArrOnClickEvents.Peek(), object->m_pArrOnSetToCursorEvents.Peek(),
                                     object->m_pArrOnDropFromCursorEvents.Peek(),
                                     object->m_pArrOnWrongDragEvents.Peek()}) {
            if (events) events->Execute(&vm, &frame);
        }
        object->Release();
    }
}

void Play(CGLevel& level) {
    CGLogicVM* vm = level.PeekLogicVM();
    CGLevelFrame* root = level.PeekRootFrame();
    if (!vm || !root) return;
    CGFrameTreeWalk walk;
    walk.StartAll(root);
    for (int32_t n = 0; n < kMaxFrames; ++n) {
        CGLevelFrame* frame = walk.Next();
        if (!frame) break;
        level.SetActiveFrame(frame);
        level.OnTimeUpdate(0.25f);
        level.OnMouseLBtnDown(100.0f, 100.0f);
        RunObjectArrays(*vm, *frame);
        level.SetModalFrame(frame);
        level.OnTimeUpdate(0.25f);
        level.SetModalFrame(nullptr);
        level.CloseActiveFrame();
        frame->Release();
    }
    level.DoSkip();
    level.DoHelp();
    level.DoBack();
    level.OnTimeUpdate(0.25f);
}

bool RunLevelLogic(const uint8_t* data, size_t size) { return ReadLevelInput(data, size, Play); }

}  // namespace

FuzzTarget LevelLogicTarget() { return {"level_logic", RunLevelLogic, AddSampleLevelSeeds}; }

}  // namespace KV3::fuzz
