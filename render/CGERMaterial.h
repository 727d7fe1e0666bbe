#pragma once
#include <cstdint>

#include "foundation/CRefCounter.h"

namespace KV3 {

// A renderer material as the draw routines run it: Begin sets its
// parameters and reports the number of passes (0 when it cannot draw);
// each pass is drawn between BeginPass and EndPass, and End closes the run.
class CGERMaterial : public CRefCounter {
public:
    virtual int32_t Begin() = 0;
    virtual bool BeginPass(int32_t pass) = 0;
    virtual bool EndPass() = 0;
    virtual bool End() = 0;
};

}  // namespace KV3
