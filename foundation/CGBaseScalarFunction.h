#pragma once
#include <cstdint>

#include "foundation/CGArray.h"
#include "foundation/IGScalarFunction.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CRecordTransfer;

template <class Base, class... Args>
class TKindTable;

// The common part of the scalar curve functions: the kind id, the x and y
// ranges, the integral cache and the record layout.
//
// Record: int32 kind, int32 version 1, uint8 norm-interval flag, float min x,
// max x, min y, max y, float integral epsilon, int32 cache size, then the
// kind's own part.
//
// The numeric integral is the trapezoid rule refined until two rounds agree
// within the epsilon; the refinements are bounded, and an epsilon that is not
// positive (or not a number) counts as kMinIntegralEpsilon, so curves driven
// by file values always finish. Building one cache evaluates the curve at
// most kMaxCacheEvaluations times: the more steps, the fewer refinements
// each step may take, so a curve whose steps never settle (a huge range, a
// value clamped far from 0) still builds its cache at once. The integral
// cache holds the integral from
// min x to the end of each of its steps, the last step included, so the
// cached integral grows with x over the whole range.
class CGBaseScalarFunction : public IGScalarFunction {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kKindSpline = 0;
    static constexpr int32_t kKindLinear = 1;
    static constexpr int32_t kVersion = 1;
    static constexpr float kMinIntegralEpsilon = 0.00001f;
    static constexpr int32_t kMaxRefinements = 12;
    // Cache sizes are used within 1..kMaxCacheSteps.
    static constexpr int32_t kMaxCacheSteps = 4096;
    // The most evaluations of the curve that building one cache makes.
    static constexpr int32_t kMaxCacheEvaluations = 1 << 16;

    // The kinds, filled by Foundation_RegisterKinds.
    static TKindTable<CGBaseScalarFunction>& Kinds();
    // "spline", "linear", or null for another kind.
    static const char16_t* GetKindName(int32_t kind);
    // A new function of the kind with count 1, or null.
    static CGBaseScalarFunction* CreateByKind(int32_t kind);
    // Reads the kind, creates the function and lets it read its record. Null,
    // with a log line, when the file is not open, the kind cannot be read or
    // is unknown (nothing beyond the kind is then read), or the record fails.
    static CGBaseScalarFunction* ReadFromFile(CGFile* file);

    float Evaluate(float x) override;
    float Integral(float x) override;
    CGVector2& GetDirection(CGVector2& out, float x) override;
    int32_t GetKeyCount() override;
    bool GetKey(int32_t index, SScalarKey& out) override;
    bool SetKey(int32_t index, const SScalarKey& key) override;
    void GetRangeX(float& min, float& max) override;
    void GetRangeY(float& min, float& max) override;
    void SetRangeX(float min, float max) override;
    void SetRangeY(float min, float max) override;
    bool Write(CGFile* file) override;
    bool Read(CGFile* file) override;
    float IntegrateSegment(float a, float b, float epsilon) override;
    void BuildCache() override;
    void RemapKeysX(float oldMin, float oldMax, float newMin, float newMax) override;
    void RemapKeysY(float oldMin, float oldMax, float newMin, float newMax) override;

    CEditParams* QueryInterface(int32_t id) override;

    int32_t GetKind() const { return m_nCLSID; }
    bool GetNormInterval() const { return m_blNormInterval; }
    float GetIntegralEpsilon() const { return m_fIntegralEpsilon; }
    int32_t GetCacheSize() const { return m_nCashSize; }
    bool IsCacheValid() const { return m_blCacheValid; }
    int32_t GetCacheCount() const { return m_arrCache.GetCount(); }

protected:
    explicit CGBaseScalarFunction(int32_t kind) : m_nCLSID(kind) {}
    // The kind's part of the record, after the common part; the base has none.
    virtual bool TransferOwn(CRecordTransfer& t);

    // The integral from min x to x served from the cache plus one short
    // numeric integration.
    float CachedIntegral(float x);
    // The integral over the whole x range as the cache holds it (0 when empty).
    float CachedWholeIntegral() const;
    void InvalidateCache() { m_blCacheValid = false; }
    // Numeric trapezoid integration, at most m_nRefinementLimit rounds.
    float IntegrateNumerically(float a, float b, float epsilon);
    // Value below min y becomes min y, above max y becomes max y.
    float ClampY(float value) const;
    // The cache size as used: within 1..kMaxCacheSteps.
    int32_t CacheSteps() const;

    int32_t m_nCLSID;
    bool m_blNormInterval = false;
    float m_fMinX = 0.0f;
    float m_fMaxX = 1.0f;
    float m_fMinY = 0.0f;
    float m_fMaxY = 1.0f;
    bool m_blCacheValid = false;
    float m_fIntegralEpsilon = 0.1f;
    int32_t m_nCashSize = 10;
    CGArray<float> m_arrCache{8};
    // The rounds IntegrateNumerically may refine: kMaxRefinements, fewer
    // while a cache is being built.
    int32_t m_nRefinementLimit = kMaxRefinements;

private:
    struct Rows;
    // The record after the kind word: the common part, then TransferOwn.
    bool Transfer(CRecordTransfer& t);
};

}  // namespace KV3
