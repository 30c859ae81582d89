#pragma once

// Whether the user really changed a framework editor (its modified flag). When so, the
// previous value is handed back, the editor remembers its current value as the previous
// one (unless it is handling a validation error) and, with APost, posts its value.

#include "zef/common/variant.h"

class QObject;

namespace zef {

bool IsEditModified(QObject *AEditor, bool APost);
bool IsEditModified(QObject *AEditor, Variant &APrevValue, bool APost);

} // namespace zef
