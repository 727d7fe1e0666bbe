/*
 * Keeps a list of particle systems with a position each, advances them, draws them in place and
 * drops the finished ones. Add is the one way in: it turns away a null system and takes a counted
 * reference, so the loops use the pointer without testing it. Calls that take an index go through
 * At, which turns an index outside the list into null before the vector is touched. Removal shifts
 * the later entries down, so an index is good only until the next Update, RemoveAt or RemoveAll.
 */
#include "effects/particles/CGPSEntryArray.h"

#include "foundation/CGMatrix.h"
#include "foundation/StrFunctions.h"
#include "render/CGERenderer.h"

namespace KV3 {

const CGPSEntry* CGPSEntryArray::At(int32_t index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_arrEntries[static_cast<size_t>(index)].get();
}

bool CGPSEntryArray::Add(const CGVector3& position, CParticleSystem* system, const char16_t* name, bool keep) {
    if (!system) return false;
    auto entry = std::make_unique<CGPSEntry>();
    entry->m_strName.SetAndGetBuffer(name);
    entry->m_vPos = position;
    entry->m_blKeep = keep;
    entry->m_pSystem.Assign(system);
    m_arrEntries.push_back(std::move(entry));
    return true;
}

void CGPSEntryArray::Update(float dt) {
    // Runs backwards because RemoveAt erases from the vector. With entries 0, 1, 2 and entry 1
    // finished, the old entry 2 slides to index 1, already updated, and the loop goes on to 0
    // without skipping one.
    for (int32_t i = GetCount() - 1; i >= 0; --i) {
        CGPSEntry& entry = *m_arrEntries[static_cast<size_t>(i)];
        CParticleSystem* system = entry.m_pSystem.Peek();
        system->Update(dt, nullptr, nullptr);
        // The flag is read after the update, so a system that ends in this step goes at once.
        // RemoveAt destroys the entry, so neither local may be used after it.
        if (!system->m_blRunning && !entry.m_blKeep) RemoveAt(i);
    }
}

void CGPSEntryArray::Render(CGERenderer* renderer, float alpha) {
    if (!renderer) return;
    for (const auto& entry : m_arrEntries) {
        // The push and pop bracket each entry; without them the translations would add up from
        // entry to entry.
        renderer->PushWorldMatrix();
        CGMatrix translation;
        translation.SetTranslationV(entry->m_vPos);
        renderer->MultiplyWorldMatrix(translation);
        entry->m_pSystem->SetAlpha(alpha);
        entry->m_pSystem->Render();
        renderer->PopWorldMatrix();
    }
}

void CGPSEntryArray::ResetAll() {
    for (const auto& entry : m_arrEntries) entry->m_pSystem->Reset();
}

void CGPSEntryArray::Reset(int32_t index) {
    if (const CGPSEntry* entry = At(index)) entry->m_pSystem->Reset();
}

bool CGPSEntryArray::SetPosition(int32_t index, const CGVector3& position) {
    if (!At(index)) return false;
    // At hands out a const entry, so the write goes through the vector once the index is known to
    // be good.
    m_arrEntries[static_cast<size_t>(index)]->m_vPos = position;
    return true;
}

CGVector3 CGPSEntryArray::GetPosition(int32_t index) const {
    const CGPSEntry* entry = At(index);
    return entry ? entry->m_vPos : CGVector3{0.0f, 0.0f, 0.0f};
}

CParticleSystem* CGPSEntryArray::GetSystem(int32_t index) const {
    const CGPSEntry* entry = At(index);
    // Get raises the count, unlike Peek, so the caller has a reference to release.
    return entry ? entry->m_pSystem.Get() : nullptr;
}

const char16_t* CGPSEntryArray::GetName(int32_t index) const {
    const CGPSEntry* entry = At(index);
    return entry ? entry->m_strName.GetBuffer() : nullptr;
}

int32_t CGPSEntryArray::FindByName(const char16_t* name) const {
    if (!name) return -1;
    for (int32_t i = 0; i < GetCount(); ++i) {
        const CGString& own = m_arrEntries[static_cast<size_t>(i)]->m_strName;
        // An unnamed entry matches whatever name is asked for and hides later ones: with the names
        // "" and "spark", a search for "spark" gives 0.
        if (own.GetLength() == 0 || Str_Compare(own.GetText(), name) == 0) return i;
    }
    return -1;
}

void CGPSEntryArray::OnCreateResources(int32_t resourceType) {
    for (const auto& entry : m_arrEntries) entry->m_pSystem->OnCreateResources(resourceType);
}

void CGPSEntryArray::RecreateMaterials() {
    for (const auto& entry : m_arrEntries) entry->m_pSystem->CreateVBs();
}

void CGPSEntryArray::OnReleaseResources(int32_t resourceType) {
    for (const auto& entry : m_arrEntries) entry->m_pSystem->OnReleaseResources(resourceType);
}

bool CGPSEntryArray::RemoveAt(int32_t index) {
    if (!At(index)) return false;
    m_arrEntries.erase(m_arrEntries.begin() + index);
    return true;
}

void CGPSEntryArray::RemoveAll() { m_arrEntries.clear(); }

}  // namespace KV3
