#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "effects/CGEffect.h"
#include "effects/logic/CGEffectEvent.h"
#include "effects/logic/CGEffectEventArray.h"
#include "effects/logic/CGEffectEventHandler.h"
#include "effects/particles/CGeneralParticleSystem.h"
#include "effects/IGEffectExternalHandler.h"
#include "effects/IGEffectGUIServices.h"
#include "foundation/CGMemFile.h"
#include "foundation/CGStringArray.h"
#include "platform/os/Text.h"
#include "render/CGImgFont.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/CGImgFontR.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/support/Counted.h"
#include "tests/support/RecordKit.h"
#include "tests/support/MemFileKit.h"

namespace KV3::kindtest {

using testing_support::kReadWrite;

// Holds an effect tree for a test: clears it (children let go of their
// parents) and releases it at the end of the scope.
template <class T>
using Tree = kv3test::CountedTree<T>;

// Releases any counted object at the end of the scope.
template <class T>
using Ref = kv3test::Counted<T>;

// One named event an effect fired, with its context when it had one.
struct FiredEvent {
    std::string name;
    std::optional<EffectEventContext> context;
};

// An effect kind that notes every named event it fires (before running its
// handler as usual).
template <class Kind>
class Recording : public Kind {
public:
    bool FireEvent(const char16_t* name, const EffectEventContext* context) override {
        FiredEvent fired;
        fired.name = plat::Utf16ToUtf8(name ? name : u"");
        if (context) fired.context = *context;
        fired_.push_back(fired);
        return Kind::FireEvent(name, context);
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const FiredEvent& event : fired_) n += event.name == name ? 1 : 0;
        return n;
    }
    std::vector<FiredEvent> fired_;
};

// The host side of an effect tree: notes the events it is given and marks
// "Complete" processed, as the application's click-penalty handler does.
class FakeHost : public IGEffectExternalHandler {
public:
    void OnDetach() override { ++detached; }
    void OnEffectEvent(CGEffect* source, CGEffectEvent* event) override {
        sources.push_back(source);
        if (event->GetKind() != CGEffectEvent::kKindCmd) return;
        const int32_t command = static_cast<CGCmdEffectEvent*>(event)->GetCmdID();
        commands.push_back(command);
        if (command == CGCmdEffectEvent::kCmdComplete) event->SetProcessed(true);
    }
    int detached = 0;
    std::vector<CGEffect*> sources;
    std::vector<int32_t> commands;
};

// Appends to the effect a handler of that name that sends one command
// event, addressed as given; returns the event (owned by the handler).
inline CGCmdEffectEvent* AddCommandHandler(CGEffect& effect, const char16_t* name, int32_t command,
                                           int32_t handlerMode = CGEffectEvent::kHandlerToObject,
                                           int32_t addressType = CGEffectEvent::kAddrToSelf) {
    CGEffectEventHandler* handler = effect.GetOrAddEventHandler(name);
    handler->SetFieldMask(handler->GetFieldMask() | CGEffectEventHandler::kMaskSendEvents);
    auto* event = new CGCmdEffectEvent();
    event->SetCmdID(command);
    event->SetEventHandler(handlerMode);
    event->SetAddrType(addressType);
    handler->PeekEvents()->Add(event);
    event->Release();
    handler->Release();
    return event;
}

// A command event of that id addressed to the receiving effect.
inline CGCmdEffectEvent* MakeCommand(int32_t command) {
    auto* event = new CGCmdEffectEvent();
    event->SetCmdID(command);
    event->SetAddrType(CGEffectEvent::kAddrToSelf);
    return event;
}

// A general system of `count` particles that are born on the first update
// at the emitter, live `life` seconds without moving and are not born again,
// so the system ends once they have died. No material.
inline CGeneralParticleSystem* MakeFiniteSystem(CGERenderer* renderer, int32_t count, float life) {
    auto* system = new CGeneralParticleSystem(renderer);
    SGeneralParticleParams& p = system->m_Params;
    p.m_nParticlesCount = count;
    p.m_fLifeTime = {life, life};
    p.m_fBornWaiting = {0.0f, 0.0f};
    p.m_nMaxLifeCycles = 1;
    p.m_nEnableSmallSizeDead = 0;
    p.m_vInitVelocity = {0.0f, 0.0f, 0.0f};
    p.m_vInitVelocityDisp = {0.0f, 0.0f, 0.0f};
    p.m_vInitAccel = {0.0f, 0.0f, 0.0f};
    p.m_vInitAccelDisp = {0.0f, 0.0f, 0.0f};
    p.m_vGlobalForce = {0.0f, 0.0f, 0.0f};
    p.m_rcBornArea = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    system->Reset();
    return system;
}

// Writes the effect's record into a memory file and reads it back through
// the stream reader.
inline CGEffect* RoundTrip(CGEffect& effect, CGERenderer* renderer, IGEffectGUIServices* gui = nullptr) {
    CGMemFile file(256, kReadWrite);
    EXPECT_TRUE(effect.Save(&file));
    file.Seek(0, FILE_BEGIN);
    CGEffect* read = CGEffect::ReadFromStream(&file, renderer, nullptr, gui, true);
    EXPECT_EQ(file.Tell(), file.GetSize(false)) << "the whole record is read";
    return read;
}

// The record checks every effect kind owes, through the kind-tagged stream
// reader: saving, reading and saving again gives the same bytes; and no
// proper prefix of the record reads back as the whole of it. With
// `shortFails` every prefix reads as nothing, and each prefix that holds
// the kind word logs the reader's failed-load line (nested effects that
// fail add lines of their own); without it a prefix may load when a nested
// record accepts a short record (a particle system), but saving what it
// loaded never gives the whole record back.
inline void ExpectEffectRecordKit(CGEffect& effect, CGERenderer* renderer, IGEffectGUIServices* gui = nullptr,
                                  bool shortFails = true) {
    auto write = [&](CGFile& f) { return effect.Save(&f); };
    testing_support::ExpectRecordRoundTrip(write, [&](CGFile& in, CGFile& out) {
        Tree<CGEffect> loaded(CGEffect::ReadFromStream(&in, renderer, nullptr, gui, true));
        return loaded.get() && loaded->Save(&out);
    });
    const std::vector<uint8_t> whole = testing_support::RecordBytes(write);
    LogCapture log;
    testing_support::ExpectEveryTruncationFails(whole, [&](CGFile& prefix) {
        Tree<CGEffect> loaded(CGEffect::ReadFromStream(&prefix, renderer, nullptr, gui, true));
        if (!loaded.get()) return false;
        EXPECT_FALSE(shortFails) << "a prefix of " << prefix.GetSize(false) << " bytes loaded";
        return testing_support::RecordBytes([&](CGFile& f) { return loaded->Save(&f); }) == whole;
    });
    if (!shortFails) return;
    const std::string text = log.Text();
    const std::string line = "can't load an effect of kind";
    int failedLoads = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++failedLoads;
    EXPECT_GE(failedLoads, static_cast<int>(whole.size()) - 4);
}

// The bytes of a small bitmap font: line height 16, glyphs for ' ' to 'z'
// each 6 pixels wide (advance 6 + spacing 1) over an 8 x 8 white atlas.
inline std::vector<uint8_t> SmallFontBytes() {
    std::vector<int32_t> words = {16, 3, 5, 1, /*markup*/ 1, /*groups*/ 1, u' ', u'z', u'z' - u' ' + 1};
    for (int32_t code = u' '; code <= u'z'; ++code) {
        const int32_t glyph[7] = {0, 0, 6, 8, 0, 0, 0};
        words.insert(words.end(), glyph, glyph + 7);
    }
    words.insert(words.end(), {/*atlas*/ 1, 8, 8, /*pixels present*/ 1});
    for (int i = 0; i < 64; ++i) words.push_back(static_cast<int32_t>(0xFFFFFFFFu));
    std::vector<uint8_t> bytes(words.size() * 4);
    for (size_t i = 0; i < words.size(); ++i) {
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<uint8_t>(static_cast<uint32_t>(words[i]) >> (8 * b));
    }
    return bytes;
}

// The GUI services of a test: one font name that loads the small font on the
// renderer, and a string table.
class FakeGUI : public IGEffectGUIServices {
public:
    FakeGUI(CGERenderer* renderer, std::u16string fontName) : m_renderer(renderer), m_fontName(std::move(fontName)) {}
    CGImgFontR* GetFont(const char16_t* name) override {
        ++fontRequests;
        if (!name || name != m_fontName) return nullptr;
        CGMemFile file(256, kReadWrite);
        const std::vector<uint8_t> bytes = SmallFontBytes();
        file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        file.Seek(0, FILE_BEGIN);
        Ref<CGImgFont> font(new CGImgFont());
        if (!font->Read(&file)) return nullptr;
        auto* drawable = new CGImgFontR();
        if (!drawable->Create(font.get(), m_renderer)) {
            drawable->Release();
            return nullptr;
        }
        return drawable;
    }
    const char16_t* Localize(const char16_t* key) override {
        const auto found = table.find(key ? key : u"");
        return found == table.end() ? key : found->second.c_str();
    }
    std::map<std::u16string, std::u16string> table;
    int fontRequests = 0;

private:
    CGERenderer* m_renderer;
    std::u16string m_fontName;
};

// A drawable quad over the rectangle in the simple material with the
// "diffuse.png" of kv3test::MaterialTest, its resources made (count 1).
inline CGExpSimpleGeometryR* MakeQuad(CGERenderer* renderer, float left, float top, float right, float bottom,
                                      const char16_t* name = u"quad") {
    kv3test::Counted<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
    material->m_pTexDiffuse.Assign(u"diffuse.png");
    kv3test::Counted<TVFG> mesh(new TVFG());
    kv3test::AppendQuad(*mesh, left, top, right, bottom, 0xFFFFFFFFu);
    mesh->SetMaterial(material.get());
    kv3test::Counted<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
    record->SetName(name);
    return CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer, true);
}

// The world, view and projection product of the last material pass drawn
// (empty when none was).
inline std::vector<float> LastWVP(const plat::gfx::Device& device) {
    const std::vector<plat::gfx::EffectValue> values = kv3test::LastPassValues(device);
    const plat::gfx::EffectValue* wvp = kv3test::FindValue(values, "g_mtrxWVP");
    return wvp ? wvp->floats : std::vector<float>{};
}

// The texts of a name list.
inline std::vector<std::string> Names(const CGStringArray& names) {
    std::vector<std::string> out;
    for (const CGString* name : names) out.push_back(plat::Utf16ToUtf8(name->GetText()));
    return out;
}

// One reflected property of a kind: name, type and caption (null for the
// group markers, whose caption is their name as with every effect).
struct KindRow {
    const char16_t* name;
    int32_t type;
    const char16_t* caption;
};

// The kind's own rows follow the base's 16 in this order, with these types
// and captions, and the whole object keeps the rules of the property
// interface.
inline void ExpectKindRows(CGEffect& effect, std::initializer_list<KindRow> rows) {
    constexpr int32_t kBaseCount = 16;
    ASSERT_EQ(effect.GetPropertyCount(), kBaseCount + static_cast<int32_t>(rows.size()));
    int32_t index = kBaseCount;
    for (const KindRow& row : rows) {
        const char16_t* name = effect.GetPropertyName(index++);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(std::u16string(name), row.name);
        EXPECT_EQ(effect.GetPropertyType(row.name), row.type) << plat::Utf16ToUtf8(row.name);
        const char16_t* caption = row.caption ? row.caption : row.name;
        EXPECT_EQ(std::u16string(effect.GetPropertyCaption(row.name)), caption) << plat::Utf16ToUtf8(row.name);
    }
    EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    ExpectEditParamsConformance(effect, options);
}

}  // namespace KV3::kindtest
