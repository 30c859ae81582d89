/*
 * Both overloads end in the second one, which reaches the editor through the IzefEdit interface
 * found by AsZefEdit. A null AEditor counts as unmodified, while an object that is not an editor
 * raises an exception.
 */
#include "zefeditmodified.h"

#include "zefcustomedit.h"


namespace zef {

bool IsEditModified(QObject *AEditor, bool APost)
{
  Variant prev;
  return IsEditModified(AEditor, prev, APost);
}

bool IsEditModified(QObject *AEditor, Variant &APrevValue, bool APost)
{
  APrevValue = Variant();
  if (!AEditor)
    return false;
  IzefEdit *edit = AsZefEdit(AEditor);
  if (!edit)
    ZEF_RAISE(EZEFException, QStringLiteral("IsEditModified: %1 is not an editor").arg(AEditor->objectName()));
  if (!edit->ModifiedAfterEnter())
    return false;
  // Read before SetPrevEditValue below, which overwrites it.
  APrevValue = edit->PrevEditValue();
  if (!edit->IsProcessingValidationError())
    edit->SetPrevEditValue(edit->EditValue());
  if (APost)
    edit->PostEditValue();
  return true;
}

} // namespace zef
