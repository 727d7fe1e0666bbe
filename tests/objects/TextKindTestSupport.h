#pragma once
// Shared pieces of the text kinds' tests: a frame of a level whose resource
// holder gives fonts and translations, an icon object with a rect of its own, a renderer
// fixture holding a small font of fixed-width glyphs, and the text boxes' filled fields.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/CGRect.h"
#include "objects/CGActiveRectLevelObject.h"
#include "objects/CGTextBoxLevelObject.h"
#include "render/CGImgFontR.h"
#include "render/CVertexCT1.h"
#include "scene/CGLevel.h"
#include "scene/IGResourceHolder.h"
#include "tests/render/FontRendererTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"

namespace KV3 {
namespace texttest {

using objtest::Held;

// The level's font and string source: fonts by key, a string table and
// integers; it counts the font requests it could not answer.
class TextHolder : public IGResourceHolder {
public:
    CGImgFontR* GetFont(const char16_t* name) override {
        auto found = m_Fonts.find(name ? name : u"");
        if (found == m_Fonts.end()) {
            ++m_nMissingFonts;
            return nullptr;
        }
        found->second->AddRef();
        return found->second;
    }
    const char16_t* Localize(const char16_t* key) override {
        const char16_t* text = LookupString(key);
        return text ? text : key;
    }
    const char16_t* LookupString(const char16_t* key) override {
        auto found = m_Strings.find(key ? key : u"");
        return found == m_Strings.end() ? nullptr : found->second.c_str();
    }
    bool GetInt(const char16_t* key, int32_t& out) override {
        auto found = m_Ints.find(key ? key : u"");
        if (found == m_Ints.end()) return false;
        out = found->second;
        return true;
    }

    // Fonts are held by the test's fixture.
    std::map<std::u16string, CGImgFontR*> m_Fonts;
    std::map<std::u16string, std::u16string> m_Strings;
    std::map<std::u16string, int32_t> m_Ints;
    int32_t m_nMissingFonts = 0;
};

// A frame of a level whose resource holder gives fonts and translations.
class TextFrame : public objtest::FakeFrame {
public:
    explicit TextFrame(const char16_t* name = u"Hall") : FakeFrame(name) {
        m_pLevel->SetResourceHolder(m_pHolder.get());
        SetLevel(m_pLevel.get());
    }

    Held<TextHolder> m_pHolder{new TextHolder()};
    Held<CGLevel> m_pLevel{new CGLevel()};
    std::map<std::u16string, CGImgFontR*>& m_Fonts = m_pHolder->m_Fonts;
    std::map<std::u16string, std::u16string>& m_Strings = m_pHolder->m_Strings;
    int32_t& m_nMissingFonts = m_pHolder->m_nMissingFonts;
};

// An icon: a rect around its position, placed by SetPositionRaw as well.
class IconObject : public CGLevelObject {
public:
    explicit IconObject(CGRect rect) : CGLevelObject(1), m_rcRect(rect) {}

    const char16_t* GetName() override { return u"icon"; }
    void SetPosition(const CGVector3& position) override { m_vPos = position; }
    void SetPositionRaw(const CGVector3& position) override { m_vPos = position; }
    CGVector3 GetPosition() override { return m_vPos; }
    bool GetRect(CGRect& out, bool) override {
        out = {m_rcRect.left + m_vPos.x, m_rcRect.top + m_vPos.y, m_rcRect.right + m_vPos.x,
               m_rcRect.bottom + m_vPos.y, 0.0f};
        return true;
    }
    CGLevelObject* Duplicate() override {
        auto* copy = new IconObject(m_rcRect);
        copy->m_vPos = m_vPos;
        return copy;
    }
    bool Render(CGERenderer*) override {
        ++m_nRenders;
        return true;
    }

    CGRect m_rcRect;
    CGVector3 m_vPos;
    int32_t m_nRenders = 0;
};

// The fields a text box (message or balloon) shares, each away from its
// default in a test's filled box, in the order a filled box lists them; the
// font is "Font_main" and the box is not full-screen.
struct STextBoxFields {
    const char16_t* name;
    CGVector3 pos;
    float alpha;
    float delay;
    const char16_t* locID;
    float textWidth;
    uint32_t fontColor;
    uint32_t anchors;
    uint32_t backColor;
    uint32_t borderColor;
    float marginH;
    float marginV;
    float iconMargin;
};

// Sets the shared fields of `box` from `fields`.
inline void FillTextBox(CGTextBoxLevelObject& box, const STextBoxFields& fields) {
    box.SetName(fields.name);
    box.m_vPos = fields.pos;
    box.m_fAlpha = fields.alpha;
    box.m_fDelayComplete = fields.delay;
    box.m_strFontName.Assign(u"Font_main");
    box.m_strLocID.Assign(fields.locID);
    box.m_fTextWidth = fields.textWidth;
    box.m_dwFontColor = fields.fontColor;
    box.m_dwFontTextParams = fields.anchors;
    box.m_dwBackColor = fields.backColor;
    box.m_dwBorderColor = fields.borderColor;
    box.m_fBorderMarginH = fields.marginH;
    box.m_fBorderMarginV = fields.marginV;
    box.m_fIconMargin = fields.iconMargin;
    box.m_blFullScreenRect = 0;
}

// Gives `box` an active rect named `name` as its icon.
inline void AddRectIcon(CGTextBoxLevelObject& box, const char16_t* name) {
    Held<CGActiveRectLevelObject> icon(new CGActiveRectLevelObject());
    icon->SetName(name);
    box.AddChild(icon.get());
}

// Member `index` of a list is equal in two objects; texts are compared as
// narrow strings.
template <class T, class M>
void ExpectSameMember(T& a, T& b, M T::*member, int index) {
    if constexpr (std::is_same_v<M, CGString>) {
        EXPECT_EQ(eventtest::Narrow((a.*member).GetText()), eventtest::Narrow((b.*member).GetText()))
            << "member " << index;
    } else {
        EXPECT_EQ(a.*member, b.*member) << "member " << index;
    }
}

// The shared fields of two text boxes are equal.
inline void ExpectSameTextBoxFields(CGTextBoxLevelObject& a, CGTextBoxLevelObject& b) {
    using B = CGTextBoxLevelObject;
    int index = 0;
    auto same = [&](auto member) { ExpectSameMember<B>(a, b, member, index++); };
    for (auto member : {&B::m_strName, &B::m_strFontName, &B::m_strLocID}) same(member);
    for (auto member : {&B::m_fAlpha, &B::m_fDelayComplete, &B::m_fTextWidth, &B::m_fBorderMarginH,
                        &B::m_fBorderMarginV, &B::m_fIconMargin}) {
        same(member);
    }
    for (auto member : {&B::m_dwFontColor, &B::m_dwFontTextParams, &B::m_dwBackColor, &B::m_dwBorderColor}) {
        same(member);
    }
    same(&B::m_vPos);
    same(&B::m_blFullScreenRect);
}

// The vertices of a recorded draw.
inline std::vector<CVertexCT1> VerticesOf(const plat::gfx::cmd::Draw& draw) {
    std::vector<CVertexCT1> vertices(draw.vertices.size() / sizeof(CVertexCT1));
    if (!vertices.empty()) std::memcpy(vertices.data(), draw.vertices.data(), vertices.size() * sizeof(CVertexCT1));
    return vertices;
}

// A renderer on the null backend with the text effect in its data folder, a
// frame of a level and the font "Font_main": codes 0x20 to 0x7E, each 10
// pixels wide, line height 16.
class TextKindTest : public kv3test::FontRendererTest {
protected:
    static constexpr int32_t kGlyphWidth = 10;
    static constexpr int32_t kLineHeight = 16;

    void SetUp() override {
        FontRendererTest::SetUp();
        if (HasFatalFailure()) return;
        frame = Held<TextFrame>(new TextFrame());
        TestFontFile file;
        file.header = CGFontHeader{kLineHeight, 0, 0, 0};
        file.groups = {UniformGroup(0x20, 0x7E, kGlyphWidth)};
        file.hasAtlas = true;
        file.atlas.width = 128;
        file.atlas.height = 16;
        file.atlas.pixels.assign(128 * 16, 0xFFFFFFFFu);
        font = MakeFont(file);
        ASSERT_NE(font, nullptr);
        frame->m_Fonts[u"Font_main"] = font;
    }

    Held<TextFrame> frame;
    CGImgFontR* font = nullptr;
};

}  // namespace texttest
}  // namespace KV3
