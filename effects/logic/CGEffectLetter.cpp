/*
 * Matches effect letters against logic variables by name and optional value, and holds the match
 * until it is unbound. Evaluate in each kind hands its names to BindByNames, which walks the local
 * list, then the effect chain, and stores the hit as the bound variable that callers fetch with
 * PeekBoundVariable. One Transfer routine both reads and writes a record, with TransferOwn
 * supplying the part that differs by kind. ReadFromFile needs the kind table filled beforehand,
 * since the kind word picks the class to create.
 */
#include "effects/logic/CGEffectLetter.h"

#include "effects/CGEffect.h"
#include "effects/KindTaggedRecord.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/RecordIO.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

// The smallest record of a name: its count word alone.
constexpr uint32_t kMinNameBytes = 4;

}  // namespace

// ---- CGEffectLetter ----

TKindTable<CGEffectLetter>& CGEffectLetter::Kinds() {
    // The function-local static is built on the first call, so code that registers kinds can run
    // during start-up without depending on the order in which source files initialise.
    static TKindTable<CGEffectLetter> table(u"CGEffectLetter");
    return table;
}

CGEffectLetter* CGEffectLetter::CreateByKind(int32_t kind) { return Kinds().Create(kind); }

CGEffectLetter* CGEffectLetter::ReadFromFile(CGFile* file) {
    static constexpr SKindTaggedTexts kTexts = {
        u"CGEffectLetter::ReadFromFile: the file is not open",
        u"CGEffectLetter::ReadFromFile: unknown letter kind %d",
        u"CGEffectLetter::ReadFromFile: the letter record of kind %d is damaged"};
    // The kind word has to be consumed here, before any letter exists, because it selects the
    // class; that is why Load starts after it.
    return Record_ReadKindTagged(
        file, Kinds(), kKindBasic, kTexts, [](CGEffectLetter* letter) { delete letter; },
        [](int32_t kind) { return kind; });
}

CGEffectLetter::~CGEffectLetter() { Unbind(); }

// The flag and negated words are int32 booleans; the kind's part follows
// with a version word of its own.
bool CGEffectLetter::Transfer(CRecordTransfer& t) {
    // The order of these calls is the record layout for both directions, and && stops at the first
    // field that fails. Reordering them would make existing records unreadable.
    if (!(t.Version() && t.Bool32(m_blFlag) && t.Bool32(m_blNegated))) return false;
    CRecordTransfer own = t.Sub(kVersion);
    return t.Check(own.Version() && TransferOwn(own));
}

bool CGEffectLetter::TransferOwn(CRecordTransfer&) { return true; }

bool CGEffectLetter::Save(CGFile* file) {
    // The kind goes out ahead of Transfer because Load expects it to have been taken off already.
    if (!file || !file->IsOpen() || !Record_WriteInt32(*file, m_nKind)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    return Transfer(t);
}

bool CGEffectLetter::Load(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t);
}

// The binding and the kind are left alone: a clone starts unbound, and the kind is fixed by the
// constructor.
void CGEffectLetter::CopyFrom(const CGEffectLetter& source) {
    m_blFlag = source.m_blFlag;
    m_blNegated = source.m_blNegated;
}

void CGEffectLetter::Bind(CGBasicEffectLogicVariable* variable) {
    Unbind();
    m_BoundVariable.Assign(variable);
}

bool CGEffectLetter::NamesMatch(const char16_t* a, const char16_t* b) {
    // An empty or missing name acts as a wildcard, so a simple letter without a name takes the
    // first variable that passes the value test, and an unnamed variable answers to any name.
    if (!a || !*a || !b || !*b) return true;
    return Str_Compare(a, b) == 0;
}

bool CGEffectLetter::AcceptsValue(CGBasicEffectLogicVariable* variable, bool requireValue) const {
    if (!requireValue) return true;
    // A plain letter accepts true (true != false) and a negated one accepts false (false != true).
    return variable->GetValue() != m_blNegated;
}

CGBasicEffectLogicVariable* CGEffectLetter::FindInList(CGEffectLogicVariableList& list, const CGString* const* names,
                                                       int32_t count, bool requireValue) const {
    // Names form the outer loop, so name order beats list order: with names a, b and a list
    // holding b, a, the result is a. If a fails the value test, b is still tried.
    for (int32_t n = 0; n < count; ++n) {
        const char16_t* name = names[n] ? names[n]->GetBuffer() : nullptr;
        for (CGBasicEffectLogicVariable* variable : list) {
            if (NamesMatch(variable->GetNameText(), name) && AcceptsValue(variable, requireValue)) return variable;
        }
    }
    return nullptr;
}

bool CGEffectLetter::BindByNames(CGEffect* effect, CGEffectLogicVariableList* locals, const CGString* const* names,
                                 int32_t count, bool requireValue) {
    // A local hit ends the search even when the effect holds a variable for an earlier name: with
    // names a, b, a local b wins over the effect's a.
    if (locals) {
        CGBasicEffectLogicVariable* found = FindInList(*locals, names, count, requireValue);
        if (found) {
            Bind(found);
            return true;
        }
    }
    CGCountedRef<CGEffect> chain(effect);
    while (CGEffect* current = EffectChain_Next(chain)) {
        // Bound while the effect is held, so the variable cannot go first.
        CGBasicEffectLogicVariable* found = FindInList(current->GetLogicVariables(), names, count, requireValue);
        if (found) Bind(found);
        // Each step of the chain hands over a reference that must be dropped on both paths, found
        // or not.
        current->Release();
        if (found) return true;
    }
    return false;
}

// ---- CGSimpleEffectLetter ----

CGEffectLetter* CGSimpleEffectLetter::Clone() const {
    auto* clone = new CGSimpleEffectLetter();
    clone->CopyFrom(*this);
    return clone;
}

bool CGSimpleEffectLetter::TransferOwn(CRecordTransfer& t) { return t.String(m_strName); }

bool CGSimpleEffectLetter::Evaluate(CGEffect* effect, CGEffectLogicVariableList* locals, bool requireValue) {
    // BindByNames takes an array of name pointers, so the single name is passed as an array of
    // one.
    const CGString* name = &m_strName;
    return BindByNames(effect, locals, &name, 1, requireValue);
}

bool CGSimpleEffectLetter::MatchesName(const char16_t* text) const { return NamesMatch(text, GetName()); }

bool CGSimpleEffectLetter::ToString(CGString& out) const {
    out.Clear();
    if (IsNegated()) out.Append(u"not ");
    out.Append(m_strName.GetText());
    return true;
}

void CGSimpleEffectLetter::CopyFrom(const CGEffectLetter& source) {
    CGEffectLetter::CopyFrom(source);
    // The kind check is what makes the downcast below valid; from a letter of another kind only
    // the base fields are taken.
    if (source.GetKind() != kKindSimple) return;
    m_strName.Assign(static_cast<const CGSimpleEffectLetter&>(source).m_strName);
}

// ---- CGSetEffectLetter ----

CGSetEffectLetter::CGSetEffectLetter() : CGEffectLetter(kKindSet, true), m_arrNames(CGString::ComparePtrs, 8) {}

CGEffectLetter* CGSetEffectLetter::Clone() const {
    auto* clone = new CGSetEffectLetter();
    clone->CopyFrom(*this);
    return clone;
}

// The label, then the counted names; a reader adds them to the set.
bool CGSetEffectLetter::TransferOwn(CRecordTransfer& t) {
    int32_t count = m_arrNames.GetCount();
    // Writing follows set order, while reading inserts by order and drops repeats, so a record
    // listing b, a, b yields the set a, b.
    return t.String(m_strLabel) && t.List(count, kMinNameBytes, [&](int32_t i) {
        if (t.IsWriting()) return t.String(*m_arrNames.GetItems()[i]);
        auto* name = new CGString();
        // InsertOwned takes over the string whatever it returns, so the delete below is only for a
        // string whose read failed.
        if (t.String(*name)) return InsertOwned(name);
        delete name;
        return false;
    });
}

bool CGSetEffectLetter::Evaluate(CGEffect* effect, CGEffectLogicVariableList* locals, bool requireValue) {
    // A set without names gives a count of 0 and never binds, unlike a simple letter with an empty
    // name, which matches every name.
    return BindByNames(effect, locals, m_arrNames.GetItems(), m_arrNames.GetCount(), requireValue);
}

bool CGSetEffectLetter::MatchesName(const char16_t* text) const {
    CGString key(text);
    // The array holds string pointers and its search takes the address of an element, hence the
    // pointer to a pointer.
    const CGString* keyPointer = &key;
    return m_arrNames.FindIndex(&keyPointer) >= 0;
}

bool CGSetEffectLetter::ToString(CGString& out) const {
    out.Clear();
    if (IsNegated()) out.Append(u"not ");
    out.Append(u"<");
    out.Append(m_strLabel.GetText());
    out.Append(u">");
    out.Append(u" one of { ");
    for (int32_t i = 0; i < m_arrNames.GetCount(); ++i) {
        if (i > 0) out.Append(u", ");
        out.Append(GetNameAt(i));
    }
    out.Append(u" }");
    return true;
}

void CGSetEffectLetter::CopyFrom(const CGEffectLetter& source) {
    CGEffectLetter::CopyFrom(source);
    if (source.GetKind() != kKindSet) return;
    const auto& other = static_cast<const CGSetEffectLetter&>(source);
    m_strLabel.Assign(other.m_strLabel);
    // The old names go first, so the copy replaces the set instead of merging into it.
    m_arrNames.DeleteAll();
    for (const CGString* name : other.m_arrNames) InsertOwned(name->Clone());
}

bool CGSetEffectLetter::AddName(const char16_t* name) { return InsertOwned(new CGString(name)); }

const char16_t* CGSetEffectLetter::GetNameAt(int32_t index) const {
    // An index outside the set gives a null entry, which is passed on as a null name.
    const CGString* name = m_arrNames.GetAt(index);
    return name ? name->GetText() : nullptr;
}

bool CGSetEffectLetter::InsertOwned(CGString* name) {
    // A name read without units has no text, and a missing text compares
    // equal to every name: it would stand in for the whole set and push the
    // other names out. Held as the empty text it sorts first like any other.
    if (!name->GetBuffer()) name->Assign(u"");
    const int32_t before = m_arrNames.GetCount();
    const int32_t index = m_arrNames.Insert(name);
    // The index alone cannot tell a new entry from an existing equal one, so the count decides.
    // Adding b to a, b leaves the count at 2: the new string is deleted and the call still returns
    // true.
    if (index >= 0 && m_arrNames.GetCount() > before) return true;
    delete name;
    // A name already present is kept: that is not a failure.
    return index >= 0;
}

}  // namespace KV3
