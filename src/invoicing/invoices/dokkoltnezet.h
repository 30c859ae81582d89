#pragma once
// The docked view of a list's detail page lives with the list windows' common parts.
#include "common/dokkoltnezet.h"
