#pragma once

// The control-pack texts live in zef_common, where the data layer's display texts (Boolean
// values) reach them too; the user-interface units keep including them from here.
#include "zef/common/zefcontrolpacktexts.h"
