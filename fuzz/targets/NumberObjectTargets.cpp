// Records and saved states of the number kinds and the scripted objects
// read through the factory.
#include <cstdint>

#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/ObjectInputs.h"
#include "fuzz/targets/Targets.h"
#include "objects/CGCounterLevelObject.h"
#include "objects/CGEditStringLevelObject.h"
#include "objects/CGNumberLevelObject.h"
#include "objects/CGOdometerLevelObject.h"
#include "objects/CGSequenceTriggerLevelObject.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicEvent.h"

namespace KV3::fuzz {
namespace {

// What was read is written out, copied, counted, hit and cleaned, so every
// field loaded is used.
void UseNumberObject(CGLevelObject* object) {
    WriteObjectOut(object);
    object->Update(1, 0.25f);
    auto* counter = new CGCounterEvent();
    counter->m_nValue = 0x7FFFFFFF;
    object->ExecuteEvent(counter);
    counter->Release();
    auto* input = new CGCmdStringEvent();
    input->m_strCmdID.Assign(u"3");
    object->ExecuteEvent(input);
    input->Release();
    HitAndBound(object);
    DuplicateAndDrop(object);
}

bool ReadNumberObjects(const uint8_t* data, size_t size) { return ReadObjectInput(data, size, UseNumberObject); }

// A looped number whose range has size 0, and a clamped one.
CGLevelObject* EmptyLoop() {
    auto* number = new CGNumberLevelObject();
    number->m_nMinValue = 4;
    number->m_nMaxValue = 3;
    number->m_blLooped = 1;
    return number;
}

CGLevelObject* Counted() {
    auto* number = new CGNumberLevelObject();
    number->SetName(u"num_found");
    number->m_strFontName.Assign(u"Font_main");
    number->m_nTrueValue = 5;
    number->m_nValue = 3;
    number->m_blTested = 1;
    return number;
}

// A lock half entered, with events on right inputs and completion.
CGLevelObject* Lock() {
    auto* lock = new CGSequenceTriggerLevelObject();
    lock->SetSequenceText(u"3-1-2");
    lock->m_nCurIndex = 1;
    auto* event = new CGCmdStringEvent();
    event->m_strCmdID.Assign(u"open");
    lock->m_pOnCorrectEvents->Add(event);
    lock->m_pOnCompleteEvents->Add(event);
    event->Release();
    lock->m_pOnIncorrectEvents.Release();
    return lock;
}

// An answer field half filled, cut at 4 units.
CGLevelObject* Answer() {
    auto* field = new CGEditStringLevelObject();
    field->m_strTrueValue.Assign(u"CAT");
    field->m_strValue.Assign(u"CA");
    field->m_nMaxStrLen = 4;
    return field;
}

// A counter with its total shown on a number as its child.
CGLevelObject* Badge() {
    auto* counter = new CGCounterLevelObject();
    counter->m_nTotal = 300;
    counter->m_blShowTotal = 1;
    counter->m_nValue = 2;
    auto* child = new CGNumberLevelObject();
    counter->AddChild(child);
    child->Release();
    return counter;
}

// An odometer of nine wheels saved during a spin.
CGLevelObject* Spinning() {
    auto* odometer = new CGOdometerLevelObject();
    odometer->m_nDigitCount = 9;
    odometer->m_rcTextArea = {0.0f, 0.0f, 90.0f, 20.0f, 0.0f};
    odometer->SetFinishNumber(42);
    return odometer;
}

void WriteNumberObjectSeeds(Seeds& seeds) {
    AddObjectSeedsAndRelease(seeds, {EmptyLoop(), Counted(), Lock(), Answer(), Badge(), Spinning()});
}

}  // namespace

FuzzTarget NumberObjectsTarget() { return {"number_objects", ReadNumberObjects, WriteNumberObjectSeeds}; }

}  // namespace KV3::fuzz
