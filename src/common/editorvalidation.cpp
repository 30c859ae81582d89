/*
 * Keeps one atomic flag; taking it reads and clears in one step, so a setting is taken once.
 */
#include "editorvalidation.h"

#include <atomic>

namespace {
std::atomic<bool> GEditorValidation{false};
}

void SetEditorValidationFlag() { GEditorValidation = true; }
void ClearEditorValidationFlag() { GEditorValidation = false; }
bool EditorValidationFlag() { return GEditorValidation; }
bool TakeEditorValidationFlag() { return GEditorValidation.exchange(false); }
