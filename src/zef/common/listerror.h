#pragma once

// EListError ("List index out of bounds (%d)") is declared with the other run-time errors.
#include "zefexception.h"
