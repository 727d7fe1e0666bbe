/*
 * Supplies the answers of a node that holds nothing, so code can walk chunks and layers alike
 * without asking first which of them have children.
 */
#include "movie/IGMovieLayerCAPI.h"

#include "foundation/CGMatrix.h"

namespace KV3 {

bool IGMovieLayerCAPI::IsContainer() { return false; }

IGMovieLayerCAPI* IGMovieLayerCAPI::GetOwner() { return nullptr; }

int32_t IGMovieLayerCAPI::GetChildCount() { return 0; }

CGMovieLayer* IGMovieLayerCAPI::GetChild(int32_t) { return nullptr; }

bool IGMovieLayerCAPI::AddChild(CGMovieLayer*) { return false; }

bool IGMovieLayerCAPI::RemoveChildAt(int32_t) { return false; }

bool IGMovieLayerCAPI::RemoveChild(CGMovieLayer*) { return false; }

int32_t IGMovieLayerCAPI::IndexOfChild(CGMovieLayer*) { return -1; }

bool IGMovieLayerCAPI::SwapChildren(int32_t, int32_t) { return false; }

// The huge depth lets a search for the smallest depth pass over this miss by comparison alone; a
// null depth pointer is accepted.
CGMovieLayer* IGMovieLayerCAPI::FindChildAt(float, float, float* depth) {
    if (depth) *depth = 1e38f;
    return nullptr;
}

void IGMovieLayerCAPI::GetWorldMatrix(CGMatrix& out) { out.SetIdentity(); }

void IGMovieLayerCAPI::Detach() {}

}  // namespace KV3
