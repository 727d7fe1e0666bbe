#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "scene/CGNameIndex.h"
#include "scene/IGLVCAPI.h"
#include "scene/IGLetterScope.h"
#include "scene/LevelObjectList.h"

namespace KV3 {

class CGBasicLogicVariable;
class CGERenderer;
class CGFile;
class CGProduction;
class CGSndManager;
class CPropertyRowTable;
class CRecordTransfer;

// A named group of scene objects, logic variables and productions inside a
// frame that is switched on and off as a whole. While enabled it takes part
// in everything its frame does; while disabled it keeps its contents but the
// frame passes it over. Objects added with AddChild remember the group's
// name so they come back to it when the cursor lets them go.
//
// Record: int32 version 3, the name, the Enable byte, from version 3 the
// CEBuildOnly byte, the object count and the objects (class id and record
// each), then from version 2 the variable count and variable records and
// the production count and production records.
class CGNamespace : public IGLVCAPI {
public:
    static constexpr int32_t kClassID = 0x400;
    static constexpr int32_t kVersion = 3;
    // The shortest record: version 1, empty name, Enable, no objects.
    static constexpr uint32_t kMinRecordBytes = 13;
    // Sorting by depth treats depths closer than 1/kSortFactor as equal.
    static constexpr float kSortFactor = 100000.0f;

    CGNamespace();
    ~CGNamespace() override;

    // Stores the frame with a reference, releasing the old one.
    void SetOwnerFrame(CGLevelFrame* frame);
    CGLevelFrame* PeekOwnerFrame() const { return m_pOwner.Peek(); }
    bool IsEnabled() const { return m_blEnable != 0; }
    void SetEnabled(bool on) { m_blEnable = on ? 1 : 0; }

    // ---- Scene-tree operations ----
    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return m_strID.GetText(); }
    void SetName(const char16_t* name) override { m_strID.Assign(name); }
    bool IsContainer() override { return true; }
    // The owner frame with a reference, or null.
    IGLVCAPI* GetParent() override;
    int32_t GetChildCount() override { return static_cast<int32_t>(m_Objects.size()); }
    // The object with a reference; null out of range.
    CGLevelObject* GetChild(int32_t index) override;
    // Gives the object the owner frame, makes it remember this namespace and
    // appends it; false for null.
    bool AddChild(CGLevelObject* child) override;
    // Gives the object the owner frame (it does not remember the namespace)
    // and inserts it; an inventory order other than -1 becomes
    // index * 100 - 1. False for null or an index outside 0..count.
    bool InsertChild(int32_t index, CGLevelObject* child) override;
    // The object loses its frame and leaves the list; false when out of
    // range or not held.
    bool RemoveChildAt(int32_t index) override;
    bool RemoveChild(CGLevelObject* child) override;
    // Swaps two objects and their inventory orders.
    bool SwapChildren(int32_t i, int32_t j) override;
    int32_t IndexOfChild(CGLevelObject* child) override;
    // An own object (with a reference) whose name equals the path.
    CGLevelObject* FindByPath(const char16_t* path) override;
    bool GetPath(CGString&, const char16_t*) override { return false; }
    // Orders the objects by depth, equal within 1/kSortFactor, then lets
    // every container object sort its own children.
    void SortChildren(bool ascending) override;
    void CleanUp() override;

    // ---- Searches over the own objects ----
    // The first object with a name equal to `name`; nameless objects never
    // match, a null name matches every named object. With a reference.
    CGLevelObject* FindChildByName(const char16_t* name);
    // The first object of the name whose flags hold every bit of `with` and
    // none of `without`; with a reference.
    CGLevelObject* FindChildWithFlags(const char16_t* name, uint32_t with, uint32_t without);

    // The nearest object at the point whose flags hold the mask (ties keep
    // the earlier object), with a reference; null when none is hit.
    CGLevelObject* HitTestChildren(float x, float y, uint32_t mask);
    // Append the objects at the point (or all) whose flags hold the mask,
    // sort the whole list nearest first and answer its count.
    int32_t CollectObjectsAt(CGLevelObjectList& list, float x, float y, uint32_t mask);
    int32_t CollectObjects(CGLevelObjectList& list, uint32_t mask);
    // The production a click on the object, or a drop of `dragged` on
    // `target`, fires among this namespace's, the letters binding in the
    // owner frame.
    CGProduction* FindClickProduction(CGLevelObject* object);
    CGProduction* FindDropProduction(CGLevelObject* dragged, CGLevelObject* target);

    // ---- Passes the owner frame runs while the namespace is enabled ----
    // Updates, last to first, the objects with a fade or WantTU bit, a
    // running vibration or an attached object; dead objects stay.
    void Update(int32_t frameId, float seconds);
    // Draws the shown objects, then the attached objects of the shown ones;
    // RenderOverGUI only those flagged DrawOverGUI.
    void Render(CGERenderer* renderer);
    void RenderOverGUI(CGERenderer* renderer);
    // Pass the resource calls to every object.
    void LoadResources(CGERenderer* renderer, CGSndManager* sound);
    void OnRecreateResources(CGERenderer* renderer, int32_t flag);
    void OnFreeResources(CGERenderer* renderer, int32_t flag);

    // ---- Variables and productions ----
    // The first element whose name equals `name` (an element without a name
    // matches any name); variables with a reference, or null.
    CGBasicLogicVariable* FindVariable(const char16_t* name);
    CGBasicLogicVariable* FindTrueVariable(const char16_t* name);
    CGBasicLogicVariable* FindFalseVariable(const char16_t* name);
    // The first variable of the name holding `want`, with a reference.
    CGBasicLogicVariable* FindVariableWanting(const char16_t* name, EGVarWant want);
    CGProduction* FindProduction(const char16_t* name);
    int32_t GetVariableCount() const { return static_cast<int32_t>(m_Variables.size()); }
    // The variable (no reference); null out of range.
    CGBasicLogicVariable* GetVariable(int32_t index) const;
    // Holds the variable with a reference of its own; false for null.
    bool AddVariable(CGBasicLogicVariable* variable);
    int32_t GetProductionCount() const { return static_cast<int32_t>(m_Productions.size()); }
    CGProduction* GetProduction(int32_t index) const;
    // Takes ownership of the production; false for null.
    bool AddProduction(CGProduction* production);

    // ---- Record ----
    using IGLVCAPI::Read;
    bool Write(CGFile* file) override;
    // Appends the record's objects (through AddChild), variables and
    // productions. False with a log line for a closed file or a damaged
    // record (a version outside 1..kVersion, an unknown object class id or
    // variable kind included); the namespace is then left as it was.
    bool Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound);
    // The saved state. With a structure file: version 3, the name, the two
    // bytes, the object count, the variables and the productions; with a
    // state file its version word 3; then every object's saved state into
    // both. False without either file or when a write fails.
    bool SaveState(CGFile* structure, CGFile* state);
    // Reads what SaveState wrote and appends the objects made from both
    // files. Without a structure file every held object loads its state
    // from the state file. False without either file or for a damaged
    // state (a log line), the namespace then keeping what it had.
    bool LoadState(CGFile* structure, CGFile* state, CGERenderer* renderer, CGSndManager* sound);
    // Tells every object the language changed.
    void OnLanguageChanged();

    // ---- Properties ----
    static const CPropertyRowTable& GetPropertyRows();
    int32_t GetPropertyCount() override;
    const char16_t* GetPropertyName(int32_t index) override;
    int32_t GetPropertyType(const char16_t* name) override;
    const char16_t* GetPropertyCaption(const char16_t* name) override;
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;

    CGString m_strID;
    uint8_t m_blEnable = 1;
    // Stored and shown, without effect on behaviour.
    uint8_t m_blCEBuildOnly = 0;

private:
    using Objects = std::vector<CGCountedRef<CGLevelObject>>;
    using Variables = std::vector<CGCountedRef<CGBasicLogicVariable>>;
    using Productions = std::vector<std::unique_ptr<CGProduction>>;

    void RenderPass(CGERenderer* renderer, uint32_t mask);
    bool WriteRules(CGFile& file);
    static bool ReadRules(CGFile& file, Variables& variables, Productions& productions);
    bool ReadContents(CGFile& file, int32_t version, CGERenderer* renderer, CGSndManager* sound,
                      Objects& objects, Variables& variables, Productions& productions);

    CGCountedRef<CGLevelFrame> m_pOwner;
    Objects m_Objects;
    Variables m_Variables;
    // Serve the searches by name inside a query pass.
    CGNameIndex m_ObjectNames;
    CGNameIndex m_VariableNames;
    Productions m_Productions;
};

}  // namespace KV3
