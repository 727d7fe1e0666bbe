// The level's small records: logic variables, channels, system commands,
// target strings, the text-help table and GUI message arrays.
#include <cstdint>

#include "foundation/CGMemFile.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/Targets.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGChanelData.h"
#include "scene/CGSysCommand.h"
#include "scene/CGTargetString.h"
#include "scene/CTxtHelpArray.h"

namespace KV3::fuzz {
namespace {

// The last entry is the count, 6, that bounds the choice. The other values are written into the
// seeds, so a new form belongs just before the count; put earlier, it would change what existing
// inputs select.
enum : uint8_t { kVariable, kChannel, kSysCommand, kTargetString, kTextHelp, kMessages, kLevelRecordForms };

// What was read is written out (and a channel cloned), so every field
// loaded is used.
template <class Record>
void WriteOut(Record& record) {
    // The bytes go to memory and are dropped with this local; only the act of writing matters.
    CGMemFile out(256, GENERIC_READ | GENERIC_WRITE);
    record.Write(&out);
}

bool ReadVariable(CGFile* file) {
    CGBasicLogicVariable* variable = CGBasicLogicVariable::ReadFromFile(file);
    if (!variable) return false;
    WriteOut(*variable);
    variable->GetValue();
    variable->Release();
    return true;
}

bool ReadChannel(CGFile* file) {
    CGChanelData* channel = CGChanelData::ReadFromFile(file);
    if (!channel) return false;
    WriteOut(*channel);
    CGChanelData* clone = channel->Clone();
    // The clone has a reference of its own, released apart from the channel's.
    if (clone) clone->Release();
    channel->Release();
    return true;
}

// For records that can live on the stack and load themselves through Read. A refused record is not
// written out.
template <class Record>
bool ReadInto(CGFile* file) {
    Record record;
    if (!record.Read(file)) return false;
    WriteOut(record);
    return true;
}

bool ReadLevelRecord(const uint8_t* data, size_t size) {
    // The choice is taken first, since the file is built from data and size as they stand after
    // it.
    const uint32_t choice = TakeChoice(data, size, kLevelRecordForms);
    FuzzInputFile file(data, size);
    switch (choice) {
        case kVariable: return ReadVariable(file.get());
        case kChannel: return ReadChannel(file.get());
        case kSysCommand: return ReadInto<CGSysCommand>(file.get());
        case kTargetString: return ReadInto<CGTargetString>(file.get());
        case kTextHelp: return ReadInto<CTxtHelpArray>(file.get());
        // Choice 5, kMessages, lands here, so each path returns a value.
        default: return ReadInto<CGUIMessageArray>(file.get());
    }
}

template <class Record>
void AddRecord(Seeds& seeds, uint8_t choice, Record& record) {
    // Two seeds per record, plain then scrambled, under the same choice. The record is only
    // borrowed; the caller still releases it.
    for (const bool scrambled : {false, true}) {
        seeds.push_back(WithChoice(choice, WrittenBytes([&record](CGFile& file) { record.Write(&file); }, scrambled)));
    }
}

void AddVariables(Seeds& seeds) {
    for (int32_t kind = 0; kind < 3; ++kind) {
        CGBasicLogicVariable* variable = CGBasicLogicVariable::CreateByKind(kind);
        if (!variable) continue;
        // The downcast rests on this check: only the counter kind is treated as a
        // CGRefCounterLogicVariable.
        if (kind == CGBasicLogicVariable::kCounter)
            static_cast<CGRefCounterLogicVariable*>(variable)->AddInterval(0, 2);
        AddRecord(seeds, kVariable, *variable);
        variable->Release();
    }
}

// Every channel kind with its payload; the button returns a message channel.
void AddChannels(Seeds& seeds) {
    // One message serves the whole loop, so its creating reference is held until the loop is over.
    CGUIMessage3CPI* message = new CGUIMessage3CPI();
    message->m_Msg.m_strCtrlID.Assign(u"wnd\\btn");
    for (int32_t kind = 1; kind <= 4; ++kind) {
        CGChanelData* channel = CGChanelData::CreateByKind(kind);
        if (!channel) continue;
        channel->m_strAddrPath.Assign(u"wnd");
        channel->AddArrayElementOfKind(u"m_arrEvents", 0);
        channel->CreatePropertyObject(u"m_pReturnChanelData", CGChanelData::kGUIMessage);
        // Only a GUI message channel is cast and given the message; the other kinds go out without
        // it.
        if (kind == CGChanelData::kGUIMessage) static_cast<CGGUIMsgChanelData*>(channel)->m_parrGUIMsg->Add(message);
        AddRecord(seeds, kChannel, *channel);
        channel->Release();
    }
    message->Release();
}

// Each choice must match the record type that ReadLevelRecord reads for it, or the seed would be
// parsed as another record. The stack records need no release.
void WriteLevelRecordSeeds(Seeds& seeds) {
    AddVariables(seeds);
    AddChannels(seeds);
    CGSysCommand command;
    command.GetEvents()->AddArrayElementOfKind(u"m_arrEvents", 4);
    AddRecord(seeds, kSysCommand, command);
    CGTargetString target(u"find_key");
    AddRecord(seeds, kTargetString, target);
    CTxtHelpArray help;
    // The entry numbered 2 goes in ahead of 1, so the table is not filled in ascending order.
    help.Add(2, u"key", u"Find the key");
    help.Add(1, u"door", u"Open the door");
    AddRecord(seeds, kTextHelp, help);
    CGUIMessageArray messages;
    // One new element keeps the array from being written empty.
    messages.AddNewArrayElement(u"m_arrMessages");
    AddRecord(seeds, kMessages, messages);
}

}  // namespace

FuzzTarget LevelRecordsTarget() { return {"level_records", ReadLevelRecord, WriteLevelRecordSeeds}; }

}  // namespace KV3::fuzz
