// The scene tree a level holds: frame records with their child frames, and
// namespaces with their objects, variables and productions.
#include <cstdint>

#include "foundation/CGMemFile.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/Targets.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGNamespace.h"
#include "scene/CGProduction.h"
#include "scene/LevelObjectClassIds.h"

namespace KV3::fuzz {
namespace {

enum : uint8_t { kFrame, kNamespace, kTreeForms };

// What was read is written out, searched and sorted, so every part loaded
// is used.
bool ReadFrame(CGFile* file) {
    CGLevelFrame* frame = new CGLevelFrame();
    const bool ok = frame->Read(file, nullptr, nullptr);
    if (ok) {
        CGMemFile out(256, GENERIC_READ | GENERIC_WRITE);
        frame->Write(&out);
        CGBasicLogicVariable* variable = frame->FindVariable(u"a");
        if (variable) variable->Release();
        CGLevelFrame* found = frame->FindFrame(u"a\\b");
        if (found) found->Release();
    }
    frame->CleanUp();
    frame->Release();
    return ok;
}

bool ReadNamespace(CGFile* file) {
    CGNamespace ns;
    if (!ns.Read(file, nullptr, nullptr)) return false;
    CGMemFile out(256, GENERIC_READ | GENERIC_WRITE);
    ns.Write(&out);
    ns.SortChildren(true);
    CGBasicLogicVariable* variable = ns.FindVariable(u"a");
    if (variable) variable->Release();
    ns.FindProduction(u"a");
    return true;
}

bool ReadTree(const uint8_t* data, size_t size) {
    const uint32_t choice = TakeChoice(data, size, kTreeForms);
    FuzzInputFile file(data, size);
    return choice == kFrame ? ReadFrame(file.get()) : ReadNamespace(file.get());
}

template <class Record>
void AddRecord(Seeds& seeds, uint8_t choice, Record& record) {
    for (const bool scrambled : {false, true}) {
        seeds.push_back(WithChoice(choice, WrittenBytes([&record](CGFile& file) { record.Write(&file); }, scrambled)));
    }
}

// A namespace with an object, a variable and a production, alone and in a
// root frame with a child frame.
void WriteTreeSeeds(Seeds& seeds) {
    CGNamespace* ns = new CGNamespace();
    ns->m_strID.Assign(u"rooms");
    CGLevelObject* object = CGLevelObject::CreateByClassID(EGLevObjCLSID_Base);
    ns->AddChild(object);
    if (object) object->Release();
    CGBasicLogicVariable* variable = CGBasicLogicVariable::CreateByKind(CGBasicLogicVariable::kPlain);
    ns->AddVariable(variable);
    auto* production = new CGProduction();
    production->m_strName.Assign(u"light_up");
    ns->AddProduction(production);
    AddRecord(seeds, kNamespace, *ns);

    CGLevelFrame* root = new CGLevelFrame();
    root->SetName(u"Root");
    CGLevelFrame* hall = new CGLevelFrame();
    hall->SetName(u"Hall");
    root->AddChildFrame(hall);
    hall->Release();
    root->AddNamespace(ns);
    ns->Release();
    root->AddVariable(variable);
    if (variable) variable->Release();
    AddRecord(seeds, kFrame, *root);
    root->CleanUp();
    root->Release();
}

}  // namespace

FuzzTarget SceneTreeTarget() { return {"scene_tree", ReadTree, WriteTreeSeeds}; }

}  // namespace KV3::fuzz
