/*
 * Answers questions about VAT rates from lists kept in one process-wide state. The rate list and
 * the default rate are read from the shell's store when first asked for and kept until Reload. The
 * lists per invoice type are filled only by CreateSzamlatipusAfakulcsok, so until it has run no
 * rate counts as allowed for a type. A product's own rate passes through the type check, which
 * keeps it or replaces it with the type's substitute.
 */
#include "afa.h"

#include "shell/dblookuputils.h"

#include "shell/shellsql.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <algorithm>

using zef::Variant;

namespace {

bool isBlank(const Variant &v)
{
  return v.IsNull() || v.IsEmpty();
}

} // namespace

TAFA::TState &TAFA::State()
{
  static TState state;
  return state;
}

void TAFA::LoadRates()
{
  TState &s = State();
  s.Rates.clear();
  std::unique_ptr<zef::TzefDataSet> ds =
      ShellSQLStore().ExecSQLResult(QStringLiteral("AFAKulcs\\afakulcsok_sel"), false, {}, {});
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const Variant k = ds->FieldByName(QStringLiteral("KULCS")).Value();
    // A rate with a blank percentage is still listed, with 0, so its name can be found.
    s.Rates[ds->FieldByName(QStringLiteral("AFAKULCS_ID")).AsInteger()] =
        TRate{isBlank(k) ? zef::Currency() : k.AsCurrency(), ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString()};
  }
  // Set last: if the query or a field read raises, the flag stays false and the next getter loads
  // again.
  s.RatesLoaded = true;
}

void TAFA::LoadDefault()
{
  TDefault &d = State().Default;
  d = TDefault();
  std::unique_ptr<zef::TzefDataSet> ds =
      ShellSQLStore().ExecSQLResult(QStringLiteral("AFAKulcs\\defaultafakulcs_sel"), false, {}, {});
  if (ds->IsEmpty())
    return; // stays 0: the next getter asks again
  ds->First();
  const Variant k = ds->FieldByName(QStringLiteral("KULCS")).Value();
  d.Megnevezes = ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString();
  d.Szamlara = ds->FieldByName(QStringLiteral("SZAMLARA")).AsString();
  d.Kulcs = isBlank(k) ? zef::Currency() : k.AsCurrency();
  // The getters take ID 0 as "not loaded", so the ID is filled in after the other fields; an
  // exception before this leaves the default to be read again.
  d.ID = ds->FieldByName(QStringLiteral("AFAKULCS_ID")).AsInteger();
}

zef::Currency TAFA::KulcsCurrency(int AID, bool AForditottAFA)
{
  if (AForditottAFA)
    return zef::Currency();
  if (!State().RatesLoaded)
    LoadRates();
  auto it = State().Rates.find(AID);
  // An unknown id gives the same 0 as a true zero rate, so the caller cannot tell them apart by
  // the result.
  return it == State().Rates.end() ? zef::Currency() : it->second.Kulcs;
}

double TAFA::Kulcs(int AID, bool AForditottAFA)
{
  return KulcsCurrency(AID, AForditottAFA).ToDouble();
}

QString TAFA::Megnevezes(int AID)
{
  if (!State().RatesLoaded)
    LoadRates();
  auto it = State().Rates.find(AID);
  return it == State().Rates.end() ? QString() : it->second.Megnevezes;
}

int TAFA::GetDefaultAFA_ID()
{
  if (State().Default.ID == 0)
    LoadDefault();
  return State().Default.ID;
}

double TAFA::GetDefaultKULCS()
{
  if (State().Default.ID == 0)
    LoadDefault();
  return State().Default.Kulcs.ToDouble();
}

QString TAFA::GetDefaultMEGNEVEZES()
{
  if (State().Default.ID == 0)
    LoadDefault();
  return State().Default.Megnevezes;
}

QString TAFA::GetDefaultSZAMLARA()
{
  if (State().Default.ID == 0)
    LoadDefault();
  return State().Default.Szamlara;
}

void TAFA::CreateSzamlatipusAfakulcsok()
{
  TState &s = State();
  for (int type = 1; type <= 4; ++type) {
    // Types 1 to 4 sit at indexes 0 to 3. Each list is emptied first, so a repeated call does not
    // double the ids.
    std::vector<int> &ids = s.ByType[type - 1];
    ids.clear();
    std::unique_ptr<zef::TzefDataSet> ds = ShellSQLStore().ExecSQLResult(
        QStringLiteral("AFAKulcs\\afakulcs_szamlatipus"), false, {QStringLiteral("SZAMLATIPUS")}, {Variant(type)});
    for (ds->First(); !ds->Eof(); ds->Next())
      ids.push_back(ds->FieldByName(QStringLiteral("AFAKULCS_ID")).AsInteger());
  }
  // The lookups (the invoice dialog's type check, the line dialogs' VAT-key filter) read
  // these lists.
  TDBLookupUtils::SzamlatipusAfakulcsok = [](int ASzamlaTipus) {
    // The list is looked up at each call and returned as a copy, so the lookups see later reloads
    // and hold no reference into the state.
    const std::vector<int> &ids = TypeList(ASzamlaTipus);
    return QList<int>(ids.begin(), ids.end());
  };
}

const std::vector<int> &TAFA::TypeList(int ASzamlaTipus)
{
  // Keeps the index within the four lists: 0, 1 or 7 all give type 1, index 0.
  const int type = (ASzamlaTipus >= 2 && ASzamlaTipus <= 4) ? ASzamlaTipus : 1;
  return State().ByType[type - 1];
}

bool TAFA::IsAfakulcsBySzamlaTipus(int ASzamlaTipus, int AAfakulcsID)
{
  const std::vector<int> &ids = TypeList(ASzamlaTipus);
  return std::find(ids.begin(), ids.end(), AAfakulcsID) != ids.end();
}

int TAFA::c_AFA_TAVOLI()
{
  const std::vector<int> &ids = TypeList(4);
  // Takes the first id in the order the statement delivered the rows; nothing is sorted here.
  return ids.empty() ? GetDefaultAFA_ID() : ids.front();
}

bool TAFA::IsIdegenAfa(int AID)
{
  return IsAfakulcsBySzamlaTipus(4, AID);
}

int TAFA::GetAfaKulcsID(int AAfakulcsID, int ASzamlaTipusID)
{
  // An allowed rate passes unchanged; the substitutes below are returned without being looked up
  // in the type's list. For type 4 with an empty list the check fails and c_AFA_TAVOLI ends at the
  // default rate.
  if (IsAfakulcsBySzamlaTipus(ASzamlaTipusID, AAfakulcsID))
    return AAfakulcsID;
  switch (ASzamlaTipusID) {
  case 2: return EUMentesAfaID;
  case 3: return ExportAfaID;
  case 4: return c_AFA_TAVOLI();
  default: return GetDefaultAFA_ID();
  }
}

int TAFA::GetAfaKulcsIDByTermek(int ATermekID, int ASzamlaTipusID)
{
  Variant v;
  ShellSQLStore().ExecSQLResult(QStringLiteral("Termek\\termekafa_sel"), false, QStringLiteral("AFAKULCS_ID"),
                                {QStringLiteral("TERMEK_ID")}, {Variant(ATermekID)}, v);
  // A product without a rate gets the default rate whatever the invoice type; only a rate of its
  // own goes through the type check.
  if (isBlank(v))
    return GetDefaultAFA_ID();
  return GetAfaKulcsID(v.AsInteger(), ASzamlaTipusID);
}

void TAFA::Reload()
{
  // Reads nothing itself: the cleared flag and the default ID of 0 make the next getter query
  // again.
  TState &s = State();
  s.RatesLoaded = false;
  s.Rates.clear();
  s.Default = TDefault();
}
