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
#include "arm_sme/intr/memory/Cntsd.h"
#include "arm_sme/intr/memory/IntrZero.h"
#include "arm_sme/intr/memory/SliceLoadStore.h"
#include "arm_sme/intr/memory/SliceRead.h"
#include "arm_sme/intr/memory/SliceWrite.h"
#include "arm_sme/intr/memory/Str.h"
#include "arm_sme/intr/outer_product/IntrOuterProduct.h"
#include "arm_sme/ops/outer_product/OuterProduct.h"
#include "arm_sme/ops/outer_product/Widening.h"
#include "arm_sme/ops/tile/CopyTile.h"
#include "arm_sme/ops/tile/ExtractTileSlice.h"
#include "arm_sme/ops/tile/InsertTileSlice.h"
#include "arm_sme/ops/tile/LoadTileSlice.h"
#include "arm_sme/ops/tile/StoreTileSlice.h"
#include "arm_sme/ops/tile/StreamingVL.h"
#include "arm_sme/ops/tile/TileCreation.h"
#include "arm_sme/ops/tile/TileLoad.h"
#include "arm_sme/ops/tile/TileStore.h"
#include "qorvel/Dialects.h"
#include "qorvel/Text.h"
#include "qorvel/Verifier.h"

#endif
