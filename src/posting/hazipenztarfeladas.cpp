/*
 * Turns petty-cash vouchers of a date interval into ledger entries. LoadToKonyvelesCollection
 * reads the vouchers, their groups and lines through named queries and builds a tree for each:
 * entry, item group, event group, line. The Process methods let the base class create each node
 * and then fill its columns. The two cash accounts and the payment mode are read into members
 * first, because the nodes built later depend on them. What the load notes on an entry about its
 * voucher and any earlier posting is what the two SQL methods work from afterwards.
 */
#include "hazipenztarfeladas.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <map>

using zef::Variant;

namespace {
// Null and blank both come out as an empty string, so callers need a single emptiness test.
// Trimming also lets account numbers compare equal whatever their padding.
QString Text(const Variant &AValue) { return AValue.IsNull() ? QString() : AValue.AsString().trimmed(); }
// The way back from Text: an empty account is written as null. A blank T_FKVSZ thus becomes "" in
// Text and null in the posted line.
Variant Fkvsz(const QString &AValue) { return AValue.isEmpty() ? Variant::Null() : Variant(AValue); }
} // namespace

// Values of one voucher row, copied out of the dataset so that the item groups, the rounding group
// included, can be filled from them.
struct THaziPenztarFeladas::TBizonylat
{
  int ID = 0;
  QString Szam;
  Variant Kelte = Variant::Null();
  int Irany = 1, Tipus = 1;
  Variant Megnevezes = Variant::Null(), Partner = Variant::Null(), Base = Variant::Null(), Konyvel = Variant::Null(),
          Kiegy = Variant::Null();
};

// One event group of a voucher as its item group needs it.
struct THaziPenztarFeladas::TCsoport
{
  Variant ID = Variant::Null(), Gazdesem = Variant::Null(), Megnevezes = Variant::Null(), ArfBase = Variant::Null(),
          ArfKonyvel = Variant::Null(), ArfKiegy = Variant::Null(), Szamlaszam = Variant::Null();
  // When set, it overrides the nature worked out from the voucher's type, partner and direction.
  Variant Jelleg = Variant::Null(); // the nature passed in (the rounding group's 3)
  Variant Afatipus = Variant::Null();
  // Settlement group: it decides which column gets the invoice number and makes the ledger
  // currency, rate and amount stand in for the settlement ones.
  bool Kiegyenlites = false;
  // Marks the extra rounding group, which gets a fixed name and carries no VAT date, event or
  // rates.
  bool Kerekites = false;
};

THaziPenztarFeladas::THaziPenztarFeladas(zef::TzefDatabaseController *AController)
    : TCustomDateIntervalFeladas(AController)
{
  FeladasType = TFokonyviFeladasType::ffHaziPenztar;
}

QString THaziPenztarFeladas::VeglegesText()
{
  return QStringLiteral("A bizonylat főkönyvi feladása már végleges, nem adható fel újra.");
}

// Looks the account up through the context's AccountKind callback and accepts kind 4. With no
// callback, an empty number, an unknown account or a null kind the answer is false, so the line
// keeps its account.
bool THaziPenztarFeladas::IsPenztarSzamla(const QString &AFkvsz)
{
  if (AFkvsz.isEmpty() || !Context().AccountKind)
    return false;
  const TFeladasAccountKind k = Context().AccountKind(UzletievID(), AFkvsz);
  return k.Found && !k.Tipus.IsNull() && k.Tipus.AsInteger() == 4;
}

TKonyvelesItem &THaziPenztarFeladas::ProcessKonyvelesItem(zef::TzefDataSet &ABizonylat, const Variant &ACsopMegnevezes)
{
  TKonyvelesItem &k = TCustomFokonyviFeladas::ProcessKonyvelesItem();
  k.Set(u"UZLETIEV_ID", Variant(UzletievID()));
  k.Set(u"NAPLO_ID", Variant(NaploID()));
  // Date and number are read from the dataset's current row, so it must still stand on the voucher
  // being posted.
  k.Set(u"KONYVELESDATUMA", ABizonylat.FieldByName(QStringLiteral("KELTE")).Value());
  k.Set(u"BIZONYLATSZAM", ABizonylat.FieldByName(QStringLiteral("BIZONYLATSZAM")).Value());
  k.Set(u"MEGNEVEZES", ACsopMegnevezes);
  return k;
}

TKonyvelesTetelCsoportItem &THaziPenztarFeladas::ProcessKonyvelesTetelCsoportItem(TKonyvelesItem &AItem,
                                                                                  const TBizonylat &ABiz,
                                                                                  const TCsoport &ACsop)
{
  TKonyvelesTetelCsoportItem &cs = TCustomFokonyviFeladas::ProcessKonyvelesTetelCsoportItem(AItem);
  cs.Set(u"MEGNEVEZES", ACsop.Kerekites ? Variant(QStringLiteral("Kerekítés")) : ABiz.Megnevezes);
  cs.Set(u"EFTDATUM", ABiz.Kelte);
  cs.Set(u"AFADATUM", ACsop.Kerekites ? Variant::Null() : ABiz.Kelte);
  // A partner's voucher whose partner was never picked (its name typed by hand) is posted
  // as one of no partner: a customer or supplier nature without a partner could never be
  // made final.
  const bool partneres = ABiz.Tipus == 2 && !ABiz.Partner.IsNull() && !ABiz.Partner.IsEmpty();
  // A nature passed in wins. Otherwise a type 2 voucher with a partner gives 1 for direction 1 and
  // 2 for any other direction; everything else gives 3. The nature of the economic event is not
  // used here, it only helps to decide whether the group is a settlement.
  const int jelleg = !ACsop.Jelleg.IsNull() ? ACsop.Jelleg.AsInteger() : partneres ? (ABiz.Irany == 1 ? 1 : 2) : 3;
  cs.Set(u"FSZJELLEG", Variant(jelleg));
  cs.Set(u"FIZETESIMOD_ID", FKpFizmodID);
  cs.Set(u"PARTNER_ID", partneres ? ABiz.Partner : Variant::Null());
  // The invoice number goes into exactly one of the two columns: KOTESSZAM for a settlement,
  // SZAMLASZAM otherwise.
  cs.Set(u"KOTESSZAM", ACsop.Kiegyenlites ? ACsop.Szamlaszam : Variant::Null());
  cs.Set(u"SZAMLASZAM", ACsop.Kiegyenlites ? Variant::Null() : ACsop.Szamlaszam);
  cs.Set(u"SZ_KELTE", ABiz.Kelte);
  // The event's VAT type is kept when there is one. The fallback is 20 for a settlement and 1
  // otherwise; the 1 is reached by the rounding group of a voucher that has no groups.
  cs.Set(u"AFATIPUS", !ACsop.Afatipus.IsNull() ? ACsop.Afatipus : Variant(ACsop.Kiegyenlites ? 20 : 1));
  cs.Set(u"BASEPENZNEM_ID", ABiz.Base);
  // A settlement is expressed in the ledger currency. The rate in the event group and the amount
  // in the line follow the same switch, so the three must change together.
  cs.Set(u"KIEGYPENZNEM_ID", ACsop.Kiegyenlites ? ABiz.Konyvel : ABiz.Kiegy);
  cs.Set(u"KONYVELPENZNEM_ID", ABiz.Konyvel);
  return cs;
}

TKTetelGazdesemCsoportItem &THaziPenztarFeladas::ProcessKTetelGazdesemCsoportItem(TKonyvelesTetelCsoportItem &AItem,
                                                                                  const TCsoport &ACsop)
{
  TKTetelGazdesemCsoportItem &g = TCustomFokonyviFeladas::ProcessKTetelGazdesemCsoportItem(AItem);
  // The rounding group is a copy of the voucher's last group, so leaving here keeps that group's
  // event and rates off the rounding.
  if (ACsop.Kerekites) {
    g.Set(u"CSOP_MEGNEVEZES", Variant(QStringLiteral("Kerekítés")));
    return g;
  }
  g.Set(u"GAZDASAGIESEMENY_ID", ACsop.Gazdesem);
  g.Set(u"CSOP_MEGNEVEZES", ACsop.Megnevezes);
  g.Set(u"ARFOLYAM_BASE", ACsop.ArfBase);
  g.Set(u"ARFOLYAM_KONYVEL", ACsop.ArfKonyvel);
  g.Set(u"ARFOLYAM_KIEGY", ACsop.Kiegyenlites ? ACsop.ArfKonyvel : ACsop.ArfKiegy);
  return g;
}

TKonyvelestetelItem &THaziPenztarFeladas::ProcessKonyvelestetelItem(TKTetelGazdesemCsoportItem &AItem,
                                                                    zef::TzefDataSet &ATetel, const TCsoport &ACsop)
{
  auto f = [&](const char *AName) { return ATetel.FieldByName(QString::fromLatin1(AName)).Value(); };
  TKonyvelestetelItem &t = TCustomFokonyviFeladas::ProcessKonyvelestetelItem(AItem);
  QString tf = Text(f("T_FKVSZ")), kf = Text(f("K_FKVSZ"));
  // The desk's cash account becomes the journal's where the two keep different accounts.
  if (!FNaploFkvsz.isEmpty() && !FPenztarFkvsz.isEmpty() && FNaploFkvsz != FPenztarFkvsz) {
    // The test is on the account's kind, not on equality with the desk's own account, so each side
    // holding any cash account is switched to the journal's.
    if (IsPenztarSzamla(tf))
      tf = FNaploFkvsz;
    if (IsPenztarSzamla(kf))
      kf = FNaploFkvsz;
  }
  t.Set(u"T_FKVSZ", Fkvsz(tf));
  t.Set(u"K_FKVSZ", Fkvsz(kf));
  t.Set(u"AFAKULCS_ID", f("AFAKULCS_ID"));
  t.Set(u"AFABONTAS_ID", f("AFABONTAS_ID"));
  t.Set(u"OSSZEG_KONYVEL", f("OSSZEG_KONYVEL"));
  t.Set(u"OSSZEG_BASE", f("OSSZEG_BASE"));
  t.Set(u"OSSZEG_KIEGY", ACsop.Kiegyenlites ? f("OSSZEG_KONYVEL") : f("OSSZEG_KIEGY"));
  t.Set(u"GYKOD_MUNKASZAM_ID", f("GYKOD_MUNKASZAM_ID"));
  t.Set(u"GYKOD_KOLTSEGHELY_ID", f("GYKOD_KOLTSEGHELY_ID"));
  t.Set(u"GYKOD_KOLTSEGVISELO_ID", f("GYKOD_KOLTSEGVISELO_ID"));
  return t;
}

void THaziPenztarFeladas::LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo)
{
  // Runs a one-parameter query and returns the field of its first row, or null when there is no
  // row.
  auto one = [this](const QString &ASQL, const QString &AName, const Variant &AValue, const char *AField) {
    zef::TzefDataSetPtr ds = Controller().ExecSQLResult(ASQL, {AName}, {AValue});
    ds->First();
    return ds->IsEmpty() ? Variant::Null() : ds->FieldByName(QString::fromLatin1(AField)).Value();
  };
  FPenztarFkvsz = Text(one(QStringLiteral("select FOKONYVISZAM from PENZTARAK where PENZTAR_ID = :ID"),
                           QStringLiteral("ID"), Variant(PenztarID), "FOKONYVISZAM"));
  FNaploFkvsz = Text(one(QStringLiteral("select FOKONYVISZAM from NAPLOK where NAPLO_ID = :ID"), QStringLiteral("ID"),
                         Variant(NaploID()), "FOKONYVISZAM"));
  // Several payment modes may be marked as cash; the ordering makes the lowest ID the choice on
  // every run. Without one the item groups get a null payment mode.
  FKpFizmodID = one(QStringLiteral("select first 1 FIZETESIMOD_ID from FIZETESIMODOK where KP = :KP order by FIZETESIMOD_ID"),
                    QStringLiteral("KP"), Variant(int16_t(1)), "FIZETESIMOD_ID");

  zef::TzefDataSetPtr ds = NamedResult(
      QStringLiteral("Feladas\\hpfeladas_sel"),
      {QStringLiteral("CEG_ID"), QStringLiteral("PENZTAR_ID"), QStringLiteral("DATUMTOL"), QStringLiteral("DATUMIG"),
       QStringLiteral("UJRAFELAD")},
      {Variant(Context().CegID), Variant(PenztarID), Variant(DatumTol()), Variant(DatumIg()), Variant(UjraFelad ? 1 : 0)});
  for (ds->First(); !ds->Eof() && !WizardCancelled(); ds->Next()) {
    auto f = [&](const char *AName) { return ds->FieldByName(QString::fromLatin1(AName)).Value(); };
    TBizonylat b;
    b.ID = f("PENZTARBIZONYLAT_ID").AsInteger();
    b.Szam = Text(f("BIZONYLATSZAM"));
    b.Kelte = f("KELTE");
    b.Irany = f("IRANY").AsInteger();
    b.Tipus = f("TIPUS").AsInteger();
    b.Megnevezes = f("T_MEGNEVEZES");
    b.Partner = f("T_PARTNER_ID");
    b.Base = f("BASEPENZNEM_ID");
    b.Konyvel = f("KONYVELPENZNEM_ID");
    b.Kiegy = f("KIEGYPENZNEM_ID");
    // Reset for each voucher, as it is a member and would otherwise keep the rounding flag of the
    // previous one.
    InsKerekites = false;
    bool kiegyenlites = false;
    // Drops leftovers, so the warnings taken at the end of the loop belong to this voucher alone.
    ClearWarnings();
    if (AShowInfo)
      AShowInfo(QStringLiteral("Feldolgozás alatt: ") + b.Szam);

    zef::TzefDataSetPtr info = NamedResult(QStringLiteral("Feladas\\hpfeladasinfo_sel"),
                                           {QStringLiteral("PENZTARBIZONYLAT_ID")}, {Variant(b.ID)});
    info->First();
    const Variant regi = info->FieldByName(QStringLiteral("KONYVELES_ID")).Value();
    const Variant regiElo = info->FieldByName(QStringLiteral("ELOROGZITES")).Value();
    // A final posting stays the voucher's only one: the ledger owns it now.
    if (!regi.IsNull() && !regiElo.IsNull() && regiElo.AsInteger() == 0) {
      LogRecord(b.ID, b.Szam, VeglegesText(), TLogStatus::lsError);
      // Skipping here, before the entry is created, leaves nothing in the collection for a voucher
      // already posted as final.
      continue;
    }

    zef::TzefDataSetPtr csoportok = NamedResult(QStringLiteral("Feladas\\hpfeladascsoport_sel"),
                                                {QStringLiteral("PENZTARBIZONYLAT_ID")}, {Variant(b.ID)});
    // The entry is named after the first group that has an economic event, and stays unnamed when
    // none has. This needs a pass of its own because the entry must exist before its groups are
    // added.
    Variant entryText = Variant::Null();
    for (csoportok->First(); !csoportok->Eof(); csoportok->Next())
      if (!csoportok->FieldByName(QStringLiteral("GAZDASAGIESEMENY_ID")).IsNull()) {
        entryText = csoportok->FieldByName(QStringLiteral("CSOP_MEGNEVEZES")).Value();
        break;
      }
    TKonyvelesItem &k = ProcessKonyvelesItem(*ds, entryText);
    // The link back to the voucher; both SQL methods take the voucher's ID from here.
    k.BizonylatID = Variant(b.ID);
    if (!regi.IsNull()) {
      // These three fields steer GetFeladasTorloSQL: whether there is a link to delete, which old
      // entry it led to, and whether that entry was still pre-recorded and may go as well.
      k.BizonylatFeladva = true;
      k.FeladottKonyvelesID = regi;
      k.FeladasElorogzitesben = !regiElo.IsNull() && regiElo.AsInteger() == 1;
    }
    TCsoport last;
    for (csoportok->First(); !csoportok->Eof() && !WizardCancelled(); csoportok->Next()) {
      auto g = [&](const char *AName) { return csoportok->FieldByName(QString::fromLatin1(AName)).Value(); };
      TCsoport c;
      c.ID = g("HPTETELGAZDESEMCSOPORT_ID");
      c.Gazdesem = g("GAZDASAGIESEMENY_ID");
      c.Megnevezes = g("CSOP_MEGNEVEZES");
      c.ArfBase = g("ARFOLYAM_BASE");
      c.ArfKonyvel = g("ARFOLYAM_KONYVEL");
      c.ArfKiegy = g("ARFOLYAM_KIEGY");
      c.Szamlaszam = g("SZAMLASZAM");
      // Event data counts only when the group has an event and that event has a nature. Otherwise
      // the nature is taken as 3 and the VAT type as null.
      const bool van = !c.Gazdesem.IsNull() && !g("GE_FSZJELLEG").IsNull();
      const int jelleg = van ? g("GE_FSZJELLEG").AsInteger() : 3;
      c.Afatipus = van ? g("GE_AFATIPUS") : Variant::Null();
      // A group without a VAT type is a settlement, and so is one of nature 1 or 2 with type 20.
      // Nature 2 with type 20 qualifies; nature 3 with type 20 does not, though it is still posted
      // with type 20.
      c.Kiegyenlites = c.Afatipus.IsNull() || ((jelleg == 1 || jelleg == 2) && c.Afatipus.AsInteger() == 20);
      TKonyvelesTetelCsoportItem &cs = ProcessKonyvelesTetelCsoportItem(k, b, c);
      TKTetelGazdesemCsoportItem &ge = ProcessKTetelGazdesemCsoportItem(cs, c);
      zef::TzefDataSetPtr tetelek = NamedResult(QStringLiteral("Feladas\\hpfeladastetel_sel"),
                                                {QStringLiteral("HPTETELGAZDESEMCSOPORT_ID")}, {c.ID});
      for (tetelek->First(); !tetelek->Eof(); tetelek->Next())
        ProcessKonyvelestetelItem(ge, *tetelek, c);
      // Stays true once any group was a settlement, whatever the later groups are; the rounding
      // group takes it over.
      if (c.Kiegyenlites)
        kiegyenlites = true;
      // Kept for the rounding group, which borrows the invoice number and VAT type of the last
      // group.
      last = c;
    }
    if (WizardCancelled()) {
      // Cancelling may have left this entry with only some of its groups, so it is taken out, and
      // k must not be used after that. Entries of the vouchers finished earlier stay in the
      // collection.
      Konyvelesek().Remove(&k);
      return;
    }

    // The cash rounding of the voucher as a group of its own.
    const Variant kerOsszeg = info->FieldByName(QStringLiteral("KEREKITES_OSSZEG")).Value();
    // A null and a zero rounding are treated alike: no group is made.
    if (!kerOsszeg.IsNull() && kerOsszeg.AsCurrency() != zef::Currency()) {
      InsKerekites = true;
      TCsoport r = last;
      r.Kerekites = true;
      // Fixes the nature at 3, even where the voucher's own groups got 1 or 2 because of a
      // partner.
      r.Jelleg = Variant(3);
      r.Kiegyenlites = kiegyenlites;
      TKonyvelesTetelCsoportItem &cs = ProcessKonyvelesTetelCsoportItem(k, b, r);
      TKTetelGazdesemCsoportItem &ge = ProcessKTetelGazdesemCsoportItem(cs, r);
      QString t, kk;
      const bool kisebb = info->FieldByName(QStringLiteral("KEREKITES_KISEBB")).Value().AsInteger() == 1;
      // Fills t and kk with the debit and credit accounts from the voucher's direction, its ledger
      // currency (1 when null), the sign flag and the two cash accounts.
      GetKerekitesiFkvSzamok(TFokonyviFeladasType::ffHaziPenztar, b.Irany, 1, b.Konyvel.IsNull() ? 1 : b.Konyvel.AsInteger(),
                             true, kisebb, Fkvsz(FNaploFkvsz), Fkvsz(FPenztarFkvsz), t, kk);
      // The base version is called directly, since there is no voucher line to read. The
      // replacement of cash accounts done for ordinary lines is therefore not applied to these two
      // accounts.
      TKonyvelestetelItem &l = TCustomFokonyviFeladas::ProcessKonyvelestetelItem(ge);
      l.Set(u"T_FKVSZ", Fkvsz(t));
      l.Set(u"K_FKVSZ", Fkvsz(kk));
      l.Set(u"OSSZEG_KONYVEL", Variant(kerOsszeg.AsCurrency()));
      l.Set(u"OSSZEG_BASE", Variant(kerOsszeg.AsCurrency()));
    }
    const QString w = TakeWarnings();
    // A voucher with warnings still keeps its entry; only the log status differs, with the
    // warnings as its text.
    LogRecord(b.ID, b.Szam, w, w.isEmpty() ? TLogStatus::lsProcessed : TLogStatus::lsProcessedWarning);
  }
}

// Records which ledger entry the voucher was posted to. The statement is given twice, once with
// the numbers written in and once with placeholders, so Params must follow the order of the
// question marks: entry, voucher, user.
std::vector<TFeladasSQL> THaziPenztarFeladas::GetFeladasBejegyzoSQL(TKonyvelesItem &AKonyveles)
{
  const int konyveles = AKonyveles.Key();
  const int biz = AKonyveles.BizonylatID.IsNull() ? 0 : AKonyveles.BizonylatID.AsInteger();
  const int user = Context().UserID;
  TFeladasSQL s(QStringLiteral("  insert into FELADAS_HP (KONYVELES_ID, PENZTARBIZONYLAT_ID, DATUM, USER_ID) \r\n"
                               "    values(%1, %2, 'Now', %3);")
                    .arg(konyveles)
                    .arg(biz)
                    .arg(user));
  s.Bound = QStringLiteral("insert into FELADAS_HP (KONYVELES_ID, PENZTARBIZONYLAT_ID, DATUM, USER_ID) values(?, ?, 'Now', ?);");
  s.Params = {TFeladasParam{QStringLiteral("integer"), Variant(konyveles)},
              TFeladasParam{QStringLiteral("integer"), Variant(biz)}, TFeladasParam{QStringLiteral("integer"), Variant(user)}};
  return {s};
}

// Gives the statements that clear an earlier posting before the voucher is posted again; the list
// is empty for a voucher not posted before. The link row comes first, then the old entry it refers
// to.
std::vector<TFeladasSQL> THaziPenztarFeladas::GetFeladasTorloSQL(TKonyvelesItem &AKonyveles)
{
  std::vector<TFeladasSQL> l;
  if (!AKonyveles.BizonylatFeladva)
    return l;
  const int biz = AKonyveles.BizonylatID.AsInteger();
  TFeladasSQL link(QStringLiteral("  delete from FELADAS_HP where PENZTARBIZONYLAT_ID = %1;").arg(biz));
  link.Bound = QStringLiteral("delete from FELADAS_HP where PENZTARBIZONYLAT_ID = ?;");
  link.Params = {TFeladasParam{QStringLiteral("integer"), Variant(biz)}};
  l.push_back(link);
  // The old entry is deleted only if the load found it pre-recorded. When its state was unknown
  // (null), just the link is removed.
  if (AKonyveles.FeladasElorogzitesben && !AKonyveles.FeladottKonyvelesID.IsNull()) {
    const int old = AKonyveles.FeladottKonyvelesID.AsInteger();
    // Only a pre-recorded entry may go: a final one belongs to the ledger.
    TFeladasSQL entry(QStringLiteral("  delete from KONYVELESEK where KONYVELES_ID = %1;").arg(old));
    entry.Bound = QStringLiteral("delete from KONYVELESEK where KONYVELES_ID = ? and ELOROGZITES = 1;");
    entry.Params = {TFeladasParam{QStringLiteral("integer"), Variant(old)}};
    l.push_back(entry);
  }
  return l;
}
