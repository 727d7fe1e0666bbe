#pragma once
// Shared pieces of the event tests: counted holders, records written with
// the engine's own writers, reading events back from memory files (plain or
// scrambled) and a change of every plain property of an event.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "foundation/CGString.h"
#include "foundation/DataFiles.h"
#include "foundation/RecordIO.h"
#include "scene/CGEvent.h"
#include "tests/support/Counted.h"
#include "tests/support/RecordKit.h"
#include "tests/support/MemFileKit.h"

namespace KV3 {
namespace eventtest {

using testing_support::kReadWrite;

// The kinds this library builds a class for: every kind.
inline const std::vector<int32_t>& BuiltKinds() {
    static const std::vector<int32_t> kinds = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                               14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
    return kinds;
}

using kv3test::Held;

inline Held<CGEvent> Make(int32_t kind) { return Held<CGEvent>(CGEvent::CreateByKind(kind)); }

template <class T>
Held<T> MakeAs(int32_t kind) {
    return Held<T>(static_cast<T*>(CGEvent::CreateByKind(kind)));
}

inline std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

// A record made field by field with the engine's writers, each field in the
// call the engine's readers make for it, into a plain or scrambled file.
class RecordBuilder {
public:
    explicit RecordBuilder(bool scrambled = false) {
        if (!scrambled) return;
        m_File.SetScrambled(true);
        EXPECT_TRUE(m_File.WriteHeader());
    }
    RecordBuilder& Int(int32_t value) {
        EXPECT_TRUE(Record_WriteInt32(m_File, value));
        return *this;
    }
    RecordBuilder& Byte(bool value) {
        EXPECT_TRUE(Record_WriteBool(m_File, value));
        return *this;
    }
    RecordBuilder& Float(float value) {
        EXPECT_TRUE(Record_WriteFloat(m_File, value));
        return *this;
    }
    RecordBuilder& Str(const char16_t* text) {
        CGString value(text);
        EXPECT_TRUE(Record_WriteString(m_File, value));
        return *this;
    }
    RecordBuilder& Vec(const CGVector3& value) {
        EXPECT_TRUE(Record_WriteVector3(m_File, value));
        return *this;
    }
    // The kind and a common part of the version: the id marked variable,
    // address Active/All, frame path "hall\", object id "door", name "ev";
    // from version 2 the disabled-object flag 0; from version 3 three id
    // entries, the second without a string ("key", -, "lamp").
    RecordBuilder& Common(int32_t kind, int32_t version) {
        Int(kind).Int(version).Int(1).Int(EGFrameAddr_Active).Int(EGEventHandler_All);
        Str(u"hall\\").Str(u"door").Str(u"ev");
        if (version >= 2) Int(0);
        if (version >= 3) Int(3).Int(1).Str(u"key").Int(0).Int(7).Str(u"lamp");
        return *this;
    }
    CGMemFile& File() { return m_File; }
    std::vector<uint8_t> Bytes() { return testing_support::RecordKitBytes(m_File); }

private:
    CGMemFile m_File{256, kReadWrite};
};

inline void Rewind(CGFile& file) { file.Seek(0, FILE_BEGIN); }

// Reads one event from the start of the builder's file; `left` gets the
// bytes the read left unread.
inline Held<CGEvent> ReadBack(RecordBuilder& builder, bool scrambled, uint32_t* left = nullptr) {
    CGMemFile& file = builder.File();
    Rewind(file);
    if (scrambled) {
        EXPECT_TRUE(file.CheckHeader());
    }
    Held<CGEvent> event(CGEvent::ReadFromFile(&file));
    if (left) *left = file.GetSize(false) - file.Tell();
    return event;
}

// The bytes an event writes.
inline std::vector<uint8_t> EventBytes(CGEvent& event) {
    return testing_support::RecordBytes([&](CGFile& file) { return event.Write(&file); });
}

// Reads an event from bytes; null when the read fails.
inline Held<CGEvent> EventFromBytes(const std::vector<uint8_t>& bytes) {
    CGMemFile file(256, kReadWrite);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    return Held<CGEvent>(CGEvent::ReadFromFile(&file));
}

// Gives every plain property of the object's own block (from `first` on) a
// value other than its default, through the property interface: texts get
// their name, numbers a value of their own, flags and bools flip.
inline void ChangeEveryProperty(CEditParams& object, int32_t first) {
    const int32_t count = object.GetPropertyCount();
    for (int32_t i = first; i < count; ++i) {
        const char16_t* name = object.GetPropertyName(i);
        CEditParamValue value;
        if (!object.GetProperty(name, value)) continue;
        const float salt = static_cast<float>(i);
        switch (value.m_nType) {
            case nEPT_Int: value.m_nValue = value.m_nValue * 3 + i; break;
            case nEPT_Float: value.m_fValue = value.m_fValue + 0.25f * salt; break;
            case nEPT_Bool: value.m_blValue = !value.m_blValue; break;
            case nEPT_String:
            case nEPT_FileName: value.m_strValue.Assign(name); break;
            case nEPT_Vector3: value.m_vVector3 = {salt, -salt, 0.5f * salt}; break;
            case nEPT_Color: value.m_Color = {0.2f, 0.4f, 0.6f, 0.8f}; break;
            default: continue;
        }
        EXPECT_TRUE(object.SetProperty(name, value)) << Narrow(name);
    }
}

// A scramble key for the test's scrambled files, dropped when it ends.
class ScrambleKeys : public ::testing::Test {
protected:
    void SetUp() override {
        FileScramble_SetVersion();
        ASSERT_TRUE(FileScramble_InitKey());
        ASSERT_TRUE(FileScramble_InitSignature());
    }
    void TearDown() override { DataFiles_Shutdown(); }
};

}  // namespace eventtest
}  // namespace KV3
