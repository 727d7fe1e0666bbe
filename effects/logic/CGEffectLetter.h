#pragma once
#include <cstdint>

#include "effects/logic/CGBasicEffectLogicVariable.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGSortedArray.h"
#include "foundation/CGString.h"
#include "foundation/CGStringArray.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

template <class Base, class... Args>
class TKindTable;

class CGEffect;
class CGFile;
class CRecordTransfer;

// The variable lists of effects and event handlers.
using CGEffectLogicVariableList = CGRefArray<CGBasicEffectLogicVariable>;

// A condition or action of an effect predicate: names one variable (simple
// letter) or any of a set of variables (set letter), possibly negated. A
// letter is owned by exactly one predicate and binds a variable only for the
// duration of one firing.
//
// Record: int32 kind, int32 version 1, int32 flag, int32 negated, int32
// version 1, then the kind's part. Load reads what follows the kind word.
class CGEffectLetter {
public:
    static constexpr int32_t kKindBasic = 0;
    static constexpr int32_t kKindSimple = 1;
    static constexpr int32_t kKindSet = 2;
    static constexpr int32_t kVersion = 1;

    // The kinds, filled by Effects_RegisterKinds.
    static TKindTable<CGEffectLetter>& Kinds();
    // A new letter of the kind, or null.
    static CGEffectLetter* CreateByKind(int32_t kind);
    // Reads the kind word and the record. Null, with a log line, when the
    // file is not open, the kind is unknown or the record is damaged.
    static CGEffectLetter* ReadFromFile(CGFile* file);

    CGEffectLetter(const CGEffectLetter&) = delete;
    CGEffectLetter& operator=(const CGEffectLetter&) = delete;
    // Unbinds first.
    virtual ~CGEffectLetter();

    // A new letter of the same kind filled by CopyFrom.
    virtual CGEffectLetter* Clone() const = 0;
    // The whole record, kind first; false when the file is not open or a
    // field is not written.
    virtual bool Save(CGFile* file);
    // The record after its kind word; false when the file is not open or the
    // record ends early.
    virtual bool Load(CGFile* file);
    // Finds a variable the letter names and binds it: first in the local list
    // (when given), then in the logic variables of the effect and of each of
    // its ancestors up to the root. With requireValue the variable must hold
    // true (false for a negated letter). False, the letter left as it was,
    // when none is found.
    virtual bool Evaluate(CGEffect* effect, CGEffectLogicVariableList* locals, bool requireValue) = 0;
    // The name (simple letter) or the label (set letter); null without text.
    virtual const char16_t* GetName() const = 0;
    // Whether the text names this letter's variable: the name itself (simple)
    // or one of the names (set). A missing text on either side matches.
    virtual bool MatchesName(const char16_t* text) const = 0;
    // The letter as logs show it.
    virtual bool ToString(CGString& out) const = 0;
    // Copies flag and negated; the kinds copy their names when the source is
    // of their kind.
    virtual void CopyFrom(const CGEffectLetter& source);

    void Unbind() { m_BoundVariable.Release(); }
    bool IsBound() const { return static_cast<bool>(m_BoundVariable); }
    // Unbinds, then holds the variable with a reference of its own.
    void Bind(CGBasicEffectLogicVariable* variable);
    // The bound variable without touching its count, or null.
    CGBasicEffectLogicVariable* PeekBoundVariable() const { return m_BoundVariable.Peek(); }

    int32_t GetKind() const { return m_nKind; }
    bool GetFlag() const { return m_blFlag; }
    void SetFlag(bool flag) { m_blFlag = flag; }
    bool IsNegated() const { return m_blNegated; }
    void SetNegated(bool negated) { m_blNegated = negated; }

protected:
    CGEffectLetter(int32_t kind, bool flag) : m_nKind(kind), m_blFlag(flag) {}

    // Binds a variable named by one of the names: first in the local list
    // (when given), trying the names in order; then in the logic variables
    // of the effect and of each ancestor up to the root, trying all names in
    // one effect before its parent. False, the letter left as it was, when
    // none is found.
    bool BindByNames(CGEffect* effect, CGEffectLogicVariableList* locals, const CGString* const* names,
                     int32_t count, bool requireValue);

    // Whether a variable name and a letter name match: ordinal, and a name
    // without text on either side matches every name.
    static bool NamesMatch(const char16_t* a, const char16_t* b);
    // The kind's part of the record, inside its version block; the base has none.
    virtual bool TransferOwn(CRecordTransfer& t);

private:
    // The record after its kind word.
    bool Transfer(CRecordTransfer& t);
    // Whether the variable passes the value test of this letter.
    bool AcceptsValue(CGBasicEffectLogicVariable* variable, bool requireValue) const;
    // The first variable of the list named by one of the names (tried in
    // order) that passes the value test; null when none does.
    CGBasicEffectLogicVariable* FindInList(CGEffectLogicVariableList& list, const CGString* const* names,
                                           int32_t count, bool requireValue) const;

    int32_t m_nKind;
    bool m_blFlag;
    bool m_blNegated = false;
    CGCountedRef<CGBasicEffectLogicVariable> m_BoundVariable;
};

// Names one variable. Kind part of its record: string name.
class CGSimpleEffectLetter : public CGEffectLetter {
public:
    CGSimpleEffectLetter() : CGEffectLetter(kKindSimple, false) {}

    CGEffectLetter* Clone() const override;
    bool Evaluate(CGEffect* effect, CGEffectLogicVariableList* locals, bool requireValue) override;
    const char16_t* GetName() const override { return m_strName.GetBuffer(); }
    bool MatchesName(const char16_t* text) const override;
    // "not " when negated, then the name.
    bool ToString(CGString& out) const override;
    void CopyFrom(const CGEffectLetter& source) override;

    void SetName(const char16_t* name) { m_strName.Assign(name); }

private:
    bool TransferOwn(CRecordTransfer& t) override;

    CGString m_strName;
};

// Names a set of variables, any of which will do; the names are kept in
// ascending ordinal order without duplicates and are tried in that order.
// Kind part of its record: string label, int32 count, then the names.
class CGSetEffectLetter : public CGEffectLetter {
public:
    CGSetEffectLetter();

    CGEffectLetter* Clone() const override;
    bool Evaluate(CGEffect* effect, CGEffectLogicVariableList* locals, bool requireValue) override;
    const char16_t* GetName() const override { return m_strLabel.GetBuffer(); }
    bool MatchesName(const char16_t* text) const override;
    // "not " when negated, then "<label> one of { a, b }".
    bool ToString(CGString& out) const override;
    void CopyFrom(const CGEffectLetter& source) override;

    void SetLabel(const char16_t* label) { m_strLabel.Assign(label); }
    // Inserts the name at its place; a name already present is kept and the
    // new one dropped. False when the name could not be stored.
    bool AddName(const char16_t* name);
    int32_t GetNameCount() const { return m_arrNames.GetCount(); }
    // The name at the index in set order, or null.
    const char16_t* GetNameAt(int32_t index) const;

private:
    bool TransferOwn(CRecordTransfer& t) override;
    // Takes a heap string into the set; deletes it when an equal name is
    // present or it cannot be stored.
    bool InsertOwned(CGString* name);

    CGString m_strLabel;
    CGSortedArray<CGStringArray> m_arrNames;
};

}  // namespace KV3
