#pragma once

// The process-wide editor-validation flag: the base dialogs' control validation sets it
// just before an editor reports a validation error; the application's exception filter
// reads and clears it, and shows such an error as a plain error message.

void SetEditorValidationFlag();
void ClearEditorValidationFlag();
bool EditorValidationFlag();
// Reads and clears.
bool TakeEditorValidationFlag();
