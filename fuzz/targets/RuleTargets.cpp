// The rules of a scene: letters and productions.
#include <cstdint>

#include "foundation/CGMemFile.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/Targets.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLetter.h"
#include "scene/CGProduction.h"

namespace KV3::fuzz {
namespace {

// Reads one rule record, picked by a choice taken from the input, and puts it through its own
// operations; the seeds are made by writing such records back out. WithChoice marks each seed with
// the same enum values that ReadRule tests, so the two must stay in step, and kRuleForms must stay
// last as the count. Each seed letter serves twice: as a record alone, and as a left letter of the
// one production written at the end.
enum : uint8_t { kLetter, kProduction, kRuleForms };

// What was read is written out, cloned and shown, so every field loaded is
// used.
bool ReadLetter(CGFile* file) {
    CGLetter* letter = CGLetter::ReadFromFile(file);
    if (!letter) return false;
    CGMemFile out(256, GENERIC_READ | GENERIC_WRITE);
    letter->Write(&out);
    CGString form;
    letter->ToString(&form);
    // The letter and its clone are separate heap objects owned here, so each gets its own delete.
    delete letter->Clone();
    delete letter;
    return true;
}

bool ReadProduction(CGFile* file) {
    CGProduction production;
    if (!production.Read(file)) return false;
    CGMemFile out(256, GENERIC_READ | GENERIC_WRITE);
    production.Write(&out);
    // The result is not needed; the call is made for its search through the loaded left letters.
    production.FindLeftLetter(u"a");
    return true;
}

bool ReadRule(const uint8_t* data, size_t size) {
    const uint32_t choice = TakeChoice(data, size, kRuleForms);
    FuzzInputFile file(data, size);
    return choice == kLetter ? ReadLetter(file.get()) : ReadProduction(file.get());
}

template <class Record>
void AddRecord(Seeds& seeds, uint8_t choice, Record& record) {
    for (const bool scrambled : {false, true}) {
        seeds.push_back(WithChoice(choice, WrittenBytes([&record](CGFile& file) { record.Write(&file); }, scrambled)));
    }
}

CGLetter* MakeLetter(int32_t kind) {
    CGLetter* letter = CGLetter::CreateByKind(kind);
    if (!letter) return nullptr;
    letter->m_blNot = kind == CGLetter::kSet;
    if (kind == CGLetter::kSimple) static_cast<CGSimpleLetter*>(letter)->m_strName.Assign(u"door");
    // Simple letters leave here because the label and names below belong to CGSetLetter, which the
    // remaining kinds must derive from.
    if (kind == CGLetter::kSimple) return letter;
    auto* set = static_cast<CGSetLetter*>(letter);
    set->m_strLabel.Assign(u"items");
    set->AddName(u"cup_1");
    set->AddName(u"key_1");
    if (kind == CGLetter::kISpy) static_cast<CGISpyLetter*>(letter)->AddFullSetName(u"ring");
    return letter;
}

void WriteRuleSeeds(Seeds& seeds) {
    CGProduction production;
    production.m_strName.Assign(u"open_door");
    // The loop relies on the letter kinds being consecutive numbers; one that yields no letter is
    // skipped.
    for (int32_t kind = CGLetter::kSimple; kind <= CGLetter::kISpy; ++kind) {
        CGLetter* letter = MakeLetter(kind);
        if (!letter) continue;
        AddRecord(seeds, kLetter, *letter);
        production.AddLeftLetter(letter);
    }
    production.AddRightLetter(MakeLetter(CGLetter::kSimple));
    CGEvent* event = CGEvent::CreateByKind(EGLEID_CmdEvent);
    production.AddEvent(event);
    if (event) event->Release();
    AddRecord(seeds, kProduction, production);
}

}  // namespace

FuzzTarget RulesTarget() { return {"rules", ReadRule, WriteRuleSeeds}; }

}  // namespace KV3::fuzz
