/*
 * Answers queries about the playback command and sets up the matrices around drawing a hosted
 * effect. Questions about "cmdCtrlInput" are met from one command table, and other names go on to
 * CGVisualMovieLayer. Both drawing methods pass CanDraw first, take their matrix from
 * GetDrawMatrix, and restore the renderer's matrices after DrawEffect. Derived layers supply the
 * effect through the virtual methods.
 */
#include "movie/CGPSAnimMovieLayer.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/StrFunctions.h"
#include "movie/PSAnimCommands.h"
#include "render/CGERenderer.h"

namespace KV3 {
namespace {

constexpr const char16_t* kCommandName = u"cmdCtrlInput";
// Looked up once, so the count, names and values come from the same answer and match by index.
const SEditChoices kCommands = PSAnimCommands_Choices(kCommandName);

}  // namespace

bool CGPSAnimMovieLayer::IsCommandName(const char16_t* name) { return name && Str_Compare(name, kCommandName) == 0; }

bool CGPSAnimMovieLayer::IsControllableParam(const char16_t* name) {
    return IsCommandName(name) || CGVisualMovieLayer::IsControllableParam(name);
}

int32_t CGPSAnimMovieLayer::GetEnumCount(const char16_t* name) {
    return IsCommandName(name) ? kCommands.count : CGVisualMovieLayer::GetEnumCount(name);
}

int32_t CGPSAnimMovieLayer::GetEnumValueType(const char16_t* name) {
    return IsCommandName(name) ? nEPT_Int : CGVisualMovieLayer::GetEnumValueType(name);
}

const char16_t* const* CGPSAnimMovieLayer::GetEnumNames(const char16_t* name) {
    return IsCommandName(name) ? kCommands.names : CGVisualMovieLayer::GetEnumNames(name);
}

const int32_t* CGPSAnimMovieLayer::GetEnumValues(const char16_t* name) {
    return IsCommandName(name) ? kCommands.values : CGVisualMovieLayer::GetEnumValues(name);
}

bool CGPSAnimMovieLayer::GetCommandValue(CGPSAnimMovieLayer& layer, CEditParamValue& value) {
    value.SetInt(layer.m_nCtrlCommand);
    return true;
}

bool CGPSAnimMovieLayer::SetCommandValue(CGPSAnimMovieLayer& layer, const CEditParamValue& value) {
    // The row is shown as an enumeration but carries an int, so a value with another tag is
    // refused before its int member is read.
    if (value.m_nType != nEPT_Int) return false;
    return layer.ApplyCommand(value.m_nValue);
}

// Writes alpha only after the other checks pass. An effective alpha of 0.001 is below kMinAlpha
// and skips the draw; 0.002 draws.
bool CGPSAnimMovieLayer::CanDraw(CGERenderer* renderer, float& alpha) {
    if (!renderer || m_nVisible == 0 || !HasEffect()) return false;
    alpha = GetEffectiveAlpha();
    return alpha >= kMinAlpha;
}

bool CGPSAnimMovieLayer::Render(CGERenderer* renderer) {
    float alpha = 0.0f;
    if (!CanDraw(renderer, alpha)) return false;
    CGMatrix local;
    GetDrawMatrix(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    const bool drawn = DrawEffect(renderer, alpha);
    // The result is held until after the pop, so a failed draw leaves the matrix stack balanced
    // too.
    renderer->PopWorldMatrix();
    return drawn;
}

bool CGPSAnimMovieLayer::RenderInRect(CGERenderer* renderer, const CGRect& target) {
    float alpha = 0.0f;
    if (!CanDraw(renderer, alpha)) return false;
    CGMatrix local;
    GetDrawMatrix(local);
    renderer->PushWorldMatrix();
    // Both matrices are pushed whichever branch follows, so the single EndDrawInRect call suits
    // both.
    renderer->PushProjMatrix();
    if (m_blViewportSpace) {
        const float w = target.right - target.left;
        const float h = target.bottom - target.top;
        CGMatrix projection;
        // Only the target's size counts, not its position: a target from (100, 50) to (500, 350)
        // gives w 400 and h 300, and a projection from (-200, -150) to (200, 150).
        projection.SetOrthoOffCenter(-w / 2.0f, -h / 2.0f, w / 2.0f, h / 2.0f, -1000.0f, 1000.0f);
        renderer->SetProjMatrix(projection);
        renderer->SetWorldMatrix(local);
    } else {
        renderer->MultiplyWorldMatrix(local);
    }
    const bool drawn = DrawEffect(renderer, alpha);
    EndDrawInRect(renderer);
    return drawn;
}

}  // namespace KV3
