// Scene-object records read through the factory, as frames read their
// objects, and scene objects re-created from a saved state.
#include <cstdint>
#include <vector>

#include "foundation/CGMemFile.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/ObjectInputs.h"
#include "fuzz/targets/Targets.h"
#include "objects/CGActiveMeshLevelObject.h"
#include "objects/CGActiveRectLevelObject.h"
#include "objects/CGContainerLevelObject.h"
#include "objects/CGStaticLevelObject.h"
// Moving pictures.
#include "effects/CGEffect.h"
#include "effects/particles/CParticleSystem.h"
#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGBaseScalarFunction.h"
#include "foundation/CGBaseVectorFunction.h"
#include "objects/CGAnimLevelObject.h"
#include "objects/CGAppearEffectLevelObject.h"
#include "objects/CGEffectLevelObject.h"
#include "objects/CGPSLevelObject.h"
#include "objects/CGPathLevelObject.h"
#include "objects/CGSilhouetteLevelObject.h"
// Hints and the ways between scenes.
#include "objects/CGButtonLevelObject.h"
#include "objects/CGConstructButtonLevelObject.h"
#include "objects/CGHintLevelObject.h"
#include "objects/CGPortalLevelObject.h"
#include "objects/CGSkipButtonLevelObject.h"
#include "objects/CGTabContainerLevelObject.h"
#include "movie/CGVideo2EventMarkers.h"
#include "movie/CGVideo2LevelObject.h"
#include "movie/CGVideoLevelObject.h"
#include "objects/CGDialogPlayerLevelObject.h"
#include "objects/CGSndLevelObject.h"
#include "objects/CGSndPaletteLevelObject.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEvent.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicEvent.h"
// The fish layer.
#include "objects/CGFishLayerLevelObject.h"

namespace KV3::fuzz {
namespace {

// Events whose numbers come from data: a count at the top of the range, and
// the commands that move the scripted kinds on.
void SendEdgeEvents(CGLevelObject* object) {
    auto* counter = new CGCounterEvent();
    counter->m_nValue = 0x7FFFFFFF;
    object->ExecuteEvent(counter);
    counter->Release();
    for (const char16_t* text : {u"next", u"start"}) {
        auto* command = new CGCmdStringEvent();
        command->m_strCmdID.Assign(text);
        object->ExecuteEvent(command);
        command->Release();
    }
}

// What was read is written out in both forms, run for a frame of no time and
// one of a quarter second with its events, and copied, so every field loaded
// is used.
void UseObject(CGLevelObject* object) {
    WriteObjectOut(object);
    object->Update(1, 0.0f);
    SendEdgeEvents(object);
    object->Update(2, 0.25f);
    CGLevelObject* copy = new CGLevelObject();
    copy->CopyFrom(object);
    copy->Release();
    DuplicateAndDrop(object);
}

// Containers and their children hold each other until cleaned up.
bool ReadObjects(const uint8_t* data, size_t size) { return ReadObjectInput(data, size, UseObject); }

CGEventArray* EventsOfKind(int32_t kind) {
    auto* array = new CGEventArray();
    CGEvent* event = CGEvent::CreateByKind(kind);
    if (!event) return array;
    event->AddObjectId(u"obj_key");
    array->Add(event);
    event->Release();
    return array;
}

// A video object as a saved game leaves it: kTime into the second pass of
// its clip with its end signalled, the position waiting for the clip to
// open, so its record is the one of a clip under way.
template <class Video>
class VideoUnderWay : public Video {
public:
    static constexpr float kTime = 1.25f;
    VideoUnderWay() { this->RestorePlayPosition({kTime, 1, false, true}); }
};

CGLevelObject* SeparateAlphaVideo(CGVideoLevelObject* video) {
    video->m_strVideoFile.Assign(u"loop.ogv");
    video->m_blSeparateAlpha = true;
    video->m_rcFrameRGB[2] = 320;
    video->m_rcFrameRGB[3] = 240;
    return video;
}

// Markers at 1.0 and 2.5 s running a logic event (those not passed by
// `played` seconds pending), and a command at the clip's end.
CGLevelObject* ScriptedVideo(CGVideo2LevelObject* scripted, float played) {
    scripted->m_strVideoFile.Assign(u"talk.ogv");
    auto* markers = new CGVideo2EventMarkers();
    markers->m_arrTimeMarkers.AppendValue(1.0f);
    markers->m_arrTimeMarkers.AppendValue(2.5f);
    if (played > 0.0f) markers->ResetPending(played);
    CGEventArray* logic = EventsOfKind(EGLEID_LogicEvent);
    markers->PeekEvents()->AppendCopies(logic);
    logic->Release();
    scripted->AddMarkers(markers);
    markers->Release();
    CGEventArray* command = EventsOfKind(EGLEID_CmdEvent);
    scripted->PeekClipEndEvents()->AppendCopies(command);
    command->Release();
    return scripted;
}

// A drawing active rect away from its defaults.
CGLevelObject* FilledRect() {
    auto* rect = new CGActiveRectLevelObject();
    rect->SetName(u"rc_door");
    rect->m_vPos = {10.0f, 20.0f, 3.0f};
    rect->m_rcActiveRect = {-5.0f, -6.0f, 7.0f, 8.0f, 0.5f};
    rect->m_blEnableDrawing = true;
    return rect;
}

// The moving kinds, each away from its defaults: an animation of two
// frames (the second marked), a particle system and an effect of each
// first kind, a silhouette found, appear lists with a placeholder event,
// and a path on a circle with a linear profile moving an active rect, with
// a handler.
std::vector<CGLevelObject*> MovingObjects() {
    auto* anim = new CGAnimLevelObject();
    auto* animation = new CGSpriteAnimation();
    for (const char16_t* marker : {static_cast<const char16_t*>(nullptr), u"on"}) {
        auto* frame = new CGSpriteAnimFrame();
        frame->m_fDelay = 0.1f;
        if (marker) frame->SetMarkerID(marker);
        animation->AddFrame(frame);
        frame->Release();
    }
    animation->SetID(u"lamp");
    anim->SetAnimation(animation);
    animation->Release();
    anim->m_nMaxLifeCycles = 2;
    anim->m_blUseActiveArea = true;
    auto* ps = new CGPSLevelObject();
    CParticleSystem* system = CParticleSystem::CreateByKind(CParticleSystem::kKindGeneral, nullptr);
    ps->SetSystem(system);
    system->Release();
    ps->m_blImmortal = true;
    auto* effect = new CGEffectLevelObject();
    CGEffect* tree = CGEffect::CreateByKind(CGEffect::kKindContainer);
    effect->SetEffect(tree);
    tree->Release();
    auto* silhouette = new CGSilhouetteLevelObject();
    silhouette->m_nState = CGSilhouetteLevelObject::kStateNormal;
    auto* appear = new CGAppearEffectLevelObject();
    CGEvent* event = CGEvent::CreateByKind(EGLEID_LogicEvent);
    event->m_strLOID.Assign(CGAppearEffectLevelObject::kPlaceholder);
    event->m_blLOIDVariable = true;
    appear->AppearEvents().Add(event);
    appear->DisappearEvents().Add(event);
    event->Release();
    auto* path = new CGPathLevelObject();
    CGBaseVectorFunction* circle = CGBaseVectorFunction::CreateByKind(CGBaseVectorFunction::kKindCircle);
    CGBaseScalarFunction* linear = CGBaseScalarFunction::CreateByKind(CGBaseScalarFunction::kKindLinear);
    path->SetPath(circle);
    path->SetVelocity(linear);
    circle->Release();
    linear->Release();
    CGLevelObject* rider = FilledRect();
    path->AddChild(rider);
    rider->Release();
    path->AddNewArrayElement(u"m_arrHandlers");
    return {anim, ps, effect, silhouette, appear, path};
}

// Hints and the ways between scenes: a hint template with a child and
// events in both lists, a tab container with two tabs, a skip button
// with a click event.
std::vector<CGLevelObject*> HintWayObjects() {
    auto* hint = new CGHintLevelObject();
    hint->m_blAutoHintObject = true;
    hint->m_nMaxLettersCount = 3;
    CGLevelObject* glow = FilledRect();
    hint->AddChild(glow);
    glow->Release();
    CGEvent* event = CGEvent::CreateByKind(EGLEID_LogicEvent);
    event->m_strLOID.Assign(CGHintLevelObject::kPlaceholder);
    event->m_blLOIDVariable = true;
    hint->OnActivateEvents().Add(event);
    hint->OnActivateEventsCommon().Add(event);
    event->Release();
    auto* tabs = new CGTabContainerLevelObject();
    for (const char16_t* name : {u"on", u"off"}) {
        CGLevelObject* look = FilledRect();
        look->SetName(name);
        tabs->AddChild(look);
        look->Release();
    }
    tabs->m_strActiveTab.Assign(u"on");
    tabs->m_strNormalTab.Assign(u"off");
    tabs->m_strOnMouseMoveTab.Assign(u"on");
    auto* skip = new CGSkipButtonLevelObject();
    skip->m_fDelayTime = 3.0f;
    skip->m_nFillMode = CGSkipButtonLevelObject::kBottomToTop;
    CGEvent* click = CGEvent::CreateByKind(EGLEID_CmdStringEvent);
    skip->Events().Add(click);
    click->Release();
    auto* button = new CGButtonLevelObject();
    auto* construct = new CGConstructButtonLevelObject();
    construct->SetFramePath(u"Hall\\");
    for (CGButtonLevelObject* pressable : {button, static_cast<CGButtonLevelObject*>(construct)}) {
        CGEvent* press = CGEvent::CreateByKind(EGLEID_LogicEvent);
        pressable->ClickEvents().Add(press);
        pressable->LeaveEvents().Add(press);
        press->Release();
        pressable->m_blEnableClickOnMouseOver = true;
    }
    auto* portal = new CGPortalLevelObject();
    portal->SetTargetFrameAddress(u"Root\\Hall");
    portal->EnableMoveEvents(true);
    portal->EnableLeaveEvents(true);
    CGEvent* moved = CGEvent::CreateByKind(EGLEID_CmdEvent);
    portal->PeekMoveEvents()->Add(moved);
    moved->Release();
    return {hint, tabs, skip, button, construct, portal};
}

// A new base object, one with every field set and three of its four event
// arrays, and each kind of the objects library; each as a record and as a
// saved state, plain and scrambled.
void WriteObjectSeeds(Seeds& seeds) {
    CGLevelObject* plain = new CGLevelObject();
    CGLevelObject* full = new CGLevelObject();
    full->m_nFlags = 0x26;
    full->m_nAvailableFlags = 0x18000006;
    full->m_strMouseCur.Assign(u"cur_hand");
    full->m_strEnableSound.Assign(u"snd_click");
    full->m_strInitialPosFramePath.Assign(u"Root\\Hall\\");
    full->m_pArrOnClickEvents.Adopt(EventsOfKind(EGLEID_CmdEvent));
    full->m_pArrOnSetToCursorEvents.Adopt(EventsOfKind(EGLEID_LogicEvent));
    full->m_pArrOnWrongDragEvents.Adopt(EventsOfKind(EGLEID_ColorEvent));
    CGLevelObject* rect = FilledRect();
    // Geometries need a renderer, which seeds are written without: the mesh
    // and static seeds have none and their geometry flags read 0.
    auto* mesh = new CGActiveMeshLevelObject();
    mesh->SetName(u"mesh_well");
    mesh->m_vPos = {1.0f, 2.0f, 3.0f};
    auto* picture = new CGStaticLevelObject();
    picture->m_vPos = {5.0f, 6.0f, 7.0f};
    picture->m_vScale = {2.0f, 2.0f, 1.0f};
    picture->m_rcActiveRect = {-1.0f, -2.0f, 3.0f, 4.0f, 0.0f};
    picture->m_blEnableActiveRect = true;
    // A container holding the rect and a nested container with the picture.
    auto* box = new CGContainerLevelObject();
    auto* inner = new CGContainerLevelObject();
    box->m_blRemoveIfDeadChilds = true;
    box->AddChild(rect);
    inner->AddChild(picture);
    box->AddChild(inner);
    inner->Release();
    for (CGLevelObject* object : {plain, full, rect, static_cast<CGLevelObject*>(mesh),
                                  static_cast<CGLevelObject*>(picture), static_cast<CGLevelObject*>(box)}) {
        AddObjectSeeds(seeds, object);
    }
    // Moving pictures.
    for (CGLevelObject* object : MovingObjects()) {
        AddObjectSeedsAndRelease(seeds, object);
    }
    // Hints and the ways between scenes.
    for (CGLevelObject* object : HintWayObjects()) {
        AddObjectSeedsAndRelease(seeds, object);
    }
    // Video objects (their clips are not opened without a renderer): a
    // separate-alpha one, and a scripted one with a marker set and end
    // events; both also as a saved game leaves them, their clips under way.
    AddObjectSeedsAndRelease(
        seeds, {SeparateAlphaVideo(new CGVideoLevelObject()), ScriptedVideo(new CGVideo2LevelObject(), 0.0f),
                SeparateAlphaVideo(new VideoUnderWay<CGVideoLevelObject>()),
                ScriptedVideo(new VideoUnderWay<CGVideo2LevelObject>(), VideoUnderWay<CGVideo2LevelObject>::kTime)});
    // A dialog player with a string that has a voice, a video and end events.
    auto* dialog = new CGDialogPlayerLevelObject();
    dialog->AddNewArrayElement(u"m_arrStrings");
    CGDlgString* line = dialog->m_arrStrings.GetAt(0);
    line->m_fShowDelay = 2.0f;
    line->m_strMsg.Assign(u"hello");
    line->m_strVoiceID.Assign(u"voice_1");
    line->m_strVideoLOID.Assign(u"talk");
    line->m_nNextStringOnClick = 3;
    line->m_pOnEndEvents.Adopt(EventsOfKind(EGLEID_CmdEvent));
    line->Release();
    dialog->m_pOnStartEvents.Adopt(EventsOfKind(EGLEID_LogicEvent));
    AddObjectSeedsAndRelease(seeds, dialog);
    // A looping music object and a palette object (without a sound manager
    // no sound is made).
    auto* music = new CGSndLevelObject();
    music->m_strFilename.Assign(u"tune.ogg");
    music->m_dwSndFlags = 0x80000003u;
    music->m_dwSndType = CGSndLevelObject::kTypeMusic;
    auto* palette = new CGSndPaletteLevelObject();
    palette->m_blMusicContent = false;
    AddObjectSeedsAndRelease(seeds, {music, palette});
    // A fish layer with two rects for fish, launching one or two of them.
    auto* pond = new CGFishLayerLevelObject();
    pond->m_rcGame = {0.0f, 0.0f, 300.0f, 120.0f, 0.5f};
    pond->m_nMinFishCount = 1;
    pond->m_nMaxFishCount = 3;
    for (const char16_t* name : {u"carp", u"pike"}) {
        CGLevelObject* fish = FilledRect();
        fish->SetName(name);
        pond->AddChild(fish);
        fish->Release();
    }
    AddObjectSeedsAndRelease(seeds, pond);
    plain->Release();
    full->Release();
    rect->Release();
    mesh->Release();
    picture->Release();
    box->CleanUp();
    box->Release();
}

}  // namespace

FuzzTarget LevelObjectsTarget() { return {"level_objects", ReadObjects, WriteObjectSeeds}; }

}  // namespace KV3::fuzz
