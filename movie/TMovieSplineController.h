#pragma once
#include <cstdint>

#include "foundation/CEditParamValue.h"
#include "foundation/CGRefArray.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/SplineFormulas.h"
#include "foundation/StrFunctions.h"
#include "movie/CGMovieParamController.h"

namespace KV3 {

// Whether a track read from a file has a spline type with segments (0 to
// 4); false with a log line naming the controller's kind for any other,
// whose track would have no key to start a segment at.
bool MovieSpline_IsKnownType(int32_t type, int32_t kind);

// The spline key track the spline and viewport controllers share: timed
// keys joined into segments of n keys (2 linear, 3, 4, 5 for the
// quadratic, cubic and quartic Bezier kinds; consecutive segments share
// their end key), each key's start time the sum of the key times before
// it, and the action time their total. Each update finds the segment
// holding the kind's track time and hands the kind the point's parameter
// t in 0..1.
//
// A key class gives its value's record (TransferValue, at least
// kValueBytes bytes). Own record: int32 version 1 (any version reads),
// int32 spline type (0 to 4; a record of any other type is refused), int32
// key count (checked against the bytes left) and per key the key time and
// the value.
template <class Key>
class TMovieKeyTrack : public CGMovieParamController {
public:
    static constexpr uint32_t kKeyBytes = 4 + Key::kValueBytes;

    explicit TMovieKeyTrack(int32_t kind) : CGMovieParamController(kind) {}
    ~TMovieKeyTrack() override { ClearKeys(); }

    // Keys one segment spans; 0 for an unknown spline type.
    int32_t PointCount() const { return Bezier_GetPointCount(m_nSplineType); }
    // The last index a segment may start at (the key count for an unknown
    // type, so that no segment is ever inside).
    int32_t LastSegmentStart() const {
        const int32_t n = PointCount();
        return n > 0 ? m_arrPoints.GetCount() - n : m_arrPoints.GetCount();
    }
    void RecalcKeyTimes() {
        m_fActionTime = 0.0f;
        for (Key* key : m_arrPoints) {
            key->m_fStartTime = m_fActionTime;
            m_fActionTime += key->m_fKeyTime;
        }
        SelectSegment();
    }
    void SelectSegment() {
        m_fSegmentLength = 0.0f;
        m_fSegmentStart = 0.0f;
        const int32_t last = LastSegmentStart();
        if (last < 0) {
            m_nSegment = last;
            return;
        }
        m_nSegment = Clamp(m_nSegment, last);
        for (int32_t i = m_nSegment; i <= m_nSegment + PointCount() - 2; ++i) {
            m_fSegmentLength += PeekKey(i)->m_fKeyTime;
        }
        // An unknown type's last index is the key count: no key starts there.
        if (const Key* first = PeekKey(m_nSegment)) m_fSegmentStart = first->m_fStartTime;
    }
    // Back to the first segment with the times recalculated.
    void RewindSegments() {
        m_nSegment = 0;
        RecalcKeyTimes();
    }
    bool NextSegment() { return MoveSegment(PointCount() - 1); }
    bool PrevSegment() { return MoveSegment(1 - PointCount()); }
    int32_t GetSegment() const { return m_nSegment; }
    float GetSegmentStart() const { return m_fSegmentStart; }
    float GetSegmentLength() const { return m_fSegmentLength; }
    Key* PeekKey(int32_t index) const {
        Key* const* slot = const_cast<CGRefArray<Key>&>(m_arrPoints).GetItemAddress(index);
        return slot ? *slot : nullptr;
    }
    int32_t GetKeyCount() const { return m_arrPoints.GetCount(); }
    // Appends a key (count raised) and recalculates the times.
    void AppendKey(Key* key) {
        m_arrPoints.Add(key);
        RecalcKeyTimes();
    }

    // Type 0, segment 0, no keys; the start delay, action time, running
    // time and the links stay.
    void ResetTrack() {
        m_nSplineType = 0;
        m_nSegment = 0;
        m_fSegmentStart = 0.0f;
        m_fSegmentLength = 0.0f;
        ClearKeys();
    }
    bool SetState(int32_t stamp, float dt) override {
        if (!CGMovieParamController::SetState(stamp, dt)) return false;
        if (m_fActionTime == 0.0f) return false;
        const int32_t last = LastSegmentStart();
        if (m_nSegment < 0 || m_nSegment > last) return true;
        const float previous = m_fLocalTime;
        const float local = AdvanceTime(dt);
        if (m_fRunningTime < m_fStartDelay || previous >= m_fActionTime) return true;
        const float time = TrackTime(local);
        if (!Locate(time, last)) return true;
        float t = m_fSegmentLength != 0.0f ? (time - m_fSegmentStart) / m_fSegmentLength : 1.0f;
        if (t > 1.0f) t = 1.0f;
        ApplyPoint(t);
        return true;
    }

    // The spline type enumeration and the refused action time.
    int32_t GetEnumCount(const char16_t* name) override {
        return IsTypeName(name) ? kTypeCount : CGMovieParamController::GetEnumCount(name);
    }
    int32_t GetEnumValueType(const char16_t* name) override {
        return IsTypeName(name) ? nEPT_Int : CGMovieParamController::GetEnumValueType(name);
    }
    const char16_t* const* GetEnumNames(const char16_t* name) override {
        return IsTypeName(name) ? SplineType_GetEnumNames() : CGMovieParamController::GetEnumNames(name);
    }
    const int32_t* GetEnumValues(const char16_t* name) override {
        return IsTypeName(name) ? SplineType_GetEnumValues() : CGMovieParamController::GetEnumValues(name);
    }
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override {
        if (name && Str_Compare(name, u"m_fActionTime") == 0) return false;
        return CGMovieParamController::SetProperty(name, value);
    }
    void OnPropertiesChanged() override { RecalcKeyTimes(); }

    // ---- the key list "m_arrPoints" ----
    int32_t GetArrayElementType(const char16_t* name) override {
        return IsKeys(name) ? nEPT_Object : CGMovieParamController::GetArrayElementType(name);
    }
    int32_t GetArraySize(const char16_t* name) override {
        return IsKeys(name) ? m_arrPoints.GetCount() : CGMovieParamController::GetArraySize(name);
    }
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override {
        if (!IsKeys(name)) return CGMovieParamController::GetArrayElement(name, index, value);
        Key* key = PeekKey(index);
        if (!key) return false;
        value.SetObjectRef(key);
        return true;
    }
    // Takes the key time and value of a key of this controller's key class.
    bool SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) override {
        if (!IsKeys(name)) return CGMovieParamController::SetArrayElement(name, index, value);
        Key* key = PeekKey(index);
        auto* other = dynamic_cast<Key*>(value.m_Object.Peek());
        if (!key || !other) return false;
        key->CopyKeyFrom(*other);
        RecalcKeyTimes();
        return true;
    }
    bool InsertNewArrayElement(const char16_t* name, int32_t index) override {
        if (!IsKeys(name)) return CGMovieParamController::InsertNewArrayElement(name, index);
        auto* key = new Key();
        const bool inserted = m_arrPoints.InsertAt(key, index);
        key->Release();
        if (inserted) RecalcKeyTimes();
        return inserted;
    }
    bool RemoveArrayElement(const char16_t* name, int32_t index) override {
        if (!IsKeys(name)) return CGMovieParamController::RemoveArrayElement(name, index);
        if (!m_arrPoints.RemoveAt(index)) return false;
        RecalcKeyTimes();
        return true;
    }
    bool ClearArray(const char16_t* name) override {
        if (!IsKeys(name)) return CGMovieParamController::ClearArray(name);
        ClearKeys();
        RecalcKeyTimes();
        return true;
    }
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override {
        if (!IsKeys(name)) return CGMovieParamController::SwapArrayElements(name, i, j);
        if (!m_arrPoints.Swap(i, j)) return false;
        SelectSegment();
        return true;
    }

    int32_t m_nSplineType = 0;

protected:
    static constexpr int32_t kTypeCount = 4;

    // The time the keys are met on: the local time here.
    virtual float TrackTime(float local) const { return local; }
    // Puts the point at t (at most 1) of the current segment in place.
    virtual void ApplyPoint(float t) = 0;

    static bool IsKeys(const char16_t* name) { return name && Str_Compare(name, u"m_arrPoints") == 0; }
    static bool IsTypeName(const char16_t* name) { return SplineType_IsPropertyName(name); }
    static int32_t Clamp(int32_t index, int32_t last) { return index < 0 ? 0 : (index > last ? last : index); }

    bool TransferOwn(CRecordTransfer& t) override {
        CRecordTransfer own = t.Sub(1);
        int32_t count = m_arrPoints.GetCount();
        bool ok = own.Version() && own.Int32(m_nSplineType) &&
                  (own.IsWriting() || MovieSpline_IsKnownType(m_nSplineType, m_nClassID));
        ok = ok && own.List(count, kKeyBytes, [&](int32_t i) {
            if (own.IsWriting()) return own.Float(PeekKey(i)->m_fKeyTime) && PeekKey(i)->TransferValue(own);
            auto* key = new Key();
            const bool read = own.Float(key->m_fKeyTime) && key->TransferValue(own);
            if (read) m_arrPoints.Add(key);
            key->Release();
            return read;
        });
        if (own.IsReading()) RewindSegments();
        return t.Check(ok);
    }
    void ClearKeys() { m_arrPoints.Free(); }

private:
    bool MoveSegment(int32_t step) {
        const int32_t last = LastSegmentStart();
        if (last < 0) return false;
        m_nSegment = Clamp(m_nSegment, last);
        const int32_t candidate = m_nSegment + step;
        if (candidate < 0 || candidate > last) return false;
        m_nSegment = candidate;
        SelectSegment();
        return true;
    }
    // Moves to the segment holding the time; false once the index has left
    // 0..last.
    bool Locate(float time, int32_t last) {
        if (time < m_fSegmentStart) {
            while (time < m_fSegmentStart && PrevSegment()) {
            }
        } else {
            while (m_fSegmentStart + m_fSegmentLength < time && NextSegment()) {
            }
        }
        return m_nSegment >= 0 && m_nSegment <= last;
    }
    CGRefArray<Key> m_arrPoints{8};
    int32_t m_nSegment = 0;
    float m_fSegmentLength = 0.0f;
    float m_fSegmentStart = 0.0f;
};

// The spline controllers of one float or vector parameter: the Bezier
// point of the keys' values written to every linked parameter (address,
// setter or SetProperty), zero for an unknown spline type or a missing key.
template <class Key>
class TMovieSplineController : public TMovieKeyTrack<Key> {
    using Track = TMovieKeyTrack<Key>;

public:
    using Value = typename Key::Value;

    explicit TMovieSplineController(int32_t kind) : Track(kind) {}

    // Appends a key (count raised) and recalculates the times.
    void AddKey(float keyTime, const Value& value) {
        auto* key = new Key();
        key->m_fKeyTime = keyTime;
        key->KeyValue() = value;
        Track::AppendKey(key);
        key->Release();
    }

    bool AcceptsType(int32_t type) override { return type == ValueTag(); }
    // The track reset, then the links cleared (the chunk breaks the counted
    // cycles through it); start delay and action time keep their values.
    void Reset() override {
        Track::ResetTrack();
        this->Clear();
    }
    // Passes the restart on, rewinds, and writes the first key's value (or
    // zero without keys).
    void NotifyDependents() override {
        CGMovieParamController::NotifyDependents();
        this->m_fRunningTime = 0.0f;
        this->m_fLocalTime = 0.0f;
        Track::RewindSegments();
        Key* first = Track::PeekKey(0);
        WriteValue(first ? first->KeyValue() : Value{});
    }
    // A key holding the first linked parameter's present value.
    int32_t AddNewArrayElement(const char16_t* name) override {
        if (!Track::IsKeys(name)) return Track::AddNewArrayElement(name);
        AddKey(1.0f, LinkedValue());
        return Track::GetKeyCount() - 1;
    }

protected:
    static constexpr int32_t ValueTag() { return sizeof(Value) == sizeof(float) ? nEPT_Float : nEPT_Vector3; }

    void ApplyPoint(float t) override { WriteValue(Evaluate(t)); }
    void WriteValue(const Value& value) {
        CEditParamValue record;
        SetRecord(record, value);
        this->WriteOut(&value, sizeof(value), record);
    }

private:
    Value Evaluate(float t) const {
        const int32_t n = Track::PointCount();
        const int32_t type = this->m_nSplineType;
        const int32_t segment = Track::GetSegment();
        if (type < 0 || type >= Track::kTypeCount || segment + n > Track::GetKeyCount()) return Value{};
        Value k[5]{};
        for (int32_t i = 0; i < n; ++i) k[i] = Track::PeekKey(segment + i)->KeyValue();
        return Bezier(k, t);
    }
    Value Bezier(const Value* k, float t) const {
        if constexpr (sizeof(Value) == sizeof(float)) {
            switch (this->m_nSplineType) {
                case 0: return Float_Lerp(k[0], k[1], t);
                case 1: return Float_BezierQuadratic(k[0], k[1], k[2], t);
                case 2: return Float_BezierCubic(k[0], k[1], k[2], k[3], t);
                default: return Float_BezierQuartic(k[0], k[1], k[2], k[3], k[4], t);
            }
        } else {
            Value out{};
            switch (this->m_nSplineType) {
                case 0: return Vec3_Lerp(out, k[0], k[1], t);
                case 1: return Vec3_BezierQuadratic(out, k[0], k[1], k[2], t);
                case 2: return Vec3_BezierCubic(out, k[0], k[1], k[2], k[3], t);
                default: return Vec3_BezierQuartic(out, k[0], k[1], k[2], k[3], k[4], t);
            }
        }
    }
    static void SetRecord(CEditParamValue& record, float value) { record.SetFloat(value); }
    static void SetRecord(CEditParamValue& record, const CGVector3& value) { record.SetVector3(value); }
    static bool ReadRecord(const CEditParamValue& record, float& out) {
        if (record.m_nType != nEPT_Float) return false;
        out = record.m_fValue;
        return true;
    }
    static bool ReadRecord(const CEditParamValue& record, CGVector3& out) {
        if (record.m_nType != nEPT_Vector3) return false;
        out = record.m_vVector3;
        return true;
    }
    // The first linked parameter's value: from its address, else through
    // GetProperty; zero without a link or a value.
    Value LinkedValue() {
        Value value{};
        CGControlable::CLink* link = this->GetLinkRecord(0);
        if (!link || !link->m_Target) return value;
        if (link->m_pParamAddress) return *static_cast<const Value*>(link->m_pParamAddress);
        CEditParamValue record;
        if (link->m_Target->GetProperty(link->m_strParamName.GetText(), record)) ReadRecord(record, value);
        return value;
    }
};

}  // namespace KV3
