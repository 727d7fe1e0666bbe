// The path object: scene objects moved along a curve.
#include "objects/CGPathLevelObject.h"

#include <algorithm>
#include <cmath>

#include "foundation/CEditParamValue.h"
#include "foundation/CGBaseScalarFunction.h"
#include "foundation/CGBaseVectorFunction.h"
#include "foundation/CGFile.h"
#include "foundation/CGRect.h"
#include "foundation/CGVFMarker.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "objects/ObjectGroupParts.h"
#include "objects/ReadNestingGuard.h"
#include "render/CGERenderer.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGSoundEvent.h"
#include "scene/LevelObjectClassIds.h"

namespace KV3 {
namespace {

// The constructor and CleanUp both raise these flags, so a path emptied by CleanUp is visible and
// asks for updates again, as a new one does.
constexpr uint32_t kPathOwnFlags = EGLevObjFlags_Visible | EGLevObjFlags_WantTU;
// Two pi: angles here are in radians. PlaceObject subtracts from it to reach the half of the
// circle that acos cannot answer.
constexpr float kFullTurn = 6.2831855f;
// A controlled-object record holds at least its five words and present
// flag; a handler record its version, two empty names and present flag.
constexpr uint32_t kMinRecordBytes = 24;
constexpr uint32_t kMinHandlerBytes = 16;

// How deep the paths being read are nested, across the recursion of one
// read.
using SNestingGuard = TReadNestingGuard<CGPathLevelObject, CGPathLevelObject::kMaxNesting>;

// A function present flag and record, read through the factory `read`; a
// function that cannot be read fails the transfer with a log line.
template <class Function, class Read>
bool TransferFunction(CRecordTransfer& t, CGCountedRef<Function>& field, Read read, const char16_t* what) {
    // Taken from the field so that a writer records whether a function follows. The callback
    // dereferences the field when writing, so it relies on being run only for a function that is
    // present.
    bool present = static_cast<bool>(field);
    return t.Optional(present, [&] {
        if (t.IsWriting()) return field->Write(&t.File());
        Function* function = read(&t.File());
        if (!function) {
            GLog_Write(nullptr, u"CGPathLevelObject::Load() ->> the %s cannot be read", what);
            return false;
        }
        // The factory hands over a counted reference, so it is adopted. Assign would take a second
        // one and the function would outlive the path.
        field.Adopt(function);
        return true;
    });
}

}  // namespace

// The object is cleaned up when its record dies, however the record left the array. Since
// ForEachObject holds a reference to the record it visits, this cannot happen in the middle of a
// visit. The temporary records of the read methods hold no object and pass through here without
// effect.
CGPathLevelObject::CGPathControlledObjectData::~CGPathControlledObjectData() {
    if (m_pLO) m_pLO->CleanUp();
}

struct CGPathLevelObject::CGPathControlledObjectData::Rows {
    // The row is given a getter and no setter: an object enters a record through the child
    // operations, which also set its frame and parent links.
    static bool GetObject(CGPathControlledObjectData& d, CEditParamValue& value) {
        value.SetObjectRef(d.m_pLO.Peek());
        return true;
    }
};

const CPropertyRowTable& CGPathLevelObject::CGPathControlledObjectData::GetPropertyRows() {
    using R = TPropertyRows<CGPathControlledObjectData>;
    using D = CGPathControlledObjectData;
    // The rows cover what a user sets up. The running values m_fCurLength, m_fTime and
    // m_nLastMarker have no row, because Init and AdvanceRecord rewrite them.
    static constexpr SPropertyRow kRows[] = {
        R::Plain(u"Controller", nEPT_None, nullptr),
        R::Field<nEPT_Float, &D::m_fStartLength>(u"m_fStartLength", u"StartLength"),
        R::Field<nEPT_Float, &D::m_fDelay>(u"m_fDelay", u"Delay"),
        R::Field<nEPT_Float, &D::m_fTimeFactor>(u"m_fTimeFactor", u"TimeFactor"),
        R::Custom<nEPT_Object, Rows::GetObject>(u"m_pLO", u"Object"),
        R::Plain(u"__Controller", nEPT_None, nullptr),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The event array exists from the start because TransferHandlers reads into it and the Events row
// hands it out; neither of them creates one.
CGPathLevelObject::CGPathEventHandler::CGPathEventHandler() { m_pEventArray.Adopt(new CGEventArray()); }

CGPathLevelObject::CGPathEventHandler::~CGPathEventHandler() = default;

struct CGPathLevelObject::CGPathEventHandler::Rows {
    static bool GetEvents(CGPathEventHandler& h, CEditParamValue& value) {
        value.SetObjectRef(h.m_pEventArray.Peek());
        return true;
    }
};

const CPropertyRowTable& CGPathLevelObject::CGPathEventHandler::GetPropertyRows() {
    using R = TPropertyRows<CGPathEventHandler>;
    using H = CGPathEventHandler;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_String, &H::m_strMarkerID>(u"m_strMarkerID", u"MarkerID"),
        R::Field<nEPT_String, &H::m_strObjectID>(u"m_strObjectID", u"ObjectID"),
        R::Custom<nEPT_Object, Rows::GetEvents>(u"m_pEventArray", u"Events"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The flags go into the available set as well as the current one. OnFlagsChanged of an enclosing
// path passes on only bits its object has available, so without the second line a nested path
// could not be hidden or shown along with its parent.
CGPathLevelObject::CGPathLevelObject() : CGLevelObject(EGLevObjCLSID_Path) {
    m_nFlags |= kPathOwnFlags;
    m_nAvailableFlags |= kPathOwnFlags;
}

// The call is qualified because a destructor does not dispatch to derived classes anyway. CleanUp
// unlinks and drops the objects but leaves the handlers, so they are freed separately.
CGPathLevelObject::~CGPathLevelObject() {
    CGPathLevelObject::CleanUp();
    m_arrHandlers.Free();
}

// The function is shared, not cloned, and the records keep their clocks and passed markers. Call
// Init afterwards if the objects are to start over on the new curve.
void CGPathLevelObject::SetPath(IGVectorFunction* path) { m_pPath.Assign(path); }

void CGPathLevelObject::SetVelocity(IGScalarFunction* velocity) { m_pVelocity.Assign(velocity); }

// Visits each record that holds an object, in order, holding the record
// while the visit runs.
template <class Visit>
void CGPathLevelObject::ForEachObject(Visit&& visit) {
    // The count is read again on each pass because a visit runs code of the objects and of events,
    // which may add or remove records. A count taken once could lead past the end.
    for (int32_t i = 0; i < m_arrObjects.GetCount(); ++i) {
        CGCountedRef<CGPathControlledObjectData> record;
        record.Adopt(m_arrObjects.GetAt(i));
        if (record && record->m_pLO) visit(*record.Peek(), *record->m_pLO.Peek());
    }
}

// Puts an object at a distance along the curve, measured in path length and relative to the path's
// own position, which Render adds through the world matrix. Without a path function the object
// stays where it is.
void CGPathLevelObject::PlaceObject(CGLevelObject& object, float length) {
    if (!m_pPath) return;
    if (m_blUseDirection) {
        CGVector3 direction;
        m_pPath->GetDirection(direction, length);
        // Float error may take x a little past 1; acos would give no angle.
        float angle = std::acos(std::clamp(direction.x, -1.0f, 1.0f));
        // acos answers 0 to pi and cannot tell up from down, so the sign of y picks the half.
        // Direction (0, -1) gives 1.571, which becomes 6.283 - 1.571 = 4.712; direction (0, 1)
        // stays 1.571. The result is negated when it is set on the object.
        if (direction.y < 0.0f) angle = kFullTurn - angle;
        object.SetAngle(-angle);
    }
    CGVector3 point;
    m_pPath->Evaluate(point, length);
    // The curve drives x and y only. The object's own z is put back, so objects on one path keep
    // their depth order.
    object.SetPosition({point.x, point.y, object.GetPosition().z});
}

// Puts the objects back to their start. Load, the reset commands and the Init property command all
// come through here. The counters are reset even without a path function; only the placing is
// skipped then.
void CGPathLevelObject::Init() {
    ForEachObject([&](CGPathControlledObjectData& record, CGLevelObject& object) {
        record.m_fCurLength = record.m_fStartLength;
        // -1 makes ProcessMarkers begin again at marker 0. Markers that lie before the start
        // length count as reached: with a start length of 50 and markers at 10 and 30, both run at
        // the next check.
        record.m_nLastMarker = -1;
        record.m_fTime = 0.0f;
        PlaceObject(object, record.m_fStartLength);
    });
}

// Sends the events of the handlers that match a marker and an object. An empty marker or object
// name in a handler matches anything, and so does a null objectName. Several handlers may match,
// and they run in array order.
void CGPathLevelObject::RunMarkerHandlers(const char16_t* markerID, const char16_t* objectName,
                                          const MachineEventSender& send) {
    if (!markerID || !*markerID || !send) return;
    for (int32_t i = 0; i < m_arrHandlers.GetCount(); ++i) {
        CGPathEventHandler* handler = m_arrHandlers.GetItems()[i];
        if (!handler || !handler->m_pEventArray) continue;
        const bool marker = handler->m_strMarkerID.GetLength() == 0 ||
                            Str_Compare(handler->m_strMarkerID.GetText(), markerID) == 0;
        const bool named = !objectName || handler->m_strObjectID.GetLength() == 0 ||
                           Str_Compare(handler->m_strObjectID.GetText(), objectName) == 0;
        if (!marker || !named) continue;
        // The array is held by its own reference while it is sent, because an event may remove the
        // handler that owns it. The count in the loop below is read anew for the same reason.
        CGCountedRef<CGEventArray> events(handler->m_pEventArray.Peek());
        CGCountedRef<CGLevelFrame> frame;
        frame.Adopt(GetFrameRef());
        for (int32_t e = 0; e < events->GetCount(); ++e) send(events->PeekAt(e), frame.Peek());
    }
}

// Marker events need a sender, which MachineSending_Run supplies to the callback. If it reports
// false, the markers are walked with an empty sender: RunMarkerHandlers then sends nothing, but
// the markers still count as passed and do not fire later.
void CGPathLevelObject::ProcessMarkers() {
    const auto through = [&](const MachineEventSender& send) { ProcessMarkersThrough(send); };
    if (!MachineSending_Run(*this, through)) ProcessMarkersThrough(MachineEventSender());
}

void CGPathLevelObject::ProcessMarkersThrough(const MachineEventSender& send) {
    if (!m_pPath) return;
    ForEachObject([&](CGPathControlledObjectData& record, CGLevelObject& object) {
        const int32_t count = m_pPath->GetMarkerCount();
        // Resumes after the last marker passed, so a marker runs once until Init. Several markers
        // passed in one long step run in order: with markers at 100, 250 and 400 and a distance of
        // 300, the first two run, the third breaks the loop and m_nLastMarker becomes 1.
        for (int32_t j = record.m_nLastMarker + 1; j < count; ++j) {
            CGCountedRef<CGVFMarker> marker;
            marker.Adopt(m_pPath->GetMarker(j));
            if (!marker) continue;
            // Stopping at the first marker not yet reached relies on the path giving its markers
            // in rising order of length. One out of order would hold back those after it.
            if (record.m_fCurLength < marker->GetLength()) break;
            RunMarkerHandlers(marker->GetMarkerID().GetText(), object.GetName(), send);
            record.m_nLastMarker = j;
        }
    });
}

// The path answers the commands meant for itself and marks them processed; what is still
// unprocessed at the end goes on to the objects. The casts guard against an event whose kind does
// not match its class: such an event stays unprocessed and is passed on.
void CGPathLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    if (event->GetKind() == EGLEID_AnimationEvent) {
        if (auto* command = dynamic_cast<CGAnimationEvent*>(event)) {
            switch (command->m_nCmdID) {
                case CGAnimationEvent::kCmdPlay:
                // Play and pause change nothing on the path, but marking them processed keeps them
                // from reaching the controlled objects.
                case CGAnimationEvent::kCmdPause: event->SetProcessed(true); break;
                case CGAnimationEvent::kCmdStop:
                case CGAnimationEvent::kCmdReset:
                case CGAnimationEvent::kCmdResetAndPlay:
                    Init();
                    event->SetProcessed(true);
                    break;
                default: break;
            }
        }
    } else if (event->GetKind() == EGLEID_CmdStringEvent) {
        if (auto* command = dynamic_cast<CGCmdStringEvent*>(event)) {
            const CGString& text = command->m_strCmdID;
            // An empty command counts as a reset, and case is ignored. Other strings do nothing
            // here, yet they too are marked processed below and so stop at the path.
            if (text.GetLength() == 0 || Str_ICompare(text.GetText(), u"reset") == 0 ||
                Str_ICompare(text.GetText(), u"init") == 0) {
                Init();
            }
            event->SetProcessed(true);
        }
    } else {
        CGLevelObject::ExecuteEvent(event);
    }
    if (event->IsProcessed()) return;
    // The objects are offered the event in array order, and the walk does not stop when one of
    // them marks it processed.
    ForEachObject([&](CGPathControlledObjectData&, CGLevelObject& object) { object.ExecuteEvent(event); });
}

// Get takes a reference for the caller, who must release it; PeekRecord only lends the record. A
// record without an object also answers null, so null does not prove that the index is out of
// range.
CGLevelObject* CGPathLevelObject::GetChild(int32_t index) {
    CGPathControlledObjectData* record = PeekRecord(index);
    return record ? record->m_pLO.Get() : nullptr;
}

// Adds a record and, if an object is given, links it to this path and its frame first. The
// returned pointer is borrowed: the array's reference keeps the record alive, so it must not be
// released. With a null object the record stays empty until the caller fills it.
CGPathLevelObject::CGPathControlledObjectData* CGPathLevelObject::AppendRecord(CGLevelObject* object) {
    CGCountedRef<CGPathControlledObjectData> record;
    record.Adopt(new CGPathControlledObjectData());
    if (object) {
        CGCountedRef<CGLevelFrame> frame;
        frame.Adopt(GetFrameRef());
        object->SetFrame(frame.Peek());
        object->SetParentContainer(this);
        record->m_pLO.Assign(object);
    }
    if (!m_arrObjects.Add(record.Peek())) return nullptr;
    return record.Peek();
}

// The object joins with the record's default values and is not placed yet. It moves onto the curve
// at the next Init or at an update that finds both a velocity profile and a path.
bool CGPathLevelObject::AddChild(CGLevelObject* child) { return child && AppendRecord(child); }

bool CGPathLevelObject::RemoveChildAt(int32_t index) {
    CGPathControlledObjectData* record = PeekRecord(index);
    if (!record) return false;
    if (CGLevelObject* object = record->m_pLO.Peek()) {
        // The links are cut before the clean-up, so the object no longer points at this path if
        // someone else keeps it alive. The record goes last because the object pointer is only
        // borrowed from it.
        object->SetParentContainer(nullptr);
        object->SetFrame(nullptr);
        object->CleanUp();
    }
    return m_arrObjects.RemoveAt(index);
}

bool CGPathLevelObject::RemoveChild(CGLevelObject* child) {
    const int32_t index = IndexOfChild(child);
    return index >= 0 && RemoveChildAt(index);
}

int32_t CGPathLevelObject::IndexOfChild(CGLevelObject* child) {
    if (!child) return -1;
    for (int32_t i = 0; i < m_arrObjects.GetCount(); ++i) {
        // An entry may lack an object but not the record itself, since AppendRecord adds a record
        // even for a null object. That is why only the object is compared.
        if (PeekRecord(i)->m_pLO.Peek() == child) return i;
    }
    return -1;
}

CGVector3 CGPathLevelObject::GetWorldPosition() { return CGLevelObject::GetWorldPosition() + m_vPos; }

CGMatrix* CGPathLevelObject::GetWorldMatrix(CGMatrix& out) {
    // Only the position enters this matrix. The fade scale and the vibration offset belong to
    // drawing and are added in Render.
    out.SetTranslationV(m_vPos);
    return ApplyParentWorld(out);
}

// Resolves a path of names through nested groups. The base is asked first; otherwise the part
// below this path's name is searched in the objects. A null rest means the path does not lead
// through here, and an empty one means it ends at this object. The result carries a reference for
// the caller.
CGLevelObject* CGPathLevelObject::FindByPath(const char16_t* path) {
    if (!path) return nullptr;
    if (CGLevelObject* self = CGLevelObject::FindByPath(path)) return self;
    const char16_t* rest = GroupPath_Below(path, m_strName);
    if (!rest) return nullptr;
    if (!*rest) {
        AddRef();
        return this;
    }
    CGLevelObject* found = nullptr;
    ForEachObject([&](CGPathControlledObjectData&, CGLevelObject& object) {
        // ForEachObject cannot be left early, so later visits skip the search once something is
        // found. Searching on would overwrite the first result and leak its reference.
        if (!found) found = object.FindByPath(rest);
    });
    return found;
}

bool CGPathLevelObject::GetPath(CGString& out, const char16_t* separator) {
    if (IGLVCAPI* parent = GetParent()) {
        // The parent adds its own name and a backslash first, then this path adds its name and the
        // caller's separator. For a path b inside a path a and the separator "/", the result is
        // a\b/. The text is appended, so out should start empty.
        parent->GetPath(out, u"\\");
        parent->Release();
    }
    out.Append(m_strName.GetText());
    out.Append(separator);
    return true;
}

CGLevelObject* CGPathLevelObject::HitTestChildren(float x, float y, uint32_t mask) {
    CGLevelObject* winner = nullptr;
    float nearest = 1e38f;
    ForEachObject([&](CGPathControlledObjectData&, CGLevelObject& object) {
        // An object must carry all bits of the mask; a mask of 0 lets each one through.
        if ((object.m_nFlags & mask) != mask) return;
        float z = 1e38f;
        // The point is moved into the path's space first: with the path at x = 100, a point at 110
        // is tested at 10.
        if (!object.HitTest(x - m_vPos.x, y - m_vPos.y, &z)) return;
        // A smaller depth wins and a tie stays with the earlier object: of depths 5, 2 and 2 the
        // second object is chosen. Testing winner as well lets a first hit count even if its depth
        // is still the starting 1e38.
        if (winner && z >= nearest) return;
        winner = &object;
        nearest = z;
    });
    if (winner) winner->AddRef();
    return winner;
}

CGLevelObject* CGPathLevelObject::FindChild(const char16_t* name, uint32_t required, uint32_t excluded) {
    if (!name) return nullptr;
    for (int32_t i = 0; i < m_arrObjects.GetCount(); ++i) {
        CGLevelObject* object = PeekRecord(i)->m_pLO.Peek();
        // All required bits must be set and no excluded bit may be. The name is compared only
        // after this, and the first match in array order is returned with a reference for the
        // caller.
        if (!object || (object->m_nFlags & required) != required || (object->m_nFlags & excluded) != 0) continue;
        if (Str_Compare(object->GetName(), name) != 0) continue;
        object->AddRef();
        return object;
    }
    return nullptr;
}

// The records clean up their objects as they go; the handlers and the
// name stay.
void CGPathLevelObject::CleanUp() {
    m_vPos = {};
    m_nFlags |= kPathOwnFlags;
    for (int32_t i = 0; i < m_arrObjects.GetCount(); ++i) {
        // Parent links are cleared before the records go, because RemoveAll destroys records and
        // their destructor cleans up the objects. An object held elsewhere would otherwise keep
        // pointing at this path.
        if (CGLevelObject* object = PeekRecord(i)->m_pLO.Peek()) object->SetParentContainer(nullptr);
    }
    m_arrObjects.RemoveAll();
    m_pVelocity.Assign(nullptr);
    m_pPath.Assign(nullptr);
    CGLevelObject::CleanUp();
}

CGLevelObject* CGPathLevelObject::Duplicate() {
    // The copy starts with one reference, which passes to the caller. The added suffix lets
    // lookups by name tell it from its source.
    auto* copy = new CGPathLevelObject();
    copy->CopyFrom(this);
    copy->m_strName.Append(u"_clone");
    return copy;
}

// The duplicated objects link back to the copy as their parent, as added
// children do, so they draw with its alpha; the copy has no frame yet to
// give them.
void CGPathLevelObject::CopyFrom(CGLevelObject* source) {
    if (!source || source == this) return;
    CGLevelObject::CopyFrom(source);
    if (source->m_nCLSID != EGLevObjCLSID_Path) return;
    auto* other = dynamic_cast<CGPathLevelObject*>(source);
    if (!other) return;
    m_strName.Assign(other->m_strName);
    m_vPos = other->m_vPos;
    // Both functions are shared with the source, not cloned, so a later change inside a function
    // object shows in both paths. Giving one path another function leaves the other alone.
    m_pPath.Assign(other->m_pPath.Peek());
    m_pVelocity.Assign(other->m_pVelocity.Peek());
    for (int32_t i = 0; i < other->m_arrObjects.GetCount(); ++i) {
        CGPathControlledObjectData* from = other->PeekRecord(i);
        CGCountedRef<CGLevelObject> duplicate;
        // Each controlled object is cloned, so the two paths move separate objects. If Duplicate
        // answers null, the record is still added without an object and keeps its timing values.
        if (from->m_pLO) duplicate.Adopt(from->m_pLO->Duplicate());
        CGPathControlledObjectData* record = AppendRecord(nullptr);
        if (!record) continue;
        record->m_fStartLength = from->m_fStartLength;
        record->m_fDelay = from->m_fDelay;
        record->m_fTime = from->m_fTime;
        record->m_fTimeFactor = from->m_fTimeFactor;
        if (!duplicate) continue;
        duplicate->SetParentContainer(this);
        record->m_pLO.Assign(duplicate.Peek());
    }
}

void CGPathLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    ForEachObject(
        [&](CGPathControlledObjectData&, CGLevelObject& object) { object.SetResourceContext(renderer, sound); });
}

void CGPathLevelObject::OnLanguageChanged() {
    ForEachObject([](CGPathControlledObjectData&, CGLevelObject& object) { object.OnLanguageChanged(); });
}

// This resets the objects themselves. Their place on the curve, their clocks and the passed
// markers are untouched; Init is what takes those back.
void CGPathLevelObject::Reset() {
    ForEachObject([](CGPathControlledObjectData&, CGLevelObject& object) { object.Reset(); });
}

bool CGPathLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    CGMatrix m;
    m.SetTranslationV(m_vPos);
    // The scale acts about the path's position, since the translation sits in row 3 and is not
    // scaled. An object at x = 100 on a path at x = 50 with a fade scale of 0.5 is drawn at 100 *
    // 0.5 + 50 = 100.
    m.m[0][0] = m_fFadeScale;
    m.m[1][1] = m_fFadeScale;
    const CGVector2 shake = DrawVibrationOffset();
    m.m[3][0] += shake.x;
    m.m[3][1] += shake.y;
    // The push must be matched by the pop below, so nothing between them may return early;
    // otherwise whatever is drawn next would inherit this path's matrix.
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(m);
    ForEachObject([&](CGPathControlledObjectData&, CGLevelObject& object) {
        if (object.IsShown()) object.Render(renderer);
    });
    renderer->PopWorldMatrix();
    return true;
}

// The record's clock and the distance it gives; a correction whose profile
// integral is 0 or not a number leaves the distance uncorrected.
void CGPathLevelObject::AdvanceRecord(CGPathControlledObjectData& record, int32_t frameId, float seconds) {
    // The dereference relies on ForEachObject, which passes on only records that hold an object.
    CGLevelObject& object = *record.m_pLO.Peek();
    if (m_pVelocity) {
        record.m_fTime += seconds;
        // The profile's own time: with a delay of 2 and a factor of 0.5, a clock of 6 gives (6 -
        // 2) * 0.5 = 2. While this lies below the profile's first x the object is not moved, which
        // is how the delay works.
        const float u = (record.m_fTime - record.m_fDelay) * record.m_fTimeFactor;
        float x0 = 0.0f;
        float x1 = 0.0f;
        m_pVelocity->GetRangeX(x0, x1);
        if (x0 <= u && m_pPath) {
            float k = 1.0f;
            if (m_blCorrectVelocityByPath) {
                const float whole = m_pVelocity->Integral(x1);
                // Stretches the profile so that its whole integral covers the path exactly: a path
                // of 600 and an integral of 200 give 3.
                if (whole != 0.0f && !std::isnan(whole)) k = m_pPath->GetLength() / whole;
            }
            // The distance is computed anew from the clock, not added up step by step, so the
            // frame rate causes no drift. An integral of 100 at u, a correction of 3, a velocity
            // factor of 1 and a start length of 50 give 100 * 3 * 1 + 50 = 350.
            record.m_fCurLength = m_pVelocity->Integral(u) * k * m_fVelocityFactor + record.m_fStartLength;
            PlaceObject(object, record.m_fCurLength);
        }
    }
    // An object gets its own update only if something in it runs on time: a timed flag, a running
    // vibration or an attached object. Moving it along the curve does not depend on this.
    const bool timed = (object.m_nFlags & kTimedFlags) != 0 || object.m_fVibroTime > 0.0f || object.PeekAttached();
    if (timed) object.Update(frameId, seconds);
}

bool CGPathLevelObject::Update(int32_t frameId, float seconds) {
    // A true answer from the base ends the update and is passed on before anything moves. A hidden
    // path stops here too, so its clocks stand still and go on from the same place when it is
    // shown again.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    if (!IsShown()) return false;
    ForEachObject([&](CGPathControlledObjectData& record, CGLevelObject&) { AdvanceRecord(record, frameId, seconds); });
    // Markers are checked after all records have advanced, so an event sent from one finds the
    // other objects at their new places as well.
    ProcessMarkers();
    return false;
}

void CGPathLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    ForEachObject(
        [&](CGPathControlledObjectData&, CGLevelObject& object) { object.OnRecreateResources(renderer, type); });
}

void CGPathLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    ForEachObject([&](CGPathControlledObjectData&, CGLevelObject& object) { object.OnFreeResources(renderer, type); });
}

void CGPathLevelObject::OnLoadResources() {
    ForEachObject([](CGPathControlledObjectData&, CGLevelObject& object) { object.OnLoadResources(); });
}

bool CGPathLevelObject::HitTest(float x, float y, float* z) {
    bool hit = false;
    ForEachObject([&](CGPathControlledObjectData&, CGLevelObject& object) {
        // The objects' depths are not asked for: a hit on the path answers the path's own z, which
        // is stored below even on a miss. HitTestChildren is the call that compares depths.
        if (object.HitTest(x - m_vPos.x, y - m_vPos.y, nullptr)) hit = true;
    });
    if (z) *z = m_vPos.z;
    return hit;
}

bool CGPathLevelObject::GetRect(CGRect& out, bool world) {
    CGroupBounds bounds(out, world);
    ForEachObject([&](CGPathControlledObjectData&, CGLevelObject& object) { bounds.Add(object); });
    return bounds.Store(out, m_vPos);
}

void CGPathLevelObject::OnFlagsChanged(uint32_t newlySet, uint32_t newlyCleared) {
    ForEachObject([&](CGPathControlledObjectData&, CGLevelObject& object) {
        const uint32_t available = object.m_nAvailableFlags;
        const uint32_t old = object.m_nFlags;
        // A change is passed on only for bits the object supports. With bits 0x3 newly set and 0x1
        // available, the object gains just 0x1. A bit named in both sets ends up cleared.
        object.m_nFlags = (old | (newlySet & available)) & ~(newlyCleared & available);
        // The object is told only of bits that really flipped: one that was already set is not
        // reported as newly set.
        object.OnFlagsChanged(newlySet & available & ~old, newlyCleared & available & old);
    });
    CGLevelObject::OnFlagsChanged(newlySet, newlyCleared);
}

// Position, name, the two switches and the factor.
bool CGPathLevelObject::TransferShape(CRecordTransfer& t) {
    // The order of these calls is the file format, shared by Save, Load and the saved state, and
    // the chain stops at the first failure. Reordering them would make existing records
    // unreadable.
    return t.Vector3(m_vPos) && t.String(m_strName) && t.Bool(m_blUseDirection) &&
           t.Bool(m_blCorrectVelocityByPath) && t.Float(m_fVelocityFactor);
}

bool CGPathLevelObject::TransferFunctions(CRecordTransfer& t) {
    return TransferFunction(t, m_pVelocity, &CGBaseScalarFunction::ReadFromFile, u"velocity profile") &&
           TransferFunction(t, m_pPath, &CGBaseVectorFunction::ReadFromFile, u"path function");
}

// The count and the handler records; a reader appends them.
bool CGPathLevelObject::TransferHandlers(CRecordTransfer& t) {
    int32_t count = m_arrHandlers.GetCount();
    const bool reading = t.IsReading();
    return t.List(count, kMinHandlerBytes, [&](int32_t i) {
        CGCountedRef<CGPathEventHandler> handler;
        if (reading) {
            handler.Adopt(new CGPathEventHandler());
        } else {
            // A writer borrows the existing handler by taking a second reference; a reader fills a
            // new one. The code after this serves both directions.
            handler.Assign(m_arrHandlers.GetItems()[i]);
        }
        int32_t version = 1;
        bool present = static_cast<bool>(handler->m_pEventArray);
        if (!(t.Int32(version) && t.String(handler->m_strMarkerID) && t.String(handler->m_strObjectID) &&
              t.Optional(present, [&] { return t.Object(*handler->m_pEventArray.Peek()); }))) {
            if (reading) GLog_Write(nullptr, u"CGPathLevelObject::Load() ->> handler %d cannot be read", i);
            return false;
        }
        // A handler joins the array only once its whole record has been read, so a damaged record
        // leaves no half-filled handler behind.
        return !reading || m_arrHandlers.Add(handler.Peek());
    });
}

bool CGPathLevelObject::TransferRecordFields(CRecordTransfer& t, CGPathControlledObjectData& record, bool& present) {
    int32_t version = 1;
    // Five words and the flag, 24 bytes, which is where kMinRecordBytes comes from; change both
    // together. The version is read to step over it, and its value is not checked.
    return t.Int32(version) && t.Float(record.m_fStartLength) && t.Float(record.m_fTime) &&
           t.Float(record.m_fTimeFactor) && t.Float(record.m_fDelay) && t.Bool32(present);
}

bool CGPathLevelObject::ReadObjects(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound,
                                    bool loadResources) {
    int32_t count = 0;
    return t.List(count, kMinRecordBytes, [&](int32_t i) {
        // The fields are read into a temporary record, because the object that follows them may
        // still fail. The real record is added only when both parts have been read.
        CGPathControlledObjectData fields;
        bool present = false;
        if (!TransferRecordFields(t, fields, present)) return false;
        CGCountedRef<CGLevelObject> object;
        if (present) {
            object.Adopt(CGLevelObject::CreateFromFile(&t.File(), renderer, sound, loadResources));
            if (!object) {
                GLog_Write(nullptr, u"CGPathLevelObject::Load() ->> object %d of \"%s\" cannot be read", i,
                           m_strName.GetText());
                return false;
            }
        }
        CGPathControlledObjectData* record = AppendRecord(object.Peek());
        if (!record) return false;
        record->m_fStartLength = fields.m_fStartLength;
        record->m_fTimeFactor = fields.m_fTimeFactor;
        record->m_fDelay = fields.m_fDelay;
        // The clock in the file is read to keep the stream in step but not used: a loaded path
        // starts from the beginning. ReadStateObjects does keep it.
        record->m_fTime = 0.0f;
        return true;
    });
}

// A failed read lets go of the records it added, breaking their objects'
// links back to this path.
void CGPathLevelObject::DropRecordsFrom(int32_t first) {
    while (m_arrObjects.GetCount() > first) RemoveChildAt(m_arrObjects.GetCount() - 1);
}

bool CGPathLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    int32_t count = m_arrObjects.GetCount();
    // The count is written by hand here and read back through List in ReadObjects, so the two must
    // agree on a count followed directly by the items.
    if (!(t.Version() && TransferShape(t) && TransferFunctions(t) && t.Int32(count))) return false;
    for (int32_t i = 0; i < count; ++i) {
        CGPathControlledObjectData* record = PeekRecord(i);
        bool present = static_cast<bool>(record->m_pLO);
        if (!TransferRecordFields(t, *record, present)) return false;
        if (present && !record->m_pLO->Save(file)) return false;
    }
    return TransferHandlers(t);
}

bool CGPathLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    // Objects on a path may be paths themselves, so Load calls itself through CreateFromFile. The
    // guard lives as long as this call and limits the depth, so a damaged file cannot recurse
    // until the stack runs out.
    SNestingGuard nesting;
    if (nesting.TooDeep()) {
        GLog_Write(nullptr, u"CGPathLevelObject::Load() ->> paths nested deeper than %d", kMaxNesting);
        return false;
    }
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // Records held before the read are kept if it fails; only those added by it are dropped.
    const int32_t before = m_arrObjects.GetCount();
    if (!(t.Version() && TransferShape(t) && TransferFunctions(t) &&
          ReadObjects(t, renderer, sound, loadResources) && TransferHandlers(t))) {
        DropRecordsFrom(before);
        return false;
    }
    Init();
    return true;
}

bool CGPathLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, 1);
    int32_t count = m_arrObjects.GetCount();
    // Unlike in Save, the handlers come before the count, so the objects stand last in the state.
    // LoadState reads in this same order.
    if (!(t.Version() && TransferShape(t) && TransferFunctions(t) && TransferHandlers(t) && t.Int32(count))) {
        return false;
    }
    int32_t one = 1;
    if (IsOpen(second) && !CRecordTransfer::Writer(*second).Int32(one)) return false;
    for (int32_t i = 0; i < count; ++i) {
        CGPathControlledObjectData* record = PeekRecord(i);
        bool present = static_cast<bool>(record->m_pLO);
        if (!TransferRecordFields(t, *record, present)) return false;
        // The second stream gets one word for the path and one per record, even for a record
        // without an object. ReadStateObjects takes the same number back.
        if (IsOpen(second) && !CRecordTransfer::Writer(*second).Int32(one)) return false;
        if (present) record->m_pLO->SaveState(state, second);
    }
    return true;
}

bool CGPathLevelObject::ReadStateObjects(CRecordTransfer& t, CGFile* second, int32_t count, CGERenderer* renderer,
                                         CGSndManager* sound, bool loadResources) {
    for (int32_t i = 0; i < count; ++i) {
        CGPathControlledObjectData fields;
        bool present = false;
        if (!TransferRecordFields(t, fields, present)) return false;
        // The value is not used; reading it keeps the second stream in step for the object state
        // that follows.
        int32_t word = 0;
        if (IsOpen(second) && !CRecordTransfer::Reader(*second).Int32(word)) return false;
        CGCountedRef<CGLevelObject> object;
        if (present) {
            object.Adopt(CGLevelObject::CreateFromStateFile(&t.File(), second, renderer, sound, loadResources));
            if (!object) {
                GLog_Write(nullptr, u"CGPathLevelObject::LoadState() ->> object %d of \"%s\" cannot be read", i,
                           m_strName.GetText());
                return false;
            }
        }
        CGPathControlledObjectData* record = AppendRecord(object.Peek());
        if (!record) return false;
        record->m_fStartLength = fields.m_fStartLength;
        record->m_fTime = fields.m_fTime;
        record->m_fTimeFactor = fields.m_fTimeFactor;
        record->m_fDelay = fields.m_fDelay;
    }
    return true;
}

bool CGPathLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                  bool loadResources) {
    SNestingGuard nesting;
    if (nesting.TooDeep()) {
        GLog_Write(nullptr, u"CGPathLevelObject::LoadState() ->> paths nested deeper than %d", kMaxNesting);
        return false;
    }
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t count = 0;
    if (!(t.Version() && TransferShape(t) && TransferFunctions(t) && TransferHandlers(t) &&
          t.Count(count, kMinRecordBytes))) {
        return false;
    }
    int32_t word = 0;
    if (IsOpen(second) && !CRecordTransfer::Reader(*second).Int32(word)) return false;
    const int32_t before = m_arrObjects.GetCount();
    if (!ReadStateObjects(t, second, count, renderer, sound, loadResources)) {
        DropRecordsFrom(before);
        return false;
    }
    // With a second stream the objects start over, and Init also clears the clocks just read.
    // Without one the clocks stay, and the next update works out the distances from them.
    if (IsOpen(second)) Init();
    return true;
}

const char16_t* CGPathLevelObject::GetEditorKind(const char16_t* name) {
    if (Str_IsName(name, u"m_pVelocity")) return u"CEditParams_ScalarFunction";
    if (Str_IsName(name, u"m_pPath")) return u"CEditParams_TimeFunction";
    return CGLevelObject::GetEditorKind(name);
}

int32_t CGPathLevelObject::GetObjectKindCount(const char16_t* name) {
    if (Str_IsName(name, u"m_pPath") || Str_IsName(name, u"m_pVelocity")) return 2;
    return CGLevelObject::GetObjectKindCount(name);
}

int32_t CGPathLevelObject::GetObjectKindByIndex(const char16_t* name, int32_t index) {
    if (Str_IsName(name, u"m_pPath") || Str_IsName(name, u"m_pVelocity"))
        return CGBaseVectorFunction::KindFromIndex(index);
    return CGLevelObject::GetObjectKindByIndex(name, index);
}

const char16_t* CGPathLevelObject::GetObjectKindName(const char16_t* name, int32_t kind) {
    if (Str_IsName(name, u"m_pPath")) return CGBaseVectorFunction::GetKindName(kind);
    if (Str_IsName(name, u"m_pVelocity")) return CGBaseScalarFunction::GetKindName(kind);
    return CGLevelObject::GetObjectKindName(name, kind);
}

bool CGPathLevelObject::CreatePropertyObject(const char16_t* name, int32_t kind) {
    if (Str_IsName(name, u"m_pPath")) {
        m_pPath.Adopt(CGBaseVectorFunction::CreateByKind(kind));
        return true;
    }
    if (Str_IsName(name, u"m_pVelocity")) {
        m_pVelocity.Adopt(CGBaseScalarFunction::CreateByKind(kind));
        return true;
    }
    return false;
}

int32_t CGPathLevelObject::GetArrayElementType(const char16_t* name) {
    if (Str_IsName(name, u"m_arrObjects") || Str_IsName(name, u"m_arrHandlers")) return nEPT_Object;
    return CGLevelObject::GetArrayElementType(name);
}

int32_t CGPathLevelObject::GetArraySize(const char16_t* name) {
    if (Str_IsName(name, u"m_arrObjects")) return m_arrObjects.GetCount();
    if (Str_IsName(name, u"m_arrHandlers")) return m_arrHandlers.GetCount();
    return CGLevelObject::GetArraySize(name);
}

bool CGPathLevelObject::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    const bool objects = Str_IsName(name, u"m_arrObjects");
    if (!objects && !Str_IsName(name, u"m_arrHandlers")) return CGLevelObject::GetArrayElement(name, index, value);
    const int32_t count = objects ? m_arrObjects.GetCount() : m_arrHandlers.GetCount();
    // An index out of range leaves the value as it was and still answers true: the answer says
    // that the array name was recognised, not that an element was found.
    if (index < 0 || index >= count) return true;
    if (objects) {
        value.SetObjectRef(PeekRecord(index));
    } else {
        value.SetObjectRef(m_arrHandlers.GetItems()[index]);
    }
    return true;
}

// Controlled objects come and go only through the child operations.
int32_t CGPathLevelObject::AddNewArrayElement(const char16_t* name) {
    if (Str_IsName(name, u"m_arrObjects")) return 0;
    if (!Str_IsName(name, u"m_arrHandlers")) return CGLevelObject::AddNewArrayElement(name);
    CGCountedRef<CGPathEventHandler> handler;
    // A new handler has empty marker and object names and so matches every marker and object until
    // they are filled in. Its event array is empty, so it sends nothing yet.
    handler.Adopt(new CGPathEventHandler());
    m_arrHandlers.Add(handler.Peek());
    return 1;
}

bool CGPathLevelObject::RemoveArrayElement(const char16_t* name, int32_t index) {
    // Removing a record directly would skip RemoveChildAt, which takes the object's parent and
    // frame links away. ClearArray refuses for the same reason.
    if (Str_IsName(name, u"m_arrObjects")) return false;
    if (!Str_IsName(name, u"m_arrHandlers")) return CGLevelObject::RemoveArrayElement(name, index);
    return m_arrHandlers.RemoveAt(index);
}

bool CGPathLevelObject::ClearArray(const char16_t* name) {
    if (Str_IsName(name, u"m_arrObjects")) return false;
    if (!Str_IsName(name, u"m_arrHandlers")) return CGLevelObject::ClearArray(name);
    m_arrHandlers.RemoveAll();
    return true;
}

bool CGPathLevelObject::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    if (Str_IsName(name, u"m_arrObjects")) return false;
    if (!Str_IsName(name, u"m_arrHandlers")) return CGLevelObject::SwapArrayElements(name, i, j);
    return m_arrHandlers.Swap(i, j);
}

struct CGPathLevelObject::Rows {
    template <class Function, CGCountedRef<Function> CGPathLevelObject::*Field>
    static bool Get(CGPathLevelObject& o, CEditParamValue& value) {
        value.SetObjectRef((o.*Field).Peek());
        return true;
    }
    // An object value of the function's kind replaces it (null empties the
    // field); another object is refused.
    template <class Function, CGCountedRef<Function> CGPathLevelObject::*Field>
    static bool Set(CGPathLevelObject& o, const CEditParamValue& value) {
        // A null value and an object of the wrong class both give null here, so the next line asks
        // the value itself: null goes on and empties the field, while the wrong class is refused
        // and the old function stays.
        auto* function = dynamic_cast<Function*>(value.m_Object.Peek());
        if (value.m_Object && !function) return false;
        (o.*Field).Assign(function);
        return true;
    }
    static bool RunInit(CGPathLevelObject& o) {
        o.Init();
        return true;
    }
};

const CPropertyRowTable& CGPathLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGPathLevelObject>;
    using O = CGPathLevelObject;
    // The two array rows carry only a name and a label. Their contents are reached through the
    // array methods above, which compare against the same names, so a row renamed here must be
    // renamed there too.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Path Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Bool, &O::m_blUseDirection>(u"m_blUseDirection", u"Use Direction"),
        R::Field<nEPT_Bool, &O::m_blCorrectVelocityByPath>(u"m_blCorrectVelocityByPath", u"CorrectVelocityByPath"),
        R::Field<nEPT_Float, &O::m_fVelocityFactor>(u"m_fVelocityFactor", u"VelocityFactor"),
        R::Custom<nEPT_Object, Rows::Get<IGScalarFunction, &O::m_pVelocity>,
                  Rows::Set<IGScalarFunction, &O::m_pVelocity>>(u"m_pVelocity", u"Velocity"),
        R::Custom<nEPT_Object, Rows::Get<IGVectorFunction, &O::m_pPath>, Rows::Set<IGVectorFunction, &O::m_pPath>>(
            u"m_pPath", u"Path Function"),
        R::Plain(u"m_arrObjects", nEPT_Array, u"Controlled Objects"),
        R::Plain(u"m_arrHandlers", nEPT_Array, u"Event Handlers"),
        R::Command<Rows::RunInit>(u"cmd_init", u"Init"),
        R::End(u"__Path Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
