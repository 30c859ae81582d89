/*
 * Builds the description of the list window and of the edit dialog from the same register
 * specification and bit tables that the query is built from. A new bit in those tables therefore
 * appears in the SQL, the list and the dialog together.
 */
#include "templatewindowsetup.h"

TRegisterListSpec TemplateListSpec(const TTemplateRegisterSpec &ASpec, int ARightCode)
{
  TRegisterListSpec spec;
  spec.DataModuleClass = QString::fromLatin1(ASpec.DataModule);
  spec.SegmentName = QString::fromLatin1(ASpec.Table);
  spec.DataSourceName = QString::fromLatin1(ASpec.DataSource);
  spec.KeyFields = QString::fromLatin1(ASpec.Key);
  // The column names are those TemplateRegisterSQL gives its unfolded bits; the list finds its
  // data by them.
  for (const TTemplateBit &b : TemplatePropertyBits())
    spec.Columns.push_back({b.Column, QString::fromUtf8(b.Caption), 60});
  for (const TTemplateBit &b : TemplateKindBits())
    spec.Columns.push_back({b.Column, QString::fromUtf8(b.Caption), 60});
  spec.Columns.push_back({"MEGNEVEZES", QStringLiteral("Megnevezés"), 180});
  spec.Columns.push_back({ASpec.Text, QString::fromUtf8(ASpec.TextLabel), 300});
  spec.RightCode = ARightCode;
  spec.DialogClass = QString::fromLatin1(ASpec.Dialog);
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  // The same name TTemplateRegister::Commit sends, which ties the list to changes of its table.
  spec.Events = {QString::fromLatin1(ASpec.Table)};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  spec.SortField = QStringLiteral("MEGNEVEZES");
  spec.Preview = {true, QString::fromLatin1(ASpec.Text), 0}; // the whole text under each row
  return spec;
}

std::vector<TRegisterFormItem> TemplateFormItems(const TTemplateRegisterSpec &ASpec, const QString &AGroupCaption)
{
  std::vector<TRegisterFormItem> items = {FormEdit("MEGNEVEZES", QStringLiteral("Megnevezés:"), 60),
                                          FormMemo(ASpec.Text, QString::fromUtf8(ASpec.TextLabel) + QLatin1Char(':')),
                                          FormNote(AGroupCaption)};
  // All property boxes edit the one field BIZONYLATRA, each its own bit: "Készpénzes (Kp-s)" is 1
  // and "Fordított ÁFA-s" 32. Ticking just these two stores 33. The values must follow the same
  // doubling as the SQL.
  int bit = 1;
  for (const TTemplateBit &b : TemplatePropertyBits()) {
    items.push_back(FormCheck("BIZONYLATRA", QString::fromUtf8(b.Item), bit));
    bit *= 2;
  }
  // The kind boxes edit BIZTIPUS, a separate mask, so they begin at 1 again.
  bit = 1;
  for (const TTemplateBit &b : TemplateKindBits()) {
    items.push_back(FormCheck("BIZTIPUS", QString::fromUtf8(b.Item), bit));
    bit *= 2;
  }
  return items;
}
