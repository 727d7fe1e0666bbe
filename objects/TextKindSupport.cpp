// Fonts, translations and anchor flags of the text kinds.
#include "objects/TextKindSupport.h"

#include "foundation/CGString.h"
#include "foundation/GLog.h"
#include "scene/CGLevelFrame.h"

namespace KV3 {
namespace {

constexpr const char16_t* kAnchorNames[] = {
    u"<left>",        u"<top>",           u"<hcenter>",          u"<vcenter>",         u"<right>",
    u"<bottom>",      u"<top_baseline>",  u"<bottom_baseline>",  u"<draw_filtered>",   u"<draw_z_enable>",
    u"<draw_shadow>", u"<draw_bright>",   u"<draw_stroke_4>",    u"<draw_stroke_8>",
};
constexpr int32_t kAnchorValues[] = {0x0, 0x0, 0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800};

constexpr SEditChoices kAnchorFlags[] = {EditChoices(kTextAnchorsName, kAnchorNames, kAnchorValues)};

}  // namespace

CGImgFontR* TextKind_FindFont(CGLevelFrame* frame, const CGString& name, const char16_t* kind,
                              const char16_t* object) {
    CGImgFontR* font = frame ? frame->GetFont(name.GetText()) : nullptr;
    if (!font && name.IsNotEmpty()) {
        GLog_Write(nullptr, u"%s::RefreshText() ->> no font \"%s\" for \"%s\"", kind, name.GetText(),
                   object ? object : u"");
    }
    return font;
}

void TextKind_Translate(CGLevelFrame* frame, const CGString& id, CGString& out) {
    const char16_t* text = frame ? frame->TranslateString(id.GetText()) : nullptr;
    out.Assign(text ? text : id.GetText());
}

const SEditChoices* TextKind_FindAnchorFlags(const char16_t* name) { return EditChoices_Find(kAnchorFlags, name); }

}  // namespace KV3
