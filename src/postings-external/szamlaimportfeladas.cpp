/*
 * Posts the invoices that the reading data module holds in its tables into the ledger.
 * LoadToKonyvelesCollection copies the tables to rows, groups the items by invoice, sorts the
 * invoices, skips those already posted and builds the others one by one with LoadSzamla, each
 * guarded by FeladasBizonylatFutas. LoadSzamla makes the entry, its partner, the item group, the
 * lines and the rounding. When an entry is written, GetFeladasBejegyzoSQL supplies the row that
 * links it to the outside invoice, and GetFeladasTorloSQL the removal of earlier preliminary
 * entries. Feladva reads those same links to recognise a posted invoice.
 */
#include "szamlaimportfeladas.h"

#include "kulsofeladas.h"

#include "posting/feladastetellist.h"
#include "posting/feladasutils.h"
#include "posting/memdata.h"
#include "posting/szamlafeladas.h"

#include "registers/money/kerekit.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QHash>
#include <algorithm>

using zef::Currency;
using zef::Variant;

namespace {
Currency Abs(Currency A) { return A < Currency() ? -A : A; }
// Null and text that is not a number count as zero, so an invoice without a rate looks the same as
// one with rate 0.
Currency Money(const Variant &A) { return A.IsNull() || !A.IsNumeric() ? Currency() : A.AsCurrency(); }
bool Flag(const Variant &A) { return !A.IsNull() && A.AsInteger() != 0; }
QString Text(const Variant &A) { return A.IsNull() ? QString() : A.AsString().trimmed(); }
// A blank account becomes null, so the line is stored without an account and not with an empty
// one.
Variant Fkvsz(const QString &A) { return A.trimmed().isEmpty() ? Variant::Null() : Variant(A.trimmed()); }
int Num(const Variant &A, int ADefault) { return A.IsNumeric() ? A.AsInteger() : ADefault; }
} // namespace

// A row of a section, its values by column name.
struct TFokonyviFeladas_SzamlaImport::TRow
{
  // The index is shared by the rows of one table and not owned; it must outlive them.
  const QHash<QString, int> *Index = nullptr;
  std::vector<Variant> Values;
  Variant operator[](const char *AName) const
  {
    // A column that the table lacks reads as null, like an empty cell. A mistyped name therefore
    // raises nothing.
    const auto it = Index->constFind(QString::fromLatin1(AName));
    return it == Index->constEnd() ? Variant::Null() : Values[size_t(*it)];
  }
};

namespace {
// A statement of the reading data module as a statement of the entry's block: each
// ":NAME" becomes a bound parameter, and the literal text is kept for the list.
TFeladasSQL BlockStatement(const TSzlaDataStatement &AStatement)
{
  // Two texts are built side by side: one with the values written in, one with question marks. For
  // ":NEV" with the value Abc the first gets the quoted text, the second a "?", and Params a
  // varchar(3).
  TFeladasSQL s;
  QString text, bound;
  const QString &sql = AStatement.SQL;
  for (qsizetype i = 0; i < sql.size();) {
    if (sql[i] == u':' && i + 1 < sql.size() && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
      qsizetype j = i + 1;
      while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
        ++j;
      const QString name = sql.mid(i + 1, j - i - 1);
      const qsizetype at = AStatement.Names.indexOf(name);
      // A name without a value among the statement's names is treated as null.
      const Variant v = at >= 0 ? AStatement.Values.value(at) : Variant::Null();
      // Null goes into both texts as a word and adds no parameter, so the question marks and
      // Params keep the same count and order.
      if (v.IsNull()) {
        text += QStringLiteral("null");
        bound += QStringLiteral("null");
      } else if (v.IsNumeric()) {
        text += v.AsString();
        bound += u'?';
        s.Params.push_back(TFeladasParam{QStringLiteral("integer"), v});
      } else {
        const QString t = v.AsString();
        text += TFeladasUtils::QuotedSQLStr(t, false);
        bound += u'?';
        // The length is at least 1, because an empty text would otherwise declare varchar(0).
        s.Params.push_back(TFeladasParam{QStringLiteral("varchar(%1)").arg(std::max<qsizetype>(1, t.size())), v});
      }
      i = j;
      continue;
    }
    text += sql[i];
    bound += sql[i];
    ++i;
  }
  s.Text = QStringLiteral(" ") + text + u';';
  s.Bound = bound + u';';
  return s;
}
} // namespace

// What one invoice decides for all its lines, with its row of the file.
struct TFokonyviFeladas_SzamlaImport::TSzamla : TSzamlaFeladas::TSzamlaAdat
{
  // Points into the rows held by LoadToKonyvelesCollection and is valid during that call.
  const TRow *Row = nullptr;
  bool Belfold = false;
  int Jelleg = 1;
};

TFokonyviFeladas_SzamlaImport::TFokonyviFeladas_SzamlaImport(zef::TzefDatabaseController *AController)
    : TSzamlaFeladas(AController)
{
  FeladasType = TFokonyviFeladasType::ffSzamlaKulso;
  // One file may mix customer and supplier invoices, so the direction that counts is read per
  // invoice in LoadSzamla.
  Irany = 0;
  SzamlaTipus = 15;
}

bool TFokonyviFeladas_SzamlaImport::NettoBontasNegalt(const TSzamlaAdat &ASz, const TFeladasTetel &ATetel) const
{
  // Holds for a supplier invoice with reverse charge or of the EU type, and there for items whose
  // VAT rate is not zero; an item at 0 % on the same invoice gives false.
  return ASz.Szallito && ASz.ForditottOrEU && ATetel.FAfaKulcs_IsNotNulla;
}

TFokonyviFeladas_SzamlaImport::~TFokonyviFeladas_SzamlaImport() = default;

void TFokonyviFeladas_SzamlaImport::SetKuldoProgram(const QString &AValue)
{
  FKuldoProgram = AValue;
  // This name opens the title of each entry that LoadSzamla makes: "Abc" gives "Abc feladás", a
  // blank name the general title.
  FMegnevezes = AValue.trimmed().isEmpty() ? QStringLiteral("Külső program feladás")
                                           : AValue.trimmed() + QStringLiteral(" feladás");
}

QString TFokonyviFeladas_SzamlaImport::VeglegesText() { return TSzamlaFeladas::VeglegesText(); }

TMemData_Partner &TFokonyviFeladas_SzamlaImport::MemData_Partner()
{
  // Made at first use and then kept, so the invoices share one partner table. Its mark is what
  // lets a failed invoice take back its new partners.
  if (!FMemData_Partner)
    FMemData_Partner = std::make_unique<TMemData_Partner>(*this);
  return *FMemData_Partner;
}

QString TFokonyviFeladas_SzamlaImport::FeladottText()
{
  return QStringLiteral("A számla már feladásra került a főkönyvbe! Ismételt feladáshoz jelölje be a \"Tételek "
                        "újrafeladása\" lehetőséget.");
}

// With AVeglegesOnly set, only a link to an entry that is neither preliminary nor deleted counts;
// a null ELOROGZITES is read as 0, thus as final. Without it, a link to an existing entry of
// whatever state is enough. The outside key, the number and the firm must all match.
bool TFokonyviFeladas_SzamlaImport::Feladva(int AKulsoID, const QString &ASzamlaszam, bool AVeglegesOnly)
{
  // Asked for every invoice: in the load's read transaction, not one committed of its own.
  zef::TzefDataSetPtr ds = ReadResult(
      QStringLiteral("select count(*) from FELADAS_KULSOSZAMLAK F join KONYVELESEK K on (K.KONYVELES_ID = F.KONYVELES_ID) "
                     "where (((coalesce(K.ELOROGZITES, 0) = 0) and (K.TOROLT = 0)) or (:VEGLEGES = 0)) and "
                     "(F.KULSO_SZAMLA_ID = :ID) and (F.CEG_ID = :CEG_ID) and (F.KULSO_BIZONYLATSZAM = :SZAM)"),
      {QStringLiteral("VEGLEGES"), QStringLiteral("ID"), QStringLiteral("CEG_ID"), QStringLiteral("SZAM")},
      {Variant(AVeglegesOnly ? 1 : 0), Variant(AKulsoID), Variant(Context().CegID), Variant(ASzamlaszam)});
  ds->First();
  return ds->Fields(0).AsInteger() > 0;
}

// Builds one invoice and raises when something required is missing. It does not clean up after
// itself: the caller's TFeladasBizonylat removes what was already added, so it must run under
// FeladasBizonylatFutas.
void TFokonyviFeladas_SzamlaImport::LoadSzamla(TSzamla &ASz, const std::vector<const TRow *> &ATetelek)
{
  const TRow &f = *ASz.Row;
  const TFeladasConfig &cfg = FeladasConfig();
  ASz.Kerekites = Abs(Money(f["SZ_KEREKITES"]));
  // The sign is kept apart from the amount: the line is posted with the absolute value, and the
  // sign chooses the accounts.
  const Currency kerekitesSigned = Money(f["SZ_KEREKITES"]);
  ASz.Irany = Num(f["IRANY"], 0);
  ASz.Vevo = ASz.Irany == -1;
  ASz.Szallito = ASz.Irany == 1;
  ASz.Tipus = Num(f["SZAMLATIPUS_ID"], 0);
  ASz.EU = ASz.Tipus == 2;
  ASz.Belfold = ASz.Tipus == 1 || ASz.Tipus == 4;
  ASz.Forditott = Flag(f["FORDITOTTAFA"]);
  ASz.ForditottOrEU = ASz.Forditott || ASz.EU;
  // A missing value counts as 1, an ordinary invoice; 2 and 3 are handled together as cancelling
  // or correcting ones.
  ASz.Jelleg = Num(f["SZAMLAJELLEG_ID"], 1);
  ASz.StornoOrHelyesbito = ASz.Jelleg == 2 || ASz.Jelleg == 3;
  ASz.Eloleg = Flag(f["ELOLEG"]);
  ASz.FkszAfa = ASz.Vevo ? cfg.Afa->FkvszErtekesites : cfg.Afa->FkvszBeszerzes;
  ASz.FkszForditottAfa = ASz.Forditott && ASz.Szallito ? cfg.Specialis->FkvszForditottAFA : QString();
  // Types 1 to 4 are accepted. A missing type has become 0 above and is refused here, before an
  // entry exists.
  if (ASz.Tipus < 1 || ASz.Tipus > 4)
    ZEF_RAISE(EFeladasException, QStringLiteral("Ismeretlen számlatípus: %1").arg(ASz.Tipus));
  ASz.Penznem = DM->Penznem(Num(f["PENZNEM_ID"], 0), QStringLiteral("számla"));
  ASz.AfaTipusValue = TSzamlaFeladas::AfaTipus(ASz.Irany, ASz.Tipus, ASz.Forditott, Flag(f["HATAROZOTT"]));
  ASz.SzamlaJelleg = ASz.Vevo ? 1 : 2;
  const int fizmodKey = Num(f["FIZMOD_ID"], 0);
  if (DM->uds_Fizmod.Locate(QStringLiteral("ID"), Variant(int32_t(fizmodKey))))
    ASz.Keszpenzes = Flag(DM->uds_Fizmod.FieldByName(QStringLiteral("KP")).Value());
  QString megnevezes = FMegnevezes + QStringLiteral(" (") + ASz.Szamlaszam + u')';
  const QString eredeti = Text(f["EREDETI_SZAMLASZAM"]);
  // The original number enters the title for types of document that refer back to another invoice;
  // the item group below stores it whenever it is given.
  if (ASz.StornoOrHelyesbito && !eredeti.isEmpty())
    megnevezes += QStringLiteral(" Eredeti szla.: ") + eredeti;
  const Variant kelte = f["SZ_KELTE"];
  // The issue date is required because the exchange rates below are looked up for that day.
  if (kelte.IsNull())
    ZEF_RAISE(EFeladasException, QStringLiteral("A számla kelte nincs megadva!"));
  const zef::TDateTime kelteDate = kelte.AsDateTime();

  // The entry.
  TKonyvelesItem &k = TSzamlaFeladas::ProcessKonyvelesItem(ASz.Keszpenzes);
  // The outside key travels with the entry: GetFeladasBejegyzoSQL writes it to the link and
  // GetFeladasTorloSQL searches by it.
  k.BizonylatID = Variant(ASz.ID);
  k.Set(u"MEGNEVEZES", Variant(megnevezes));
  k.Set(u"KONYVELESDATUMA", kelte);
  k.Set(u"BIZONYLATSZAM", Variant(ASz.Szamlaszam));
  // In a re-posting run this flag is what makes GetFeladasTorloSQL look for earlier preliminary
  // entries.
  k.BizonylatFeladva = UjraFelad;

  // The partner.
  TSzlaDataPartner sp;
  const int partnerKey = Num(f["PARTNER_ID"], 0);
  if (!DM->Partner(partnerKey, sp))
    ZEF_RAISE(EFeladasException, QStringLiteral("Számla adatokban megadott partner azonosító alaján nincs átadva partner!"));
  TPartnerDATA pd;
  pd.Clear();
  // Empty texts are passed on as null, so a missing part of the address is not mistaken for a
  // given one.
  auto v = [](const QString &A) { return A.isEmpty() ? Variant::Null() : Variant(A); };
  pd.SetMegnevezes(v(sp.Nev));
  pd.SetAdoszam(v(sp.Adoszam));
  pd.SetEUAdoszam(v(sp.EUAdoszam));
  pd.FOrszagID = sp.OrszagID;
  pd.SetIranyitoszam(v(sp.Irsz));
  pd.SetHelyseg(v(sp.Helyseg));
  pd.SetUtca(v(sp.Utca));
  pd.SetKozterjelleg(v(sp.KozterNev));
  pd.SetHazszam(v(sp.Hazszam));
  pd.SetEpulet(v(sp.Epulet));
  pd.SetLepcsohaz(v(sp.Lepcsohaz));
  pd.SetEmelet(v(sp.Emelet));
  pd.SetAjto(v(sp.Ajto));
  // The key is the receiving side's, not the file's. The call comes before the reads of FIsNewData
  // and the two accounts in pd further down.
  const int partner = MemData_Partner().GetID(&k, pd);
  // The table is placed on the file's partner again, because the next columns are read straight
  // from its current row.
  DM->uds_Partner.Locate(QStringLiteral("ID"), Variant(int32_t(partnerKey)));
  const Variant adoforma = DM->uds_Partner.FieldByName(QStringLiteral("ADOZASIFORMA_ID")).Value();
  const Variant fileCountry = DM->uds_Partner.FieldByName(QStringLiteral("CIM_ORSZAG_ID")).Value();
  QString fileVevo = Text(DM->uds_Partner.FieldByName(QStringLiteral("FKVSZ_VEVO")).Value());
  QString fileSzallito = Text(DM->uds_Partner.FieldByName(QStringLiteral("FKVSZ_SZALLITO")).Value());
  // The file names a country, but it has no local counterpart. The partner is still created and
  // the invoice goes on with a warning.
  if (pd.FIsNewData && !fileCountry.IsNull() && sp.OrszagID.IsNull()) {
    QString code;
    if (DM->uds_Orszag.Locate(QStringLiteral("ID"), fileCountry))
      code = Text(DM->uds_Orszag.FieldByName(QStringLiteral("KOD")).Value());
    AddWarning(QStringLiteral("%1 partner létrehozva, de a cím adatokban az ország kitöltetlen, mert a megadott \"%2\" "
                              "ország nincs helyileg rögzítve!")
                   .arg(sp.Nev, code));
  }

  // The item group.
  TKonyvelesTetelCsoportItem &cs = TSzamlaFeladas::ProcessKonyvelesTetelCsoportItem(k, ASz.Szamlaszam);
  const Variant telj = f["SZ_TELJIDO"];
  cs.Set(u"EFTDATUM", telj);
  // A differing VAT date wins when it is given; otherwise the completion date serves for both.
  cs.Set(u"AFADATUM", f["SZ_ELTEROAFATELJIDO"].IsNull() ? telj : f["SZ_ELTEROAFATELJIDO"]);
  cs.Set(u"ELKESETTSZAMLA", Variant(int16_t(Flag(f["UTOLAGOSROGZITES"]) ? 1 : 0)));
  cs.Set(u"FSZJELLEG", Variant(ASz.SzamlaJelleg));
  cs.Set(u"PENZFORGALMI", Variant(int16_t(Flag(f["PENZFORGALMI"]) ? 1 : 0)));
  cs.Set(u"SZ_KELTE", kelte);
  cs.Set(u"SZ_FIZHAT", f["SZ_FIZHAT"]);
  cs.Set(u"AFATIPUS", Variant(ASz.AfaTipusValue));
  cs.Set(u"PARTNER_ID", Variant(partner));
  cs.Set(u"EREDETISZAMLA_SZAMA", eredeti.isEmpty() ? Variant::Null() : Variant(eredeti));
  cs.Set(u"KONYVELPENZNEM_ID", Variant(ASz.Penznem));
  cs.Set(u"KATA_ADOZO", Variant(int16_t(Num(adoforma, 0) == 3 ? 1 : 0)));
  cs.Set(u"EVA_ADOZO", Variant(int16_t(Num(adoforma, 0) == 2 ? 1 : 0)));
  // The period counts when both of its ends are given. With one end missing, both fields take the
  // completion date, giving a period of a single day.
  const bool szvt = !f["SZVT_TELJIDO1"].IsNull() && !f["SZVT_TELJIDO2"].IsNull();
  cs.Set(u"SZVT_TELJIDO1", szvt ? f["SZVT_TELJIDO1"] : telj);
  cs.Set(u"SZVT_TELJIDO2", szvt ? f["SZVT_TELJIDO2"] : telj);
  // Statements that the data module hands back during the lookup are attached to this entry, so
  // they belong to the same block as the entry that refers to them.
  cs.Set(u"FIZETESIMOD_ID",
         Variant(DM->Fizmod(fizmodKey, [&k](const TSzlaDataStatement &S) {
           k.AddNecessarySQL(BlockStatement(S));
         })));
  // The partner key found above is passed along, so this step has to follow GetID.
  if (!f["P_BANKSZAMLA_ID"].IsNull())
    cs.Set(u"PBANKSZAMLA_ID", Variant(DM->PBankszamla(f["P_BANKSZAMLA_ID"].AsInteger(), partner, [&k](const TSzlaDataStatement &S) {
             k.AddNecessarySQL(BlockStatement(S));
           })));

  // The partner's account: the file's, replaced by the receiving partner's own.
  if (!Text(pd.FFkvsz_Vevo).isEmpty())
    fileVevo = Text(pd.FFkvsz_Vevo);
  if (!Text(pd.FFkvsz_Szallito).isEmpty())
    fileSzallito = Text(pd.FFkvsz_Szallito);
  // The foreign-currency flag is true for currencies other than 1, the forint.
  ASz.FkszPartner = GetPartnerFkvsz(ASz.Keszpenzes, ASz.Belfold, ASz.Vevo, ASz.Penznem != 1, fileVevo, fileSzallito);

  // The rates: the invoice's own; a foreign-currency invoice without one takes the day's.
  const Currency own = Money(f["ARFOLYAM"]);
  // A forint invoice gets 1 even if the file carries another rate. Otherwise a positive rate of
  // the file is kept, and a missing, zero or negative one is replaced by the register's rate for
  // the issue date.
  const Currency arfolyam =
      ASz.Penznem == 1 ? Currency(1) : own > Currency() ? own : FeladasKellArfolyam(*this, ASz.Penznem, kelteDate);
  // The rate of the business year's currency comes from the register, not from the file. If that
  // currency is the forint, this is 1 without a query.
  const Currency arfolyamBase = FeladasKellArfolyam(*this, Uzletiev_PenznemID(), kelteDate);
  ASz.Arfolyam = Variant(arfolyam);
  ASz.ArfolyamBase = Variant(arfolyamBase);

  // The items.
  TFeladasTetel_List tetelek(OsszesitesNeve);
  for (const TRow *ti : ATetelek) {
    const TRow &g = *ti;
    auto t = std::make_unique<TFeladasTetel>();
    t->FID = Num(g["ID"], 0);
    t->FBrutto = Money(g["BRUTTO"]);
    t->FNetto = Money(g["NETTO"]);
    t->FAfa = Money(g["AFA"]);
    const Variant afaKey = g["AFAKULCS_ID"];
    // The file's VAT key is translated to the local one. A key that is absent, unknown or without
    // a local pair fails the whole invoice, since the item could not be posted to the right VAT.
    if (afaKey.IsNull() || !DM->uds_Afakulcs.Locate(QStringLiteral("ID"), afaKey) ||
        DM->uds_Afakulcs.FieldByName(QStringLiteral("LOCAL_ID")).IsNull())
      ZEF_RAISE(EFeladasException, QStringLiteral("Tétel áfakulcs azonosítója ismeretlen!"));
    t->FAfaKulcs_ID = DM->uds_Afakulcs.FieldByName(QStringLiteral("LOCAL_ID")).Value();
    t->FAfaKulcs = Money(DM->uds_Afakulcs.FieldByName(QStringLiteral("KULCS")).Value());
    t->FAfaKulcs_IsNotNulla = t->FAfaKulcs != Currency();
    t->FIsElolegFelhasznalas = Flag(g["ELOLEGSZAMLA"]);
    t->FIsSzolgaltatas = Flag(g["SZOLGALTATAS"]);
    // The accounts written in the file are passed on when TetelKulsoFKSZ is set; otherwise nulls
    // go in and the choice rests on the other arguments.
    t->FTermek_FKSZ = GetTermekFkvsz(ASz.Tipus, ASz.Irany, !t->FIsSzolgaltatas, ASz.Eloleg, t->FIsElolegFelhasznalas,
                                     TetelKulsoFKSZ ? g["FKVSZ"] : Variant::Null(),
                                     TetelKulsoFKSZ ? g["TERM_FKVSZ_ERTEKESITES"] : Variant::Null(),
                                     TetelKulsoFKSZ ? g["TERM_FKVSZ_KOLTSEG"] : Variant::Null());
    // An ordinary item is turned when its gross is negative, so -1000 gives true. A used advance
    // is turned on a normal invoice whatever its sign, and left alone on a cancelling or
    // correcting one.
    t->FIsForditaniKellAzFKSZt = (!t->FIsElolegFelhasznalas && t->FBrutto < Currency()) ||
                                 (t->FIsElolegFelhasznalas && !ASz.StornoOrHelyesbito);
    // The classification is optional, but once given it must be in the file's table and have a
    // local key. The two messages tell these cases apart.
    if (const Variant b = g["BESOROLASIREND_ID"]; !b.IsNull()) {
      if (!DM->uds_BesorolasiRend.Locate(QStringLiteral("ID"), b))
        ZEF_RAISE(EFeladasException, QStringLiteral("Hiányos adattartalom! Besorolási rend ID: %1").arg(b.AsInteger()));
      const Variant local = DM->uds_BesorolasiRend.FieldByName(QStringLiteral("LOCAL_ID")).Value();
      if (local.IsNull())
        ZEF_RAISE(EFeladasException,
                  QStringLiteral("Ismeretlen besorolási rend. Azonosító: %1; Név: %2")
                      .arg(Text(DM->uds_BesorolasiRend.FieldByName(QStringLiteral("AZONOSITO")).Value()),
                           Text(DM->uds_BesorolasiRend.FieldByName(QStringLiteral("NEV")).Value())));
      t->FBesorolasiRend_ID = local;
    }
    t->FBSuly = g["BSULY"];
    t->FNSuly = g["NSULY"];
    t->FMegnevezes = Text(g["NEV"]);
    if (Gyujtokodok) {
      // The two arrays run in parallel: the column at position i fills the field at position i, so
      // a change to one needs the same change in the other.
      const std::pair<const char *, int> kodok[] = {{"MUNKASZAM_ID", 1}, {"KOLTSEGHELY_ID", 2}, {"KOLTSEGVISELO_ID", 3}};
      Variant *ids[] = {&t->FGYKOD_MUNKASZAM_ID, &t->FGYKOD_KOLTSEGHELY_ID, &t->FGYKOD_KOLTSEGVISELO_ID};
      for (int i = 0; i < 3; ++i)
        if (const Variant key = g[kodok[i].first]; !key.IsNull()) {
          const TSzlaDataGyujtokod gk = DM->Gyujtokod(key.AsInteger(), kodok[i].second);
          TMemItem_Gyujtokod item;
          item.FTipus = TGyujtokodType(gk.Tipus);
          item.SetGyujtokod(gk.Kod);
          item.SetMegnevezes(gk.Nev);
          *ids[i] = Variant(MemData_Gyujtokod().GetID(k, item));
        }
    }
    tetelek.AddOrItemFree(std::move(t));
  }
  for (int i = 0; i < tetelek.Count(); ++i) {
    // Raising, and not just returning, matters here: the lines made so far belong to an unfinished
    // entry, and the interrupt makes FeladasBizonylatFutas drop it.
    if (WizardCancelled())
      ZEF_RAISE(EFeladasUserInterrupt, QStringLiteral("Feladást a felhasználó megszakította."));
    TFeladasTetel &t = tetelek[i];
    // The parameters are started afresh for each item, so nothing set while one item's lines were
    // made reaches the next.
    FSzamlaTetelParams = TSzamlaTetelParams();
    FSzamlaTetelParams.Kelte = kelteDate;
    FSzamlaTetelParams.Arfolyam = ASz.Arfolyam;
    FSzamlaTetelParams.PenznemID = ASz.Penznem;
    TKTetelGazdesemCsoportItem &g = TCustomFokonyviFeladas::ProcessKTetelGazdesemCsoportItem(cs);
    g.Set(u"CSOP_MEGNEVEZES", Variant(t.FMegnevezes));
    g.Set(u"ARFOLYAM_KONYVEL", ASz.Arfolyam);
    g.Set(u"ARFOLYAM_BASE", ASz.ArfolyamBase);
    AddTetelLines(ASz, g, t);
  }

  // The rounding of the payable.
  const int dec = Num(cs.Get(u"KEREKITES_KONYVEL"), 0);
  // The test is on the rounded amount, so a difference that vanishes at the entry's precision gets
  // no line.
  if (Kerekit(dec, kmHalfUp, ASz.Kerekites.ToLongDouble()) > 0) {
    InsKerekites = true;
    TKTetelGazdesemCsoportItem &g = TCustomFokonyviFeladas::ProcessKTetelGazdesemCsoportItem(cs);
    g.Set(u"CSOP_MEGNEVEZES", Variant(QStringLiteral("Kerekítés")));
    g.Set(u"ARFOLYAM_KONYVEL", ASz.Arfolyam);
    g.Set(u"ARFOLYAM_BASE", ASz.ArfolyamBase);
    QString t, kk;
    // Here the sign of the difference decides which accounts come back; the amount set below is
    // positive either way.
    GetKerekitesiFkvSzamok(TFokonyviFeladasType::ffSzamla, ASz.Irany, ASz.Tipus, ASz.Penznem, ASz.Keszpenzes,
                           kerekitesSigned < Currency(), Fkvsz(FNaploFkvsz), Fkvsz(FKpNaploFkvsz), t, kk);
    TKonyvelestetelItem &l = TCustomFokonyviFeladas::ProcessKonyvelestetelItem(g);
    l.Set(u"T_FKVSZ", Fkvsz(t));
    l.Set(u"K_FKVSZ", Fkvsz(kk));
    l.Set(u"OSSZEG_KONYVEL", Variant(ASz.Kerekites));
    Currency base = ASz.Kerekites;
    // The amount goes through the forint: 2 at a rate of 400 with a base rate of 1 gives 800. When
    // both currencies are the same it is taken over unchanged, which avoids a rounding loss.
    if (Uzletiev_PenznemID() != ASz.Penznem)
      base = Abs(Currency::FromDouble(ASz.Kerekites.ToLongDouble() * arfolyam.ToLongDouble() /
                                      (arfolyamBase == Currency() ? 1.0L : arfolyamBase.ToLongDouble())));
    l.Set(u"OSSZEG_BASE", Variant(base));
  }
}

void TFokonyviFeladas_SzamlaImport::LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo)
{
  if (!DM)
    ZEF_RAISE(EFeladasException, QStringLiteral("Nincs beolvasott számla adat!"));
  // Results of an earlier run of the same object are not carried into this one.
  FAfaBontasCache.clear();
  // The journals' accounts are read once for the run, as LoadSzamla needs them for each rounding
  // line.
  FNaploFkvsz = FeladasNaploFkvsz(*this, NaploID());
  FKpNaploFkvsz = KpNaploID() > 0 ? FeladasNaploFkvsz(*this, KpNaploID()) : QString();
  // The sections as rows by column name; the items grouped by their invoice.
  auto rows = [](zef::TzefMemTable &ATable, QHash<QString, int> &AIndex) {
    // The column index is filled once per table; each row then keeps a pointer to it. The hash
    // passed in must therefore live as long as the returned rows.
    AIndex.clear();
    for (int i = 0; i < ATable.FieldCount(); ++i)
      AIndex.insert(ATable.Fields(i).FieldName(), i);
    std::vector<TRow> l;
    for (ATable.First(); !ATable.Eof(); ATable.Next()) {
      TRow r;
      r.Index = &AIndex;
      r.Values.reserve(size_t(ATable.FieldCount()));
      for (int i = 0; i < ATable.FieldCount(); ++i)
        r.Values.push_back(ATable.Fields(i).Value());
      l.push_back(std::move(r));
    }
    return l;
  };
  QHash<QString, int> szIndex, tIndex;
  const std::vector<TRow> szamlak = rows(DM->uds_Szamla, szIndex);
  const std::vector<TRow> tetelRows = rows(DM->uds_SzamlaTetel, tIndex);
  // The lists hold pointers into tetelRows, which is const and so does not move its rows. An item
  // without an invoice key lands under 0.
  std::map<int, std::vector<const TRow *>> tetelek;
  for (const TRow &t : tetelRows)
    tetelek[Num(t["SZAMLA_ID"], 0)].push_back(&t);
  std::vector<const TRow *> order;
  for (const TRow &s : szamlak)
    order.push_back(&s);
  // Sorts by the chosen date, then the invoice number, then the key. A missing date counts as 0.0
  // and comes before later dates. Numbers compare as text, so "10" stands before "9".
  auto key = [this](const TRow *R) {
    const char *field = OrderIndex == 1 ? "SZ_TELJIDO" : OrderIndex == 2 ? "SZ_KELTE" : nullptr;
    const Variant d = field ? (*R)[field] : Variant::Null();
    return std::make_tuple(d.IsNull() ? 0.0 : d.AsDateTime().Value(), Text((*R)["SZAMLASZAM"]), Num((*R)["ID"], 0));
  };
  std::stable_sort(order.begin(), order.end(), [&](const TRow *A, const TRow *B) { return key(A) < key(B); });
  const int n = int(order.size());
  const std::vector<const TRow *> none;
  for (int i = 0; i < n && !WizardCancelled(); ++i) {
    TSzamla sz;
    sz.Row = order[size_t(i)];
    sz.ID = Num((*sz.Row)["ID"], 0);
    sz.Szamlaszam = Text((*sz.Row)["SZAMLASZAM"]);
    if (AShowInfo)
      AShowInfo(QStringLiteral("Feldolgozás alatt: %1 (%2/%3)").arg(sz.Szamlaszam).arg(i + 1).arg(n));
    // LoadSzamla sets this when it posts a rounding; without the reset it would stay on for the
    // following invoices.
    InsKerekites = false;
    ClearWarnings();
    // Re-posting may replace preliminary entries, but an invoice with a final entry is refused and
    // logged, and the run goes on with the next one.
    if (UjraFelad && Feladva(sz.ID, sz.Szamlaszam, true)) {
      LogRecord(sz.ID, sz.Szamlaszam, VeglegesText(), TLogStatus::lsError);
      continue;
    }
    // Posting a file again must not double its invoices: without re-posting, a posted
    // invoice is told and left as it is (the link's unique key holds against a second
    // user posting the same file at the same time).
    if (!UjraFelad && Feladva(sz.ID, sz.Szamlaszam, false)) {
      LogRecord(sz.ID, sz.Szamlaszam, FeladottText(), TLogStatus::lsError);
      continue;
    }
    // The mark has to be taken before the build. Asking for MemData_Partner here also makes sure
    // the table exists, so its state is part of the mark.
    TFeladasBizonylat bizonylat(*this, &MemData_Partner());
    // The data module keeps its own record of what it created. On a drop it is set back to this
    // point, since the statements attached to the dropped entry are gone with it.
    const int created = DM->CreatedMark();
    const auto it = tetelek.find(sz.ID);
    // An invoice without items is built from the empty list, which leaves the entry, its group and
    // a possible rounding.
    const bool goOn = FeladasBizonylatFutas(
        *this, bizonylat, sz.ID, sz.Szamlaszam, [&] { LoadSzamla(sz, it == tetelek.end() ? none : it->second); },
        [&] { DM->ForgetCreated(created); });
    if (!goOn)
      break;
  }
}

std::vector<TFeladasSQL> TFokonyviFeladas_SzamlaImport::GetFeladasBejegyzoSQL(TKonyvelesItem &AKonyveles)
{
  const int konyveles = AKonyveles.Key(), user = Context().UserID, ceg = Context().CegID;
  // An entry without an outside key is linked under 0, as the statement passes an integer here.
  const int kulso = AKonyveles.BizonylatID.IsNull() ? 0 : AKonyveles.BizonylatID.AsInteger();
  const QString szam = AKonyveles.Get(u"BIZONYLATSZAM").IsNull() ? QString() : AKonyveles.Get(u"BIZONYLATSZAM").AsString();
  TFeladasSQL s(QStringLiteral(" insert into FELADAS_KULSOSZAMLAK (DATUM, KONYVELES_ID, USER_ID, KULSO_SZAMLA_ID, "
                               "KULSO_BIZONYLATSZAM, CEG_ID) values('Now',%1,%2,%3,%4,%5);")
                    .arg(konyveles)
                    .arg(user)
                    .arg(kulso)
                    .arg(TFeladasUtils::QuotedSQLStr(szam, false))
                    .arg(ceg));
  // The same insert with question marks; its columns and the parameters below must stay in the
  // same order. The time is not a parameter: 'Now' is left to the database in both forms.
  s.Bound = QStringLiteral("insert into FELADAS_KULSOSZAMLAK (DATUM, KONYVELES_ID, USER_ID, KULSO_SZAMLA_ID, "
                           "KULSO_BIZONYLATSZAM, CEG_ID) values('Now', ?, ?, ?, ?, ?);");
  s.Params = {TFeladasParam{QStringLiteral("integer"), Variant(konyveles)},
              TFeladasParam{QStringLiteral("integer"), Variant(user)},
              TFeladasParam{QStringLiteral("integer"), Variant(kulso)},
              TFeladasParam{QStringLiteral("varchar(30)"), Variant(szam)},
              TFeladasParam{QStringLiteral("integer"), Variant(ceg)}};
  return {s};
}

std::vector<TFeladasSQL> TFokonyviFeladas_SzamlaImport::GetFeladasTorloSQL(TKonyvelesItem &AKonyveles)
{
  std::vector<TFeladasSQL> l;
  // Nothing is to be removed unless the run is a re-posting and the entry carries an outside key.
  if (!AKonyveles.BizonylatFeladva || AKonyveles.BizonylatID.IsNull())
    return l;
  // Only entries marked preliminary are collected, by the same three values that Feladva compares;
  // final ones stay out of the list.
  zef::TzefDataSetPtr ds = Controller().ExecSQLResult(
      QStringLiteral("select F.KONYVELES_ID from FELADAS_KULSOSZAMLAK F join KONYVELESEK K on (K.KONYVELES_ID = "
                     "F.KONYVELES_ID) where (K.ELOROGZITES = 1) and (F.KULSO_SZAMLA_ID = :ID) and (F.CEG_ID = :CEG_ID) "
                     "and (F.KULSO_BIZONYLATSZAM = :SZAM)"),
      {QStringLiteral("ID"), QStringLiteral("CEG_ID"), QStringLiteral("SZAM")},
      {AKonyveles.BizonylatID, Variant(Context().CegID), AKonyveles.Get(u"BIZONYLATSZAM")});
  QStringList keys;
  for (ds->First(); !ds->Eof(); ds->Next())
    keys << QString::number(ds->Fields(0).AsInteger());
  // Without this exit the statements below would contain an empty "in ()", which is not valid SQL.
  if (keys.isEmpty())
    return l;
  // The keys are the database's own integers: they go into the text as they are.
  const QString in = keys.join(u',');
  // The links go before the entries they point to. For the keys 12 and 15 the condition reads "in
  // (12,15)" in both statements.
  l.emplace_back(QStringLiteral(" delete from FELADAS_KULSOSZAMLAK where KONYVELES_ID in (%1);").arg(in));
  l.emplace_back(
      QStringLiteral(" delete from KONYVELESEK D where (coalesce(ELOROGZITES, 0) = 1) and ( D.KONYVELES_ID in (%1) );").arg(in));
  return l;
}
