// The whole `arm_sme` dialect: the dialect, its enumerations and attributes, the tile interface,
// every operation class and the tile utilities. Including this one header is enough to use it;
// it brings the host's types with it.
#ifndef ARM_SME_ARMSME_H
#define ARM_SME_ARMSME_H

#include "arm_sme/Attributes.h"
#include "arm_sme/Dialect.h"
#include "arm_sme/Enums.h"
#include "arm_sme/TileOpInterface.h"
#include "arm_sme/Utils.h"
#include "arm_sme/ops/tile/CopyTile.h"
#include "arm_sme/ops/tile/TileCreation.h"
#include "qorvel/Dialects.h"
#include "qorvel/Text.h"
#include "qorvel/Verifier.h"

#endif
