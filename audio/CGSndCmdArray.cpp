#include "audio/CGSndCmdArray.h"

#include "audio/CGSndCmd.h"
#include "audio/CGSndManager.h"
#include "audio/CGSoundPalette.h"
#include "foundation/CEditParamValue.h"
#include "foundation/RecordIO.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

constexpr const char16_t* kArrayName = u"m_arrCmd";

bool IsArray(const char16_t* name) { return name && Str_Compare(name, kArrayName) == 0; }

}  // namespace

CGSndCmdArray::CGSndCmdArray() = default;

CGSndCmdArray::~CGSndCmdArray() = default;

CGSndCmd* CGSndCmdArray::GetAt(int32_t index) const { return m_arrCmd.CGArray<CGSndCmd*>::GetAt(index); }

bool CGSndCmdArray::Add(CGSndCmd* command) { return m_arrCmd.Add(command); }

void CGSndCmdArray::Clear() { m_arrCmd.Free(); }

CGSndCmdArray* CGSndCmdArray::CreateCopy(const CGSndCmdArray* other) {
    if (!other) return nullptr;
    auto* copy = new CGSndCmdArray();
    copy->CopyFrom(other);
    return copy;
}

bool CGSndCmdArray::CopyFrom(const CGSndCmdArray* other) {
    Clear();
    if (!other) return false;
    for (int32_t i = 0; i < other->GetCount(); ++i) {
        auto* command = new CGSndCmd(*other->GetAt(i));
        const bool added = Add(command);
        command->Release();
        if (!added) return false;
    }
    return true;
}

bool CGSndCmdArray::RunOnPalette(CGSoundPalette* palette, CGSndCmdArray* list) {
    if (!palette || !list) return false;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        CGSndCmd* command = list->m_arrCmd.GetAt(i);
        switch (command->GetCmd()) {
            case CGSndCmd::nSC_PlayFX:
                palette->Play(command->GetSndID());
                break;
            case CGSndCmd::nSC_PlayMusic:
                palette->PlayExclusive(command->GetSndID());
                break;
            case CGSndCmd::nSC_Stop:
                palette->Stop(command->GetSndID());
                break;
            default:
                break;
        }
        command->Release();
    }
    return false;
}

bool CGSndCmdArray::RunOnSoundManager(CGSndCmdArray* list, CGSndManager* manager) {
    if (!list || !manager) return false;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        CGSndCmd* command = list->m_arrCmd.GetAt(i);
        switch (command->GetCmd()) {
            case CGSndCmd::nSC_PlayFX:
            case CGSndCmd::nSC_PlayMusic:
                manager->PlaySound(command->GetSndID());
                break;
            case CGSndCmd::nSC_Stop:
                manager->StopSound(command->GetSndID());
                break;
            default:
                break;
        }
        command->Release();
    }
    return false;
}

bool CGSndCmdArray::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    if (!Record_WriteInt32(*file, kVersion) || !Record_WriteInt32(*file, GetCount())) return false;
    for (CGSndCmd* command : m_arrCmd) {
        if (!command->Save(file)) return false;
    }
    return true;
}

bool CGSndCmdArray::Load(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    int32_t version = 0;
    if (!Record_ReadInt32(*file, version)) return false;
    return Record_ReadList(*file, CGSndCmd::kMinRecordBytes, [this](CGFile& in, int32_t) {
        auto* command = new CGSndCmd();
        const bool loaded = command->Load(&in) && Add(command);
        command->Release();
        return loaded;
    });
}

// Properties ----------------------------------------------------------------------------

int32_t CGSndCmdArray::GetPropertyCount() { return 1; }

const char16_t* CGSndCmdArray::GetPropertyName(int32_t index) { return index == 0 ? kArrayName : nullptr; }

int32_t CGSndCmdArray::GetPropertyType(const char16_t* name) {
    return IsArray(name) ? nEPT_Array : CEditParams::GetPropertyType(name);
}

const char16_t* CGSndCmdArray::GetPropertyCaption(const char16_t* name) {
    return IsArray(name) ? u"Sound Commands" : CEditParams::GetPropertyCaption(name);
}

bool CGSndCmdArray::SetProperty(const char16_t* name, const CEditParamValue& value) {
    return IsArray(name) ? false : CEditParams::SetProperty(name, value);
}

bool CGSndCmdArray::GetProperty(const char16_t* name, CEditParamValue& value) {
    return IsArray(name) ? false : CEditParams::GetProperty(name, value);
}

int32_t CGSndCmdArray::GetArrayElementType(const char16_t* name) {
    return IsArray(name) ? nEPT_Object : CEditParams::GetArrayElementType(name);
}

int32_t CGSndCmdArray::GetArraySize(const char16_t* name) {
    return IsArray(name) ? GetCount() : CEditParams::GetArraySize(name);
}

bool CGSndCmdArray::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsArray(name)) return CEditParams::GetArrayElement(name, index, value);
    CGSndCmd* command = GetAt(index);
    if (!command) return false;
    value.SetObjectRef(command);
    return true;
}

int32_t CGSndCmdArray::AddNewArrayElement(const char16_t* name) {
    if (!IsArray(name)) return CEditParams::AddNewArrayElement(name);
    auto* command = new CGSndCmd();
    const bool added = Add(command);
    command->Release();
    return added ? GetCount() - 1 : -1;
}

bool CGSndCmdArray::RemoveArrayElement(const char16_t* name, int32_t index) {
    return IsArray(name) ? m_arrCmd.RemoveAt(index) : CEditParams::RemoveArrayElement(name, index);
}

bool CGSndCmdArray::ClearArray(const char16_t* name) {
    if (!IsArray(name)) return CEditParams::ClearArray(name);
    Clear();
    return true;
}

bool CGSndCmdArray::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    return IsArray(name) ? m_arrCmd.Swap(i, j) : CEditParams::SwapArrayElements(name, i, j);
}

}  // namespace KV3
