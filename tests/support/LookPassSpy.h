#pragma once
// A look that keeps the resource passes a game hands it (remade, freed,
// vertex buffers made), and the check of a game's three resource slots over such looks.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CRefCounter.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGLevelObject.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace kv3test {

// One pass as a look saw it: the look's name, 'r' remade, 'f' freed or 'b'
// buffers made, the renderer and the resource type (-1 for buffers).
struct LookPass {
    std::string look;
    char pass = 0;
    const KV3::CGERenderer* renderer = nullptr;
    int32_t type = -1;
    bool operator==(const LookPass&) const = default;
    friend void PrintTo(const LookPass& p, std::ostream* out) {
        *out << p.look << ' ' << p.pass << " renderer " << p.renderer << " type " << p.type;
    }
};

// Appends every pass handed to it to the log; no device work.
class LookPassSpy : public KV3::CGExpSimpleGeometryR {
public:
    LookPassSpy(std::vector<LookPass>& log, std::string name) : m_Log(log), m_Name(std::move(name)) {}
    bool CreateVB(KV3::CGERenderer* renderer) override { return Keep('b', renderer, -1); }
    bool OnCreateResources(KV3::CGERenderer* renderer, int32_t type) override { return Keep('r', renderer, type); }
    bool OnReleaseResources(KV3::CGERenderer* renderer, int32_t type) override { return Keep('f', renderer, type); }

private:
    bool Keep(char pass, const KV3::CGERenderer* renderer, int32_t type) {
        m_Log.push_back({m_Name, pass, renderer, type});
        return true;
    }
    std::vector<LookPass>& m_Log;
    std::string m_Name;
};

// Puts a new spy named `name` into the field.
inline void Spy(KV3::CGCountedRef<KV3::CGExpSimpleGeometryR>& field, std::vector<LookPass>& log, std::string name) {
    field.Adopt(new LookPassSpy(log, std::move(name)));
}

// Runs the game's passes as the device does (remade and freed with the
// deviceless renderer and a resource type of 5, then the buffers made for a
// game that never loaded a record, so with no renderer) and expects every
// look in `order` to see each pass once, in that order.
inline void ExpectLookPasses(KV3::CGLevelObject& game, std::vector<LookPass>& log,
                             const std::vector<std::string>& order) {
    KV3::CGERenderer* renderer = DevicelessRenderer();
    constexpr int32_t kType = 5;
    log.clear();
    game.OnRecreateResources(renderer, kType);
    game.OnFreeResources(renderer, kType);
    game.OnLoadResources();
    std::vector<LookPass> expected;
    for (const std::string& look : order) expected.push_back({look, 'r', renderer, kType});
    for (const std::string& look : order) expected.push_back({look, 'f', renderer, kType});
    for (const std::string& look : order) expected.push_back({look, 'b', nullptr, -1});
    EXPECT_EQ(log, expected);
}

}  // namespace kv3test
