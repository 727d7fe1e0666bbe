// The path step and member bounds of the group kinds.
#include "objects/ObjectGroupParts.h"

#include <algorithm>
#include <string>

#include "foundation/CGString.h"
#include "foundation/StrFunctions.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

// The name must match the whole text before the first backslash. For a group "box", "box\lamp"
// gives "lamp" and "box\" gives the empty text, while plain "box" has no backslash and gives null.
const char16_t* GroupPath_Below(const char16_t* path, const CGString& name) {
    const char16_t* slash = path;
    while (*slash && *slash != u'\\') ++slash;
    if (!*slash) return nullptr;
    const std::u16string head(path, slash);
    if (Str_Compare(head.c_str(), name.GetText()) != 0) return nullptr;
    return slash + 1;
}

void CGroupBounds::Add(CGLevelObject& member) {
    // Each member gets a fresh copy of the start rect, so what one member writes cannot reach the
    // next.
    CGRect r = m_Start;
    if (!member.GetRect(r, m_blWorld)) return;
    if (!m_blAny) {
        // The first rect is taken whole, since the initial m_Union is no member's rect; later ones
        // widen the four edges only, so z stays the first member's.
        m_Union = r;
        m_blAny = true;
        return;
    }
    m_Union.left = std::min(m_Union.left, r.left);
    m_Union.top = std::min(m_Union.top, r.top);
    m_Union.right = std::max(m_Union.right, r.right);
    m_Union.bottom = std::max(m_Union.bottom, r.bottom);
}

bool CGroupBounds::Store(CGRect& out, const CGVector3& pos) const {
    if (!m_blAny) return false;
    out = m_Union;
    if (!m_blWorld) {
        out = {m_Union.left + pos.x, m_Union.top + pos.y, m_Union.right + pos.x, m_Union.bottom + pos.y,
               m_Union.z + pos.z};
    }
    return true;
}

}  // namespace KV3
