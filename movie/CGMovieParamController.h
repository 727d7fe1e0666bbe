#pragma once
#include <cstdint>

#include "foundation/CGControlable.h"
#include "foundation/CGString.h"
#include "foundation/KindTable.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CEditParamValue;
class CRecordTransfer;

// Controller kind ids, as the controller record begins with them.
enum EMovieControllerKind : int32_t {
    MovieCtrl_IntervalFloat = 0,
    MovieCtrl_LinePath = 1,
    MovieCtrl_Sound = 2,
    MovieCtrl_Viewport = 3,
    MovieCtrl_AlphaTime = 4,
    MovieCtrl_FloatFunc = 5,
    MovieCtrl_VectorComposer = 6,
    MovieCtrl_VectorSpline = 7,
    MovieCtrl_PSAnim = 8,
    MovieCtrl_FloatSpline = 9,
};

// The base of the movie's parameter controllers: it waits for its start
// delay, runs for its action time and writes its value into every parameter
// it is linked to, once a frame (SetState with the chunk's frame stamp).
// The links are CGControlable's; the chunk binds them by name.
//
// Record: int32 kind id (read by ReadFromStream), int32 version 1 (any
// version reads), the ID string, float start delay, float action time, the
// link list (CGControlable::Write), then the kind's own record.
class CGMovieParamController : public CGControlable {
    KV3_PROPERTY_INTERFACE(CEditParams)
public:
    static constexpr int32_t kVersion = 1;
    // Version, empty ID, two floats, link list version and count.
    static constexpr uint32_t kMinRecordBytes = 24;

    // The kinds registered by the movie library (Movie_RegisterKinds).
    static TKindTable<CGMovieParamController>& Kinds();
    // The name of kinds 0-9, null for any other.
    static const char16_t* GetKindName(int32_t kind);
    static CGMovieParamController* CreateByKind(int32_t kind);
    // Reads the kind id and the controller's record. Null, with a log line,
    // when the file is not open, the kind is not registered or the record
    // fails.
    static CGMovieParamController* ReadFromStream(CGFile* file);

    explicit CGMovieParamController(int32_t kind);

    const char16_t* GetName() override { return m_strID.GetText(); }

    // Start delay 0, action time 1, running time 0, every link released.
    virtual void Reset();
    // The whole record, kind id first.
    bool Write(CGFile* file) override;
    // The record after the kind id; links are appended to the held ones.
    bool Read(CGFile* file) override;
    void SetID(const char16_t* name) { m_strID.Assign(name); }
    float GetStartDelay() const { return m_fStartDelay; }
    float GetActionTime() const { return m_fActionTime; }
    void SetStartDelay(float seconds) { m_fStartDelay = seconds; }
    void SetActionTime(float seconds) { m_fActionTime = seconds; }
    float GetRunningTime() const { return m_fRunningTime; }
    // Seeks: local time 0, running time t, then a frame update with the
    // stamp below the last one and dt 0, so the value for t is written.
    virtual void SetTime(float t);
    // running time += dt; local time = running time - start delay; returns
    // the local time.
    float AdvanceTime(float dt);
    // Removes the first link record (and, when it is bound, the target's
    // dependent record of it), handing out its stored names; false when
    // there is none. The chunk binds stored links through it.
    bool TakeFirstLink(CGString& target, CGString& param);

    int32_t m_nClassID;
    CGString m_strID;
    float m_fStartDelay = 0.0f;
    float m_fActionTime = 1.0f;

protected:
    // The kind's own record (its version first); nothing in the base.
    virtual bool TransferOwn(CRecordTransfer& t);
    // Hands the value to every link in order: `size` bytes to an address,
    // `data` to a setter, else `value` through SetProperty.
    void WriteOut(const void* data, uint32_t size, const CEditParamValue& value);
    // The same without the address path (commands reach only setters and
    // SetProperty).
    void WriteOutNoAddress(const void* data, const CEditParamValue& value);

    float m_fRunningTime = 0.0f;
    float m_fLocalTime = 0.0f;
};

}  // namespace KV3
