/*
 * Maps an effect tag to its literal kernel with a plain switch; the pointers lead to free
 * functions and stay valid throughout the run.
 */
#include "oracle/EffectOracles.h"

#include "oracle/ColourEffectsOracle.h"
#include "oracle/GunyaOracle.h"
#include "oracle/RigidOracle.h"

namespace gazou::oracle {

TEffectKernel LiteralEffect(int32_t tag) {
    switch (tag) {
        case etMonochrome: return &ApplyMonochrome;
        case etNegative: return &ApplyNegative;
        case etRigid: return &ApplyRigid;
        case etVivid: return &ApplyVivid;
        case etGunya: return &ApplyGunya;
        default: return nullptr;
    }
}

}  // namespace gazou::oracle
