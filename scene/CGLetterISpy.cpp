// The I-spy letter's draw: on an I-spy event it empties its container's
// lines, then draws whole groups of its full set at random, shows one text
// line per group and reports the number of names drawn to a number object.
#include <algorithm>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGString.h"
#include "foundation/StrFunctions.h"
#include "platform/os/Random.h"
#include "scene/CGLetter.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"
#include "scene/CGSetHintRuleEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/NameSearch.h"

namespace KV3 {

namespace {

// Names sharing the text before their last "_".
struct ISpyGroup {
    CGString key;
    std::vector<int32_t> positions;
};

// The root frame's object of that name when it is of the class; counted.
CGLevelObject* FindRootObject(CGLevelFrame* root, const char16_t* name, int32_t clsid) {
    CGCountedRef<CGLevelObject> found;
    found.Adopt(root->FindChildByName(name));
    if (!found || found->GetCLSID() != clsid) return nullptr;
    return found.Get();
}

// The container's first child carrying the name, counted; or null.
CGLevelObject* FindInContainer(CGLevelObject* container, const char16_t* name) {
    const int32_t count = container->GetChildCount();
    for (int32_t i = 0; i < count; ++i) {
        CGCountedRef<CGLevelObject> child;
        child.Adopt(container->GetChild(i));
        if (child && LevelObject_HasName(child.Peek(), name)) return child.Get();
    }
    return nullptr;
}

// Groups of the names in their order; a name without "_" is in none.
std::vector<ISpyGroup> MakeGroups(const std::vector<CGString>& names) {
    std::vector<ISpyGroup> groups;
    for (int32_t i = 0; i < static_cast<int32_t>(names.size()); ++i) {
        const char16_t* text = names[i].GetText();
        const char16_t* cut = text ? Str_RChr(text, u'_') : nullptr;
        if (!cut) continue;
        CGString key;
        key.AssignN(text, static_cast<int32_t>(cut - text));
        ISpyGroup* group = nullptr;
        for (ISpyGroup& g : groups) {
            if (Str_Compare(g.key.GetText(), key.GetText()) == 0) group = &g;
        }
        if (!group) {
            groups.push_back({key, {}});
            group = &groups.back();
        }
        group->positions.push_back(i);
    }
    return groups;
}

// Event fields hold empty texts where no name was given.
bool Given(const char16_t* name) { return name && *name; }

void SetIntProperty(CGLevelObject* object, const char16_t* name, int32_t value) {
    CEditParamValue v;
    v.SetInt(value);
    object->SetProperty(name, v);
}

}  // namespace

// A copy of the text-line template in the container, named "<key>_i",
// counting the group's names; nothing when the template will not copy.
void CGISpyLetter::AddGroupLine(CGLevelObject* lineTemplate, CGLevelObject* container, const CGString& key,
                                int32_t size) {
    CGCountedRef<CGLevelObject> copy;
    copy.Adopt(lineTemplate->Duplicate());
    if (!copy) return;
    container->AddChild(copy.Peek());
    CGString name(key);
    name.Append(u"_i");
    copy->SetName(name.GetText());
    SetIntProperty(copy.Peek(), u"m_nCounter", size);
}

bool CGISpyLetter::OnEvent(CGLogicVM* vm, CGEvent* event) {
    if (!vm || !event) return false;
    if (event->GetKind() != EGLEID_ISpyEvent) return true;
    auto* ispy = static_cast<CGISpyEvent*>(event);
    const int32_t count = vm->GetLevelVariableValue(u"SysVar_HOTestMode") ? static_cast<int32_t>(m_FullSet.size())
                                                                            : ispy->m_nSubSetElementsCount;
    BuildSubset(ispy->m_strTemplateStringName.GetText(), vm, count, ispy->m_strISpyContainerID.GetText(),
                ispy->m_strNumberObjectID.GetText());
    return true;
}

void CGISpyLetter::ClearContainer(CGLevelFrame* root, const char16_t* containerName) {
    if (!root || !Given(containerName)) return;
    CGCountedRef<CGLevelObject> container;
    container.Adopt(FindRootObject(root, containerName, EGLevObjCLSID_Container));
    if (!container) return;
    for (const CGString& name : m_Names) {
        CGCountedRef<CGLevelObject> child;
        child.Adopt(FindInContainer(container.Peek(), name.GetText()));
        if (child) container->RemoveChild(child.Peek());
    }
}

void CGISpyLetter::BuildSubset(const char16_t* templateName, CGLogicVM* vm, int32_t drawCount,
                               const char16_t* containerName, const char16_t* numberName) {
    CGLevelFrame* root = vm ? vm->PeekRootFrame() : nullptr;
    ClearContainer(root, containerName);
    m_Names.clear();
    if (!vm || !Given(containerName) || !Given(templateName) || !root) return;

    CGCountedRef<CGLevelObject> container;
    container.Adopt(root->FindChildByName(containerName));
    if (!container) {
        container.Adopt(CGLevelObject::CreateByClassID(EGLevObjCLSID_Container));
        if (!container) return;
        root->AddChild(container.Peek());
    }
    if (container->GetCLSID() != EGLevObjCLSID_Container) return;

    CGCountedRef<CGLevelObject> line;
    line.Adopt(vm->FindTemplateObject(EGLevObjCLSID_TextString, 0, templateName));
    if (!line) return;

    std::vector<ISpyGroup> groups = MakeGroups(m_FullSet);
    int32_t total = 0;
    for (int32_t n = std::min(drawCount, static_cast<int32_t>(groups.size())); n > 0; --n) {
        const auto picked = groups.begin() + plat::Random::Next() % static_cast<int32_t>(groups.size());
        total += static_cast<int32_t>(picked->positions.size());
        for (int32_t position : picked->positions) InsertName(m_Names, m_FullSet[position].GetText());
        AddGroupLine(line.Peek(), container.Peek(), picked->key, static_cast<int32_t>(picked->positions.size()));
        groups.erase(picked);
    }
    if (!Given(numberName)) return;
    CGCountedRef<CGLevelObject> number;
    number.Adopt(FindRootObject(root, numberName, EGLevObjCLSID_Number));
    if (number) SetIntProperty(number.Peek(), u"m_nTrueValue", total);
}

}  // namespace KV3
