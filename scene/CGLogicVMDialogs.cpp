#include "audio/CGSndManager.h"
#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/GLog.h"
#include "platform/os/Random.h"

#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"
#include "scene/CGShowDialogEvent.h"
#include "scene/IGBlackBarMessage.h"
#include "scene/IGDialogBalloon.h"
#include "scene/IGTextLine.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"

// Dialogs for objects: the click and wrong-drop dialogs and the ShowDialog
// event as speech balloons copied from a template (or, without one, through
// the black-bar channel), with the text's voice; frames' lock balloons,
// portal tooltips and the line of the hidden-object test mode.

namespace KV3 {

namespace {

constexpr const char16_t* kTooltipName = u"BalonToolTip";
constexpr const char16_t* kHOTestContainer = u"sysstrcont_TestHO_";
constexpr const char16_t* kHOTestLog = u"HO_test.txt";
constexpr int32_t kTextItems = 1;
constexpr float kHOTestLineWidth = 800.0f;
constexpr uint32_t kHOTestColor = 0xFFFFFFFFu;
constexpr uint32_t kHOTestGreyColor = 0xFF404040u;
// hcenter, vcenter, draw_filtered, draw_stroke_4.
constexpr uint32_t kHOTestAnchors = 0x443;

bool Given(const char16_t* text) { return text && *text; }

// An empty template name (an empty field of a record) asks for the default
// template, as no name does.
const char16_t* TemplateName(const char16_t* name) { return Given(name) ? name : nullptr; }

// "<prefix><random mod n>" and its text; false when the count is 0 or less.
bool PickNumbered(CGLevel& level, const CGString& prefix, int32_t count, CGString& key, const char16_t*& text) {
    if (count <= 0) return false;
    key.Assign(prefix);
    key.AppendInt(plat::Random::Next() % count);
    text = level.TranslateString(key.GetText());
    return true;
}

// The shift that brings [low, high] inside [min, max]: the low side first.
float ShiftInside(float low, float high, float min, float max) {
    if (low < min) return min - low;
    if (high > max) return max - high;
    return 0.0f;
}

// Visible cleared and set again, so the fade-in and the delay start anew.
void ShowAnew(CGLevelObject& object) {
    object.SetFlags(0, EGLevObjFlags_Visible);
    object.SetFlags(EGLevObjFlags_Visible, 0);
}

}  // namespace

// The text of a dialog and the key its voice plays under.
void CGLogicVM::PickDialogText(const char16_t* id, bool drag, CGString& key, const char16_t*& text) {
    text = nullptr;
    key.Assign(id ? id : u"");
    CGLevel* level = PeekLevel();
    if (!level) return;
    if (Given(id)) text = level->LookupString(id);
    if (text) return;
    if (drag) {
        if (Given(id)) {
            CGString prefix(id);
            prefix.Append(u"_count");
            const int32_t count = level->GetStringInt(prefix.GetText());
            prefix.Assign(id);
            prefix.Append(u"_");
            if (PickNumbered(*level, prefix, count, key, text)) return;
        }
        PickNumbered(*level, CGString(u"def_dlg_drag_"), level->GetStringInt(u"def_dlg_drag_count"), key, text);
        return;
    }
    PickNumbered(*level, CGString(u"def_dlg_click_"), level->GetStringInt(u"def_dlg_click_count"), key, text);
}

bool CGLogicVM::ShowModalDialog(const char16_t* textId, const char16_t* templateName, float x, float y,
                                const char16_t* closeVar, bool drag, bool byAppendix) {
    return ShowNamedDialog(textId, templateName, x, y, closeVar, drag, byAppendix, nullptr);
}

bool CGLogicVM::ShowDialogBalloon(const char16_t* templateName, const char16_t* textId, float x, float y,
                                  const char16_t* objectName) {
    bool added = false;
    ShowNamedDialog(textId, templateName, x, y, nullptr, false, true, objectName, &added);
    return added;
}

bool CGLogicVM::ShowNamedDialog(const char16_t* textId, const char16_t* templateName, float x, float y,
                                const char16_t* closeVar, bool drag, bool byAppendix, const char16_t* objectName,
                                bool* balloonAdded) {
    CGString key;
    const char16_t* text = nullptr;
    PickDialogText(textId, drag, key, text);
    bool result = false;
    bool added = false;
    if (Given(text) && m_pTemplatesFrame && m_pActiveFrame) {
        CGCountedRef<CGLevelObject> balloonTemplate;
        balloonTemplate.Adopt(FindTemplateObject(EGLevObjCLSID_BalonTextMessage, 0, TemplateName(templateName)));
        if (balloonTemplate) {
            added = AddDialogBalloon(*balloonTemplate.Peek(), text, x, y, closeVar, byAppendix, objectName);
            result = added;
        } else {
            result = SendToBlackBar(templateName, text);
        }
    }
    if (!added) SettleCloseVariable(closeVar);
    if (balloonAdded) *balloonAdded = added;
    CGLevel* level = PeekLevel();
    CGSndManager* sound = level ? level->PeekSoundManager() : nullptr;
    if (m_pRootFrame && key.GetLength() > 0 && sound) result = sound->PlayVoice(key.GetText());
    return result;
}

// A dialog that shows no balloon has nothing the player could close: its
// close variable is set at once, found as a balloon of the active frame
// would find it (the active frame, else the root, then up the parents), so
// what waits for it goes on.
void CGLogicVM::SettleCloseVariable(const char16_t* name) {
    if (!Given(name)) return;
    CGLevelFrame* from = m_pActiveFrame ? m_pActiveFrame.Peek() : m_pRootFrame.Peek();
    for (CGLevelFrame* at = from; at; at = at->PeekParent()) {
        CGCountedRef<CGBasicLogicVariable> variable;
        variable.Adopt(at->FindVariable(name));
        if (!variable) continue;
        variable->SetValue(true);
        return;
    }
}

CGLevelObject* CGLogicVM::MakeDialogBalloon(CGLevelObject& balloonTemplate, const char16_t* name, const char16_t* text,
                                            float x, float y, const char16_t* closeVar, bool byAppendix) {
    CGCountedRef<CGLevelObject> copy;
    copy.Adopt(balloonTemplate.Duplicate());
    auto* balloon = dynamic_cast<IGDialogBalloon*>(copy.Peek());
    if (!balloon) return nullptr;
    if (name) copy->SetName(name);
    balloon->SetDialogText(text);
    if (!balloon->IsPlacedByTemplate()) {
        if (byAppendix) {
            balloon->PlaceAt(x, y);
        } else {
            copy->SetPosition(CGVector3{x, y, 0.0f});
        }
    }
    balloon->SetCloseVariableName(closeVar);
    balloon->Activate();
    ShowAnew(*copy.Peek());
    return copy.Get();
}

bool CGLogicVM::AddDialogBalloon(CGLevelObject& balloonTemplate, const char16_t* text, float x, float y,
                                 const char16_t* closeVar, bool byAppendix, const char16_t* name) {
    CGCountedRef<CGLevelObject> copy;
    copy.Adopt(MakeDialogBalloon(balloonTemplate, name, text, x, y, closeVar, byAppendix));
    if (!copy) return false;
    CGLevel* level = PeekLevel();
    CGRect rect;
    if (level && copy->GetRect(rect, true)) {
        const CGRect& screen = level->GetScreenRect();
        const float dx = ShiftInside(rect.left, rect.right, screen.left, screen.right);
        const float dy = ShiftInside(rect.top, rect.bottom, screen.top, screen.bottom);
        const CGVector3 at = copy->GetPosition();
        copy->SetPosition(CGVector3{at.x + dx, at.y + dy, at.z});
    }
    CloseBalloons(m_pActiveFrame.Peek());
    return m_pActiveFrame->AddChild(copy.Peek());
}

bool CGLogicVM::SendToBlackBar(const char16_t* templateName, const char16_t* text) {
    CGCountedRef<CGLevelObject> barTemplate;
    barTemplate.Adopt(FindTemplateObject(EGLevObjCLSID_SendMsgToBlackBar, 0, TemplateName(templateName)));
    auto* bar = dynamic_cast<IGBlackBarMessage*>(barTemplate.Peek());
    if (!bar) return false;
    CGCountedRef<CGChanelDataEvent> message;
    message.Adopt(bar->TakeMessage(text));
    return message && DeliverChanelEvent(message.Peek());
}

CGLevelObject* CGLogicVM::ShowTooltipBalloon(const char16_t* textId, const char16_t* templateName, float x, float y) {
    CGLevel* level = PeekLevel();
    const char16_t* text = level ? level->TranslateString(textId) : nullptr;
    if (!Given(text)) return nullptr;
    CGCountedRef<CGLevelObject> balloonTemplate;
    balloonTemplate.Adopt(FindTemplateObject(EGLevObjCLSID_BalonTextMessage, 0, TemplateName(templateName)));
    if (!balloonTemplate) return nullptr;
    return MakeDialogBalloon(*balloonTemplate.Peek(), kTooltipName, text, x, y, u"", true);
}

// ---- The hidden-object test mode ----

bool CGLogicVM::HOTestModeShowText(CGLevelObject* object) {
    CGLevelFrame* root = m_pRootFrame.Peek();
    if (!object || object->GetCLSID() != EGLevObjCLSID_TextString || !root ||
        !GetLevelVariableValue(u"SysVar_HOTestMode")) {
        return false;
    }
    const CGString name(object->GetName() ? object->GetName() : u"");
    CGString shown(name);
    shown.Append(u" = ");
    const char16_t* translated = root->TranslateString(name.GetText());
    shown.Append(translated ? translated : u"");
    GLog_Write(kHOTestLog, u"HO find object %s", shown.GetText());

    CGCountedRef<CGLevelObject> container;
    container.Adopt(HOTestContainer(*root));
    if (!container) return true;
    CGCountedRef<CGLevelObject> first;
    first.Adopt(container->GetChild(0));
    auto* line = dynamic_cast<IGTextLine*>(first.Peek());
    if (line && first->GetCLSID() == EGLevObjCLSID_TextString) {
        first->SetName(shown.GetText());
        line->RefreshText();
        return true;
    }
    while (container->GetChildCount() > 0) {
        if (!container->RemoveChildAt(container->GetChildCount() - 1)) break;
    }
    CGCountedRef<CGLevelObject> fresh;
    fresh.Adopt(CGLevelObject::CreateByClassID(EGLevObjCLSID_TextString));
    line = dynamic_cast<IGTextLine*>(fresh.Peek());
    if (!line) return true;
    line->SetLook(kHOTestLineWidth, kHOTestColor, kHOTestGreyColor, kHOTestAnchors);
    container->AddChild(fresh.Peek());
    line->SetSystemFont();
    fresh->SetName(shown.GetText());
    line->RefreshText();
    return true;
}

// The root's container of the test line, made (shown, enabled, first in
// the root) when missing; with a reference, or null.
CGLevelObject* CGLogicVM::HOTestContainer(CGLevelFrame& root) {
    CGLevelObject* found = root.FindChildByName(kHOTestContainer);
    if (found && found->GetCLSID() == EGLevObjCLSID_Container) return found;
    if (found) found->Release();
    CGLevelObject* made = CGLevelObject::CreateByClassID(EGLevObjCLSID_Container);
    if (!made) return nullptr;
    made->SetName(kHOTestContainer);
    made->SetInventoryCategory(kTextItems);
    root.InsertChild(0, made);
    made->SetFlags(EGLevObjFlags_Visible, 0);
    made->SetFlags(EGLevObjFlags_Enable, 0);
    return made;
}

}  // namespace KV3
