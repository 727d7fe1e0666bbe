/*
 * Keeps one named group of level objects with its variables and productions, and offers lookup,
 * hit testing, drawing, saving and property access over the group. Objects enter through AddChild
 * or InsertChild, which hand them the current owner frame, so the owner belongs in place before
 * the children. Searches pass the lists held here to the NameSearch and ProductionList helpers.
 * Read, and LoadState when it has a structure stream, collect the new elements in local lists and
 * take them over only after the whole stream has been read. CleanUp empties the group and lets the
 * owner go.
 */
#include "scene/CGNamespace.h"

#include <algorithm>

#include "foundation/CEditParamValue.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/RecordIO.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGProduction.h"
#include "scene/NameSearch.h"

namespace KV3 {
namespace {

// The shortest object record: class id, version and nothing else would not
// load, but a count only has to be bounded, so one class id word per object.
constexpr uint32_t kMinObjectBytes = 4;

// Descending order comes from swapping the operands: for depths 1 and 2 the difference is -1
// ascending and 1 descending.
int32_t DepthOrder(CGLevelObject* a, CGLevelObject* b, bool ascending) {
    const float diff = ascending ? a->GetDepth() - b->GetDepth() : b->GetDepth() - a->GetDepth();
    return LevelObjectList_DepthSign(diff, CGNamespace::kSortFactor);
}

}  // namespace

CGNamespace::CGNamespace() = default;

CGNamespace::~CGNamespace() { CleanUp(); }

// Children already held are not told of the new owner here; they keep the frame they were given
// when added.
void CGNamespace::SetOwnerFrame(CGLevelFrame* frame) { m_pOwner.Assign(frame); }

IGLVCAPI* CGNamespace::GetParent() { return m_pOwner.Get(); }

CGLevelObject* CGNamespace::GetChild(int32_t index) {
    if (index < 0 || index >= GetChildCount()) return nullptr;
    return m_Objects[index].Get();
}

// The child takes on the owner frame and this namespace's m_strID as they are at this moment.
// Nothing checks for duplicates, so adding the same child twice makes two entries.
bool CGNamespace::AddChild(CGLevelObject* child) {
    if (!child) return false;
    child->SetFrame(m_pOwner.Peek());
    child->m_strNamespaceID.Assign(m_strID);
    m_Objects.emplace_back(child);
    return true;
}

bool CGNamespace::InsertChild(int32_t index, CGLevelObject* child) {
    // An index equal to the child count is allowed and puts the child at the end.
    if (!child || index < 0 || index > GetChildCount()) return false;
    child->SetFrame(m_pOwner.Peek());
    if (child->m_nInventoryOrder != -1) child->m_nInventoryOrder = index * 100 - 1;
    m_Objects.emplace(m_Objects.begin() + index, child);
    return true;
}

bool CGNamespace::RemoveChildAt(int32_t index) {
    if (index < 0 || index >= GetChildCount()) return false;
    // The extra reference keeps the object alive after the erase, so that its frame can still be
    // taken away.
    CGCountedRef<CGLevelObject> held = m_Objects[index];
    m_Objects.erase(m_Objects.begin() + index);
    held->SetFrame(nullptr);
    return true;
}

// For a null or unknown child IndexOfChild gives -1, which RemoveChildAt refuses, so the result is
// false.
bool CGNamespace::RemoveChild(CGLevelObject* child) { return RemoveChildAt(IndexOfChild(child)); }

bool CGNamespace::SwapChildren(int32_t i, int32_t j) {
    const int32_t count = GetChildCount();
    if (i < 0 || j < 0 || i >= count || j >= count) return false;
    std::swap(m_Objects[i], m_Objects[j]);
    // The objects have already changed places, so swapping the orders back leaves each order with
    // its slot. With orders 10 at i and 20 at j, the object that moves to i ends up with 10.
    std::swap(m_Objects[i]->m_nInventoryOrder, m_Objects[j]->m_nInventoryOrder);
    return true;
}

int32_t CGNamespace::IndexOfChild(CGLevelObject* child) {
    if (!child) return -1;
    for (size_t i = 0; i < m_Objects.size(); ++i) {
        if (m_Objects[i].Peek() == child) return static_cast<int32_t>(i);
    }
    return -1;
}

CGLevelObject* CGNamespace::FindByPath(const char16_t* path) { return FindChildByName(path); }

void CGNamespace::SortChildren(bool ascending) {
    // Objects that DepthOrder ranks as equal keep their list order, because the sort is stable.
    std::stable_sort(m_Objects.begin(), m_Objects.end(),
                     [ascending](const CGCountedRef<CGLevelObject>& a, const CGCountedRef<CGLevelObject>& b) {
                         return DepthOrder(a.Peek(), b.Peek(), ascending) < 0;
                     });
    // Containers sort their own children in the same direction; this list holds only the top
    // level.
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) {
        if (object->IsContainer()) object->SortChildren(ascending);
    }
}

// Also run by the destructor. A second call finds empty lists and has no object left to clean up.
void CGNamespace::CleanUp() {
    Objects objects;
    // The objects leave the member list before any of them is cleaned up, so code that looks at
    // this namespace meanwhile finds no children.
    objects.swap(m_Objects);
    // Objects that hold their children (and the children them) let go only
    // when cleaned up; the clean-up also takes their frame.
    for (const CGCountedRef<CGLevelObject>& object : objects) object->CleanUp();
    objects.clear();
    m_Variables.clear();
    m_Productions.clear();
    m_pOwner.Release();
}

CGLevelObject* CGNamespace::FindChildByName(const char16_t* name) {
    return FindChildWithFlags(name, 0, 0);
}

CGLevelObject* CGNamespace::FindChildWithFlags(const char16_t* name, uint32_t with, uint32_t without) {
    // The index answers with positions, so it must be passed together with the very list it
    // describes.
    return NameSearch_FindObject(m_Objects, m_ObjectNames, name, with, without);
}

// Returns the hit object with the smallest depth among those that carry all bits of `mask`; a mask
// of 0 admits every object. The result has a reference added for the caller, who must release it.
CGLevelObject* CGNamespace::HitTestChildren(float x, float y, uint32_t mask) {
    CGLevelObject* best = nullptr;
    float bestDepth = 1e38f;
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) {
        if ((object->m_nFlags & mask) != mask) continue;
        float depth = 0.0f;
        if (!object->HitTest(x, y, &depth)) continue;
        // The first hit is taken whatever its depth, and later ones must be strictly nearer.
        // Depths 5, 3, 3 therefore select the second object: on a tie the earlier one in the list
        // stays.
        if (best && !(depth < bestDepth)) continue;
        best = object.Peek();
        bestDepth = depth;
    }
    if (best) best->AddRef();
    return best;
}

// Appends to the caller's list without clearing it, then sorts the whole list and returns its full
// size. A list that came with 2 entries and gained 3 hits returns 5.
int32_t CGNamespace::CollectObjectsAt(CGLevelObjectList& list, float x, float y, uint32_t mask) {
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) {
        if ((object->m_nFlags & mask) == mask && object->HitTest(x, y, nullptr)) list.push_back(object);
    }
    LevelObjectList_SortByDepth(list);
    return static_cast<int32_t>(list.size());
}

// Works as CollectObjectsAt does, without the hit test: entries already in the list are sorted
// along and counted in the result.
int32_t CGNamespace::CollectObjects(CGLevelObjectList& list, uint32_t mask) {
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) {
        if ((object->m_nFlags & mask) == mask) list.push_back(object);
    }
    LevelObjectList_SortByDepth(list);
    return static_cast<int32_t>(list.size());
}

CGProduction* CGNamespace::FindClickProduction(CGLevelObject* object) {
    // A click has no second object, hence the null target with the click mask.
    return ProductionList_FindFor(m_Productions, m_pOwner.Peek(), object, nullptr, kLetterClickMask);
}

CGProduction* CGNamespace::FindDropProduction(CGLevelObject* dragged, CGLevelObject* target) {
    // A null target is what the click search passes, so a drop without a target ends here and does
    // not reach the shared search.
    if (!target) return nullptr;
    return ProductionList_FindFor(m_Productions, m_pOwner.Peek(), dragged, target, kLetterDropMask);
}

// The three searches below differ only in the `want` they pass here, so a change to variable
// lookup reaches them all.
CGBasicLogicVariable* CGNamespace::FindVariableWanting(const char16_t* name, EGVarWant want) {
    return NameSearch_FindVariable(m_Variables, m_VariableNames, name, want);
}

CGBasicLogicVariable* CGNamespace::FindVariable(const char16_t* name) {
    return FindVariableWanting(name, EGVarWant::Any);
}

CGBasicLogicVariable* CGNamespace::FindTrueVariable(const char16_t* name) {
    return FindVariableWanting(name, EGVarWant::True);
}

CGBasicLogicVariable* CGNamespace::FindFalseVariable(const char16_t* name) {
    return FindVariableWanting(name, EGVarWant::False);
}

CGProduction* CGNamespace::FindProduction(const char16_t* name) {
    for (const std::unique_ptr<CGProduction>& production : m_Productions) {
        // The first match in list order wins. The pointer returned stays owned by m_Productions
        // and is valid only while the production remains there.
        if (NameSearch_ElementMatches(production->m_strName, name)) return production.get();
    }
    return nullptr;
}

CGBasicLogicVariable* CGNamespace::GetVariable(int32_t index) const {
    if (index < 0 || index >= GetVariableCount()) return nullptr;
    return m_Variables[index].Peek();
}

bool CGNamespace::AddVariable(CGBasicLogicVariable* variable) {
    if (!variable) return false;
    m_Variables.emplace_back(variable);
    return true;
}

CGProduction* CGNamespace::GetProduction(int32_t index) const {
    if (index < 0 || index >= GetProductionCount()) return nullptr;
    return m_Productions[index].get();
}

bool CGNamespace::AddProduction(CGProduction* production) {
    if (!production) return false;
    // The list's unique_ptr takes ownership, so the production must come from new and the caller
    // must not delete it. A refused null leaves the list as it was.
    m_Productions.emplace_back(production);
    return true;
}

// ---- Record ----

bool CGNamespace::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CGFile& f = *file;
    // The order here is the record format: version, id, the two flags, object count, objects,
    // rules. Read takes the fields in the same order, so a new field needs a new version number
    // and a version check there. A failure returns at once and leaves what was already written in
    // the file.
    if (!Record_WriteInt32(f, kVersion) || !Record_WriteString(f, m_strID) || !Record_WriteBool(f, m_blEnable != 0) ||
        !Record_WriteBool(f, m_blCEBuildOnly != 0) || !Record_WriteInt32(f, GetChildCount())) {
        return false;
    }
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) {
        if (!object->Save(file)) return false;
    }
    return WriteRules(f);
}

// Writes the variables before the productions, each list behind its count, as ReadRules expects.
// Both Write and SaveState use it, so a change of layout affects both kinds of file.
bool CGNamespace::WriteRules(CGFile& file) {
    if (!Record_WriteInt32(file, GetVariableCount())) return false;
    for (const CGCountedRef<CGBasicLogicVariable>& variable : m_Variables) {
        if (!variable->Write(&file)) return false;
    }
    if (!Record_WriteInt32(file, GetProductionCount())) return false;
    for (const std::unique_ptr<CGProduction>& production : m_Productions) {
        if (!production->Write(&file)) return false;
    }
    return true;
}

// Fills lists that belong to the caller and may leave them partly filled on failure. Its callers
// pass local lists, so the members never see half a set of rules.
bool CGNamespace::ReadRules(CGFile& file, Variables& variables, Productions& productions) {
    int32_t count = 0;
    // The least size of a record serves to bound the count, so that a damaged number does not
    // drive the loop.
    if (!Record_ReadCount(file, count, CGBasicLogicVariable::kMinRecordBytes)) return false;
    for (int32_t i = 0; i < count; ++i) {
        CGBasicLogicVariable* variable = CGBasicLogicVariable::ReadFromFile(&file);
        if (!variable) return false;
        variables.emplace_back().Adopt(variable);
    }
    if (!Record_ReadCount(file, count, CGProduction::kMinRecordBytes)) return false;
    for (int32_t i = 0; i < count; ++i) {
        // The unique_ptr frees the production if its Read fails.
        auto production = std::make_unique<CGProduction>();
        if (!production->Read(&file)) return false;
        productions.push_back(std::move(production));
    }
    return true;
}

bool CGNamespace::ReadContents(CGFile& file, int32_t version, CGERenderer* renderer, CGSndManager* sound,
                               Objects& objects, Variables& variables, Productions& productions) {
    int32_t count = 0;
    if (!Record_ReadCount(file, count, kMinObjectBytes)) return false;
    for (int32_t i = 0; i < count; ++i) {
        CGLevelObject* object = CGLevelObject::CreateFromFile(&file, renderer, sound, false);
        if (!object) return false;
        objects.emplace_back().Adopt(object);
    }
    // Records of version 1 end after the objects, so they succeed here with no rules read.
    return version < 2 || ReadRules(file, variables, productions);
}

// Changes no member until the whole record has been read, so a failed read leaves the namespace as
// it was. On success the loaded elements are appended to those already held, which are not
// removed.
bool CGNamespace::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!file || !file->IsOpen()) return false;
    CGFile& f = *file;
    int32_t version = 0;
    CGString id;
    bool enable = false;
    bool buildOnly = false;
    Objects objects;
    Variables variables;
    Productions productions;
    if (!Record_ReadInt32(f, version) || version < 1 || version > kVersion) {
        GLog_Write(nullptr, u"CGNamespace::Read: unknown namespace record version %d", version);
        return false;
    }
    // The && chain reads the fields in file order and stops at the first failure. A version 2
    // record has no build-only flag: its read is skipped, `buildOnly` stays false, and the next
    // bytes are taken as the object count.
    const bool ok = Record_ReadString(f, id) && Record_ReadBool(f, enable) &&
                    (version < 3 || Record_ReadBool(f, buildOnly)) &&
                    ReadContents(f, version, renderer, sound, objects, variables, productions);
    if (!ok) {
        GLog_Write(nullptr, u"CGNamespace::Read: damaged record of namespace '%s'", id.GetText());
        // Objects that hold their children (and the children them) let go
        // only when cleaned up.
        for (const CGCountedRef<CGLevelObject>& object : objects) object->CleanUp();
        return false;
    }
    // The id has to be set before the loop below, because AddChild copies m_strID into each child.
    m_strID.Assign(id);
    m_blEnable = enable ? 1 : 0;
    m_blCEBuildOnly = buildOnly ? 1 : 0;
    for (const CGCountedRef<CGLevelObject>& object : objects) AddChild(object.Peek());
    for (CGCountedRef<CGBasicLogicVariable>& variable : variables) m_Variables.push_back(variable);
    for (std::unique_ptr<CGProduction>& production : productions) m_Productions.push_back(std::move(production));
    return true;
}

// Either stream may be null, but not both. The structure stream gets what is needed to build the
// namespace again, and each object is handed both streams to write its own share.
bool CGNamespace::SaveState(CGFile* structure, CGFile* state) {
    if (!structure && !state) return false;
    if (structure) {
        CGFile& f = *structure;
        // Unlike in Write, the rules come before the objects here; LoadState reads them in that
        // order.
        if (!Record_WriteInt32(f, kVersion) || !Record_WriteString(f, m_strID) ||
            !Record_WriteBool(f, m_blEnable != 0) || !Record_WriteBool(f, m_blCEBuildOnly != 0) ||
            !Record_WriteInt32(f, GetChildCount()) || !WriteRules(f)) {
            return false;
        }
    }
    if (state && !Record_WriteInt32(*state, kVersion)) return false;
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) {
        if (!object->SaveState(structure, state)) return false;
    }
    return true;
}

bool CGNamespace::LoadState(CGFile* structure, CGFile* state, CGERenderer* renderer, CGSndManager* sound) {
    if (!structure && !state) return false;
    // Without a structure stream the present objects are kept and load their state in list order.
    // A failure stops the loop, with the objects before it already loaded.
    if (!structure) {
        for (const CGCountedRef<CGLevelObject>& object : m_Objects) {
            if (!object->LoadState(nullptr, state, renderer, sound, false)) return false;
        }
        return true;
    }
    CGFile& f = *structure;
    int32_t version = 0;
    int32_t stateVersion = 0;
    int32_t count = 0;
    CGString id;
    bool enable = false;
    bool buildOnly = false;
    Objects objects;
    Variables variables;
    Productions productions;
    // The object count is read ahead of the rules but used only after them, matching the order in
    // SaveState.
    bool ok = Record_ReadInt32(f, version) && Record_ReadString(f, id) && Record_ReadBool(f, enable) &&
              Record_ReadBool(f, buildOnly) && Record_ReadCount(f, count, 0) &&
              ReadRules(f, variables, productions) && (!state || Record_ReadInt32(*state, stateVersion));
    // Testing `ok` first means that a header that failed to read creates no objects, and that the
    // loop ends at the first object that cannot be created.
    for (int32_t i = 0; ok && i < count; ++i) {
        CGLevelObject* object = CGLevelObject::CreateFromStateFile(structure, state, renderer, sound, false);
        ok = object != nullptr;
        if (ok) objects.emplace_back().Adopt(object);
    }
    if (!ok) {
        GLog_Write(nullptr, u"CGNamespace::LoadState: damaged state of namespace '%s'", id.GetText());
        return false;
    }
    // As in Read, the id comes before AddChild, which passes it on to the children, and the new
    // elements go after those already held.
    m_strID.Assign(id);
    m_blEnable = enable ? 1 : 0;
    m_blCEBuildOnly = buildOnly ? 1 : 0;
    for (const CGCountedRef<CGLevelObject>& object : objects) AddChild(object.Peek());
    for (CGCountedRef<CGBasicLogicVariable>& variable : variables) m_Variables.push_back(variable);
    for (std::unique_ptr<CGProduction>& production : productions) m_Productions.push_back(std::move(production));
    return true;
}

void CGNamespace::Update(int32_t frameId, float seconds) {
    // Any one of these bits is enough, unlike the masks elsewhere in this class, which need all
    // their bits set.
    constexpr uint32_t kTimedFlags = EGLevObjFlags_WantTU | CGLevelObject::kFadeFlags;
    // Walking backwards lets an object leave the list during its own update: only entries already
    // visited move down, so none is skipped.
    for (size_t i = m_Objects.size(); i-- > 0;) {
        // The counted copy keeps the object alive until its Update returns, even if the list lets
        // go of it meanwhile.
        CGCountedRef<CGLevelObject> object = m_Objects[i];
        // Objects with no timed flag, no vibration time left and nothing attached are passed over.
        if ((object->m_nFlags & kTimedFlags) != 0 || object->m_fVibroTime > 0.0f || object->PeekAttached()) {
            object->Update(frameId, seconds);
        }
    }
}

void CGNamespace::RenderPass(CGERenderer* renderer, uint32_t mask) {
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) {
        if ((object->m_nFlags & mask) == mask && object->IsShown()) object->Render(renderer);
    }
    // Attached things are drawn in a second loop, after all objects of the pass, so that they land
    // on top of every object and not just their own.
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) {
        if ((object->m_nFlags & mask) == mask && object->IsShown()) object->RenderAttached(renderer);
    }
}

// With a mask of 0 the flag test holds for every object, so only IsShown decides.
void CGNamespace::Render(CGERenderer* renderer) { RenderPass(renderer, 0); }

void CGNamespace::RenderOverGUI(CGERenderer* renderer) { RenderPass(renderer, EGLevObjFlags_DrawOverGUI); }

void CGNamespace::LoadResources(CGERenderer* renderer, CGSndManager* sound) {
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) {
        // OnLoadResources takes no arguments, so the renderer and sound manager have to be handed
        // over first.
        object->SetResourceContext(renderer, sound);
        object->OnLoadResources();
    }
}

void CGNamespace::OnRecreateResources(CGERenderer* renderer, int32_t flag) {
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) object->OnRecreateResources(renderer, flag);
}

void CGNamespace::OnFreeResources(CGERenderer* renderer, int32_t flag) {
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) object->OnFreeResources(renderer, flag);
}

void CGNamespace::OnLanguageChanged() {
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) object->OnLanguageChanged();
}

// ---- Properties ----

const CPropertyRowTable& CGNamespace::GetPropertyRows() {
    using R = TPropertyRows<CGNamespace>;
    // The rows point straight at the members, so a new editable field needs only a row between the
    // group's start and end. Both tables are static, which keeps the returned reference valid.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Namespace properties"),
        R::Field<nEPT_String, &CGNamespace::m_strID>(u"m_strID", u"Namespace Name"),
        R::Field<nEPT_Bool, &CGNamespace::m_blEnable>(u"m_blEnable", u"Enable"),
        R::Field<nEPT_Bool, &CGNamespace::m_blCEBuildOnly>(u"m_blCEBuildOnly", u"CEBuildOnly"),
        R::End(u"__Namespace properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGNamespace::GetPropertyCount() { return GetPropertyRows().GetCount(); }

const char16_t* CGNamespace::GetPropertyName(int32_t index) {
    const SPropertyRow* row = GetPropertyRows().At(index);
    return row ? row->name : nullptr;
}

int32_t CGNamespace::GetPropertyType(const char16_t* name) {
    const int32_t type = GetPropertyRows().GetType(name);
    // A negative type means that the name is not in this table, and the base class is asked
    // instead.
    return type < 0 ? CEditParams::GetPropertyType(name) : type;
}

const char16_t* CGNamespace::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = GetPropertyRows().GetCaption(name);
    // A name without a caption in the table is shown as it is.
    return caption ? caption : name;
}

bool CGNamespace::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t done = GetPropertyRows().Set(this, name, value);
    // The table's answer has three cases: negative for a name it lacks, which goes on to the base
    // class, 0 for failure and any other value for success. Testing it as a plain bool would take
    // an unknown name for a success.
    return done < 0 ? CEditParams::SetProperty(name, value) : done != 0;
}

bool CGNamespace::GetProperty(const char16_t* name, CEditParamValue& value) {
    const int32_t done = GetPropertyRows().Get(this, name, value);
    // The same three cases apply as in SetProperty.
    return done < 0 ? CEditParams::GetProperty(name, value) : done != 0;
}

}  // namespace KV3
