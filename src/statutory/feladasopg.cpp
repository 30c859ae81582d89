/*
 * Turns the selected cash-register day records into ledger entries. The load loop walks the
 * selected rows, finds each row's closing and register, and lets LoadRow build one entry with its
 * partner, accounts, VAT groups and payments; a row that fails is logged and its entry removed.
 * LoadRow also notes, under the entry's address, how far the register has got.
 * GetFeladasBejegyzoSQL later turns that note into the statement that moves the register forward.
 * Tables and CollectorKeys must be filled before loading, since the rows and the VAT keys come
 * from them.
 */
#include "feladasopg.h"

#include "posting/memdatapartnerv02.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"

#include <QRegularExpression>

using zef::Currency;
using zef::Variant;

namespace {

QString S(const char *AText) { return QString::fromUtf8(AText); }

// The collectors' names in the groups ("<name>: <VAT text>").
const char *const kCollectorNames[6] = {"„A” gyűjtő", "„B” gyűjtő", "„C” gyűjtő",
                                        "„D” gyűjtő", "„E” gyűjtő, mentes", "„E” gyűjtő, 0% áfás"};

// One way of paying: the amount field, the group's name, and a pointer to the settings member that
// holds its account, resolved only when a row is posted.
struct TPayment
{
  const char *Field;
  const char *Name;
  QString TFeladasPenztargepFizmodFksz::*Account;
  int Journal; // 1: only when the journal is not a cash journal, 6: only when it is, 0: always
};

// The order here is the order of the groups in an entry. FEE and FE3_EGYEB share the account Egyeb
// but remain separate groups.
const TPayment kPayments[] = {
  {"FE1", "Pénztár", &TFeladasPenztargepFizmodFksz::Keszpenz, 1},
  {"FE2", "Bankkártya", &TFeladasPenztargepFizmodFksz::Bankkartya, 6},
  {"FEE", "Egészségpénztár", &TFeladasPenztargepFizmodFksz::Egyeb, 0},
  {"FE3_ERZSU", "Erzsébet-utalvány", &TFeladasPenztargepFizmodFksz::Erzsu, 0},
  {"FE3_SZECH", "Széchenyi-kártya", &TFeladasPenztargepFizmodFksz::Szech, 0},
  {"FE3_AJAND", "Ajándékutalvány", &TFeladasPenztargepFizmodFksz::Ajand, 0},
  {"FE3_HUSEG", "Hűségkártya", &TFeladasPenztargepFizmodFksz::Huseg, 0},
  {"FE3_SMART", "Smartcard", &TFeladasPenztargepFizmodFksz::Smart, 0},
  {"FE3_GONGY", "Göngyölegjegy", &TFeladasPenztargepFizmodFksz::Gongy, 0},
  {"FE3_KUPON", "Kupon", &TFeladasPenztargepFizmodFksz::Kupon, 0},
  {"FE3_EGYEB", "Egyéb", &TFeladasPenztargepFizmodFksz::Egyeb, 0}};

// Makes NULL, empty and blank values alike, so the account search can test each candidate with
// isEmpty.
QString textOf(const Variant &V) { return V.IsNull() || V.IsEmpty() ? QString() : V.AsString().trimmed(); }

QString oneLine(QString AText)
{
  // The pair goes first; otherwise one line break would leave two spaces.
  AText.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  AText.replace(QLatin1Char('\r'), QLatin1Char(' '));
  AText.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return AText;
}

} // namespace

// Finds the VAT key of each of the six collectors by its invoice text. If several keys share the
// text, the lowest AFAKULCS_ID wins, because only the first row is read. If none does, the element
// keeps its initial value, and LoadRow passes NULL for an id of 0.
TOPGCollectorKeys TOPGCollectorKeys::Read(zef::TzefDatabaseController &AController)
{
  TOPGCollectorKeys r;
  for (int i = 0; i < 6; ++i) {
    zef::TzefDataSetPtr ds = AController.ExecSQLResult(
        QStringLiteral("select AFAKULCS_ID, KULCS from AFAKULCSOK where ORSZAG_ID = 14 and SZAMLARA = :SZAMLARA "
                       "order by AFAKULCS_ID"),
        {QStringLiteral("SZAMLARA")}, {Variant(TOPGDayTables::CollectorTexts()[i])});
    ds->First();
    if (!ds->IsEmpty()) {
      r.Keys[i].ID = ds->FieldByName(QStringLiteral("AFAKULCS_ID")).AsInteger();
      r.Keys[i].Kulcs = ds->FieldByName(QStringLiteral("KULCS")).AsCurrency();
    }
  }
  return r;
}

TFokonyviFeladasOPG::TFokonyviFeladasOPG(zef::TzefDatabaseController *AController) : TCustomDateIntervalFeladas(AController)
{
  FeladasType = TFokonyviFeladasType::ffOPG;
  // Default exchange rate source: 1 for currency 1, else the firm's latest rate on or before the
  // date. With rates of 3 and 7 March, a closing of 5 March gets that of 3 March. NULL when there
  // is no such rate.
  Arfolyam = [this](int APenznemID, zef::TDateTime ADatum) -> Variant {
    if (APenznemID == 1)
      return Variant(Currency::FromRaw(Currency::Scale));
    zef::TzefDataSetPtr ds = Controller().ExecSQLResult(
        QStringLiteral("select first 1 ARFOLYAM from ARFOLYAMOK where CEG_ID = :CEG_ID and PENZNEM_ID = :PENZNEM_ID "
                       "and DEVKER_ID = 0 and DATUM <= :DATUM order by DATUM desc"),
        {QStringLiteral("CEG_ID"), QStringLiteral("PENZNEM_ID"), QStringLiteral("DATUM")},
        {Variant(Context().CegID), Variant(APenznemID), Variant(ADatum)});
    ds->First();
    return ds->IsEmpty() ? Variant::Null() : ds->FieldByName(QStringLiteral("ARFOLYAM")).Value();
  };
}

TFokonyviFeladasOPG::~TFokonyviFeladasOPG() = default;

// Created at first use and kept for the life of this object, so all rows look up their partners in
// the same store.
TMemData_PartnerV02 &TFokonyviFeladasOPG::MemData_Partner()
{
  if (!FPartners)
    FPartners = std::make_unique<TMemData_PartnerV02>(*this);
  return *FPartners;
}

// The flag records that the query has run, since NULL is a valid result too; without it a missing
// payment mode would be looked up again for each row.
Variant TFokonyviFeladasOPG::CashFizmod()
{
  if (!FCashFizmodRead) {
    zef::TzefDataSetPtr ds = NamedResult(QStringLiteral("Fizmod\\get_fizmod_id"), {QStringLiteral("KP")}, {Variant(1)});
    ds->First();
    FCashFizmod = ds->IsEmpty() ? Variant::Null() : ds->FieldByName(QStringLiteral("FIZETESIMOD_ID")).Value();
    FCashFizmodRead = true;
  }
  return FCashFizmod;
}

// The general settings come first and the register's own parameters overwrite them; the other
// order would lose the register's. The id tells the load loop whose settings these are.
void TFokonyviFeladasOPG::SetSettingsFor(const TPenztargep &APenztargep, TFeladasPenztargep &ASettings)
{
  ASettings.Assign(FeladasConfig().Penztargep());
  ASettings.Overwrite(APenztargep.PARAMETERS);
  ASettings.Penztargep_ID = APenztargep.PENZTARGEP_ID;
}

void TFokonyviFeladasOPG::LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo)
{
  TCustomFokonyviFeladas::LoadToKonyvelesCollection(AShowInfo);
  // The keys are addresses of entries from an earlier load and must not be matched against new
  // ones. The payment mode and the rates are also read afresh.
  FAdvances.clear();
  FCashFizmodRead = false;
  FRateCurrency = -1;
  if (!Tables)
    return;
  // The journal partner's accounts are the same for every row, so they are read once here. They
  // stay NULL if the journal has no partner or it is not found.
  FNaploFKVSZ_VEVO = FNaploFKVSZ_ARBEVETEL = Variant::Null();
  if (!Naplo.PARTNER_ID.IsNull() && !Naplo.PARTNER_ID.IsEmpty()) {
    MemData_Partner().ReadID(Naplo.PARTNER_ID.AsInteger());
    if (TMemItem_PartnerV02 *p = MemData_Partner().LastFoundItem()) {
      FNaploFKVSZ_VEVO = p->FKVSZ_VEVO;
      FNaploFKVSZ_ARBEVETEL = p->FKVSZ_ARBEVETEL;
    }
  }
  TFeladasPenztargep settings;
  zef::TzefMemTable &inv = Tables->DayInvoice;
  // From here First and Next visit only the selected rows. The guard below takes the filter off
  // again however the method is left, including by an exception.
  inv.OnFilterRecord = [](zef::TzefDataSet &D) { return D.FieldByName(QStringLiteral("SELECTED")).AsBoolean(); };
  inv.SetFiltered(true);
  struct TUnfilter
  {
    zef::TzefMemTable &T;
    ~TUnfilter()
    {
      T.SetFiltered(false);
      T.OnFilterRecord = nullptr;
    }
  } unfilter{inv};
  // An invalid timer makes the first document show its progress at once.
  FShown.invalidate();
  int counter = 0;
  // Cancelling is checked before each row; entries already built stay in the collection.
  for (inv.First(); !inv.Eof() && !WizardCancelled(); inv.Next()) {
    ++counter;
    ClearWarnings();
    FRowName = QStringLiteral("%1. adat előfeldolgozása").arg(counter);
    const int recId = inv.FieldByName(QStringLiteral("ID")).AsInteger();
    // Marks where this row's entries begin, so the handler below can remove exactly those.
    const int countBefore = Konyvelesek().Count();
    try {
      const int dayId = inv.FieldByName(QStringLiteral("DAY_ID")).AsInteger();
      // Positions the day table on the row's closing. LoadRow relies on this, as it takes the day,
      // the register and the tax day from the current position.
      if (!Tables->LocateDay(dayId))
        throw zef::Exception(QStringLiteral("Ismeretlen napi zárás azonosítója! %1 (%2)").arg(QStringLiteral("INS")).arg(dayId));
      const TPenztargep *reg = Tables->CurrentPenztargep();
      if (!reg)
        throw zef::Exception(QStringLiteral("Ismeretlen napi zárás azonosítója! %1 (%2)").arg(QStringLiteral("INS")).arg(dayId));
      // Settings are rebuilt only when the register changes from one row to the next; an id of 0
      // always forces it.
      if (settings.Penztargep_ID != reg->PENZTARGEP_ID || settings.Penztargep_ID == 0)
        SetSettingsFor(*reg, settings);
      LoadRow(settings, AShowInfo);
    } catch (const std::exception &e) {
      // An exception can leave a half-built entry behind. Removing back to the old count keeps the
      // entries of earlier rows, and the loop goes on with the next row.
      while (Konyvelesek().Count() > countBefore)
        Konyvelesek().Remove(&Konyvelesek().Last());
      const QString msg = e.what() ? oneLine(QString::fromUtf8(e.what())) : QString();
      LogRecord(recId, FRowName, msg, TLogStatus::lsError);
      ClearWarnings();
    }
  }
}

// Builds one entry from the current row: header, partner, duplicate check, rates, accounts, then
// the amounts. It throws when the row cannot be posted and leaves the cleaning up to the caller.
// LocateDay must have succeeded before.
void TFokonyviFeladasOPG::LoadRow(const TFeladasPenztargep &ASettings, const TShowInfoEvent &AShowInfo)
{
  zef::TzefMemTable &inv = Tables->DayInvoice;
  zef::TzefMemTable &day = Tables->TaxDay;
  const TPenztargep &reg = *Tables->CurrentPenztargep();
  const TTaxDay *taxDay = Tables->CurrentTaxDay();
  auto amount = [&](const QString &AField) {
    const zef::TzefField &f = inv.FieldByName(AField);
    return f.IsNull() ? Currency() : f.AsCurrency();
  };
  const int recId = inv.FieldByName(QStringLiteral("ID")).AsInteger();
  const int kind = inv.FieldByName(QStringLiteral("BIZTIPUS")).AsInteger();
  QStringList parts;
  // Splits at brackets: "123 (45)" gives "123" and "45". The first becomes the invoice number and
  // part of the document number, the second the number of the original invoice. With no part left,
  // the document number is built from the closing and the record kind.
  for (const QString &p : inv.FieldByName(QStringLiteral("BIZSZAM")).AsString().split(QRegularExpression(QStringLiteral("[()]")),
                                                                                         Qt::SkipEmptyParts))
    if (!p.trimmed().isEmpty())
      parts << p.trimmed();
  const int num = day.FieldByName(QStringLiteral("NUM")).AsInteger();

  TKonyvelesItem &k = ProcessKonyvelesItem();
  k.Set(u"NAPLO_ID", Variant(Naplo.NAPLO_ID));
  const QString docNumber = parts.isEmpty()
                                ? reg.APN + QLatin1Char('/') + OPGClosingText(num) + QLatin1Char('/') + OPGRecordKindText(kind)
                                : reg.APN + QLatin1Char('/') + parts.first();
  k.Set(u"MEGNEVEZES", Variant(docNumber));
  k.Set(u"BIZONYLATSZAM", Variant(docNumber));
  // From here on an error of this row is logged under its document number instead of its counter.
  FRowName = docNumber;
  // Progress at most every 175 ms.
  if (AShowInfo && (!FShown.isValid() || FShown.elapsed() >= 175)) {
    AShowInfo(docNumber);
    FShown.start();
  }

  const Variant date = day.FieldByName(QStringLiteral("DATE")).Value();
  TKonyvelesTetelCsoportItem &cs = ProcessKonyvelesTetelCsoportItem(k);
  cs.Set(u"FSZJELLEG", Variant(1));
  cs.Set(u"AFATIPUS", Variant(1));
  for (const char16_t *f : {u"SZ_KELTE", u"EFTDATUM", u"AFADATUM", u"SZVT_TELJIDO1", u"SZVT_TELJIDO2"})
    cs.Set(f, date);
  cs.Set(u"KONYVELPENZNEM_ID", Variant(1));
  cs.Set(u"BASEPENZNEM_ID", Variant(Uzletiev_PenznemID()));

  // The partner of an invoice-like record: its own customer, else the defaults.
  Variant partner = Variant::Null();
  Variant rowVevo = Variant::Null(), rowArbevetel = Variant::Null();
  QString customerError, houseNote;
  // Kinds 0 and 1 get no partner at all. For the others a customer that cannot be read does not
  // stop the row: the error text is kept, the defaults are tried, and the text ends up as a
  // warning or in the exception for a missing partner.
  if (kind >= 2) {
    const QString vedData = inv.FieldByName(QStringLiteral("VED_DATA")).AsString();
    if (!vedData.isEmpty()) {
      try {
        TPXData::TVED ved;
        ved.Clear();
        if (!ved.FromData(vedData))
          throw zef::Exception(QStringLiteral("Error Message!!!!!"));
        TMemItem_PartnerV02 p;
        p.Clear();
        p.NEV = ved.NAM;
        p.ADOSZAMHU = ved.ASZ;
        p.IRSZ = ved.IRS;
        p.HELYSEG = ved.TEL;
        p.KOZTER_NEV = ved.KZT;
        p.KOZTER_TIP = ved.KZJ;
        p.HAZSZAM = ved.HSZ;
        // House numbers are cut to ten characters. The note marks the place: "123456789012"
        // becomes "1234567890|12".
        if (p.HAZSZAM.size() > 10) {
          const QString t = ved.HSZ.trimmed();
          houseNote = QStringLiteral("Házszám \"|\" jeltől csonkolva: ") + t.left(10) + QLatin1Char('|') + t.mid(10);
          p.HAZSZAM = p.HAZSZAM.left(10);
        }
        // Comes after all the fields are filled and before the lookup.
        p.Calc_SearchHash();
        const int id = MemData_Partner().GetID(k, p);
        if (id > 0) {
          partner = Variant(id);
          if (TMemItem_PartnerV02 *found = MemData_Partner().LastFoundItem()) {
            rowVevo = found->FKVSZ_VEVO;
            rowArbevetel = found->FKVSZ_ARBEVETEL;
            // The note about the cut is kept only for an item with SqlInsGen set; for another one
            // it is dropped.
            if (!found->SqlInsGen)
              houseNote.clear();
          }
        }
      } catch (const std::exception &e) {
        customerError = QString::fromUtf8(e.what());
      }
    }
    // Order of choice: the row's customer, the default from the settings, the journal's partner.
    // The last two leave a warning. If none applies, partner stays NULL and the row is refused
    // further down.
    if (!partner.IsNull()) {
      if (!houseNote.isEmpty())
        AddWarning(houseNote);
    } else if (ASettings.FDefaultSimpleUser != 0) {
      partner = Variant(ASettings.FDefaultSimpleUser);
      AddWarning(QStringLiteral("Alapértelmezett partnerrel könyvelve!"));
    } else if (!Naplo.PARTNER_ID.IsNull() && !Naplo.PARTNER_ID.IsEmpty()) {
      partner = Naplo.PARTNER_ID;
      AddWarning(QStringLiteral("Naplónál megadott partnerrel könyvelve!"));
    }
    cs.Set(u"PARTNER_ID", partner);
  }
  if (!parts.isEmpty())
    cs.Set(u"SZAMLASZAM", Variant(parts.first()));
  if (parts.size() >= 2)
    cs.Set(u"EREDETISZAMLA_SZAMA", Variant(parts[1]));

  // Skipped when posting again is wanted. It needs the partner and the document number, so it
  // cannot move further up.
  if (!UjraFelad) {
    // The value FSZJELLEG will have in the finished entry: 3 for kinds 0 and 1, else 1. The entry
    // itself still holds 1 at this point.
    const int nature = kind <= 1 ? 3 : 1;
    zef::TzefDataSetPtr ds = NamedResult(
        QStringLiteral("Feladas\\CheckOPGfeladasExists"),
        {QStringLiteral("CEG_ID"), QStringLiteral("FSZJELLEG"), QStringLiteral("PARTNER_ID"), QStringLiteral("SZAMLASZAM"),
         QStringLiteral("BIZONYLATSZAM")},
        {Variant(Context().CegID), Variant(nature), partner, parts.isEmpty() ? Variant::Null() : Variant(parts.first()),
         Variant(docNumber)});
    ds->First();
    if (!ds->IsEmpty()) {
      // Destroys nothing that is used later only because the method returns right after; k and cs
      // must not be touched from here on. No advance is noted, so a skipped row does not move the
      // register.
      Konyvelesek().Remove(&k);
      ClearWarnings();
      LogRecord(recId, docNumber, QStringLiteral("Bizonylat nem került újra feladásra, mert megtalálható a könyvelésben!"),
                TLogStatus::lsProcessedWarning);
      return;
    }
  }

  cs.Set(u"FIZETESIMOD_ID", CashFizmod());
  cs.Set(u"SZ_FIZHAT", date);
  const zef::TDateTime when = date.IsNull() ? zef::TDateTime() : date.AsDateTime();
  // Rows of the same day share one pair of rates. The load sets FRateCurrency to -1, so its first
  // row always reads them.
  if (FRateCurrency != 1 || FRateDate.Value() != when.Value()) {
    FRateKonyvel = Arfolyam(1, when);
    FRateBase = Arfolyam(Uzletiev_PenznemID(), when);
    FRateCurrency = 1;
    FRateDate = when;
  }

  if (kind >= 2) {
    if (partner.IsNull())
      throw zef::Exception(QStringLiteral("Partner nélkül folyószámlás könyvelés nem lehetséges!") +
                           (customerError.isEmpty() ? QString() : QStringLiteral(" ") + customerError));
    if (!Naplo.PARTNER_ID.IsNull() && !Naplo.PARTNER_ID.IsEmpty() && partner.AsInteger() != Naplo.PARTNER_ID.AsInteger())
      AddWarning(QStringLiteral("Partner eltér a naplóban megadottól!"));
  }

  // Accounts: the journal's own, then the journal partner's, the row partner's, the settings.
  QString vevo = textOf(Naplo.FOKONYVISZAM);
  if (vevo.isEmpty())
    vevo = textOf(FNaploFKVSZ_VEVO);
  if (vevo.isEmpty())
    vevo = textOf(rowVevo);
  if (vevo.isEmpty())
    vevo = ASettings.VevoFksz;
  // Unlike the customer account, the revenue account has no candidate of the journal's own and
  // starts with the journal partner's.
  QString arbevetel = textOf(FNaploFKVSZ_ARBEVETEL);
  if (arbevetel.isEmpty())
    arbevetel = textOf(rowArbevetel);
  if (arbevetel.isEmpty())
    arbevetel = ASettings.ArbevetelFksz;

  // Every amount below gets its own group, and each group carries both rates.
  auto group = [&](const QString &AName) -> TKTetelGazdesemCsoportItem & {
    TKTetelGazdesemCsoportItem &g = ProcessKTetelGazdesemCsoportItem(cs);
    g.Set(u"CSOP_MEGNEVEZES", Variant(AName));
    g.Set(u"ARFOLYAM_KONYVEL", FRateKonyvel);
    g.Set(u"ARFOLYAM_BASE", FRateBase);
    return g;
  };

  // The sum takes in all six collectors, although those at zero get no group; the difference for
  // kind 1 is built from it.
  Currency collectorSum;
  for (int i = 0; i < 6; ++i) {
    const Currency a = amount(TOPGDayTables::CollectorFields()[i]);
    collectorSum += a;
    if (a == Currency())
      continue;
    const TDataAFAKulcs &key = CollectorKeys.Keys[i];
    // A default name from the settings replaces the collector's name; the VAT text follows in
    // either case.
    const QString base = ASettings.FDefaultName.isEmpty() ? S(kCollectorNames[i]) : ASettings.FDefaultName;
    TKTetelGazdesemCsoportItem &g = group(base + QStringLiteral(": ") + TOPGDayTables::CollectorTexts()[i]);
    g.GenerateTetelsFromBrutto(a, vevo, arbevetel, ASettings.AFAFksz, key.ID ? Variant(key.ID) : Variant::Null(),
                               Variant(key.Kulcs), true);
  }

  // Kind 1 posts no payments; what the collectors and FE3_GONGY differ by goes to the rounding
  // account. Collectors of 1000 against 995 give 5. Other kinds take the rounding from RND as it
  // stands.
  if (kind == 1) {
    const Currency diff = collectorSum - amount(QStringLiteral("FE3_GONGY"));
    if (diff != Currency())
      group(QStringLiteral("Göngyöleg: Kerekítés")).GenerateTetelsFromBrutto(diff, vevo, ASettings.KerekitesFksz, true);
  } else {
    const Currency rnd = amount(QStringLiteral("RND"));
    if (rnd != Currency())
      group(QStringLiteral("Kerekítés")).GenerateTetelsFromBrutto(rnd, vevo, ASettings.KerekitesFksz, true);
    const bool cashJournal = Naplo.NAPLOTIPUS_ID == 6;
    for (const TPayment &p : kPayments) {
      // In a cash journal the cash row is left out and the card row posted; in other journals it
      // is the reverse. The remaining payments are posted in both.
      if ((p.Journal == 1 && cashJournal) || (p.Journal == 6 && !cashJournal))
        continue;
      const Currency a = amount(QString::fromLatin1(p.Field));
      if (a == Currency())
        continue;
      // The customer account is the second account here but the first in the groups above, so
      // payments run against the same account the sales were booked on.
      group(S(p.Name)).GenerateTetelsFromBrutto(a, (*ASettings.FizetesiModFksz).*(p.Account), vevo, true);
    }
  }

  if (!customerError.isEmpty())
    AddWarning(customerError);
  // Set after the groups have been generated, which happens with the value 1 still in place.
  if (kind <= 1)
    cs.Set(u"FSZJELLEG", Variant(3));
  // Noted last, so a row that fails earlier leaves no advance. The key is the entry's address,
  // which must stay the same until GetFeladasBejegyzoSQL asks for it. Without a tax day the file
  // number is 0.
  FAdvances[&k] = TAdvance{reg.PENZTARGEP_ID, num, taxDay ? taxDay->FileNum : 0};
  const QString w = TakeWarnings();
  LogRecord(recId, docNumber, w, w.isEmpty() ? TLogStatus::lsProcessed : TLogStatus::lsProcessedWarning);
}

// Returns nothing for an entry without a note or without a register id. Otherwise it gives the
// same update twice, with the values written in and as a statement with parameters; keep both
// alike.
std::vector<TFeladasSQL> TFokonyviFeladasOPG::GetFeladasBejegyzoSQL(TKonyvelesItem &AKonyveles)
{
  const auto it = FAdvances.find(&AKonyveles);
  if (it == FAdvances.end() || it->second.PenztargepID == 0)
    return {};
  const TAdvance &a = it->second;
  // Never backwards: an older closing posted again leaves the register where it is.
  TFeladasSQL s(QStringLiteral("  update PENZTARGEPEK set UTOLSO_ZARAS = maxvalue(coalesce(UTOLSO_ZARAS, 0), %1), "
                               "UTOLVFAJL_SZAMA = maxvalue(coalesce(UTOLVFAJL_SZAMA, 0), %2) where PENZTARGEP_ID = %3;")
                    .arg(a.Zaras)
                    .arg(a.FajlSzama)
                    .arg(a.PenztargepID));
  s.Bound = QStringLiteral("update PENZTARGEPEK set UTOLSO_ZARAS = maxvalue(coalesce(UTOLSO_ZARAS, 0), ?), "
                           "UTOLVFAJL_SZAMA = maxvalue(coalesce(UTOLVFAJL_SZAMA, 0), ?) where PENZTARGEP_ID = ?;");
  // In the order of the question marks: closing, file number, register id.
  s.Params = {TFeladasParam{QStringLiteral("integer"), Variant(a.Zaras)},
              TFeladasParam{QStringLiteral("integer"), Variant(a.FajlSzama)},
              TFeladasParam{QStringLiteral("integer"), Variant(a.PenztargepID)}};
  return {s};
}
