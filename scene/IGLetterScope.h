#pragma once
#include <cstdint>

namespace KV3 {

class CGBasicLogicVariable;
class CGLevelObject;

// Which value a variable search asks for.
enum class EGVarWant : uint8_t { Any, True, False };

// What a letter binds against: a frame of the scene tree, its parent chain
// and the level the chain belongs to. Frames implement it. Every search
// answers with a reference the caller gives back, or null; a null name
// compares equal to every name.
class IGLetterScope {
public:
    // An own object of the name whose flags hold every bit of `with` and
    // none of `without`.
    virtual CGLevelObject* FindLetterObject(const char16_t* name, uint32_t with, uint32_t without) = 0;
    // A variable of the name visible from this frame, holding `want`.
    virtual CGBasicLogicVariable* FindLetterVariable(const char16_t* name, EGVarWant want) = 0;
    // The parent frame (no reference); null at the top.
    virtual IGLetterScope* GetLetterParent() = 0;
    // A level-global variable of the name holding `want`; null when the
    // frame belongs to no level.
    virtual CGBasicLogicVariable* FindLevelVariable(const char16_t* name, EGVarWant want) = 0;

protected:
    ~IGLetterScope() = default;
};

}  // namespace KV3
