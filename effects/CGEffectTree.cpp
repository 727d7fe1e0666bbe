// The effect base in its tree: parent and root, names and full IDs,
// transforms, and the child interface that only containers fill in.
#include "effects/CGEffect.h"

namespace KV3 {
namespace {

constexpr int32_t kFullIDReserve = 128;
constexpr int32_t kFullNameReserve = 256;

}  // namespace

// Climbs the parents until there is none, so an effect without a parent is its own root. The
// result carries an added reference, which the caller must release, as SetExternalHandler does.
CGEffect* CGEffect::GetRoot() {
    CGEffect* root = this;
    while (root->m_Parent) root = root->m_Parent.Peek();
    root->AddRef();
    return root;
}

void CGEffect::SetParent(CGEffect* parent) { m_Parent.Assign(parent); }

CGEffect* CGEffect::GetParent() { return m_Parent.Get(); }

bool CGEffect::SetExternalHandler(IGEffectExternalHandler* handler) {
    CGEffect* root = GetRoot();
    // The handler is kept at the root, so setting it through a child has the same result as
    // setting it on the root itself.
    root->m_pExternalHandler = handler;
    root->Release();
    return true;
}

const char16_t* CGEffect::GetName() { return m_strID.GetText(); }

// Null is taken as an empty name. The full ID starts from m_strID, so it must be rebuilt after the
// assignment, not before.
void CGEffect::SetName(const char16_t* name) {
    m_strID.Assign(name ? name : u"");
    UpdateFullID();
}

const char16_t* CGEffect::GetNamespaceID() { return m_strNamespaceID.GetText(); }

void CGEffect::SetNamespaceID(const char16_t* id) {
    m_strNamespaceID.Assign(id ? id : u"");
    UpdateFullID();
}

const char16_t* CGEffect::GetFullID() { return m_strFullID.GetText(); }

// Starts with the own ID and walks upwards, putting namespaces in front. An effect "fire" with
// namespace "a", under a parent with namespace "b", goes from "fire" to "a.fire" to "b.a.fire".
void CGEffect::UpdateFullID() {
    m_strFullID.Clear();
    m_strFullID.Reserve(kFullIDReserve);
    m_strFullID.Assign(m_strID);
    for (CGEffect* scope = this; scope; scope = scope->m_Parent.Peek()) {
        // Skipping empty namespaces keeps stray dots out of the ID.
        if (!scope->m_strNamespaceID.IsNotEmpty()) continue;
        m_strFullID.PrependDot();
        m_strFullID.Prepend(scope->m_strNamespaceID.GetText());
    }
}

bool CGEffect::GetFullName(CGString& out) {
    out.Reserve(kFullNameReserve);
    // The parent writes first, so the path reads from the root down, with a backslash after each
    // name: a root "a" and its child "b" give "a\b\".
    if (m_Parent) m_Parent->GetFullName(out);
    return out.Append(m_strID.GetText()) && out.Append(u"\\");
}

void CGEffect::BuildLocalMatrix(CGMatrix* out) const { out->SetScaleRotateZTranslate(m_vScale, m_fAngleZ, m_vPos); }

// Applies the own transform first and then the parent's, which already includes its ancestors.
// Swapping the factors would scale and rotate the parent's offset by the child. Without a parent,
// local and world are the same.
void CGEffect::GetWorldMatrix(CGMatrix* out) {
    BuildLocalMatrix(out);
    if (!m_Parent) return;
    CGMatrix parentWorld;
    m_Parent->GetWorldMatrix(&parentWorld);
    out->MultiplyInPlace(parentWorld);
}

// Multiplies fade and alpha up to the root, so a faded parent dims its children: a fade of 0.5, an
// alpha of 0.8 and a parent at 0.5 give 0.2.
float CGEffect::GetEffectiveAlpha() {
    const float own = m_fFade * m_fForcedAlpha;
    return m_Parent ? own * m_Parent->GetEffectiveAlpha() : own;
}

float CGEffect::GetZ() { return m_vPos.z; }

// Sets the position alone; scale and angle stay. Source 1 needs a context and ignores the vector,
// source 2 the reverse. On false the position is unchanged.
bool CGEffect::SetTransformPart(int32_t positionSource, const CGVector3& vector, const EffectEventContext* context) {
    switch (positionSource) {
        case 1:  // "FromContext"
            if (!context) return false;
            m_vPos = CGVector3{context->x, context->y, context->z};
            return true;
        case 2:  // "Coords"
            m_vPos = vector;
            return true;
        default:
            return false;
    }
}

// ---- The child interface of effects that hold no children ----

bool CGEffect::IsContainer() { return false; }
// Together these defaults describe an empty container, so code can loop over the children of an
// effect without asking IsContainer first. Changes are refused with false, and -1 is the index of
// a child not found.
int32_t CGEffect::GetChildCount() { return 0; }
CGEffect* CGEffect::GetChild(int32_t) { return nullptr; }
bool CGEffect::AddChild(CGEffect*) { return false; }
bool CGEffect::InsertChild(int32_t, CGEffect*) { return false; }
bool CGEffect::RemoveChildAt(int32_t) { return false; }
bool CGEffect::RemoveChild(CGEffect*) { return false; }
bool CGEffect::SwapChildren(int32_t, int32_t) { return false; }
int32_t CGEffect::IndexOfChild(CGEffect*) { return -1; }
CGEffect* CGEffect::FindChild(const char16_t*) { return nullptr; }
CGEffect* CGEffect::ChildAtPoint(float, float) { return nullptr; }
CGEffect* CGEffect::FindByPath(const char16_t*, const char16_t*) { return nullptr; }
void CGEffect::SortChildren(bool) {}
bool CGEffect::HitTest(float, float, float*) { return false; }
bool CGEffect::GetBoundRect(CGRect*, bool) { return false; }

}  // namespace KV3
