// The differential driver, whole: its choices, policies and models, the driver's frame and its
// operations on each container (one file each; a new operation goes into its container's file,
// declared in ZorDriver.h).
#ifndef ZOROPDRIVER_H
#define ZOROPDRIVER_H

#include "ZorDriver.h"
#include "ZorDriverDescribed.h"
#include "ZorDriverHash.h"
#include "ZorDriverList.h"
#include "ZorDriverVector.h"

#endif
