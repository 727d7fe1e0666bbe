#pragma once
// Shared pieces of the scene-object tests: a frame standing in for the
// level's frames, a named kind with a position, scale and angle of its own,
// the video kind the test program registers for id 63, and the common
// record written field by field.
#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/CGMatrix.h"
#include "foundation/CGString.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/IGVideoPlayback.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/Counted.h"

namespace KV3 {
namespace objtest {

using kv3test::Held;

// A frame with a name, an optional level game mode and a world position,
// matrix and alpha set by the test; it lends the test's renderer, records
// the cursors it is handed and answers one relocation target.
class FakeFrame : public CGLevelFrame {
public:
    explicit FakeFrame(const char16_t* name) : m_strName(name) {}

    int32_t GetClassID() override { return 0x400; }
    int32_t GetPropertyCount() override { return 0; }
    const char16_t* GetPropertyName(int32_t) override { return nullptr; }
    int32_t GetPropertyType(const char16_t*) override { return 0; }
    const char16_t* GetPropertyCaption(const char16_t*) override { return nullptr; }
    bool SetProperty(const char16_t*, const CEditParamValue&) override { return false; }
    bool GetProperty(const char16_t*, CEditParamValue&) override { return false; }

    const char16_t* GetName() override { return m_strName.GetText(); }
    CGLogicVM* GetLogicVMRef() override { return nullptr; }
    bool GetLevelGameMode(int32_t& mode) override {
        if (m_nGameMode < 0) return false;
        mode = m_nGameMode;
        return true;
    }
    bool GetPath(CGString& out, const char16_t* separator) override {
        out.Append(u"Root");
        out.Append(separator);
        out.Append(GetName());
        out.Append(separator);
        return true;
    }
    CGVector3 GetWorldPosition() override { return m_vWorld; }
    CGMatrix* GetWorldMatrix(CGMatrix& out) override {
        out = m_mWorld;
        return &out;
    }
    float GetEffectiveAlpha() override { return m_fAlpha; }
    CGERenderer* GetLevelRenderer() override { return m_pRenderer; }
    void SetMouseCursor(const char16_t* name) override {
        m_strCursor.Assign(name);
        ++m_nCursorCalls;
    }
    bool GetTargetPosition(const char16_t* path, const char16_t* name, bool guiControl, CGVector3& out) override {
        m_strAskedPath.Assign(path);
        m_strAskedName.Assign(name);
        m_blAskedGUI = guiControl;
        if (!m_blHasTarget) return false;
        out = m_vTarget;
        return true;
    }

    CGString m_strName;
    CGERenderer* m_pRenderer = nullptr;
    CGString m_strCursor;
    int32_t m_nCursorCalls = 0;
    bool m_blHasTarget = false;
    CGVector3 m_vTarget;
    CGString m_strAskedPath;
    CGString m_strAskedName;
    bool m_blAskedGUI = false;
    // Below 0: the frame belongs to no level.
    int32_t m_nGameMode = -1;
    CGVector3 m_vWorld;
    CGMatrix m_mWorld;
    float m_fAlpha = 1.0f;
};

// A kind with a name and a position, scale and angle of its own.
class NamedObject : public CGLevelObject {
public:
    explicit NamedObject(const char16_t* name, int32_t clsid = 1) : CGLevelObject(clsid), m_strName(name) {}

    const char16_t* GetName() override { return m_strName.GetText(); }
    void SetName(const char16_t* name) override { m_strName.Assign(name); }
    void SetPosition(const CGVector3& position) override { m_vPos = position; }
    CGVector3 GetPosition() override { return m_vPos; }
    void SetScale(const CGVector3& scale) override { m_vScale = scale; }
    CGVector3 GetScale() override { return m_vScale; }
    void SetAngle(float angle) override { m_fAngle = angle; }
    float GetAngle() override { return m_fAngle; }
    float GetZ() override { return m_vPos.z; }

    CGString m_strName;
    CGVector3 m_vPos;
    CGVector3 m_vScale{1.0f, 1.0f, 1.0f};
    float m_fAngle = 0.0f;
};

// The video kind of id 63 as the test program registers it: counts the
// playback calls and shows or hides itself on Play and Stop.
class FakeVideo2 : public CGLevelObject, public IGVideoPlayback {
public:
    static constexpr int32_t kClassID = 0x41E;

    FakeVideo2() : CGLevelObject(63) {}
    int32_t GetClassID() override { return kClassID; }
    void Rewind() override { ++m_nRewinds; }
    void Play() override { SetFlags(EGLevObjFlags_Visible, 0); }
    void Stop() override { SetFlags(0, EGLevObjFlags_Visible); }

    int32_t m_nRewinds = 0;
};

// The common record of a version, field by field with the engine's writers,
// each field a value of its own: the version (WriteFieldsOf starts after
// it), flags 0x26, then what the version holds. Event arrays are written by `events` when given
// (called with the builder and the array's field number: 28, 30, 32, 35),
// else written absent.
template <class Events>
void WriteFieldsOf(eventtest::RecordBuilder& b, int32_t version, Events&& events) {
    b.Int(0x26);
    if (version >= 2) b.Int(0x2E);
    if (version >= 3) b.Str(u"cur");
    if (version >= 4) b.Float(2.0f).Float(3.0f);
    if (version >= 5) b.Int(2);
    if (version >= 6) b.Float(0.5f);
    if (version >= 7) b.Float(0.25f).Float(0.75f);
    if (version >= 8) b.Int(3);
    if (version >= 9) b.Vec({1.0f, 2.0f, 3.0f}).Int(1);
    if (version >= 16) b.Float(4.0f).Float(5.0f);
    if (version >= 17) b.Str(u"disdlg");
    if (version >= 18) b.Str(u"curdis");
    if (version >= 19) b.Str(u"endlg");
    if (version >= 20) b.Str(u"envar").Str(u"disvar");
    if (version >= 21) b.Str(u"ensnd").Str(u"dissnd");
    if (version >= 22) b.Int(0x99);
    if (version >= 23) b.Vec({7.0f, 8.0f, 9.0f});
    if (version >= 24) b.Str(u"Root\\Hall\\");
    if (version >= 25) {
        events(b, 28);
        events(b, 30);
    }
    if (version >= 38) events(b, 32);
    if (version >= 32) b.Vec({0.5f, 1.5f, 2.5f});
    if (version >= 33) events(b, 35);
    if (version >= 34) b.Str(u"wrongdrop");
    if (version >= 35) b.Str(u"tocursor");
    if (version >= 36) b.Int(2);
    if (version >= 37) b.Byte(true);
}

template <class Events>
void WriteCommonFields(eventtest::RecordBuilder& b, int32_t version, Events&& events) {
    b.Int(version);
    WriteFieldsOf(b, version, events);
}

inline void WriteAbsentArray(eventtest::RecordBuilder& b, int32_t) { b.Int(0); }

inline void WriteCommonFields(eventtest::RecordBuilder& b, int32_t version) {
    WriteCommonFields(b, version, WriteAbsentArray);
}

inline std::vector<uint8_t> SaveBytes(CGLevelObject& object) {
    return testing_support::RecordBytes([&](CGFile& file) { return object.Save(&file); });
}

// Reads one object from bytes through the factory; null when it fails.
inline Held<CGLevelObject> ObjectFromBytes(const std::vector<uint8_t>& bytes) {
    CGMemFile file(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    return Held<CGLevelObject>(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
}

}  // namespace objtest
}  // namespace KV3
