// Records and saved states of the text kinds and the message templates
// (text strings, text messages and balloons with their icons, flight and
// black-bar templates) read through the factory.
#include <cstdint>

#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/ObjectInputs.h"
#include "fuzz/targets/Targets.h"
#include "objects/CGActiveRectLevelObject.h"
#include "objects/CGBalonMsgLevelObject.h"
#include "objects/CGReplaceLevelObject.h"
#include "objects/CGSendMsgToBlackBarLevelObject.h"
#include "objects/CGTextStringLevelObject.h"
#include "objects/CGTxtMsgLevelObject.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLevelObject.h"

namespace KV3::fuzz {
namespace {

// What was read is written out, copied, updated, hit and cleaned, so every
// field loaded is used.
void UseTextObject(CGLevelObject* object) {
    WriteObjectOut(object);
    object->Update(1, 0.25f);
    HitAndBound(object);
    DuplicateAndDrop(object);
}

// Icons and their boxes hold each other until cleaned up.
bool ReadTextObjects(const uint8_t* data, size_t size) { return ReadObjectInput(data, size, UseTextObject); }

CGLevelObject* Icon() {
    auto* icon = new CGActiveRectLevelObject();
    icon->SetName(u"rc_icon");
    return icon;
}

CGLevelObject* Line() {
    auto* line = new CGTextStringLevelObject();
    line->SetName(u"str_apple");
    line->m_strFontName.Assign(u"Font_main");
    line->m_nCounter = 3;
    line->m_blForceShowNumber = 1;
    line->m_strCounterPrefix.Assign(u": ");
    line->m_fAngle = 0.5f;
    return line;
}

CGLevelObject* Message() {
    auto* message = new CGTxtMsgLevelObject();
    message->m_strLocID.Assign(u"msg_hello");
    message->m_fDelayComplete = 2.0f;
    CGLevelObject* icon = Icon();
    message->AddChild(icon);
    icon->Release();
    return message;
}

// A balloon whose icon is a balloon with an icon of its own.
CGLevelObject* Balloon() {
    auto* outer = new CGBalonMsgLevelObject();
    outer->m_nTileSize = 16;
    outer->m_nAppendixType = CGBalonMsgLevelObject::kAppendixTopLeft;
    outer->m_strTexName.Assign(u"balloon.png");
    outer->m_blEnableAddCorner = 1;
    outer->m_blModalDialog = 1;
    outer->m_strOnCloseVarName.Assign(u"var_closed");
    outer->m_blEnableTopCenter = 1;
    auto* inner = new CGBalonMsgLevelObject();
    CGLevelObject* icon = Icon();
    inner->AddChild(icon);
    outer->AddChild(inner);
    icon->Release();
    inner->Release();
    return outer;
}

// A message or balloon shown with its delay running: its record keeps the
// time left.
CGLevelObject* Counting(CGTextBoxLevelObject* box) {
    box->SetDelayComplete(1.5f);
    return box;
}

CGLevelObject* Template() {
    auto* flight = new CGReplaceLevelObject();
    auto* event = new CGCmdEvent();
    event->m_nCmdID = 3;
    flight->m_arrOnStartEvents.Add(event);
    flight->m_arrOnDropEvents.Add(event);
    event->Release();
    flight->m_blScale = false;
    return flight;
}

void WriteTextObjectSeeds(Seeds& seeds) {
    AddObjectSeedsAndRelease(seeds, {Line(), Message(), Balloon(), Template(), new CGSendMsgToBlackBarLevelObject(),
                                     Counting(static_cast<CGTxtMsgLevelObject*>(Message())),
                                     Counting(new CGBalonMsgLevelObject())});
}

}  // namespace

FuzzTarget TextObjectsTarget() { return {"text_objects", ReadTextObjects, WriteTextObjectSeeds}; }

}  // namespace KV3::fuzz
