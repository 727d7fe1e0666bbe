// The gear train's level record and saved state.
#include <algorithm>

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/tiles/CGGameGearWheelLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

// The smallest entries: a wheel's present word, an axis, a wheel's record
// in the saved state (version, teeth, axis point, default position and
// angle, carry switch, angle, chain switch, axis, position).
constexpr uint32_t kWheelEntryBytes = 4;
constexpr uint32_t kAxisBytes = sizeof(CGGearAxis);
constexpr uint32_t kWheelStateBytes = 64;

// A switch kept in a 4-byte word whose first byte holds it (1 or 0); the
// other three bytes are written as 0 and not looked at.
bool Switch4(CRecordTransfer& t, bool& value) {
    uint32_t word = value ? 1u : 0u;
    if (!t.UInt32(word)) return false;
    if (t.IsReading()) value = (word & 0xFFu) != 0;
    return true;
}

bool TransferLayout(CRecordTransfer& t, CGGearWheel& wheel) {
    t.Int32(wheel.m_nTooth);
    t.Vector3(wheel.m_vAxisPos);
    t.Vector3(wheel.m_vDefPos);
    t.Float(wheel.m_fDefAngle);
    return Switch4(t, wheel.m_blDrag);
}

// The largest angle (radians, either way) a wheel's record brings in. The
// driver's angle grows by the seconds played and no float step moves it
// once it is this large; each meshed wheel turns by it times a ratio of
// tooth counts, so an angle near the float range's end would turn them by
// angles that are no number.
constexpr float kMaxAngle = 16777216.0f;

bool TransferRun(CRecordTransfer& t, CGGearWheel& wheel) {
    t.Float(wheel.m_fCurAngle);
    Switch4(t, wheel.m_blMeshed);
    t.Int32(wheel.m_nAxis);
    t.Vector3(wheel.m_vCurPos);
    if (t.IsReading()) wheel.m_fCurAngle = std::clamp(wheel.m_fCurAngle, -kMaxAngle, kMaxAngle);
    return t.Ok();
}

}  // namespace

// Name, position, game rect, module, the game rect again (the second copy
// is the one kept), axis rect, texture name, both distances, sound name.
bool CGGameGearWheelLevelObject::TransferHead(CRecordTransfer& t) {
    t.String(m_strName);
    t.Vector3(m_vPos);
    t.Rect(m_rcGame);
    t.Float(m_fModule);
    t.Rect(m_rcGame);
    t.Rect(m_rcAxis);
    t.String(m_strAxisTexFilename);
    t.Float(m_fPosEpsilon);
    t.Float(m_fHookEpsilon);
    return t.String(m_strSndFilename);
}

bool CGGameGearWheelLevelObject::TransferWheels(CRecordTransfer& t, bool createNow) {
    int32_t count = m_arrWheels.GetCount();
    if (!t.Count(count, kWheelEntryBytes)) return false;
    if (t.IsWriting()) {
        for (CGGearWheel* wheel : m_arrWheels) {
            bool present = true;
            t.Bool32(present);
            GameFields_Geometry(t, wheel->m_pGeometry, nullptr, false);
            TransferLayout(t, *wheel);
        }
        return t.Ok();
    }
    CGRefArray<CGGearWheel> read;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        bool present = false;
        if (!t.Bool32(present) || !present) continue;
        CGCountedRef<CGGearWheel> made;
        made.Adopt(new CGGearWheel());
        CGGearWheel* wheel = made.Peek();
        GameFields_Geometry(t, wheel->m_pGeometry, m_pRenderer, createNow);
        TransferLayout(t, *wheel);
        read.Add(wheel);
    }
    if (t.Ok()) m_arrWheels = std::move(read);
    return t.Ok();
}

bool CGGameGearWheelLevelObject::TransferAxes(CRecordTransfer& t) {
    int32_t count = m_arrAxes.GetCount();
    if (!t.Count(count, kAxisBytes)) return false;
    if (t.IsWriting()) {
        for (CGGearAxis& axis : m_arrAxes) {
            t.Vector3(axis.m_vAxis);
            t.Int32(axis.m_nWheel);
            t.Float(axis.m_fDefAngle);
        }
        return t.Ok();
    }
    CGArray<CGGearAxis> read;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        CGGearAxis axis;
        t.Vector3(axis.m_vAxis);
        t.Int32(axis.m_nWheel);
        t.Float(axis.m_fDefAngle);
        read.AppendValue(axis);
    }
    if (t.Ok()) m_arrAxes = std::move(read);
    return t.Ok();
}

bool CGGameGearWheelLevelObject::TransferCarried(CRecordTransfer& t, int32_t& held, int32_t wheels) {
    t.Int32(held);
    t.Vector3(m_vLastMouse);
    return t.Check(held >= -1 && held < wheels);
}

bool CGGameGearWheelLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, m_pHeldWheel ? kCarryRecordVersion : kRecordVersion);
    t.Version();
    TransferHead(t);
    TransferWheels(t, false);
    for (CGGearWheel* wheel : m_arrWheels) TransferRun(t, *wheel);
    TransferAxes(t);
    TransferSolvedWord(t, m_blSolved);
    int32_t held = m_pHeldWheel ? IndexOf(m_pHeldWheel.Peek()) : -1;
    return !t.From(kCarryRecordVersion) || TransferCarried(t, held, m_arrWheels.GetCount());
}

bool CGGameGearWheelLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                      bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    SetResourceContext(renderer, sound);
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (RecordVersionRefused(t, kCarryRecordVersion)) return false;
    TransferHead(t);
    TransferWheels(t, loadResources);
    if (t.Ok()) {
        SetResourceContext(renderer, sound);
        LoadAxisTexture();
        LoadSounds();
    }
    if (t.From(2)) {
        for (CGGearWheel* wheel : m_arrWheels) TransferRun(t, *wheel);
    }
    if (t.From(3)) TransferAxes(t);
    if (t.From(2)) TransferSolvedWord(t, m_blSolved);
    int32_t held = -1;
    if (t.From(kCarryRecordVersion)) TransferCarried(t, held, m_arrWheels.GetCount());
    if (!ReadIntact(t.Ok())) return false;
    m_pHeldWheel.Assign(WheelAt(held));
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

bool CGGameGearWheelLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state);
    int32_t version = kStateVersion;
    int32_t count = m_arrWheels.GetCount();
    t.Int32(version);
    TransferHead(t);
    t.Count(count, kWheelStateBytes);
    TransferAxes(t);
    TransferSolvedWord(t, m_blSolved);
    const bool resources = IsOpen(second);
    CRecordTransfer s = CRecordTransfer::Writer(resources ? *second : *state);
    if (resources) TransferVersionWord(s, version);
    for (CGGearWheel* wheel : m_arrWheels) {
        TransferVersionWord(t, version);
        TransferLayout(t, *wheel);
        TransferRun(t, *wheel);
        if (!resources) continue;
        TransferVersionWord(s, version);
        GameFields_Geometry(s, wheel->m_pGeometry, nullptr, false);
    }
    // From version 2: the wheel being carried (-1 for none) and the mouse
    // point it follows.
    int32_t held = m_pHeldWheel ? IndexOf(m_pHeldWheel.Peek()) : -1;
    TransferCarried(t, held, count);
    return t.Ok() && s.Ok();
}

bool CGGameGearWheelLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                           CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t version = 0;
    if (t.Int32(version) && version != 1 && version != kStateVersion) {
        LogRefused(u"unknown state version");
        return false;
    }
    TransferHead(t);
    int32_t count = 0;
    t.Count(count, kWheelStateBytes);
    TransferAxes(t);
    TransferSolvedWord(t, m_blSolved);
    if (t.Ok()) {
        SetResourceContext(renderer, sound);
        LoadSounds();
    }
    const bool resources = IsOpen(second);
    CRecordTransfer s = CRecordTransfer::Reader(resources ? *second : *state);
    if (resources) TransferVersionWord(s, version);
    CGRefArray<CGGearWheel> read;
    for (int32_t i = 0; i < count && t.Ok() && s.Ok(); ++i) {
        CGCountedRef<CGGearWheel> made;
        made.Adopt(new CGGearWheel());
        CGGearWheel* wheel = made.Peek();
        TransferVersionWord(t, version);
        TransferLayout(t, *wheel);
        TransferRun(t, *wheel);
        if (resources) {
            TransferVersionWord(s, version);
            GameFields_Geometry(s, wheel->m_pGeometry, renderer, loadResources);
        }
        read.Add(wheel);
    }
    int32_t held = -1;
    if (version >= 2) TransferCarried(t, held, count);
    if (!ReadIntact(t.Ok() && s.Ok())) return false;
    m_pHeldWheel.Release();
    m_arrWheels = std::move(read);
    m_pHeldWheel.Assign(WheelAt(held));
    if (resources) LoadAxisTexture();
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

}  // namespace KV3
