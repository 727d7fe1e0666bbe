#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "movie/CGMovieParamController.h"

namespace KV3 {

// A key of the particle-animation controller: a playback command fired
// once when the controller's clock passes the start delay plus the key
// time. The fired mark is not stored.
class CGMPSAnimKey : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)
public:
    static constexpr int32_t kClassID = 0x217;

    int32_t GetClassID() override { return kClassID; }
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;
    // "<key time> sec <command name>".
    const char16_t* GetDisplaySuffix() override;

    float m_fKeyTime = 1.0f;
    int32_t m_nCmd = 1;
    bool m_blFired = false;

private:
    CGString m_strSuffix;
};

// Plays a timed list of playback commands into the "cmdCtrlInput"
// parameter of effect layers: each key fires once, in list order, when the
// running time reaches its time plus the start delay, and is re-armed while
// the running time is below it (so a seek back fires it again). The action
// time is the largest key time.
//
// Own record: int32 version 1 (any version reads), int32 key count
// (checked against the bytes left) and per key float key time and int32
// command.
class CGMoviePSAnimController : public CGMovieParamController {
    KV3_PROPERTY_INTERFACE(CGMovieParamController)
public:
    static constexpr int32_t kClassID = 0x218;
    static constexpr int32_t kVersion = 1;

    CGMoviePSAnimController();
    ~CGMoviePSAnimController() override;

    int32_t GetClassID() override { return kClassID; }
    // Enumeration parameters only.
    bool AcceptsType(int32_t type) override;
    bool SetState(int32_t stamp, float dt) override;
    // Every target is offered the time as a float first (effect layers
    // refuse it), then the base seek re-arms and fires the keys.
    void SetTime(float t) override;
    // Releases the links only (the chunk's clean-up breaks the counted
    // cycles through it); keys, start delay and times stay.
    void Reset() override { Clear(); }
    void OnPropertiesChanged() override { RecalcActionTime(); }

    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    // Takes the key time and command of another key.
    bool SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) override;
    int32_t AddNewArrayElement(const char16_t* name) override;
    bool InsertNewArrayElement(const char16_t* name, int32_t index) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;

    // Appends a key (count raised by the list) and recomputes the action
    // time.
    void AddKey(float keyTime, int32_t command);
    int32_t GetKeyCount() const { return m_arrPoints.GetCount(); }
    CGMPSAnimKey* PeekKey(int32_t index) const;
    // The largest key time, 0 without keys.
    void RecalcActionTime();

protected:
    bool TransferOwn(CRecordTransfer& t) override;

private:
    void Fire(int32_t command);

    CGRefArray<CGMPSAnimKey> m_arrPoints{8};
};

}  // namespace KV3
