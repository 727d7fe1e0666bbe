#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/CGSortedArray.h"
#include "foundation/CGVFMarker.h"
#include "foundation/IGVectorFunction.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CRecordTransfer;

template <class Base, class... Args>
class TKindTable;

// The common part of the paths: the kind id, the closed and looped-motion
// flags, the cached length and the markers, kept in increasing length (a
// marker whose length equals one already present is refused).
//
// Record: int32 kind, int32 version 1, uint8 closed, uint8 looped motion,
// float epsilon, int32 marker count, the markers' records, then the kind's
// own part. The length is never read from a file.
class CGBaseVectorFunction : public IGVectorFunction {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    using CGVFMarker = KV3::CGVFMarker;
    using MarkerArray = CGSortedArray<CGRefArray<CGVFMarker>>;

    static constexpr int32_t kKindCircle = 0;
    static constexpr int32_t kKindSpline = 1;
    // The kind no factory creates.
    static constexpr int32_t kKindNone = 3;
    static constexpr int32_t kVersion = 1;

    // The kinds, filled by Foundation_RegisterKinds.
    static TKindTable<CGBaseVectorFunction>& Kinds();
    // "circle", "spline", or null for another kind.
    static const char16_t* GetKindName(int32_t kind);
    // A new path of the kind with count 1, or null.
    static CGBaseVectorFunction* CreateByKind(int32_t kind);
    // Reads the kind, creates the path and lets it read its record. Null,
    // with a log line, when the file is not open, the kind cannot be read or
    // is unknown (nothing beyond the kind is then read), or the record fails.
    static CGBaseVectorFunction* ReadFromFile(CGFile* file);
    // The kind offered at an index of an editor's list: 0 -> 0, 1 -> 1,
    // anything else -> kKindNone.
    static int32_t KindFromIndex(int32_t index);

    CGVector3& Evaluate(CGVector3& out, float l) override;
    CGVector3& GetDirection(CGVector3& out, float l) override;
    float GetLength() override;
    int32_t GetKeyCount() override;
    bool GetKeyPoint(int32_t index, CGVector3& pos, CGVector3& normal) override;
    bool SetKeyPoint(int32_t index, const CGVector3& pos, const CGVector3& normal) override;
    bool Write(CGFile* file) override;
    bool Read(CGFile* file) override;
    int32_t GetMarkerCount() override { return m_arrMarkers.GetCount(); }
    CGVFMarker* GetMarker(int32_t index) override { return m_arrMarkers.GetAt(index); }

    CEditParams* QueryInterface(int32_t id) override;
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    // A new marker with an empty id at length 0; its index, or -1 when a
    // marker of length 0 is already present.
    int32_t AddNewArrayElement(const char16_t* name) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;

    int32_t GetKind() const { return m_nCLSID; }
    bool IsClosed() const { return m_blClosed; }
    void SetClosed(bool closed) { m_blClosed = closed; }
    bool IsLoopedMotion() const { return m_blLoopedMotion; }
    void SetLoopedMotion(bool looped) { m_blLoopedMotion = looped; }
    float GetEpsilon() const { return m_fEpsilon; }
    void SetEpsilon(float epsilon) { m_fEpsilon = epsilon; }
    bool IsLengthValid() const { return m_blLengthValid; }
    // Inserts a marker at its place by length (with a reference of its own);
    // its index, or -1 when a marker of equal length is present or the
    // marker is null.
    int32_t AddMarker(CGVFMarker* marker);

protected:
    CGBaseVectorFunction(int32_t kind, bool closed) : m_nCLSID(kind), m_blClosed(closed) {}
    // The kind's part of the record, after the common part; the base has none.
    virtual bool TransferOwn(CRecordTransfer& t);

    bool IsMarkersName(const char16_t* name) const;

    int32_t m_nCLSID;
    bool m_blClosed;
    bool m_blLoopedMotion = false;
    bool m_blLengthValid = false;
    float m_fLength = 0.0f;
    float m_fEpsilon = 0.1f;
    MarkerArray m_arrMarkers{&CGVFMarker::CompareByLength, 8};

private:
    struct Rows;
    // The record after the kind word: the common part, then TransferOwn.
    bool Transfer(CRecordTransfer& t);
};

}  // namespace KV3
