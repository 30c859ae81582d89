/*
 * Supplies the non-template half of the picker: the table of windows, the checks, the window's
 * life cycle and the writing of the result. SelectForm in the header drives it in a fixed order:
 * check the result type, check the business year, take the filter, create the window, run it, then
 * read the grid. The field and editor overloads go through SelectForm and write only after a
 * confirmed pick. The overload for another firm's partners builds its window through the host
 * instead and rebinds two queries before showing it. Filter, BusinessYearExists and the
 * framework's selection-mode flag are shared by the whole program, so their order of use matters.
 */
#include "common_selector.h"

#include "commonformhelpers.h"

#include "zef/common/dialogs.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgridhelper.h"
#include "zef/ui/zefui_frm_basedbclient.h"
#include "zef/ui/zefui_frm_basecustomhost.h"
#include "zef/ui/zefuiexception.h"
#include "zef/ui/zefuimodules.h"
#include "zef/ui/zefuirightscontroller.h"

#include <QApplication>
#include <QLineEdit>
#include <array>

using namespace zef;

// Set this directly before the pick it is meant for. A call stopped by the type or business-year
// check leaves it in place, and the overload for another firm's partners does not read it.
QString TCommon_Selector::Filter;
// Asked again at each check and not cached, so the answer can change while the program runs.
std::function<bool()> TCommon_Selector::BusinessYearExists;

namespace {

// One row of the table below, whose index is the enumerator's number. Two kinds may share a window
// and differ in the result: ksfSzamlaTukor (6) and ksfFokonyviszam (7) both open
// Tfrm_SZAMLATUKROK, but return SZAMLATUKOR_ID and FOKONYVISZAMLA. A new kind needs its row at the
// same position and a higher KnowSelectorFormCount.
struct TSelectorFormInfo
{
  // Key for the module registry; it must equal the name the window is registered under.
  const char *ClassName;
  // Column read from the chosen row, or several joined by semicolons. Record results ignore it and
  // use their own member names.
  const char *ResultFields;
};

// By kind number.
const std::array<TSelectorFormInfo, KnowSelectorFormCount> kForms = {{
  {"Tfrm_GYUJTOKODOK", "GYUJTOKOD_ID"},
  {"Tfrm_FIZETESIMODOK", "FIZETESIMOD_ID"},
  {"Tfrm_PARTNEREK", "PARTNER_ID"},
  {"Tfrm_PENZTARAK", "PENZTAR_ID"},
  {"Tfrm_RAKTARAK", "RAKTAR_ID"},
  {"Tfrm_TERMEKEK", "TERMEK_ID"},
  {"Tfrm_SZAMLATUKROK", "SZAMLATUKOR_ID"},
  {"Tfrm_SZAMLATUKROK", "FOKONYVISZAMLA"},
  {"Tfrm_UGYLETEK", "UGYLET_ID"},
  {"Tfrm_ARAJANLATOK", "SZALLITOLEVEL_ID"},
  {"Tfrm_BEVETELEZESEK", "SZALLITOLEVEL_ID"},
  {"Tfrm_EGYEBTERMEKMOZGASOKKI", "SZALLITOLEVEL_ID"},
  {"Tfrm_EGYEBTERMEKMOZGASOKBE", "SZALLITOLEVEL_ID"},
  {"Tfrm_VEVOIRENDELESEK", "SZALLITOLEVEL_ID"},
  {"Tfrm_SZALLITOIRENDELESEK", "SZALLITOLEVEL_ID"},
  {"Tfrm_RAKTARIATADASOK", "SZALLITOLEVEL_ID"},
  {"Tfrm_SELEJTEZESEK", "SZALLITOLEVEL_ID"},
  {"Tfrm_SZALLITOLEVELEK", "SZALLITOLEVEL_ID"},
  {"Tfrm_VVISSZARU", "SZALLITOLEVEL_ID"},
  {"Tfrm_SVISSZARU", "SZALLITOLEVEL_ID"},
  {"Tfrm_UZLETIEVEK", "UZLETIEV_ID"},
  {"Tfrm_GAZDASAGIESEMENYEK", "GAZDASAGIESEMENY_ID"},
  {"Tfrm_GAZDASAGIESEMENYEK", "GAZDASAGIESEMENY_ID;PERCENTMODE"},
  {"Tfrm_NAPLOK", "NAPLO_ID"},
  {"Tfrm_PARTNERTIPUSOK", "PARTNERTIPUS_ID"},
  {"Tfrm_UZLETLANCOK", "UZLETLANC_ID"},
  {"Tfrm_KAPCSOLATTARTO", "PARTNER_ID"},
  {"Tfrm_SZAMLAK", "SZAMLA_ID"},
  {"Tfrm_BESOROLASIRENDEK", "AZONOSITO"},
  {"Tfrm_FOOTEREK", "FOOTER_ID"},
  {"Tfrm_MEGJEGYZESEK", "MEGJEGYZES_ID"},
  {"Tfrm_PROFORMASZAMLAK", "SZAMLA_ID"},
  {"Tfrm_BEJOVOSZAMLAK", "SZAMLA_ID"},
  {"Tfrm_KONYVELESEK", "KONYVELES_ID"},
  {"Tfrm_ELOROGZITESEK", "KONYVELES_ID"},
  {"Tfrm_PENZNEMEK", "PENZNEM_ID"},
  {"Tfrm_USERS", "USER_ID"},
  {"Tfrm_SZEMELYEK_OLD", "SZEMELY_ID"},
  {"Tfrm_MERLEGSABLONOK", "MERLEGSABLON_ID"},
  {"Tfrm_TELEPHELYEK", "TELEPHELY_ID"},
  {"Tfrm_ARFOLYAMOK", "ARFOLYAM"},
  {"Tfrm_FejlesztesiTartalek", "ID"},
  {"Tfrm_BefeszkHely", "ID"},
  {"Tfrm_BefeszkBekerules", "ID"},
  {"Tfrm_BefeszkEszkoz", "LELTARI_SZAM_POSTFIX"},
  {"Tfrm_PENZTARBIZONYLATOK", "PENZTARBIZONYLAT_ID"},
  {"Tfrm_BESOROLASIRENDEK", "BESOROLASIREND_ID"},
  {"Tfrm_CEG", "CEG_ID"},
  {"Tfrm_SZEMELYEK", "SZEMELY_ID"},
}};

const TSelectorFormInfo &InfoOf(TKnowSelectorForm AForm)
{
  // at() throws std::out_of_range for a number outside 0 to 48, such as one cast from a bad
  // integer.
  return kForms.at(size_t(AForm));
}

bool NeedsBusinessYear(TKnowSelectorForm AForm)
{
  // A kind not listed here counts as free of the check, so a new one that depends on a business
  // year has to be added.
  switch (AForm) {
  case TKnowSelectorForm::ksfSzamlaTukor:
  case TKnowSelectorForm::ksfFokonyviszam:
  case TKnowSelectorForm::ksfNaplok:
  case TKnowSelectorForm::ksfKonyveles:
  case TKnowSelectorForm::ksfElorogzites:
  case TKnowSelectorForm::ksfMerlegSablon:
    return true;
  default:
    return false;
  }
}

// Lets WritePicked continue an edit or insert already in progress instead of starting another.
bool InEditState(const TzefDataSet &ADataSet)
{
  const TDataSetState s = ADataSet.State();
  // Our data sets have no set-key state; edit and insert are the states a value is written in.
  return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert;
}

// The framework window that holds the focused control, if any.
Tzefui_frm_BASE *FocusedFrameworkForm()
{
  // Climbs from the focused control through its parents, so the innermost framework window wins
  // when they are nested.
  for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (auto *form = qobject_cast<Tzefui_frm_BASE *>(w))
      return form;
  return nullptr;
}

// A data module's data sets are reached through its data sources (the data sets are not
// objects of their own).
TzefFiredacQuery *FindDataModuleQuery(QObject *ADataModule, const QString &AName)
{
  if (!ADataModule)
    return nullptr;
  // The first data set with a matching name ends the search; if it is not a TzefFiredacQuery, the
  // cast makes the result null.
  for (TzefDataSource *source : ADataModule->findChildren<TzefDataSource *>())
    if (TzefDataSet *ds = source->DataSet(); ds && ds->Name.compare(AName, Qt::CaseInsensitive) == 0)
      return dynamic_cast<TzefFiredacQuery *>(ds);
  return nullptr;
}

} // namespace

QString TCommon_Selector::GetFormClassName(TKnowSelectorForm AForm)
{
  return QString::fromLatin1(InfoOf(AForm).ClassName);
}

QString TCommon_Selector::GetFormClassResultFields(TKnowSelectorForm AForm)
{
  return QString::fromLatin1(InfoOf(AForm).ResultFields);
}

bool TCommon_Selector::GetFormInfo(int ABizonylattipusID, int AIrany, QString &AFormKeyField, QString &AFormClassName)
{
  // Both outputs are cleared first, so a false return leaves them empty and not with the caller's
  // old values.
  AFormKeyField.clear();
  AFormClassName.clear();
  TKnowSelectorForm form;
  switch (ABizonylattipusID) {
  case 1:
  case 2:
  case 3:
    // Only -1 selects the ksfSzamlak window; any other direction, 0 included, gives ksfSzamlaBe.
    // Type 2 with direction 1 yields Tfrm_BEJOVOSZAMLAK and SZAMLA_ID.
    form = AIrany == -1 ? TKnowSelectorForm::ksfSzamlak : TKnowSelectorForm::ksfSzamlaBe;
    break;
  case 4: form = TKnowSelectorForm::ksfSzallitoLevel; break;
  case 5: form = TKnowSelectorForm::ksfSzallitoRendeles; break;
  case 6: form = TKnowSelectorForm::ksfVevoRendeles; break;
  case 7: form = TKnowSelectorForm::ksfBevetelezes; break;
  case 8: form = TKnowSelectorForm::ksfProformaszamla; break;
  case 11: form = TKnowSelectorForm::ksfRaktariAtadas; break;
  case 12: form = TKnowSelectorForm::ksfArajanlat; break;
  case 13: form = TKnowSelectorForm::ksfEgyebBE; break;
  case 14: form = TKnowSelectorForm::ksfEgyebKI; break;
  case 15: form = TKnowSelectorForm::ksfSelejtezes; break;
  case 16: form = TKnowSelectorForm::ksfVevoiVisszaru; break;
  case 22: form = TKnowSelectorForm::ksfSzallitoVisszaru; break;
  // Leaves before form is read, as it has no initial value; each case that goes on must assign it.
  default: return false;
  }
  AFormKeyField = GetFormClassResultFields(form);
  AFormClassName = GetFormClassName(form);
  return true;
}

bool TCommon_Selector::IsTypeKindAllowed(TTypeKind ATypeKind)
{
  switch (ATypeKind) {
  case TTypeKind::tkUnknown:
  case TTypeKind::tkSet:
  case TTypeKind::tkClass:
  case TTypeKind::tkMethod:
  case TTypeKind::tkInterface:
  case TTypeKind::tkClassRef:
  case TTypeKind::tkPointer:
  case TTypeKind::tkProcedure:
    return false;
  // Records and dynamic arrays pass here as well; ReadSelection fills them column by column.
  default:
    return true;
  }
}

void TCommon_Selector::CheckResultType(TTypeKind AKind, bool AIsDynArray, bool AMultiSelect)
{
  if (!IsTypeKindAllowed(AKind))
    ZEF_RAISE(EORVENAException,
              QStringLiteral("Unknown type kind TypeKind(%1) in Selectform method").arg(int(AKind)));
  // The reverse is allowed: a vector without multi-selection simply receives the one focused row.
  if (AMultiSelect && !AIsDynArray)
    ZEF_RAISE(EORVENAException,
              QStringLiteral("Type kind TypeKind(%1) not supported multiselect mode in Selectform method").arg(int(AKind)));
}

bool TCommon_Selector::CanSelectFrom(TKnowSelectorForm AForm)
{
  // The order of the tests matters: the callback runs only for a kind that needs a year and only
  // when it is installed, since calling an empty std::function throws.
  if (!NeedsBusinessYear(AForm) || !BusinessYearExists || BusinessYearExists())
    return true;
  ShowMessageDialog(QStringLiteral("Főkönyvi szám választása előtt hozzon létre egy üzleti évet!"),
                    TzefDialogKind::dkInformation, {TzefDialogButton::dbOK});
  return false;
}

QString TCommon_Selector::TakeFilter()
{
  // Cleared before the window exists, so a pick started from inside that window does not inherit
  // the condition, and a failed creation does not leave it behind.
  QString f = Filter;
  Filter.clear();
  return f;
}

QString TCommon_Selector::SaveParametersByFormClassName(const QString &FormClassName)
{
  // Acts only when the user is picking from within a window of the class about to be opened; its
  // parameters are then saved before the second window is created.
  if (Tzefui_frm_BASE *form = FocusedFrameworkForm();
      form && form->FormClassName().compare(FormClassName, Qt::CaseInsensitive) == 0)
    form->ZEFProperties()->SaveParameters();
  return FormClassName;
}

bool TCommon_Selector::SelectedValues(const TzefGrid &AGrid, const QString &AColumnName, QList<Variant> &AValues)
{
  // Without multi-selection the chosen row is the focused one: a row marked when the
  // window positioned on its default key is not a choice once the user moved on.
  if (!AGrid.MultiSelect()) {
    AValues.clear();
    const int row = AGrid.FocusedRow();
    // No focused record, as in an empty list, means no selection. When this branch returns true
    // there is exactly one value, which ReadSelection relies on when it takes the first.
    if (row < 0 || AGrid.FocusedDataIndex() < 0)
      return false;
    AValues << TzefTableViewSelectionHelper::GetValue(AGrid, row, AColumnName);
    return true;
  }
  return TzefTableViewSelectionHelper::GetSelectedValues(AGrid, AColumnName, AValues);
}

// Called by ReadSelection for a vector of plain values without a column name; a vector of records
// takes the names from its members.
void TCommon_Selector::RaiseColumnRequired()
{
  ZEF_RAISE(Exception, QStringLiteral("AColumnName parameter is required for GetSelectedValues"));
}

// ---- the picker window -------------------------------------------------------------------

TCommon_Selector::TPickerWindow::TPickerWindow(TKnowSelectorForm AForm, bool AMultiSelect,
                                               const Variant &ADefaultSelection, const QString &AFilter)
{
  const QString className = SaveParametersByFormClassName(GetFormClassName(AForm));
  auto *info = dynamic_cast<TzefuiModuleInfo *>(zefuiModules().GetItemByName(className));
  if (!info)
    ZEF_RAISE(EZefuiException, QStringLiteral("A form oszály \"%1\", nincs regisztrálva!").arg(className));
  // Stands before the flag is set and the window created, so an exception here leaves nothing to
  // undo.
  ZefuiCheckModuleExecuteRight(*info);
  ZefuiNextSelectionMode = true; // the next list window is a picker
  try {
    FWindow = info->ModuleClass.Create();
  } catch (...) {
    // The flag is global, so it must be reset on failure too; otherwise the next list window
    // opened normally would come up as a picker.
    ZefuiNextSelectionMode = false;
    throw;
  }
  ZefuiNextSelectionMode = false;
  auto *client = dynamic_cast<Tzefui_frm_BASEDBCLIENT *>(FWindow.get());
  if (!client)
    ZEF_RAISE(EZefuiException, QStringLiteral("A form oszály \"%1\" nem listaablak!").arg(className));
  // Remembered because centring and setting up the window can move the focus; it is given back
  // afterwards.
  QWidget *active = client->focusWidget();
  CenterOnMainForm(client);
  client->SetupSelection(QString(), AMultiSelect, ADefaultSelection);
  if (active)
    active->setFocus();
  TzefuiDBClientProperties *p = client->DBProperties();
  // The condition needs a controller and a data source on the active segment; if one is absent,
  // the window opens without it.
  if (!AFilter.isEmpty() && p->Controller() && p->ActiveDataSegment() && p->ActiveDataSegment()->DataSource()) {
    if (auto *query = dynamic_cast<TzefQuery *>(p->ActiveDataSegment()->DataSet())) {
      p->Controller()->SetFilter(query, AFilter); // an open query re-opens with it
    }
  }
}

// Defined here because the header only forward-declares QWidget, and unique_ptr needs the complete
// type to delete it.
TCommon_Selector::TPickerWindow::~TPickerWindow() = default;

bool TCommon_Selector::TPickerWindow::Execute()
{
  // A window that is not a dialog gives false, just like a cancelled one. The window outlives
  // exec(), so the grid can still be read after it closes.
  auto *dialog = qobject_cast<QDialog *>(FWindow.get());
  return dialog && dialog->exec() == mrOk;
}

TzefGrid *TCommon_Selector::TPickerWindow::Grid() const
{
  auto *client = dynamic_cast<Tzefui_frm_BASEDBCLIENT *>(FWindow.get());
  // SelectForm treats a null grid as nothing selected.
  if (!client || client->DBProperties()->DataSegments().Count() == 0)
    return nullptr;
  return client->DBProperties()->DataSegments().GetItem(0)->Grid();
}

bool TCommon_Selector::TPickerWindow::SelectionModified() const
{
  auto *client = dynamic_cast<Tzefui_frm_BASEDBCLIENT *>(FWindow.get());
  return client && client->DBProperties()->SelectionModified();
}

// ---- entry points ------------------------------------------------------------------------

bool TCommon_Selector::SelectFrom(TKnowSelectorForm AForm, TzefField &AField, bool AUseFieldValueForDefaultSelection,
                                  TAutoEditMode AAutoEditMode)
{
  // The field's value is read before the window opens; Null stands for no default row.
  return SelectFrom(AForm, AField, AAutoEditMode,
                    AUseFieldValueForDefaultSelection ? AField.Value() : Variant::Null());
}

bool TCommon_Selector::SelectFrom(TKnowSelectorForm AForm, TzefField &AField, TAutoEditMode AAutoEditMode,
                                  const Variant &ADefaultSelection)
{
  Variant value;
  bool modified = false;
  if (!SelectForm<Variant>(AForm, false, value, modified, ADefaultSelection))
    return false;
  // Reached only after a confirmed pick, so cancelling neither changes the field nor puts its data
  // set into edit.
  WritePicked(AField, AAutoEditMode, value);
  return true;
}

void TCommon_Selector::WritePicked(TzefField &AField, TAutoEditMode AAutoEditMode, const Variant &AValue)
{
  TzefDataSet *ds = AField.DataSet();
  if (ds && AAutoEditMode != TAutoEditMode::aeNone && !InEditState(*ds)) {
    // An empty data set has no record to edit, so aeEdit inserts there. With an edit already open
    // this block is skipped, and even aeInsert writes into the current record.
    if (AAutoEditMode == TAutoEditMode::aeInsert || ds->IsEmpty())
      ds->Insert();
    else
      ds->Edit();
  }
  AField.SetValue(AValue);
}

bool TCommon_Selector::SelectFrom(TKnowSelectorForm AForm, QLineEdit *AEdit)
{
  if (!AEdit)
    return false;
  Variant value;
  bool modified = false;
  const Variant current = AEdit->text().isEmpty() ? Variant::Null() : Variant(AEdit->text());
  if (!SelectForm<Variant>(AForm, false, value, modified, current))
    return false;
  const QString text = value.IsNull() || value.IsEmpty() ? QString() : value.AsString();
  // setText emits textChanged but not textEdited, hence the explicit signal after it.
  AEdit->setText(text);
  emit AEdit->textEdited(text); // a data-bound editor writes its field
  return true;
}

bool TCommon_Selector::SelectFrom(TKnowSelectorForm AForm, const Variant &AParam, Variant &ASelection)
{
  // Other kinds are refused because the steps below depend on the two named queries of the partner
  // window.
  if (AForm != TKnowSelectorForm::ksfPartnerek || !zefuiHost)
    return false;
  std::unique_ptr<QWidget> window =
    zefuiHost->CreateModule(GetFormClassName(AForm), GetFormClassResultFields(AForm), false, ASelection);
  auto *client = dynamic_cast<Tzefui_frm_BASEDBCLIENT *>(window.get());
  if (!client)
    return false;
  QObject *dm = client->DBProperties()->DataModule();
  for (const char *name : {"uds_PARTNER", "uds_ALLCONTACTS"}) {
    TzefFiredacQuery *query = FindDataModuleQuery(dm, QString::fromLatin1(name));
    if (!query)
      ZEF_RAISE(EORVENAException, QStringLiteral("Nem található komponens [dmPartner.%1]").arg(QLatin1String(name)));
    // The window's own query takes the common values once, with the other firm's key in
    // place of the current one, and no longer follows the common parameters.
    TzefSQLCommonParams *common = query->CommonParams();
    // Closed while its parameters change and opened again below, so that it runs with the new
    // values. The common set was fetched above because the next line detaches it.
    query->Close();
    query->SetCommonParams(nullptr);
    if (common)
      for (int i = 0; i < common->ParamCount(); ++i) {
        const QString p = common->GetParam(i)->Name();
        if (query->HasParam(p))
          query->SetParamValue(p, common->GetParamValue(p));
      }
    // Must follow the copying loop, which would otherwise put the common value back. With 3 as the
    // common key and 7 in AParam, the query runs with 7.
    if (query->HasParam(QStringLiteral("CURRENT_CEG_ID")))
      query->SetParamValue(QStringLiteral("CURRENT_CEG_ID"), AParam);
    query->Open();
  }
  const bool ok = client->exec() == mrOk;
  // Overwritten even when the user cancels, so a caller may use it only after a true return. An OK
  // without a chosen key counts as false.
  ASelection = client->DBProperties()->SelectionResult();
  return ok && !ASelection.IsNull();
}
