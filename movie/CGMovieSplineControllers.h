#pragma once
#include <cstdint>

#include "movie/CGMovieSplineKeys.h"
#include "movie/TMovieSplineController.h"

namespace KV3 {

// Animates one vector parameter (a position, a scale) along timed keys,
// measured on the local time (from the start delay on).
class CGMovieVectorSplineController : public TMovieSplineController<CGMVSplineKey> {
    KV3_PROPERTY_INTERFACE(TMovieSplineController<CGMVSplineKey>)
public:
    static constexpr int32_t kClassID = 0x216;

    CGMovieVectorSplineController();
    int32_t GetClassID() override { return kClassID; }
};

// Animates one float parameter (an alpha, an angle) along timed keys; its
// "Add_Text_Template" command appends a fade-in, hold and fade-out for
// texts: keys (0.25, 0), (5.5, 1), (0.25, 1), (0, 0).
class CGMovieFloatSplineController : public TMovieSplineController<CGMFSplineKey> {
    KV3_PROPERTY_INTERFACE(TMovieSplineController<CGMFSplineKey>)
public:
    static constexpr int32_t kClassID = 0x21a;

    CGMovieFloatSplineController();
    int32_t GetClassID() override { return kClassID; }
    bool AddTextTemplate();
};

}  // namespace KV3
