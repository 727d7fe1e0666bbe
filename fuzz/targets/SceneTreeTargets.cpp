// The scene tree a level holds: namespaces with their objects, variables and
// productions.
#include <cstdint>

#include "foundation/CGMemFile.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/Targets.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLevelObject.h"
#include "scene/CGNamespace.h"
#include "scene/CGProduction.h"
#include "scene/LevelObjectClassIds.h"

namespace KV3::fuzz {
namespace {

// What was read is written out, searched and sorted, so every part loaded
// is used.
bool ReadNamespace(const uint8_t* data, size_t size) {
    FuzzInputFile file(data, size);
    CGNamespace ns;
    if (!ns.Read(file.get(), nullptr, nullptr)) return false;
    CGMemFile out(256, GENERIC_READ | GENERIC_WRITE);
    ns.Write(&out);
    ns.SortChildren(true);
    CGBasicLogicVariable* variable = ns.FindVariable(u"a");
    if (variable) variable->Release();
    ns.FindProduction(u"a");
    return true;
}

void WriteNamespaceSeeds(Seeds& seeds) {
    CGNamespace ns;
    ns.m_strID.Assign(u"rooms");
    CGLevelObject* object = CGLevelObject::CreateByClassID(EGLevObjCLSID_Base);
    ns.AddChild(object);
    if (object) object->Release();
    CGBasicLogicVariable* variable = CGBasicLogicVariable::CreateByKind(CGBasicLogicVariable::kPlain);
    ns.AddVariable(variable);
    if (variable) variable->Release();
    auto* production = new CGProduction();
    production->m_strName.Assign(u"light_up");
    ns.AddProduction(production);
    AddBothForms(seeds, [&ns](CGFile& file) { ns.Write(&file); });
}

}  // namespace

FuzzTarget SceneTreeTarget() { return {"scene_tree", ReadNamespace, WriteNamespaceSeeds}; }

}  // namespace KV3::fuzz
