/*
 * Serves the buttons and value changes of report parameter rows. Most button handlers describe
 * their pick in a TSinglePick and leave the work to SinglePick; those for key lists use MultiPick
 * or take similar steps themselves. A pick runs from Picker through the key, often with a name
 * from LookupValue, to the parameter rows and the closed editor. What a register should list
 * travels in a static slot, which a TOneShot must set before the picker runs and hold until it
 * returns. Change handlers carry texts, dates and filter flags from one row to another and skip
 * rows the report doesn't have.
 */
#include "customreportsmethod.h"

#include "zefeditorrow.h"
#include "zefreportmanager.h"

#include "common/firmconfig.h"
#include "registers/chart/common_szamlatukor.h"
#include "registers/chart/dm_szamlatukor.h"
#include "registers/firms/dm_gyujtokod.h"
#include "registers/firms/dm_naplo.h"
#include "registers/firms/dm_telephely.h"
#include "registers/products/dm_termek.h"
#include "shell/dm_main.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridhelper.h"

#include <algorithm>

using zef::Variant;
using zef::report::TzefEditorRow;
using zef::report::TzefReportManager;
using K = TKnowSelectorForm;
using C = TCustomReportsMethod::TClear;

namespace {

bool IsNull(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty(); }

// The program's record picker: the register's window in selection mode, the values of the
// wanted columns of the chosen rows.
bool ProgramPicker(TKnowSelectorForm AForm, bool AMultiSelect, const Variant &APreset, const QStringList &AFields,
                   std::vector<QList<Variant>> &ARows)
{
  // A refused form ends like a cancelled one: the caller sees false and leaves its rows alone.
  if (!TCommon_Selector::CanSelectFrom(AForm))
    return false;
  // The filter is a static shared by all pickers. It is copied and emptied before the window is
  // built, so this window gets it as an argument and the next picker doesn't inherit it.
  const QString filter = TCommon_Selector::Filter;
  TCommon_Selector::Filter.clear();
  TCommon_Selector::TPickerWindow picker(AForm, AMultiSelect, APreset, filter);
  if (!picker.Execute() || !picker.Grid())
    return false;
  return TCustomReportsMethod::ReadPickedRows(*picker.Grid(), AMultiSelect, AFields, ARows);
}

// Runs a named statement with one parameter in the main transaction and reads one column of the
// first row. No main data module, no result set and no row all give Null, so a caller that writes
// the result to a name row blanks that row.
Variant ProgramLookup(const QString &ASql, const QString &AParam, const Variant &AKey, const QString &AColumn)
{
  if (!dm_MAIN)
    return Variant::Null();
  std::unique_ptr<zef::TzefDataSet> ds = dm_MAIN->ExecSQLResult(ASql, {AParam}, {AKey}, dm_MAIN->tr_MAIN());
  if (!ds || ds->IsEmpty())
    return Variant::Null();
  ds->First();
  return ds->FieldValues(AColumn);
}

// Keeps the order in which the statement returns its rows; the first address matters, because
// FillPartnerAddresses makes it the preselected one. Without a main data module or a result set
// the list is empty.
std::vector<TCustomReportsMethod::TReportPartnerCimRecord> ProgramPartnerAddresses(int APartnerID)
{
  std::vector<TCustomReportsMethod::TReportPartnerCimRecord> result;
  if (!dm_MAIN)
    return result;
  std::unique_ptr<zef::TzefDataSet> ds = dm_MAIN->ExecSQLResult(
      QStringLiteral("Report\\PartnerCimek"), {QStringLiteral("IN_PARTNER_ID")}, {Variant(APartnerID)}, dm_MAIN->tr_MAIN());
  if (!ds)
    return result;
  for (ds->First(); !ds->Eof(); ds->Next())
    result.push_back({ds->FieldValues(QStringLiteral("PCIM_ID")).AsInteger(),
                      ds->FieldValues(QStringLiteral("FORMATED_PCIM")).AsString()});
  return result;
}

// A row's value as an integer, 0 when empty or not a number.
int IntOf(const Variant &AValue)
{
  if (IsNull(AValue))
    return 0;
  bool ok = false;
  // The conversion goes through text, so a number and its string form count alike: " 3 " gives 3,
  // while "3.5" and "abc" fail toInt and give 0.
  const int v = AValue.AsString().trimmed().toInt(&ok);
  return ok ? v : 0;
}

// Turns the char pointers of a pick's description into the QString that rows and statements are
// addressed by. In TSinglePick a null pointer means "not given", so SinglePick tests NameSql,
// KeyRow and NameRow before it converts them.
QString S(const char *AText) { return QString::fromLatin1(AText); }

// A register's one-shot preset for the one pick: set before the picker opens, back to its
// neutral value afterwards however the pick ends. The register's data module takes it when
// the picker window creates it; a picker that never got that far (no right, no business
// year, an error) must not leave it to the next list the user opens.
template <class T>
class TOneShot
{
public:
  // The value argument is worked out before this body runs. If that raises, as BusinessYear can,
  // the slot has not been touched and there is nothing to restore.
  TOneShot(T &ASlot, T AValue, T ANeutral) : FSlot(ASlot), FNeutral(std::move(ANeutral)) { FSlot = std::move(AValue); }
  // Puts back the neutral value, not the one found at construction, so two guards on the same slot
  // don't nest: the inner one's end would also wipe the outer one's preset.
  ~TOneShot() { FSlot = FNeutral; }
  TOneShot(const TOneShot &) = delete;
  TOneShot &operator=(const TOneShot &) = delete;

private:
  // Held by reference, so the slot must outlive the guard; the ones used here are static members
  // of the registers' data modules.
  T &FSlot;
  T FNeutral;
};

}  // namespace

// The grid is read one column at a time and then turned into rows. With the fields GYUJTOKOD_ID
// and GYUJTOKOD, the columns {3, 7} and {"A", "B"} become the rows {3, "A"} and {7, "B"}. ARows is
// emptied first, so a failed read leaves no rows from an earlier call.
bool TCustomReportsMethod::ReadPickedRows(const zef::TzefGrid &AGrid, bool AMultiSelect, const QStringList &AFields,
                                          std::vector<QList<Variant>> &ARows)
{
  ARows.clear();
  if (AMultiSelect && !zef::TzefTableViewSelectionHelper::HasSelection(AGrid))
    return true;  // confirmed with nothing chosen
  std::vector<QList<Variant>> columns;
  for (const QString &field : AFields) {
    std::vector<Variant> values;
    // One unreadable column fails the whole read; callers treat that as a cancelled pick and write
    // nothing.
    if (!TCommon_Selector::ReadSelection(AGrid, field, values))
      return false;
    columns.emplace_back(values.begin(), values.end());
  }
  // The first field sets the number of rows, so the key column belongs first. A shorter later
  // column is filled up with Null, which keeps every row as long as AFields.
  const qsizetype count = columns.empty() ? 0 : columns.front().size();
  for (qsizetype r = 0; r < count; ++r) {
    QList<Variant> row;
    for (const QList<Variant> &column : columns)
      row << (r < column.size() ? column[r] : Variant::Null());
    ARows.push_back(row);
  }
  return true;
}

// The three function members start with the program's own versions and can be replaced before a
// handler runs. AOwner is only stored: it isn't passed to QObject as parent, so Qt's parent tree
// doesn't delete this object with it.
TCustomReportsMethod::TCustomReportsMethod(Tdm_REPORTS *AOwner)
    : Picker(&ProgramPicker), LookupValue(&ProgramLookup), PartnerAddresses(&ProgramPartnerAddresses), FOwner(AOwner)
{
}

// ---------------------------------------------------------------------------------------
// Single picks

bool TCustomReportsMethod::IsClear(const TSinglePick &APick, int AButton) const
{
  // With pick button 0, AnyOther clears on 1, 2 and so on. With pick button 1, AnyOtherButZero
  // clears on 2 but not on 0. Exactly with 1 and 2 picks on 1, clears on 2 and ignores the rest.
  // ClearButton counts only for Exactly.
  switch (APick.ClearRule) {
    case TClear::AnyOther: return AButton != APick.PickButton;
    case TClear::AnyOtherButZero: return AButton != APick.PickButton && AButton != 0;
    case TClear::Exactly: return AButton == APick.ClearButton;
  }
  return false;
}

// The shared course of a single pick: a clearing button empties the row and closes its editor, the
// pick button opens the picker, and any other button does nothing. The sender's row must exist
// even when the key goes to another row, since its editor is the one that gets closed.
void TCustomReportsMethod::SinglePick(TzefReportManager &AManager, const QString &ARow, int AButton, const TSinglePick &APick)
{
  TzefEditorRow *row = AManager.FindRow(ARow);
  if (!row)
    return;
  // Clearing the rows a "0; 1" editor names happens before its editor closes.
  const bool clearFirst = APick.ClearRule == TClear::Exactly;
  if (IsClear(APick, AButton)) {
    if (clearFirst)
      AManager.ClearRow(*row);
    AManager.CloseEditor(*row);
    if (!clearFirst)
      AManager.ClearRow(*row);
    return;
  }
  if (AButton != APick.PickButton)
    return;
  // Only the key column is asked for; which one that is depends on the form. The name comes later
  // from LookupValue, so the picker's grid needn't hold it.
  std::vector<QList<Variant>> rows;
  const QString keyField = TCommon_Selector::GetFormClassResultFields(APick.Form);
  const bool picked = Picker(APick.Form, false, Variant::Null(), {keyField}, rows);
  if (!picked || rows.empty() || rows.front().isEmpty())
    return;  // cancelled: nothing changes, the editor stays open
  const Variant key = rows.front().front();
  // Clearing has to come before the writes below, or it could take away the key just set. It also
  // waits until a key is in hand, so a cancelled pick keeps the old value.
  if (clearFirst)
    AManager.ClearRow(*row);
  if (APick.KeyRow)
    AManager.SetParamValue(S(APick.KeyRow), key);
  else
    AManager.SetParamValue(*row, key);
  // The name is looked up only when there is both a statement and a row to take it. A key the
  // statement doesn't find writes the lookup's empty result, so no name of an earlier pick stays
  // beside the new key.
  if (APick.NameSql && APick.NameRow)
    AManager.SetParamValue(S(APick.NameRow), LookupValue(S(APick.NameSql), S(APick.KeyParam), key, S(APick.NameColumn)));
  AManager.CloseEditor(*row);
}

void TCustomReportsMethod::SelectCeg(TzefReportManager *AManager, const QString &ARow, int AButton)
{
  // The braces fill TSinglePick by position: pick button, clear rule, clear button, form, name
  // statement, its key parameter, its name column, key row, name row. The 0 after AnyOther is a
  // filler, as that rule doesn't read the clear button.
  SinglePick(*AManager, ARow, AButton, {0, C::AnyOther, 0, K::ksfCeg, "Ceg\\ceginfo", "CEG_ID", "CEGNEV", "IN__CEG_ID", "IN__CEG_NAME"});
}

void TCustomReportsMethod::SelectDevizanem(TzefReportManager *AManager, const QString &ARow, int AButton)
{
  // Button 1 picks here, and button 0 neither picks nor clears; 2 and above clear.
  SinglePick(*AManager, ARow, AButton,
             {1, C::AnyOtherButZero, 0, K::ksfPenznem, "Penznem\\penzneminfo_sel", "PENZNEM_ID", "DEVIZANEM", "IN_PENZNEM_ID", "IN_PENZNEM"});
}

void TCustomReportsMethod::SelectFizmod(TzefReportManager *AManager, const QString &ARow, int AButton)
{
  SinglePick(*AManager, ARow, AButton,
             {0, C::AnyOther, 0, K::ksfFizmod, "Fizmod\\fizmodinfo_sel", "FIZETESIMOD_ID", "MEGNEVEZES", "IN_FIZMOD_ID", "IN_FIZMOD_NAME"});
}

void TCustomReportsMethod::SelectGyujtokod(TzefReportManager *AManager, const QString &ARow, int AButton)
{
  SinglePick(*AManager, ARow, AButton,
             {0, C::AnyOther, 0, K::ksfGyujtokod, "Gyujtokod\\gyujtokodinfo_sel", "GYUJTOKOD_ID", "MEGNEVEZES", "IN_GYKOD_ID", "IN_GYKOD_NAME"});
}

// Callers pass the result straight into a TOneShot, so an empty year stops the pick before the
// slot is set and before a window opens. Null, for a report without the row, equals the slot's
// neutral value.
Variant TCustomReportsMethod::BusinessYear(TzefReportManager &AManager)
{
  // Journals and accounts belong to a business year: without one chosen nothing opens.
  const TzefEditorRow *year = AManager.FindRow(QStringLiteral("IN_UZLETIEV_ID"));
  if (!year)
    return Variant::Null();
  if (IsNull(year->Value))
    ZEF_RAISE(EORVENAException, QStringLiteral("Előbb válasszon ki egy üzleti évet!"));
  return year->Value;
}

void TCustomReportsMethod::SelectNaplo(TzefReportManager *AManager, const QString &ARow, int AButton)
{
  const TSinglePick pick{0, C::AnyOther, 0, K::ksfNaplok, "Konyveles\\naploinfo_sel", "NAPLO_ID", "MEGNEVEZES", "IN_NAPLO_ID", "IN_NAPLO"};
  // Clearing doesn't need a business year, so it goes past BusinessYear; otherwise a journal
  // couldn't be emptied while the year row is empty.
  if (AButton != pick.PickButton) {
    SinglePick(*AManager, ARow, AButton, pick);
    return;
  }
  // Must stay in scope across SinglePick, because the slot has to hold the year while the picker
  // is open.
  TOneShot<Variant> year(Tdm_NAPLO::NextUzletiEvID, BusinessYear(*AManager), Variant::Null());
  SinglePick(*AManager, ARow, AButton, pick);
}

void TCustomReportsMethod::SelectPartner(TzefReportManager *AManager, const QString &ARow, int AButton)
{
  SinglePick(*AManager, ARow, AButton,
             {0, C::AnyOther, 0, K::ksfPartnerek, "Partner\\partnerinfomini_sel", "PARTNER_ID", "NEV", "IN_PARTNER_ID", "IN_PARTNER_NAME"});
  // Goes by the value now in IN_PARTNER_ID and not by the outcome of the pick, which SinglePick
  // doesn't report. The address list is thus loaded for whichever partner the row holds
  // afterwards.
  if (AButton == 0)
    if (TzefEditorRow *partner = AManager->FindRow(QStringLiteral("IN_PARTNER_ID")); partner && !IsNull(partner->Value))
      FillPartnerAddresses(*AManager, partner->Value);
}

void TCustomReportsMethod::SelectPartnerExt(TzefReportManager *AManager, const QString &ARow, int AButton)
{
  if (AButton == 0)
    return;
  // There is no name statement and no name row, so a pick writes IN_PARTNER_ID alone. Button 1
  // picks and button 2 clears.
  SinglePick(*AManager, ARow, AButton, {1, C::Exactly, 2, K::ksfPartnerek, nullptr, nullptr, nullptr, "IN_PARTNER_ID", nullptr});
}

void TCustomReportsMethod::SelectPenztar(TzefReportManager *AManager, const QString &ARow, int AButton)
{
  SinglePick(*AManager, ARow, AButton,
             {0, C::AnyOther, 0, K::ksfPenztarak, "Penztar\\penztarinfo_sel", "PENZTAR_ID", "MEGNEVEZES", "IN_PENZTAR_ID", "IN_PENZTAR"});
}

void TCustomReportsMethod::SelectRaktar(TzefReportManager *AManager, const QString &ARow, int AButton)
{
  SinglePick(*AManager, ARow, AButton,
             {0, C::Exactly, 1, K::ksfRaktarak, "Raktar\\raktarinfomini_sel", "RAKTAR_ID", "MEGNEVEZES", "IN_RAKTAR_ID", "IN_RAKTAR_NAME"});
}

void TCustomReportsMethod::SelectBefeszkHely(TzefReportManager *AManager, const QString &ARow, int AButton)
{
  SinglePick(*AManager, ARow, AButton,
             {0, C::Exactly, 1, K::ksfBefeszkHelyseg, "BefEszk\\HelyInfo", "ID", "MEGNEVEZES", "IN_BEFESZK_HELY_ID",
              "IN_BEFESZK_HELY_NAME"});
}

void TCustomReportsMethod::SelectBefeszkLeltariszam(TzefReportManager *AManager, const QString &ARow, int AButton)
{
  // Without a key row the picked key goes into the sender's own row, and no name is looked up.
  SinglePick(*AManager, ARow, AButton,
             {0, C::Exactly, 1, K::ksfBefeszkozByLeltariszam, nullptr, nullptr, nullptr, nullptr, nullptr});
}

void TCustomReportsMethod::SelectTelephely(TzefReportManager *AManager, const QString &ARow, int AButton)
{
  // The site register lists all of the firm's sites, not only the current one.
  TOneShot<bool> allSites(Tdm_TELEPHELY::NextKozpont, AButton == 0, false);
  SinglePick(*AManager, ARow, AButton,
             {0, C::Exactly, 1, K::ksfTelephelyek, "Ceg\\gettelephelyinfo_sel", "TELEPHELY_ID", "MEGNEVEZES", "IN_TELEPHELY_ID2",
              "IN_TELEPHELY_NAME2"});
}

void TCustomReportsMethod::SelectTermek(TzefReportManager *AManager, const QString &ARow, int AButton)
{
  SinglePick(*AManager, ARow, AButton,
             {0, C::AnyOther, 0, K::ksfTermekek, "Termek\\termekinfomini_sel", "TERMEK_ID", "MEGNEVEZES", "IN_TERMEK_ID", "IN_TERMEK_MEGNEV"});
}

void TCustomReportsMethod::SelectTermekNoSzolg(TzefReportManager *AManager, const QString &ARow, int AButton)
{
  // Services are left out of the product register's list.
  TOneShot<TTermekFajta> goods(Tdm_TERMEK::Filter_TermekFajta, AButton == 0 ? TTermekFajta::tfTermek : TTermekFajta::tfMind,
                               TTermekFajta::tfMind);
  SinglePick(*AManager, ARow, AButton,
             {0, C::AnyOther, 0, K::ksfTermekek, "Termek\\termekinfomini_sel", "TERMEK_ID", "MEGNEVEZES", "IN_TERMEK_ID", "IN_TERMEK_MEGNEV"});
}

void TCustomReportsMethod::SelectUser(TzefReportManager *AManager, const QString &ARow, int AButton)
{
  SinglePick(*AManager, ARow, AButton,
             {0, C::AnyOther, 0, K::ksfUser, "Users\\userinfo_sel", "USER_ID", "NEV", "IN_SUSER_ID", "IN_SUSER_NAME"});
}

// Takes key and name from the picked row itself instead of calling LookupValue. Button 1 picks, 0
// does nothing, and higher ones close the editor and then clear the row.
void TCustomReportsMethod::SelectUzletiEv(TzefReportManager *AManager, const QString &ARow, int AButton)
{
  TzefEditorRow *row = AManager->FindRow(ARow);
  if (!row || AButton == 0)
    return;
  if (AButton != 1) {
    AManager->CloseEditor(*row);
    AManager->ClearRow(*row);
    return;
  }
  std::vector<QList<Variant>> rows;
  // Both columns are needed, so a row with fewer than two values counts as no pick and the editor
  // stays open.
  if (!Picker(K::ksfUzletiEvek, false, Variant::Null(), {QStringLiteral("UZLETIEV_ID"), QStringLiteral("MEGNEVEZES")}, rows) ||
      rows.empty() || rows.front().size() < 2)
    return;
  const TData data{rows.front()[0].AsInteger(), rows.front()[1].AsString()};
  AManager->SetParamValue(QStringLiteral("IN_UZLETIEV_ID"), Variant(data.UZLETIEV_ID));
  // The name row is optional: a report may have only the ID row, which is also the one
  // BusinessYear reads.
  if (AManager->FindRow(QStringLiteral("IN_UZLETIEV")))
    AManager->SetParamValue(QStringLiteral("IN_UZLETIEV"), Variant(data.MEGNEVEZES));
  AManager->CloseEditor(*row);
}

// Button 0 picks and any other clears. The pick doesn't go through SinglePick because it needs a
// preset and the chart's own preparation; the key lands in the sender's row, with no name row.
void TCustomReportsMethod::SelectFokonyviszamla(TzefReportManager *AManager, const QString &ARow, int AButton)
{
  TzefEditorRow *row = AManager->FindRow(ARow);
  if (!row)
    return;
  if (AButton != 0) {
    AManager->CloseEditor(*row);
    AManager->ClearRow(*row);
    return;
  }
  // The chart's own picker in the report's business year (its default year without the
  // row), opened on the typed account or its nearest parent.
  TOneShot<Variant> year(Tdm_SZAMLATUKOR::NextUzletiEvID, BusinessYear(*AManager), Variant::Null());
  // The preset is the text shown in the row, not its stored value. PrepareSelect gets this
  // variable first, and Picker is then opened with it.
  Variant preset = IsNull(row->Value) ? Variant::Null() : Variant(row->DisplayText());
  if (!TCommon_Szamlatukor::PrepareSelect(K::ksfFokonyviszam, preset))
    return;
  std::vector<QList<Variant>> rows;
  if (!Picker(K::ksfFokonyviszam, false, preset, {TCommon_Selector::GetFormClassResultFields(K::ksfFokonyviszam)}, rows) ||
      rows.empty() || rows.front().isEmpty())
    return;
  AManager->SetParamValue(*row, rows.front().front());
  AManager->CloseEditor(*row);
}

// There is no picker behind this row: button 0 is left alone, and any other closes the editor and
// clears the row.
void TCustomReportsMethod::SelectGyujtokodCsoport(TzefReportManager *AManager, const QString &ARow, int AButton)
{
  TzefEditorRow *row = AManager->FindRow(ARow);
  if (!row || AButton == 0)
    return;
  AManager->CloseEditor(*row);
  AManager->ClearRow(*row);
}

// ---------------------------------------------------------------------------------------
// Multiple picks

void TCustomReportsMethod::MultiPick(TzefReportManager &AManager, const QString &ARow, TKnowSelectorForm AForm,
                                     const char *ANameSql, const char *AKeyParam, const char *AIdRow, const char *ANameRow,
                                     bool ASingleBlanks)
{
  // Cancelling and confirming nothing differ here: the first leaves both lists as they were, the
  // second goes on with no rows and writes empty texts to both.
  std::vector<QList<Variant>> rows;
  const bool picked = Picker(AForm, true, Variant::Null(), {TCommon_Selector::GetFormClassResultFields(AForm)}, rows);
  if (!picked)
    return;
  QStringList keys, names;
  for (const QList<Variant> &r : rows) {
    // A row without a key is skipped for both lists, so the key and the name at the same position
    // belong together.
    if (r.isEmpty() || IsNull(r.front()))
      continue;
    const Variant key = r.front();
    keys << QString::number(key.AsInt64());
    names << LookupValue(S(ANameSql), S(AKeyParam), key, QStringLiteral("MEGNEVEZES")).AsString();
  }
  TzefEditorRow *row = AManager.FindRow(ARow);
  // The sender's row may be missing: the two list rows are addressed by their own names and are
  // still written, and only clearing and closing fall away.
  if (ASingleBlanks && row)
    AManager.ClearRow(*row);
  // One warehouse travels with a blank on each side, as the templates have always read it.
  const QString keyText = ASingleBlanks && keys.size() == 1 ? QLatin1Char(' ') + keys.front() + QLatin1Char(' ')
                                                             : keys.join(QLatin1Char(','));
  AManager.SetParamValue(S(AIdRow), Variant(keyText));
  AManager.SetParamValue(S(ANameRow), Variant(names.join(QStringLiteral(", "))));
  if (row)
    AManager.CloseEditor(*row);
}

// Button 0 picks and button 1 clears, before the editor closes; higher buttons do nothing.
// SelectTelephelyek instead clears on any button but 0, and after closing.
void TCustomReportsMethod::SelectRaktarak(TzefReportManager *AManager, const QString &ARow, int AButton)
{
  if (AButton == 1) {
    if (TzefEditorRow *row = AManager->FindRow(ARow)) {
      AManager->ClearRow(*row);
      AManager->CloseEditor(*row);
    }
    return;
  }
  if (AButton == 0)
    MultiPick(*AManager, ARow, K::ksfRaktarak, "Raktar\\raktarinfomini_sel", "RAKTAR_ID", "IN_RAKTAR_ID_DATAS",
              "IN_RAKTAR_NAME_DATAS", true);
}

void TCustomReportsMethod::SelectTelephelyek(TzefReportManager *AManager, const QString &ARow, int AButton)
{
  if (AButton != 0) {
    if (TzefEditorRow *row = AManager->FindRow(ARow)) {
      AManager->CloseEditor(*row);
      AManager->ClearRow(*row);
    }
    return;
  }
  // All sites at the head office; anywhere else the site register lists the current one.
  TOneShot<bool> allSites(Tdm_TELEPHELY::NextKozpont, TFirmConfig::Instance().CurrentTHKozpont, false);
  MultiPick(*AManager, ARow, K::ksfTelephelyek, "Ceg\\gettelephelyinfo_sel", "TELEPHELY_ID", "IN_TELEPHELY_ID_DATAS",
            "IN_TELEPHELY_NAME_DATAS", false);
}

// Follows MultiPick's course but reads the code text from the picker, with no lookup per key, and
// also switches which row appears in the filter text. IN_GYUJTOKOD_TIPUS plays two parts: its
// value narrows the picker's list, and its flag is changed with the outcome.
void TCustomReportsMethod::SelectGyujtokodok(TzefReportManager *AManager, const QString &ARow, int AButton)
{
  using F = TzefEditorRow::TFilterText;
  // A row the report doesn't have is passed over, so the calls below needn't test for it.
  const auto setFilterText = [AManager](const char *AName, F AValue) {
    if (TzefEditorRow *r = AManager->FindRow(S(AName)))
      r->InFilterText = AValue;
  };
  TzefEditorRow *row = AManager->FindRow(ARow);
  if (AButton != 0) {
    if (row) {
      AManager->CloseEditor(*row);
      AManager->ClearRow(*row);
    }
    // Clearing ends the state in which chosen codes stood in for the type, so the type row gets
    // back the flag it also has when a pick returns no codes.
    setFilterText("IN_GYUJTOKOD_TIPUS", F::ftText);
    return;
  }
  // The register filters by the three collection-code types; any other value lists every code.
  const TzefEditorRow *typeRow = AManager->FindRow(QStringLiteral("IN_GYUJTOKOD_TIPUS"));
  // A missing, empty or non-numeric type becomes 0, which is also the slot's neutral value.
  TOneShot<int> type(Tdm_GYUJTOKOD::NextTipus, typeRow ? IntOf(typeRow->Value) : 0, 0);
  std::vector<QList<Variant>> rows;
  const bool picked =
      Picker(K::ksfGyujtokod, true, Variant::Null(), {QStringLiteral("GYUJTOKOD_ID"), QStringLiteral("GYUJTOKOD")}, rows);
  if (!picked)
    return;
  std::vector<TGyujtokod> codes;
  for (const QList<Variant> &r : rows)
    if (r.size() >= 2 && !IsNull(r[0]))
      codes.push_back({r[0].AsInteger(), r[1].AsString()});
  QStringList keys, names;
  for (const TGyujtokod &c : codes) {
    keys << QString::number(c.GYUJTOKOD_ID);
    names << c.Gyujtokod;
  }
  AManager->SetParamValue(QStringLiteral("IN_GYUJTOKOD_ID"), Variant(keys.join(QLatin1Char(','))));
  AManager->SetParamValue(QStringLiteral("IN_GYUJTOKOD"), Variant(names.join(QStringLiteral(", "))));
  // The filter text names the codes when some were chosen, the type otherwise.
  setFilterText("IN_GYUJTOKOD_TIPUS", codes.empty() ? F::ftText : F::ftFalse);
  setFilterText("IN_GYUJTOKOD", codes.empty() ? F::ftFalse : F::ftTrue);
  if (row)
    AManager->CloseEditor(*row);
}

// ---------------------------------------------------------------------------------------
// The partner's addresses

void TCustomReportsMethod::FillPartnerAddresses(TzefReportManager &AManager, const Variant &APartnerID)
{
  TzefEditorRow *row = AManager.FindRow(QStringLiteral("IN_PCIM_ID"));
  if (!row)
    return;
  zef::TzefDataSet *ds = row->ListDataSet();
  if (!ds)
    return;
  ds->Close();
  ds->Open();
  // The list is written to below, so the read-only flag is lifted on the data set and on each of
  // its fields before the first Append.
  ds->ReadOnly = false;
  for (int i = 0; i < ds->FieldCount(); ++i)
    ds->Fields(i).ReadOnly = false;
  for (const TReportPartnerCimRecord &address : PartnerAddresses(APartnerID.AsInteger())) {
    ds->Append();
    ds->FieldByName(QStringLiteral("PCIM_ID")).SetValue(Variant(address.PCIM_ID));
    ds->FieldByName(QStringLiteral("FORMATED_PCIM")).SetValue(Variant(address.FORMATED_PCIM));
    ds->Post();
  }
  ds->First();
  // The cursor stands on the first address after First. A partner without addresses gets Null, so
  // the row doesn't keep an address of the partner before.
  AManager.SetParamValue(*row, ds->IsEmpty() ? Variant::Null() : ds->FieldValues(QStringLiteral("PCIM_ID")));
}

// ---------------------------------------------------------------------------------------
// Change handlers

void TCustomReportsMethod::ChangeCheckGroup_NeedCheck(TzefReportManager *AManager, const QString &ARow)
{
  TzefEditorRow *row = AManager->FindRow(ARow);
  if (!row)
    return;
  // The grid keeps a check group as "1;0;…": no box ticked ticks the first one again.
  const QStringList states = IsNull(row->Value) ? QStringList() : row->Value.AsString().split(QLatin1Char(';'));
  if (states.contains(QStringLiteral("1")))
    return;
  QStringList ticked;
  // The longer of the item list and the stored states sets the length, and it is at least 1. An
  // empty value with four items becomes "1;0;0;0", "0;0" with two items becomes "1;0", and with
  // neither items nor value the result is "1".
  const size_t count = std::max<size_t>(1, std::max<size_t>(row->Items().size(), size_t(states.size())));
  for (size_t i = 0; i < count; ++i)
    ticked << (i == 0 ? QStringLiteral("1") : QStringLiteral("0"));
  // Should this write set off the handler again, the new value already contains a "1" and the
  // second call returns at once.
  AManager->SetParamValue(*row, Variant(ticked.join(QLatin1Char(';'))));
}

void TCustomReportsMethod::ChangeDevizanem(TzefReportManager *AManager, const QString &ARow)
{
  // Stops the handler from running inside itself when writing the target row leads back to it.
  if (FIsChangeDevizanem)
    return;
  FIsChangeDevizanem = true;
  // The destructor lowers the flag on every way out, including the early return below and an
  // exception. A flag left up would switch this handler off for the rest of the object's life.
  struct TReset
  {
    bool &Flag;
    ~TReset() { Flag = false; }
  } reset{FIsChangeDevizanem};
  const TzefEditorRow *row = AManager->FindRow(ARow);
  TzefEditorRow *target = AManager->FindRow(QStringLiteral("IN_PENZNEM"));
  if (!row || !target)
    return;
  const QString text = row->DisplayText();
  // An empty display text is stored as Null, unlike in EditValueChangedSzamlaCsoport and
  // ChangeUzletiEv, which copy the text as it is.
  AManager->SetRowValueDirect(*target, text.isEmpty() ? Variant::Null() : Variant(text));
}

// A chosen group and single codes exclude each other: picking a group empties the code list and
// its IDs. When the group is emptied, only the type row's filter flag changes and the codes stay.
void TCustomReportsMethod::EditValueChangedGyujtokodCsoport(TzefReportManager *AManager, const QString &ARow)
{
  const TzefEditorRow *row = AManager->FindRow(ARow);
  if (!row)
    return;
  const bool isNull = IsNull(row->Value);
  if (TzefEditorRow *type = AManager->FindRow(QStringLiteral("IN_GYUJTOKOD_TIPUS")))
    type->InFilterText = isNull ? TzefEditorRow::TFilterText::ftFalse : TzefEditorRow::TFilterText::ftText;
  if (!isNull) {
    AManager->SetParamValue(QStringLiteral("IN_GYUJTOKOD"), Variant::Null());
    AManager->SetParamValue(QStringLiteral("IN_GYUJTOKOD_ID"), Variant::Null());
  }
}

void TCustomReportsMethod::EditValueChangedSzamlaCsoport(TzefReportManager *AManager, const QString &ARow)
{
  const TzefEditorRow *row = AManager->FindRow(ARow);
  TzefEditorRow *target = AManager->FindRow(QStringLiteral("IN_SZAMLACSOPORT"));
  if (!row || !target)
    return;
  // The flag is set on each change, even when the copied text is empty.
  target->InFilterText = TzefEditorRow::TFilterText::ftTrue;
  AManager->SetParamValue(*target, Variant(row->DisplayText()));
}

void TCustomReportsMethod::ChangeIdoszak(TzefReportManager *AManager, const QString &ARow)
{
  // Only the value comes from the sender's row; the list of periods is read from IN_IDOSZAK_SP,
  // whichever row sent the event.
  if (const TzefEditorRow *row = AManager->FindRow(ARow))
    ChangeIdoszak_UpdateProc(*AManager, row->Value);
}

void TCustomReportsMethod::ChangeIdoszak_UpdateProc(TzefReportManager &AManager, const Variant &AValue)
{
  try {
    TzefEditorRow *from = AManager.FindRow(QStringLiteral("IN_DATUM_TOL"));
    TzefEditorRow *to = AManager.FindRow(QStringLiteral("IN_DATUM_IG"));
    // Handled before the list is looked for, so the dates can be cleared even when the period row
    // or its data set is absent.
    if (IsNull(AValue)) {
      if (from)
        AManager.SetRowValueDirect(*from, Variant::Null());
      if (to)
        AManager.SetRowValueDirect(*to, Variant::Null());
      return;
    }
    const TzefEditorRow *period = AManager.FindRow(QStringLiteral("IN_IDOSZAK_SP"));
    zef::TzefDataSet *ds = period ? period->ListDataSet() : nullptr;
    if (!ds || !ds->Active())
      return;
    const QString id = QStringLiteral("ID");
    // When the list already stands on the period, Locate is left out. The emptiness test comes
    // first because there is no current record to read in an empty list. Otherwise Locate moves
    // the row's own data set, and the dates are read from where it lands.
    const bool here = !ds->IsEmpty() && Variant::SameValue(ds->FieldValues(id), AValue);
    if (!here && !ds->Locate(id, AValue))
      return;  // a period not in the list leaves the dates
    if (from)
      AManager.SetRowValueDirect(*from, ds->FieldValues(QStringLiteral("KEZDET")));
    if (to)
      AManager.SetRowValueDirect(*to, ds->FieldValues(QStringLiteral("VEGE")));
  } catch (const zef::Exception &) {
    // The dates are only a convenience of the period row: they stay as they were.
  }
}

// Keeps the name row in step with the year shown in the sender's row. SelectUzletiEv writes the
// name itself, from the picked record.
void TCustomReportsMethod::ChangeUzletiEv(TzefReportManager *AManager, const QString &ARow)
{
  const TzefEditorRow *row = AManager->FindRow(ARow);
  TzefEditorRow *target = AManager->FindRow(QStringLiteral("IN_UZLETIEV"));
  if (row && target)
    AManager->SetRowValueDirect(*target, Variant(row->DisplayText()));
}

// Ignores the sender's name and always aims at IN_IDOSZAK_SP. It stores 0, not Null; Null is the
// value for which ChangeIdoszak_UpdateProc clears both dates.
void TCustomReportsMethod::Del_IN_IDOSZAK_SP(TzefReportManager *AManager, const QString &)
{
  if (TzefEditorRow *row = AManager->FindRow(QStringLiteral("IN_IDOSZAK_SP")))
    AManager->SetRowValueDirect(*row, Variant(0));
}
