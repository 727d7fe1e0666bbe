/*
 * Stateless default bodies that leave their arguments untouched, so a node kind that overrides
 * nothing can still be walked: the child count of 0 ends a loop before GetChild is asked.
 */
#include "scene/IGLVCAPI.h"

namespace KV3 {

void IGLVCAPI::SetName(const char16_t*) {}
void IGLVCAPI::ExecuteEvent(CGEvent*) {}
bool IGLVCAPI::CollectEventNames(CGStringArray&) { return false; }
bool IGLVCAPI::IsContainer() { return false; }
IGLVCAPI* IGLVCAPI::GetParent() { return nullptr; }

int32_t IGLVCAPI::GetChildCount() { return 0; }
CGLevelObject* IGLVCAPI::GetChild(int32_t) { return nullptr; }
bool IGLVCAPI::AddChild(CGLevelObject*) { return false; }
bool IGLVCAPI::InsertChild(int32_t, CGLevelObject*) { return false; }
bool IGLVCAPI::RemoveChildAt(int32_t) { return false; }
bool IGLVCAPI::RemoveChild(CGLevelObject*) { return false; }
bool IGLVCAPI::SwapChildren(int32_t, int32_t) { return false; }
// -1 rather than 0, because 0 is a valid child position.
int32_t IGLVCAPI::IndexOfChild(CGLevelObject*) { return -1; }

CGVector3 IGLVCAPI::GetWorldPosition() { return {}; }
CGMatrix* IGLVCAPI::GetWorldMatrix(CGMatrix&) { return nullptr; }
CGLevelFrame* IGLVCAPI::FindFrameByPath(const char16_t*) { return nullptr; }
CGLevelObject* IGLVCAPI::FindByPath(const char16_t*) { return nullptr; }
bool IGLVCAPI::GetPath(CGString&, const char16_t*) { return false; }
void IGLVCAPI::SortChildren(bool) {}
float IGLVCAPI::GetDepth() { return 0.0f; }
// Not zero like GetDepth: 1 is neutral when alphas are multiplied, while 0 would read as fully
// transparent.
float IGLVCAPI::GetEffectiveAlpha() { return 1.0f; }
void IGLVCAPI::CleanUp() {}

}  // namespace KV3
