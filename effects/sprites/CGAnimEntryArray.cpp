/*
 * Runs a host's list of sprite animations: it advances them, counts down their cycles, draws them
 * and passes resource events on. Every entry carries one reference, taken in Add and given back in
 * RemoveAt or Free, so the loops use the animation pointer without a null test. Update is the step
 * that retires entries, through RemoveAt.
 */
#include "effects/sprites/CGAnimEntryArray.h"

#include <cstdint>

#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGMatrix.h"
#include "render/CGERenderer.h"

namespace KV3 {

CGAnimEntryArray::~CGAnimEntryArray() { Free(); }

bool CGAnimEntryArray::Add(CGSpriteAnimation* animation, const CGVector3& position, int32_t cycles) {
    if (!animation) return false;
    animation->AddRef();
    m_arrEntries.push_back(CGAnimEntry{position, animation, cycles});
    return true;
}

void CGAnimEntryArray::Update(float dt) {
    // Backwards, since RemoveAt closes the gap: removing index 1 of 3 moves the last entry to
    // index 1, and that one has already had its step.
    for (int32_t i = GetCount() - 1; i >= 0; --i) {
        CGAnimEntry& entry = m_arrEntries[static_cast<size_t>(i)];
        if (entry.m_nCyclesLeft == 0) {
            RemoveAt(i);
            continue;
        }
        entry.m_pAnimation->Update(dt, nullptr, nullptr);
        if ((entry.m_pAnimation->GetFlags() & CGSpriteAnimation::kFlagCycleEnded) == 0) continue;
        // A negative count plays on; it stops short of wrapping around.
        if (entry.m_nCyclesLeft != INT32_MIN && --entry.m_nCyclesLeft == 0) RemoveAt(i);
    }
}

void CGAnimEntryArray::Render(CGERenderer* renderer) {
    if (!renderer) return;
    for (CGAnimEntry& entry : m_arrEntries) {
        renderer->PushWorldMatrix();
        CGMatrix translation;
        translation.SetTranslationV(entry.m_vPos);
        renderer->MultiplyWorldMatrix(translation);
        entry.m_pAnimation->Render(renderer);
        renderer->PopWorldMatrix();
    }
}

void CGAnimEntryArray::CreateVBs(CGERenderer* renderer) {
    for (CGAnimEntry& entry : m_arrEntries) entry.m_pAnimation->CreateVBs(renderer);
}

void CGAnimEntryArray::OnCreateResources(CGERenderer* renderer, int32_t resourceType) {
    for (CGAnimEntry& entry : m_arrEntries) entry.m_pAnimation->OnCreateResources(renderer, resourceType);
}

void CGAnimEntryArray::OnReleaseResources(CGERenderer* renderer, int32_t resourceType) {
    for (CGAnimEntry& entry : m_arrEntries) entry.m_pAnimation->OnReleaseResources(renderer, resourceType);
}

bool CGAnimEntryArray::RemoveAt(int32_t index) {
    if (index < 0 || index >= GetCount()) return false;
    CGSpriteAnimation* animation = m_arrEntries[static_cast<size_t>(index)].m_pAnimation;
    m_arrEntries.erase(m_arrEntries.begin() + index);
    animation->Release();
    return true;
}

void CGAnimEntryArray::Free() {
    std::vector<CGAnimEntry> entries;
    // The member is emptied before the first Release, so code reached from a release finds no
    // half-released list.
    entries.swap(m_arrEntries);
    for (CGAnimEntry& entry : entries) entry.m_pAnimation->Release();
}

const CGAnimEntry* CGAnimEntryArray::GetAt(int32_t index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return &m_arrEntries[static_cast<size_t>(index)];
}

}  // namespace KV3
