#pragma once
#include <typeinfo>

namespace KV3 {

// `prototype` as a Kind when it and `target` are two objects of exactly the
// class Kind, else null. An in-place clone needs the exact class: a derived
// class clones into its base class, so neither side may be one.
template <class Kind, class Base>
Kind* Particle_ExactPeer(Base& prototype, const Kind& target) {
    if (static_cast<const Base*>(&target) == &prototype) return nullptr;
    if (typeid(prototype) != typeid(Kind) || typeid(target) != typeid(Kind)) return nullptr;
    return static_cast<Kind*>(&prototype);
}

}  // namespace KV3
