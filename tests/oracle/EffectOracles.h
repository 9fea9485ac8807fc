#pragma once

#include "processing/core/Effects.h"

namespace gazou::oracle {

// The literal version of the effect with tag; null for an effect without a
// literal version, which the tests report as missing.
TEffectKernel LiteralEffect(int32_t tag);

}  // namespace gazou::oracle
