// The logic variables through which the moving kinds report.
#include "objects/LevelObjectNews.h"

#include <string_view>

#include "foundation/CGStringArray.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

CGString LevelObjectNews_Name(CGLevelObject& object, const char16_t* news, const char16_t* tail) {
    CGString name;
    if (const char16_t* own = object.GetName()) name.Append(own);
    name.Append(u".");
    name.Append(news);
    if (tail) name.Append(tail);
    return name;
}

const char16_t* LevelObjectNews_KeptName(CGString& kept, CGLevelObject& object, const char16_t* news) {
    const char16_t* own = object.GetName();
    // A nameless object compares as the empty text, which matches the ".<news>" that
    // LevelObjectNews_Name builds for it.
    const std::u16string_view name = own ? own : u"";
    const std::u16string_view text = kept.GetText();
    // The length is compared first, so that the index and the substr after it stay within the
    // text. For "lamp" and "OnDead" the kept text must hold 4 + 1 + 6 = 11 characters before any
    // of them is looked at.
    const bool current = text.size() == name.size() + 1 + std::u16string_view(news).size() &&
                         text.starts_with(name) && text[name.size()] == u'.' &&
                         text.substr(name.size() + 1) == news;
    if (!current) kept = LevelObjectNews_Name(object, news);
    // The pointer leads into `kept`, so it serves only until that string is changed or destroyed.
    return kept.GetText();
}

bool LevelObjectNews_Set(CGLevelObject& object, const char16_t* name, bool value) {
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(object.GetFrameRef());
    if (!frame) return false;
    CGCountedRef<CGBasicLogicVariable> variable;
    variable.Adopt(frame->FindVariable(name));
    if (!variable) return false;
    variable->SetValue(value);
    return true;
}

void LevelObjectNews_Append(CGStringArray& names, const CGString& name) {
    auto* copy = new CGString(name);
    // The list owns the copy only once Push has accepted it; after a refusal the copy still
    // belongs to this function and is freed here.
    if (!names.Push(copy)) delete copy;
}

void LevelObjectNews_Show(CGLevelObject& object, bool shown) {
    if (shown) {
        object.SetFlags(EGLevObjFlags_Visible, 0);
    } else {
        object.SetFlags(0, EGLevObjFlags_Visible);
    }
}

}  // namespace KV3
