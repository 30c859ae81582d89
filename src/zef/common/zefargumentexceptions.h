#pragma once

// EZEFArgumentNullException and EZEFInvalidEnumArgumentException are declared beside
// EZEFException; their texts are fixed by RaiseArgumentNull and RaiseArgumentOutOfRange
// (argumentchecks.h) so every caller words them alike.
#include "zefexception.h"
