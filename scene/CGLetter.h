#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

class CGBasicLogicVariable;
class CGEvent;
class CGFile;
class CGLevelFrame;
class CGLevelObject;
class CGLogicVM;
class CRecordTransfer;
class IGLetterScope;

template <class Base, class... Args>
class TKindTable;

// What a rule talks about: a scene object or a logic variable, named. A
// letter belongs to the production that lists it (not counted) and holds at
// most one binding, a counted object or variable, while a search tests it.
//
// Record: int32 kind, int32 version 3, int32 reserved flag, from version 2
// int32 NOT, from version 3 int32 hint mark (flags written as 0 or 1), then
// the kind's block: int32 version 1 (read and ignored) and its names.
class CGLetter {
public:
    static constexpr int32_t kSimple = 1;
    static constexpr int32_t kSet = 2;
    static constexpr int32_t kISpy = 3;
    static constexpr int32_t kVersion = 3;
    // The shortest letter record: kind, version, reserved flag, the kind
    // block's version and one empty name.
    static constexpr uint32_t kMinRecordBytes = 20;

    CGLetter(const CGLetter&) = delete;
    CGLetter& operator=(const CGLetter&) = delete;
    virtual ~CGLetter();

    // The kinds, filled by Scene_RegisterKinds.
    static TKindTable<CGLetter>& Kinds();
    // A new letter of kind 1, 2 or 3; null otherwise.
    static CGLetter* CreateByKind(int32_t kind);
    // Reads the kind and the letter's record. Null for a closed file, and
    // null with a log line for an unknown kind or a damaged record.
    static CGLetter* ReadFromFile(CGFile* file);

    int32_t GetKind() const { return m_nKind; }
    // A new unbound letter of the same kind with this one's names and marks.
    CGLetter* Clone() const;
    // The whole record, kind first; false for a closed file.
    bool Write(CGFile* file);
    // The record after its kind; false for a closed file or a damaged
    // record, which leaves the letter as it was.
    bool Read(CGFile* file);

    // Resolves the letter from the scope up its parent chain: in each frame
    // every name (sorted for sets) is tried, first as an object whose flags
    // suit `mask`, then as a variable; the first that resolves in the
    // nearest frame is bound. Then the level's global variables, name by
    // name. A negated letter wants an object that holds the mask's bits
    // outside the completion group and none of those inside it, and with
    // `byValue` a false variable; a plain one an object with every bit of
    // the mask and with `byValue` a true variable; without `byValue` any
    // variable. True when bound; a failed Bind leaves the letter as it was.
    bool Bind(IGLetterScope* scope, uint32_t mask, bool byValue);
    void Unbind();
    bool IsBound() const { return m_pObject || m_pVariable; }
    bool IsBoundToObject() const { return m_pObject != nullptr; }
    // Each drops the binding held so far, then holds the new one with a
    // reference of its own.
    void BindObject(CGLevelObject* object);
    void BindVariable(CGBasicLogicVariable* variable);
    CGLevelObject* GetBoundObject() const { return m_pObject; }
    CGBasicLogicVariable* GetBoundVariable() const { return m_pVariable; }

    // Simple: its name; set and I-spy: the label. Null when missing.
    virtual const char16_t* GetName() const = 0;
    // Simple: true when either name is missing, else whether they are equal;
    // set and I-spy: whether the name is in the set.
    virtual bool Matches(const char16_t* name) const = 0;
    // The readable form into `out` (emptied first); false without output.
    virtual bool ToString(CGString* out) const = 0;
    // Simple: 1; set: the size of the set (I-spy: the current subset).
    virtual int32_t GetNameCount() const = 0;
    // The name at the index (sorted for sets); null out of range.
    virtual const char16_t* GetNameAt(int32_t index) const = 0;
    // The letter's answer to an event of the logic machine; false here.
    virtual bool OnEvent(CGLogicVM* vm, CGEvent* event);
    // Copies the reserved flag, NOT and the hint mark, never the binding,
    // then what the kind takes from a letter of a kind it knows. Nothing
    // for a null source.
    virtual void CopyFrom(const CGLetter* source);

    bool m_blReserved;
    bool m_blNot = false;
    bool m_blHintMark = false;

protected:
    CGLetter(int32_t kind, bool reserved) : m_blReserved(reserved), m_nKind(kind) {}
    // The kind's block, its version word first.
    virtual bool TransferOwn(CRecordTransfer& t) = 0;

    // Helpers of the set kinds: a names list kept in ascending Str_Compare
    // order without duplicates, transferred as an int32 count and strings.
    static void InsertName(std::vector<CGString>& names, const char16_t* name);
    static bool TransferNames(CRecordTransfer& t, std::vector<CGString>& names);
    static void AppendNames(CGString& out, const std::vector<CGString>& names);

private:
    bool TransferCommon(CRecordTransfer& t);
    // One name in one frame: an object, else a variable.
    bool BindIn(IGLetterScope& scope, const char16_t* name, uint32_t mask, bool byValue);

    int32_t m_nKind;
    CGLevelObject* m_pObject = nullptr;
    CGBasicLogicVariable* m_pVariable = nullptr;
};

// Kind 1: one name. Own block: int32 version 1, the name.
class CGSimpleLetter : public CGLetter {
public:
    CGSimpleLetter() : CGLetter(kSimple, false) {}

    const char16_t* GetName() const override { return m_strName.GetBuffer(); }
    bool Matches(const char16_t* name) const override;
    bool ToString(CGString* out) const override;
    int32_t GetNameCount() const override { return 1; }
    const char16_t* GetNameAt(int32_t index) const override;
    void CopyFrom(const CGLetter* source) override;

    CGString m_strName;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
};

// Kind 2: "one of" a sorted set of names, under a label.
// Own block: int32 version 1, the label, int32 count and the names.
class CGSetLetter : public CGLetter {
public:
    CGSetLetter() : CGLetter(kSet, true) {}

    const char16_t* GetName() const override { return m_strLabel.GetBuffer(); }
    bool Matches(const char16_t* name) const override;
    bool ToString(CGString* out) const override;
    int32_t GetNameCount() const override { return static_cast<int32_t>(m_Names.size()); }
    const char16_t* GetNameAt(int32_t index) const override;
    void CopyFrom(const CGLetter* source) override;

    // Adds the name at its place unless it is null or present already.
    void AddName(const char16_t* name) { InsertName(m_Names, name); }
    const std::vector<CGString>& GetNames() const { return m_Names; }

    CGString m_strLabel;

protected:
    explicit CGSetLetter(int32_t kind) : CGLetter(kind, true) {}
    bool TransferOwn(CRecordTransfer& t) override;
    // The set letter's readable form without the closing "}".
    void AppendSetForm(CGString& out) const;

    std::vector<CGString> m_Names;
};

// Kind 3: a set letter whose set is the subset last drawn from its full set
// by an I-spy event (empty until the first draw).
// Own block: the set letter's block, then int32 version 1 (read and
// ignored), int32 count and the full set's names.
class CGISpyLetter : public CGSetLetter {
public:
    CGISpyLetter() : CGSetLetter(kISpy) {}

    bool ToString(CGString* out) const override;
    void CopyFrom(const CGLetter* source) override;

    void AddFullSetName(const char16_t* name) { InsertName(m_FullSet, name); }
    const std::vector<CGString>& GetFullSet() const { return m_FullSet; }

    // An I-spy event draws a new subset (the full set's size of groups under
    // the level's "SysVar_HOTestMode", else the event's count); any other
    // event is ignored. False without machine or event.
    bool OnEvent(CGLogicVM* vm, CGEvent* event) override;
    // Removes the lines of the old subset from the root frame's container
    // and empties the subset; then, with a machine, a root frame, a
    // container (made when missing) and the text-line template, draws up to
    // `drawCount` groups at random (names sharing the text before their last
    // "_"; a name without "_" is never drawn), adds their names to the
    // subset and a copy of the template named "<group>_i" counting the
    // group's names to the container, and sets the named number object's
    // true value to the number of names drawn.
    void BuildSubset(const char16_t* templateName, CGLogicVM* vm, int32_t drawCount,
                     const char16_t* containerName, const char16_t* numberName);

protected:
    bool TransferOwn(CRecordTransfer& t) override;

private:
    void ClearContainer(CGLevelFrame* root, const char16_t* containerName);
    static void AddGroupLine(CGLevelObject* lineTemplate, CGLevelObject* container, const CGString& key,
                             int32_t size);

    std::vector<CGString> m_FullSet;
};

}  // namespace KV3
