/*
 * Creates, stores, prints and binds letters, each of which offers one or more names to be looked
 * up in a scope. A kind number selects the class through a shared table, both when reading and
 * when cloning. A record passes through the common fields and then the part each class adds.
 * Binding keeps a counted reference to the first object or variable that fits, until the letter is
 * bound again, unbound or destroyed.
 */
#include "scene/CGLetter.h"

#include <algorithm>

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/KindTable.h"
#include "foundation/StrFunctions.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLevelObject.h"
#include "scene/IGLetterScope.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {
namespace {

// An int32 count and at least an empty string's count per name.
constexpr uint32_t kNameBytes = 4;

// InsertName and FindName must both use this order; a list sorted any other way would make the
// binary search miss names.
bool NameLess(const CGString& a, const char16_t* b) { return Str_Compare(a.GetText(), b) < 0; }

std::vector<CGString>::const_iterator FindName(const std::vector<CGString>& names, const char16_t* name) {
    auto it = std::lower_bound(names.begin(), names.end(), name, NameLess);
    // The search gives the first name not less than the wanted one, which may be a different name:
    // looking for "b" in "a", "c" stops at "c", so equality still has to be checked.
    if (it == names.end() || Str_Compare(it->GetText(), name) != 0) return names.end();
    return it;
}

const char16_t* NameAt(const std::vector<CGString>& names, int32_t index) {
    // The negative case is tested before the cast, which would turn it into a huge index.
    if (index < 0 || index >= static_cast<int32_t>(names.size())) return nullptr;
    return names[static_cast<size_t>(index)].GetText();
}

bool BeginForm(CGString* out, bool negated) {
    if (!out) return false;
    out->Free();
    if (negated) out->Append(u" NOT ");
    return true;
}

// Without `byValue` any value binds; with it a plain letter wants a true
// variable and a negated one a false variable.
EGVarWant VariableWant(bool negated, bool byValue) {
    if (!byValue) return EGVarWant::Any;
    return negated ? EGVarWant::False : EGVarWant::True;
}

}  // namespace

// ---- Base ----

CGLetter::~CGLetter() { Unbind(); }

TKindTable<CGLetter>& CGLetter::Kinds() {
    // Created on the first call, so kinds can be registered during static initialisation without
    // depending on the order of source files.
    static TKindTable<CGLetter> table(u"CGLetter");
    return table;
}

CGLetter* CGLetter::CreateByKind(int32_t kind) { return Kinds().Create(kind); }

CGLetter* CGLetter::ReadFromFile(CGFile* file) {
    if (!file || !file->IsOpen()) return nullptr;
    int32_t kind = 0;
    if (!Record_ReadInt32(*file, kind)) {
        GLog_Write(nullptr, u"CGLetter::ReadFromFile: the letter kind is missing");
        return nullptr;
    }
    CGLetter* letter = CreateByKind(kind);
    if (!letter) {
        GLog_Write(nullptr, u"CGLetter::ReadFromFile: unknown letter kind %d", kind);
        return nullptr;
    }
    // Read expects the file to be just past the kind, which was consumed above. On success the
    // caller owns the letter.
    if (!letter->Read(file)) {
        GLog_Write(nullptr, u"CGLetter::ReadFromFile: damaged letter record");
        delete letter;
        return nullptr;
    }
    return letter;
}

CGLetter* CGLetter::Clone() const {
    CGLetter* copy = CreateByKind(m_nKind);
    // CopyFrom does not carry over a binding, so the clone has to be bound on its own.
    if (copy) copy->CopyFrom(this);
    return copy;
}

bool CGLetter::TransferCommon(CRecordTransfer& t) {
    if (!t.Version()) return false;
    // The order of these lines is the record layout for both directions. Fields newer than the
    // record are not read: a version 1 record sets only the first one, and the other two keep the
    // values of a new letter.
    if (t.From(1) && !t.Bool32(m_blReserved)) return false;
    if (t.From(2) && !t.Bool32(m_blNot)) return false;
    if (t.From(3) && !t.Bool32(m_blHintMark)) return false;
    return TransferOwn(t);
}

bool CGLetter::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    return t.Int32(m_nKind) && TransferCommon(t);
}

bool CGLetter::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    // The record is read into a temporary letter of the same kind, so a damaged one leaves this
    // letter unchanged.
    CGLetter* read = CreateByKind(m_nKind);
    if (!read) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    const bool ok = read->TransferCommon(t);
    if (ok) CopyFrom(read);
    delete read;
    return ok;
}

bool CGLetter::BindIn(IGLetterScope& scope, const char16_t* name, uint32_t mask, bool byValue) {
    // Negation moves the completion flags from required to forbidden. If the mask has one
    // completion bit and one other bit, a negated letter needs an object with the other bit set
    // and the completion bit clear.
    const uint32_t with = m_blNot ? mask & ~kLevObjCompletionFlags : mask;
    const uint32_t without = m_blNot ? mask & kLevObjCompletionFlags : 0;
    // Within one scope an object wins over a variable of the same name.
    if (CGLevelObject* object = scope.FindLetterObject(name, with, without)) {
        BindObject(object);
        // BindObject has taken its own reference, so the one from the lookup is returned.
        object->Release();
        return true;
    }
    const EGVarWant want = VariableWant(m_blNot, byValue);
    CGBasicLogicVariable* variable = scope.FindLetterVariable(name, want);
    if (!variable) return false;
    BindVariable(variable);
    variable->Release();
    return true;
}

bool CGLetter::Bind(IGLetterScope* scope, uint32_t mask, bool byValue) {
    if (!scope) return false;
    const int32_t count = GetNameCount();
    // All names are tried in one scope before moving to its parent. With names "a" and "b", a
    // match for "b" in the starting scope beats a match for "a" in the parent.
    for (IGLetterScope* frame = scope; frame; frame = frame->GetLetterParent()) {
        for (int32_t i = 0; i < count; ++i) {
            if (BindIn(*frame, GetNameAt(i), mask, byValue)) return true;
        }
    }
    // Level variables come last, after the whole parent chain has failed. If nothing is found here
    // either, an earlier binding stays in place.
    const EGVarWant want = VariableWant(m_blNot, byValue);
    for (int32_t i = 0; i < count; ++i) {
        CGBasicLogicVariable* variable = scope->FindLevelVariable(GetNameAt(i), want);
        if (!variable) continue;
        BindVariable(variable);
        variable->Release();
        return true;
    }
    return false;
}

void CGLetter::Unbind() {
    if (m_pObject) m_pObject->Release();
    if (m_pVariable) m_pVariable->Release();
    // Clearing both pointers lets Unbind run again, as the destructor does, without a second
    // Release.
    m_pObject = nullptr;
    m_pVariable = nullptr;
}

void CGLetter::BindObject(CGLevelObject* object) {
    // The new reference is taken before the old one is dropped; otherwise rebinding an object held
    // only by this letter would destroy it.
    if (object) object->AddRef();
    Unbind();
    m_pObject = object;
}

void CGLetter::BindVariable(CGBasicLogicVariable* variable) {
    if (variable) variable->AddRef();
    Unbind();
    m_pVariable = variable;
}

bool CGLetter::OnEvent(CGLogicVM*, CGEvent*) { return false; }

void CGLetter::CopyFrom(const CGLetter* source) {
    if (!source) return;
    m_blReserved = source->m_blReserved;
    m_blNot = source->m_blNot;
    m_blHintMark = source->m_blHintMark;
}

void CGLetter::InsertName(std::vector<CGString>& names, const char16_t* name) {
    if (!name) return;
    // The position found is also the insertion point, so the list stays sorted: "b" goes between
    // "a" and "c", and a second "b" is dropped.
    auto it = std::lower_bound(names.begin(), names.end(), name, NameLess);
    if (it != names.end() && Str_Compare(it->GetText(), name) == 0) return;
    names.insert(it, CGString(name));
}

bool CGLetter::TransferNames(CRecordTransfer& t, std::vector<CGString>& names) {
    int32_t count = static_cast<int32_t>(names.size());
    if (t.IsWriting()) {
        return t.List(count, kNameBytes, [&](int32_t i) { return t.String(names[static_cast<size_t>(i)]); });
    }
    // Names go through InsertName, so an unsorted record or one with duplicates still yields a
    // sorted list, possibly shorter than its count. The old list is replaced only after a full
    // read.
    std::vector<CGString> read;
    const bool ok = t.List(count, kNameBytes, [&](int32_t) {
        CGString name;
        if (!t.String(name)) return false;
        InsertName(read, name.GetText());
        return true;
    });
    if (ok) names = std::move(read);
    return ok;
}

void CGLetter::AppendNames(CGString& out, const std::vector<CGString>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out.Append(u", ");
        out.Append(names[i].GetText());
    }
}

// ---- Simple ----

bool CGSimpleLetter::Matches(const char16_t* name) const {
    const char16_t* own = m_strName.GetBuffer();
    // A missing text on either side matches everything, so a letter without a name does not
    // filter.
    if (!own || !name) return true;
    return Str_Compare(own, name) == 0;
}

bool CGSimpleLetter::ToString(CGString* out) const {
    if (!BeginForm(out, m_blNot)) return false;
    out->Append(m_strName.GetText());
    return true;
}

const char16_t* CGSimpleLetter::GetNameAt(int32_t index) const { return index == 0 ? m_strName.GetBuffer() : nullptr; }

void CGSimpleLetter::CopyFrom(const CGLetter* source) {
    CGLetter::CopyFrom(source);
    // The flags are copied from a letter of any kind, but the name only from another simple
    // letter; this check is what makes the cast valid.
    if (!source || source->GetKind() != kSimple) return;
    m_strName.Assign(static_cast<const CGSimpleLetter*>(source)->m_strName);
}

bool CGSimpleLetter::TransferOwn(CRecordTransfer& t) {
    int32_t version = 1;
    return t.Int32(version) && t.String(m_strName);
}

// ---- Set ----

bool CGSetLetter::Matches(const char16_t* name) const { return FindName(m_Names, name) != m_Names.end(); }

void CGSetLetter::AppendSetForm(CGString& out) const {
    out.Append(u"<");
    out.Append(m_strLabel.GetText());
    out.Append(u">");
    out.Append(u" one of { ");
    AppendNames(out, m_Names);
    // The brace is left open for the caller to close. Label "x" with names "a" and "b" gives "<x>
    // one of { a, b }" for a set, while an I-spy letter continues with its full set.
    out.Append(u" ");
}

bool CGSetLetter::ToString(CGString* out) const {
    if (!BeginForm(out, m_blNot)) return false;
    AppendSetForm(*out);
    out->Append(u"}");
    return true;
}

const char16_t* CGSetLetter::GetNameAt(int32_t index) const { return NameAt(m_Names, index); }

void CGSetLetter::CopyFrom(const CGLetter* source) {
    CGLetter::CopyFrom(source);
    // An I-spy letter is accepted too, because it contains the same label and names.
    if (!source || (source->GetKind() != kSet && source->GetKind() != kISpy)) return;
    const auto* set = static_cast<const CGSetLetter*>(source);
    m_strLabel.Assign(set->m_strLabel);
    m_Names = set->m_Names;
}

bool CGSetLetter::TransferOwn(CRecordTransfer& t) {
    int32_t version = 1;
    return t.Int32(version) && t.String(m_strLabel) && TransferNames(t, m_Names);
}

// ---- I-spy ----

bool CGISpyLetter::ToString(CGString* out) const {
    if (!BeginForm(out, m_blNot)) return false;
    AppendSetForm(*out);
    out->Append(u"}; full set is [ ");
    AppendNames(*out, m_FullSet);
    out->Append(u" ]");
    return true;
}

void CGISpyLetter::CopyFrom(const CGLetter* source) {
    CGSetLetter::CopyFrom(source);
    // From a plain set letter only the label and names are taken, and the full set already here
    // stays.
    if (!source || source->GetKind() != kISpy) return;
    m_FullSet = static_cast<const CGISpyLetter*>(source)->m_FullSet;
}

bool CGISpyLetter::TransferOwn(CRecordTransfer& t) {
    int32_t version = 1;
    // The set part comes first with its own version number, then this class's version and list;
    // changing the order would make stored records unreadable.
    return CGSetLetter::TransferOwn(t) && t.Int32(version) && TransferNames(t, m_FullSet);
}

}  // namespace KV3
