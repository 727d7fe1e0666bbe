#pragma once
#include <cstdint>

#include "effects/logic/CGEffectLetter.h"
#include "effects/EffectTypes.h"
#include "foundation/CGString.h"

namespace KV3 {

template <class Base, class... Args>
class TKindTable;

class CGEffect;
class CGFile;
class CRecordTransfer;

// A rule of an effect's logic (or of an event handler's). Owned outright by
// one effect or handler; not counted.
//
// Record: int32 kind, int32 version 1, int32 initial flags, int32 flags,
// string name, then the kind's part. Load reads what follows the kind word.
class CGEffectLogicProc {
public:
    static constexpr int32_t kKindBasic = -1;
    static constexpr int32_t kKindPredicate = 0;
    static constexpr int32_t kVersion = 1;
    // What a failed kind read stands for: it creates nothing.
    static constexpr int32_t kNoKind = 2;

    // Only an enabled proc is executed.
    static constexpr int32_t kFlagEnabled = 0x1;
    // After firing, the proc disables itself until its next Reset.
    static constexpr int32_t kFlagOneShot = 0x2;

    // The kinds, filled by Effects_RegisterKinds.
    static TKindTable<CGEffectLogicProc>& Kinds();
    // A new proc of the kind, or null.
    static CGEffectLogicProc* CreateByKind(int32_t kind);
    // Reads the kind word and the record. Null, with a log line, when the
    // file is not open, the kind is unknown or the record is damaged.
    static CGEffectLogicProc* ReadFromFile(CGFile* file);

    CGEffectLogicProc(const CGEffectLogicProc&) = delete;
    CGEffectLogicProc& operator=(const CGEffectLogicProc&) = delete;
    virtual ~CGEffectLogicProc() = default;

    // Frees what the proc holds (the base: its name).
    virtual void Clear();
    // The whole record, kind first; false when the file is not open or a
    // field is not written.
    virtual bool Save(CGFile* file);
    // The record after its kind word; false when the file is not open or the
    // record is damaged.
    virtual bool Load(CGFile* file);
    // Copies flags, initial flags and name; the kinds add their own parts.
    virtual void CopyFrom(const CGEffectLogicProc& source);
    virtual CGEffectLogicProc* Clone() const = 0;
    // flags := initial flags.
    virtual void Reset() { m_nFlags = m_nInitFlags; }
    // Runs the rule on the effect, with the local variables (or null) as the
    // first place to look for variables; true when it fired.
    virtual bool Execute(CGEffect* effect, CGEffectLogicVariableList* locals, const EffectEventContext* context,
                         ExtVarChangedCallback callback, void* user) = 0;

    int32_t GetKind() const { return m_nKind; }
    int32_t GetFlags() const { return m_nFlags; }
    void SetFlags(int32_t flags) { m_nFlags = flags; }
    int32_t GetInitFlags() const { return m_nInitFlags; }
    void SetInitFlags(int32_t flags) { m_nInitFlags = flags; }
    const CGString& GetName() const { return m_strName; }
    void SetName(const char16_t* name) { m_strName.Assign(name); }

protected:
    explicit CGEffectLogicProc(int32_t kind) : m_nKind(kind) {}
    // The kind's part of the record; the base has none.
    virtual bool TransferOwn(CRecordTransfer& t);

    int32_t m_nKind;
    int32_t m_nInitFlags = kFlagEnabled;
    int32_t m_nFlags = kFlagEnabled;
    CGString m_strName;

private:
    // The record after its kind word.
    bool Transfer(CRecordTransfer& t);
};

}  // namespace KV3
