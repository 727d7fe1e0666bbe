#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/CGeneralParticleSystem.h"
#include "effects/CParticleSystem.h"
#include "foundation/CGMemFile.h"
#include "render/CGERRenderer.h"

namespace KV3::particletest {

constexpr uint32_t kReadWrite = GENERIC_READ | GENERIC_WRITE;

// Releases a counted object at the end of a scope.
template <class T>
struct Held {
    explicit Held(T* object = nullptr) : p(object) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (p) p->Release();
    }
    T* operator->() const { return p; }
    T* get() const { return p; }
    T* p;
};

// The engine generator's sequence after a seed, worked out from its formula.
inline std::vector<int> Draws(uint32_t seed, int count) {
    std::vector<int> out;
    uint32_t state = seed;
    for (int i = 0; i < count; ++i) {
        state = state * 214013u + 2531011u;
        out.push_back(static_cast<int>((state >> 16) & 0x7FFF));
    }
    return out;
}
inline double U(int draw) { return draw / 32768.0; }
inline double S(int draw) { return 2.0 * draw / 32768.0 - 1.0; }

// Every birth and death a system reports.
struct EventLog {
    std::vector<SParticleEvent> events;
    static void Record(const SParticleEvent* event, void* user) {
        static_cast<EventLog*>(user)->events.push_back(*event);
    }
    int Count(int32_t kind) const {
        int n = 0;
        for (const SParticleEvent& e : events) n += e.event == kind ? 1 : 0;
        return n;
    }
};

inline void Rewind(CGFile& file) { file.Seek(0, FILE_BEGIN); }

}  // namespace KV3::particletest
