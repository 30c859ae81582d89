/*
 * Exports invoices and settlements into two dBASE tables, one of firms and one of ledger rows, and
 * marks the exported records in the database. Run() drives it: WriteCegek() comes first, because
 * it finds the firm's number that names the second table, then WriteInvoice() and
 * WriteSettlement() add the ledger rows. Both open a row with Common(), which fills the shared
 * columns and leaves the partner's accounts in VevoFkszla and SzallFkszla, then overwrite what
 * differs and post it. SorSzam runs on through invoices and settlements. The marks and the files
 * are made final together at the end, so that a failed run leaves neither behind.
 */
#include "ksexport.h"

#include "common/firmconfig.h"
#include "registers/money/afakulcsok.h"
#include "registers/money/kerekit.h"
#include "shell/dm_datacommon.h"
#include "shell/shellsql.h"
#include "zef/common/zefdbfwriter.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QDir>
#include <map>

using zef::Currency;
using zef::TDbfField;
using zef::TDbfFieldType;
using zef::TzefDbfWriter;
using zef::Variant;

namespace {

// These readers turn a null or empty database value into a plain default, so the row-writing code
// needs no null checks. Text is also trimmed, which lets isEmpty() stand for "not given" when
// accounts are chosen.
QString txt(const zef::TzefDataSet &ADs, const char *AName)
{
  const Variant v = ADs.FieldByName(QString::fromLatin1(AName)).Value();
  return v.IsNull() || v.IsEmpty() ? QString() : v.AsString().trimmed();
}
// The default replaces a null or empty value, not a stored zero.
int num(const zef::TzefDataSet &ADs, const char *AName, int ADefault = 0)
{
  const Variant v = ADs.FieldByName(QString::fromLatin1(AName)).Value();
  return v.IsNull() || v.IsEmpty() ? ADefault : v.AsInteger();
}
// A missing amount is zero and can be added up like any other.
Currency money(const zef::TzefDataSet &ADs, const char *AName)
{
  const Variant v = ADs.FieldByName(QString::fromLatin1(AName)).Value();
  return v.IsNull() || v.IsEmpty() ? Currency() : v.AsCurrency();
}
// A missing date is an invalid QDate; Common() tests isValid() to choose its fallbacks.
QDate day(const zef::TzefDataSet &ADs, const char *AName)
{
  const Variant v = ADs.FieldByName(QString::fromLatin1(AName)).Value();
  return v.IsNull() || v.IsEmpty() ? QDate() : v.AsDateTime().ToQDate();
}

// dBASE limits a field name to ten characters, so a new column has to keep within that.
TDbfField C(const char *AName, int AWidth) { return {QString::fromLatin1(AName), TDbfFieldType::dftCharacter, AWidth, 0}; }
// dBASE IV has no integer type: whole numbers are N(20,0).
TDbfField I(const char *AName) { return {QString::fromLatin1(AName), TDbfFieldType::dftNumeric, 20, 0}; }
// Amounts have four decimals in the file even where the value was rounded to fewer.
TDbfField N(const char *AName) { return {QString::fromLatin1(AName), TDbfFieldType::dftNumeric, 20, 4}; }
// The widths of dates, logicals and memos are fixed by the dBASE format: eight digits for a date,
// one character for a logical, and ten for the memo's block number.
TDbfField D(const char *AName) { return {QString::fromLatin1(AName), TDbfFieldType::dftDate, 8, 0}; }
TDbfField L(const char *AName) { return {QString::fromLatin1(AName), TDbfFieldType::dftLogical, 1, 0}; }
TDbfField M(const char *AName) { return {QString::fromLatin1(AName), TDbfFieldType::dftMemo, 10, 0}; }

} // namespace

// A detached copy of one invoice record, so a row can be written without the dataset it came from.
// The same structure serves an exported invoice and the invoice behind a settlement.
struct TKSExport::TInvoice
{
  int ID = 0, Irany = -1, Tipus = 1, Jelleg = 1, PenznemID = 1, PartnerID = 0;
  bool Forditott = false, Eloleg = false, Hatarozott = false, Penzforgalmi = false, KP = false;
  QString Szamlaszam, Fizmod, PartnerNev, Adoszam, EUAdoszam, PartnerKod, FkvszVevo, FkvszSzallito, Devizanem,
      Ellenszamla;
  Currency Arfolyam, Netto, Afa, Brutto, Fizetendo;
  QDate Kelte, Fizhat, Teljido, Afadatum, Szvt1, Szvt2;

  // Both the invoice list query and the single-invoice query of the settlements are read here, so
  // each has to return every column named below.
  static TInvoice Read(const zef::TzefDataSet &ADs)
  {
    TInvoice i;
    i.ID = num(ADs, "SZAMLA_ID");
    // A missing direction counts as outgoing.
    i.Irany = num(ADs, "IRANY", -1);
    i.Tipus = num(ADs, "SZAMLATIPUS_ID", 1);
    i.Jelleg = num(ADs, "SZAMLAJELLEG_ID", 1);
    i.PenznemID = num(ADs, "PENZNEM_ID", 1);
    i.PartnerID = num(ADs, "PARTNER_ID");
    i.Forditott = num(ADs, "FORDITOTTAFA") == 1;
    // Here any non-zero value means yes, while the other flags need exactly 1.
    i.Eloleg = num(ADs, "ELOLEG") != 0;
    i.Hatarozott = num(ADs, "HATAROZOTT") == 1;
    i.Penzforgalmi = num(ADs, "PENZFORGALMI") == 1;
    i.KP = num(ADs, "KP") == 1;
    i.Szamlaszam = txt(ADs, "SZAMLASZAM");
    i.Fizmod = txt(ADs, "FIZMOD");
    i.PartnerNev = txt(ADs, "PARTNERNEV");
    i.Adoszam = txt(ADs, "ADOSZAM");
    i.EUAdoszam = txt(ADs, "EUADOSZAM");
    i.PartnerKod = txt(ADs, "PARTNERKOD");
    i.FkvszVevo = txt(ADs, "FKVSZ_VEVO");
    i.FkvszSzallito = txt(ADs, "FKVSZ_SZALLITO");
    i.Devizanem = txt(ADs, "DEVIZANEM");
    i.Ellenszamla = txt(ADs, "ELLENSZAMLASZAM");
    i.Arfolyam = money(ADs, "ARFOLYAM");
    i.Netto = money(ADs, "NETTO");
    i.Afa = money(ADs, "AFA");
    i.Brutto = money(ADs, "BRUTTO");
    i.Fizetendo = money(ADs, "FIZETENDO");
    i.Kelte = day(ADs, "SZ_KELTE");
    i.Fizhat = day(ADs, "SZ_FIZHAT");
    i.Teljido = day(ADs, "SZ_TELJIDO");
    i.Afadatum = day(ADs, "AFADATUM");
    i.Szvt1 = day(ADs, "SZVT_TELJIDO1");
    i.Szvt2 = day(ADs, "SZVT_TELJIDO2");
    return i;
  }
  // Any direction other than -1 is handled as incoming.
  bool Outgoing() const { return Irany == -1; }
  bool Forint() const { return PenznemID == 1; }
};

// WriteCegek() addresses these columns by name as text, so a renamed column has to be changed
// there too. The order of the list is the order of the fields in the file.
std::vector<TDbfField> TKSExport::CegekFields()
{
  return {C("D_CEGNEV", 45),   C("D_ADOSZAM", 13),  C("D_EU_ADOSZ", 60), C("D_TB_TORZS", 8),  C("D_TEV_FOGL", 40),
          C("D_BANKSZAM", 40), C("D_ELSZSZLA", 20), C("D_KONYV_TI", 40), C("D_AFA_MOD", 1),   C("D_UTK_K", 1),
          C("D_DEVIZA_K", 1),  C("D_FOLYO_K", 1),   C("D_CEGJEGYZ", 6),  C("D_IRSZAM", 10),   C("D_HELYSEG", 30),
          C("D_UTCA", 30),     C("D_L_IRSZAM", 10), C("D_L_HELYS", 30),  C("D_L_UTCA", 30),   C("D_UGYINTEZ", 30),
          C("D_ALAIRO_K", 30), C("D_ALAIRO_B", 30), C("D_TELEFON", 25),  C("D_TELEFAX", 25),  C("D_PENZNEM", 3),
          C("D_ORSZAG", 20),   C("D_EGYEB1", 20),   M("D_EGYEB2"),       I("D_JOG"),          C("D_TART_C_1", 40),
          C("D_TART_C_2", 40), N("D_TART_N_1"),     N("D_TART_N_2"),     C("D_TART_L_1", 1),  C("D_TART_L_2", 1),
          L("D_TART_L_3"),     D("D_TART_D_1"),     D("D_TART_D_2")};
}

// The widths of D_DUMA, D_TS2, D_KS2, D_CKAPCS and D_NKAPCS (60, 15, 15, 10, 10) match the pieces
// into which Common() cuts the description; change them together.
std::vector<TDbfField> TKSExport::FaFields()
{
  return {C("D_JELOL", 15),    C("D_STATUS", 15),   C("D_HIBA", 10),     C("D_PRG", 20),      I("D_ALLAPOT"),
          C("D_NAPLO", 10),    I("D_SZAM"),         D("D_KDAT"),         D("D_EDAT"),         C("D_BSZAM", 20),
          C("D_DUMA", 60),     C("D_DUMA2", 60),    C("D_AFA", 10),      C("D_TS", 10),       C("D_TS2", 15),
          N("D_TA"),           N("D_TD"),           C("D_TN", 3),        C("D_KS", 10),       C("D_KS2", 15),
          N("D_KO"),           N("D_KD"),           C("D_KN", 3),        C("D_VAMAFA", 1),    C("D_FELADVA", 1),
          I("D_AZON"),         C("D_CKAPCS", 10),   C("D_NKAPCS", 10),   C("D_FSZ", 1),       C("D_VS", 1),
          C("D_FIZMOD", 20),   C("PARTNERNEV", 35), C("ADOSZAM", 13),    C("EU_ADOSZAM", 60), I("PARTNERKOD"),
          D("D_TDAT"),         D("D_SKDAT"),        D("D_FDAT"),         D("D_TDSZTV_B"),     D("D_TDSZTV_E"),
          C("D_EGYLITO", 2),   I("D_MIBE"),         C("D_TARTC1", 20),   C("D_TARTC2", 20),   C("D_TARTC3", 20),
          C("D_TARTC4", 20),   C("D_TARTC5", 20),   N("D_TARTN1"),       N("D_TARTN2"),       N("D_TARTN3"),
          N("D_TARTN4"),       N("D_TARTN5"),       M("D_TARTM1"),       M("D_TARTM2"),       M("D_TARTM3"),
          L("PENZFORG")};
}

// A rate without an entry gives an empty code rather than an error, and the row is still written.
QString TKSExport::AfaKod(int AAfakulcsID)
{
  namespace K = AfaKulcs;
  static const std::map<int, const char *> codes = {
      {K::Afa20, "20"}, {K::EU, "EU"}, {K::Afa18, "18"}, {K::Afa5, "5"},       {K::NI, "NI"},    {K::AAM, "MEA"},
      {K::TAM, "ME"},   {K::FAD, "FAD"}, {K::Afa25, "25"}, {K::Export, "NI(ATHK)"}, {K::Afa27, "27"}};
  const auto it = codes.find(AAfakulcsID);
  return it == codes.end() ? QString() : QString::fromLatin1(it->second);
}

// Ids 1 to 5 pick a letter by position, so 4 gives "V". An id outside the range gives "H", the
// same as id 1.
QString TKSExport::AfaModBetu(int AAfaFizModID)
{
  static const char *letters[] = {"H", "D", "E", "V", "N"};
  return AAfaFizModID >= 1 && AAfaFizModID <= 5 ? QString::fromLatin1(letters[AAfaFizModID - 1]) : QStringLiteral("H");
}

// Follows AktCeg, which is right only after WriteCegek() has run: the second firm in the list
// writes to FA2.DBF.
QString TKSExport::FaFileName() const
{
  return QDir(Params.Utvonal).filePath(QStringLiteral("FA%1.DBF").arg(AktCeg));
}

// Judges by the counters of the last Run(). Settlements alone are enough for the success text.
QString TKSExport::ResultMessage() const
{
  if (InvoiceCount == 0 && SettlementCount == 0)
    return QStringLiteral("Nincs feladandó számla!");
  return QStringLiteral("A feladás elkészült! \n\nHelye: ( %1 )").arg(Params.Utvonal);
}

// Uses the store set on the job, or the shared one when none is set. A missing statement raises an
// error with its name instead of sending empty text to the database.
QString TKSExport::Sql(const QString &AName) const
{
  zef::TzefSQLGroupedStore *store = Store ? Store : &ShellSQLStore();
  const QString text = store->GetSQL(AName);
  if (text.isEmpty())
    ZEF_RAISE(EORVENAException, QStringLiteral("Hiányzó SQL utasítás: %1").arg(AName));
  return text;
}

// Asks the database once per currency and keeps the answer in FDecimals, as this runs for every
// amount. The ledger's decimals come first, then the currency's own, then 2; a currency not found
// also gets 2.
int TKSExport::Decimals(int APenznemID) const
{
  for (const auto &[id, dec] : FDecimals)
    if (id == APenznemID)
      return dec;
  zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
      QStringLiteral("select coalesce(FOKONYVTIZEDES, TORZSTIZEDES, 2) from PENZNEMEK where PENZNEM_ID = :ID"),
      {QStringLiteral("ID")}, {Variant(int32_t(APenznemID))});
  ds->First();
  const int dec = ds->IsEmpty() ? 2 : ds->Fields(0).AsInteger();
  FDecimals.emplace_back(APenznemID, dec);
  return dec;
}

// Currency id 1 is the forint, the same test as TInvoice::Forint().
Currency TKSExport::RoundHuf(Currency AValue) const { return KerekitCurrency(Decimals(1), kmHalfUp, AValue); }

Currency TKSExport::RoundDev(Currency AValue, int APenznemID) const
{
  return KerekitCurrency(Decimals(APenznemID), kmHalfUp, AValue);
}

// Writes one row per firm and counts them from 1. The position of the exported firm becomes
// AktCeg, so the order of the query decides the file number. If the firm is not in the list,
// AktCeg stays at the 1 set by Run(). CegDB receives the count.
void TKSExport::WriteCegek(TzefDbfWriter &ATable)
{
  zef::TzefDataSetPtr ds = Controller->ExecSQLResult(Sql(QStringLiteral("KSExport\\cegek_sel")));
  int n = 0;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    ++n;
    const int ceg = num(*ds, "CEG_ID");
    if (ceg == Params.CegID)
      AktCeg = n;
    ATable.Append();
    ATable.SetString(QStringLiteral("D_CEGNEV"), txt(*ds, "CEGNEV"));
    ATable.SetString(QStringLiteral("D_ADOSZAM"), txt(*ds, "ADOSZAM"));
    ATable.SetString(QStringLiteral("D_EU_ADOSZ"), txt(*ds, "EUADOSZAM"));
    zef::TzefDataSetPtr bank = Controller->ExecSQLResult(Sql(QStringLiteral("Ceg\\defaultcegbankszamla_sel")),
                                                         {QStringLiteral("CEG_ID")}, {Variant(int32_t(ceg))});
    bank->First();
    // A firm without a default bank account leaves the column unset.
    if (!bank->IsEmpty())
      ATable.SetString(QStringLiteral("D_BANKSZAM"), txt(*bank, "BANKSZAMLASZAM_GIRO"));
    const int forma = num(*ds, "KONYVELESIFORMA_ID", 1);
    zef::TzefDataSetPtr kf = Controller->ExecSQLResult(Sql(QStringLiteral("Ceg\\getkonyvelesiforma_sel")),
                                                       {QStringLiteral("KONYVELESIFORMA_ID")}, {Variant(int32_t(forma))});
    kf->First();
    // Form 2 becomes "2. " and its name. The name is put in last, so a percent sign in it is not
    // taken for a place marker.
    QString konyv = kf->IsEmpty() ? QStringLiteral("1. Kettős könyvvitel")
                                  : QStringLiteral("%1. %2").arg(forma).arg(txt(*kf, "MEGNEVEZES"));
    // Taxation form 3 replaces the text chosen above, whatever the bookkeeping form is.
    if (num(*ds, "ADOZASIFORMA_ID") == 3)
      konyv = QStringLiteral("5. KATA adózó");
    ATable.SetString(QStringLiteral("D_KONYV_TI"), konyv);
    const int afamod = num(*ds, "AFAFIZETESIMOD_ID", 1);
    ATable.SetString(QStringLiteral("D_AFA_MOD"), AfaModBetu(afamod));
    // VAT mode 4 appears in two columns: as the letter "V" above and as "E" here.
    if (afamod == 4)
      ATable.SetString(QStringLiteral("D_TART_L_1"), QStringLiteral("E"));
    // The composition puts the full stop after the house number: one typed with it ("1.")
    // would end in two.
    QString hazszam = txt(*ds, "HAZSZAM");
    while (hazszam.endsWith(u'.'))
      hazszam.chop(1);
    // Postcode and town are passed empty, because they have columns of their own and would
    // otherwise be repeated in the street.
    const QString utca = Tdm_DataCommon::FullCim(QString(), QString(), txt(*ds, "UTCA"), txt(*ds, "KOZTERJELLEG"),
                                                 hazszam.trimmed(), txt(*ds, "EPULET"), txt(*ds, "LEPCSOHAZ"),
                                                 txt(*ds, "EMELET"), txt(*ds, "AJTO"), QString(), 0, 0)
                             .trimmed();
    // The same address goes into both groups of columns. The town is spelled out for each, since
    // "D_L_HELYSEG" would have eleven characters and the column is named D_L_HELYS.
    for (const char *prefix : {"D_", "D_L_"}) {
      const bool l = QByteArray(prefix) == "D_L_";
      ATable.SetString(QString::fromLatin1(prefix) + QStringLiteral("IRSZAM"), txt(*ds, "IRSZAM"));
      ATable.SetString(l ? QStringLiteral("D_L_HELYS") : QStringLiteral("D_HELYSEG"), txt(*ds, "HELYSEG"));
      ATable.SetString(QString::fromLatin1(prefix) + QStringLiteral("UTCA"), utca);
    }
    ATable.SetString(QStringLiteral("D_TELEFON"), txt(*ds, "TELEFON"));
    ATable.SetString(QStringLiteral("D_TELEFAX"), txt(*ds, "TELEFAX"));
    ATable.Post();
  }
  CegDB = n;
}

// Opens a new row and fills what invoice and settlement rows share; the row stays open, and the
// caller overwrites columns and posts it. A non-empty ASuffix replaces the cash or booking word in
// the description, and AInvoiceRow adds the advance and correction notes. It also refreshes
// VevoFkszla and SzallFkszla, so the callers may read those only after this call.
void TKSExport::Common(TzefDbfWriter &AFa, const TInvoice &AInv, const QString &ASuffix, bool AInvoiceRow)
{
  const TSarvoFeladasConfig &cfg = *Params.Config;
  AFa.Append();
  AFa.SetString(QStringLiteral("D_PRG"), QStringLiteral("Orvena"));
  AFa.SetInteger(QStringLiteral("D_ALLAPOT"), 0);
  AFa.SetString(QStringLiteral("D_NAPLO"), QStringLiteral("V"));
  AFa.SetInteger(QStringLiteral("D_SZAM"), SorSzam);
  // Params.Today, when valid, fixes the posting date; otherwise it is the day of the run.
  AFa.SetDate(QStringLiteral("D_KDAT"), Params.Today.isValid() ? Params.Today : QDate::currentDate());
  AFa.SetLogical(QStringLiteral("PENZFORG"), AInv.Penzforgalmi);
  if (AInv.Hatarozott)
    AFa.SetInteger(QStringLiteral("D_TARTN5"), 1);
  QString duma = QStringLiteral("Orvena feladás, ");
  if (!ASuffix.trimmed().isEmpty())
    duma += u' ' + ASuffix.trimmed();
  else
    duma += AInv.KP ? QStringLiteral(" készpénz") : QStringLiteral(" előírás");
  if (AInvoiceRow) {
    if (AInv.Eloleg)
      duma += QStringLiteral(" (előleg számla)");
    // Kind 2 is a storno and 3 a correction. A storno of invoice A1 adds " (storno [A1])"; without
    // a counterpart number the brackets are left out.
    if (AInv.Jelleg == 2 || AInv.Jelleg == 3) {
      duma += AInv.Jelleg == 2 ? QStringLiteral(" (storno") : QStringLiteral(" (helyesbítő");
      if (!AInv.Ellenszamla.isEmpty())
        duma += QStringLiteral(" [") + AInv.Ellenszamla + u']';
      duma += u')';
    }
  }
  // A long description goes on in four other fields.
  AFa.SetString(QStringLiteral("D_DUMA"), duma.left(60));
  // The pieces hold characters 60-74, 75-89, 90-99 and 100-109, so together with D_DUMA 110
  // characters fit and the rest is dropped. For a shorter text, mid() returns an empty string.
  AFa.SetString(QStringLiteral("D_TS2"), duma.mid(60, 15));
  AFa.SetString(QStringLiteral("D_KS2"), duma.mid(75, 15));
  AFa.SetString(QStringLiteral("D_CKAPCS"), duma.mid(90, 10));
  AFa.SetString(QStringLiteral("D_NKAPCS"), duma.mid(100, 10));
  // The VAT date wins when there is one. Otherwise, with a bookkeeping form above 1, an invoice
  // due no later than its issue takes the issue date: issued and due on 10 May gives 10 May. Due
  // on 20 May, it takes the fulfilment date.
  QDate edat = AInv.Afadatum;
  if (!edat.isValid())
    edat = Params.KonyvForma > 1 && AInv.Fizhat <= AInv.Kelte ? AInv.Kelte : AInv.Teljido;
  AFa.SetDate(QStringLiteral("D_EDAT"), edat);
  // An invoice without a service period gets the fulfilment date at both ends.
  AFa.SetDate(QStringLiteral("D_TDSZTV_B"), AInv.Szvt1.isValid() ? AInv.Szvt1 : AInv.Teljido);
  AFa.SetDate(QStringLiteral("D_TDSZTV_E"), AInv.Szvt2.isValid() ? AInv.Szvt2 : AInv.Teljido);
  AFa.SetString(QStringLiteral("D_BSZAM"), AInv.Szamlaszam);
  AFa.SetString(QStringLiteral("D_FSZ"), QStringLiteral("I"));
  AFa.SetString(QStringLiteral("D_VAMAFA"), AInv.Forditott ? QStringLiteral("I") : QStringLiteral("N"));
  AFa.SetString(QStringLiteral("D_VS"), AInv.Outgoing() ? QStringLiteral("V") : QStringLiteral("S"));
  AFa.SetString(QStringLiteral("D_FIZMOD"), AInv.Fizmod.isEmpty() ? QStringLiteral("-") : AInv.Fizmod);
  AFa.SetString(QStringLiteral("PARTNERNEV"), AInv.PartnerNev);
  AFa.SetString(QStringLiteral("ADOSZAM"), AInv.Adoszam);
  AFa.SetString(QStringLiteral("EU_ADOSZAM"), AInv.EUAdoszam);
  AFa.SetInteger(QStringLiteral("PARTNERKOD"), AInv.PartnerID);
  AFa.SetString(QStringLiteral("D_TARTC5"), AInv.PartnerKod.isEmpty() ? QStringLiteral("anonim") : AInv.PartnerKod);
  // Has to come before the choice of D_TS and D_KS below, which reads these two fields.
  VevoFkszla = AInv.FkvszVevo;
  SzallFkszla = AInv.FkvszSzallito;
  // Without a VAT date, an invoice for a fixed period takes the due date and others the fulfilment
  // date.
  AFa.SetDate(QStringLiteral("D_TDAT"), AInv.Afadatum.isValid() ? AInv.Afadatum
                                                                : (AInv.Hatarozott ? AInv.Fizhat : AInv.Teljido));
  AFa.SetDate(QStringLiteral("D_SKDAT"), AInv.KP ? AInv.Fizhat : AInv.Kelte);
  AFa.SetDate(QStringLiteral("D_FDAT"), AInv.Fizhat);
  // Sets just the partner's side: debit for an outgoing invoice, credit for an incoming one. Cash
  // goes to the cash account; otherwise the partner's own account comes before the configured one.
  // The opposite side is left to the caller.
  if (AInv.Outgoing())
    AFa.SetString(QStringLiteral("D_TS"), AInv.KP ? cfg.ALAP_PENZTARSZAMLA
                                                  : (VevoFkszla.isEmpty() ? cfg.KIEGY_VEVOI_SZAMLA_K : VevoFkszla));
  else
    AFa.SetString(QStringLiteral("D_KS"), AInv.KP ? cfg.ALAP_PENZTARSZAMLA
                                                  : (SzallFkszla.isEmpty() ? cfg.KIEGY_SZALL_SZAMLA_T : SzallFkszla));
  AFa.SetString(QStringLiteral("D_EGYLITO"), AInv.KP ? QStringLiteral("KP") : QStringLiteral("EL"));
  // Moves a cash row from journal "V" to "P" when either account contains 381 at any position. It
  // reads the fields back, so it must follow the account choice above.
  if (AInv.KP && (AFa.GetString(QStringLiteral("D_TS")).contains(QStringLiteral("381")) ||
                  AFa.GetString(QStringLiteral("D_KS")).contains(QStringLiteral("381"))))
    AFa.SetString(QStringLiteral("D_NAPLO"), QStringLiteral("P"));
  // Forint rows carry no currency code, in line with Amounts(), which fills the foreign columns
  // for other currencies only.
  if (!AInv.Forint()) {
    AFa.SetString(QStringLiteral("D_TN"), AInv.Devizanem);
    AFa.SetString(QStringLiteral("D_KN"), AInv.Devizanem);
  }
}

// Multiplies before rounding, so the rounding happens once: 100 at a rate of 395.5 gives 39550.
// Forint values ignore the rate.
Currency TKSExport::Huf(const TInvoice &AInv, Currency AValue) const
{
  return AInv.Forint() ? RoundHuf(AValue)
                       : RoundHuf(Currency::FromDouble(AValue.ToLongDouble() * AInv.Arfolyam.ToLongDouble()));
}

// Expects amounts in the invoice's currency. D_TA and D_KO receive forints, D_TD and D_KD the
// foreign value. A side switched off is not touched at all, which the one-sided VAT rows rely on.
void TKSExport::Amounts(TzefDbfWriter &AFa, const TInvoice &AInv, Currency ADebit, Currency ACredit, bool ADebitSide,
                        bool ACreditSide)
{
  if (ADebitSide)
    AFa.SetNumber(QStringLiteral("D_TA"), Huf(AInv, ADebit));
  if (ACreditSide)
    AFa.SetNumber(QStringLiteral("D_KO"), Huf(AInv, ACredit));
  if (!AInv.Forint()) {
    if (ADebitSide)
      AFa.SetNumber(QStringLiteral("D_TD"), RoundDev(ADebit, AInv.PenznemID));
    if (ACreditSide)
      AFa.SetNumber(QStringLiteral("D_KD"), RoundDev(ACredit, AInv.PenznemID));
  }
}

// Writes the cost centre and job number beside each side that has an account. It reads D_TS and
// D_KS from the open row, so it must be called after they are set.
void TKSExport::Collectors(TzefDbfWriter &AFa, const QString &AMunkaszam, const QString &AKoltseghely)
{
  if (!AFa.GetString(QStringLiteral("D_TS")).isEmpty()) {
    AFa.SetString(QStringLiteral("D_TARTC1"), AKoltseghely);
    AFa.SetString(QStringLiteral("D_TARTC2"), AMunkaszam);
  }
  if (!AFa.GetString(QStringLiteral("D_KS")).isEmpty()) {
    AFa.SetString(QStringLiteral("D_TARTC3"), AKoltseghely);
    AFa.SetString(QStringLiteral("D_TARTC4"), AMunkaszam);
  }
}

// Writes a row for each item, followed by its VAT row if there is VAT, then a rounding row and the
// technical VAT rows where they apply. The item, VAT and rounding rows share one SorSzam.
// Everything read from the database goes through ATr.
void TKSExport::WriteInvoice(TzefDbfWriter &AFa, const TInvoice &AInv, zef::TzefTransaction *ATr)
{
  const TSarvoFeladasConfig &cfg = *Params.Config;
  ++SorSzam;
  const bool vatMode4 = Params.AfaFizMod == 4;
  // Only for these invoices does the map below get filled, so the loop at the end does nothing for
  // others.
  const bool euIncoming = !AInv.Outgoing() && (AInv.Forditott || AInv.Tipus == 2);
  // The technical VAT of an incoming EU or reverse-charge invoice, summed per rate.
  std::map<int, std::pair<Currency, Currency>> technical; // rate id -> (percentage, net)
  zef::TzefDataSetPtr items = Controller->ExecSQLResult(Sql(QStringLiteral("KSExport\\szamlatetelek_sel")),
                                                        {QStringLiteral("SZAMLA_ID")}, {Variant(int32_t(AInv.ID))}, ATr);
  for (items->First(); !items->Eof(); items->Next()) {
    Currency netto = money(*items, "NETTO"), afa = money(*items, "AFA"), brutto = money(*items, "BRUTTO");
    const int rate = num(*items, "AFAKULCS_ID");
    const QString munkaszam = txt(*items, "MUNKASZAM"), koltseghely = txt(*items, "KOLTSEGHELY");
    // Under reverse charge the item has no VAT of its own, so its gross is its net.
    if (AInv.Forditott) {
      brutto = netto;
      afa = Currency();
    }
    // In VAT mode 4 the whole gross is booked as net: 1000 + 270 becomes 1270 with no VAT, and no
    // VAT row follows. It runs after the reverse-charge step, whose gross already equals the net.
    if (vatMode4) {
      netto = brutto;
      afa = Currency();
    }
    // Adds up the net as changed by the two steps above, in the invoice's currency.
    if (euIncoming) {
      auto &t = technical[rate];
      t.first = money(*items, "KULCS");
      t.second += netto;
    }
    const QString afaKod = vatMode4 ? QStringLiteral("NI") : AfaKod(rate);
    Common(AFa, AInv, QString(), true);
    AFa.SetString(QStringLiteral("D_AFA"), afaKod);
    // The account is looked for on the item first, then on the product (income or cost account by
    // direction), and last in the configuration, where an advance has its own.
    QString account = txt(*items, "FKVSZ");
    if (account.isEmpty())
      account = AInv.Outgoing() ? txt(*items, "TERMEK_FKVSZ") : txt(*items, "TERMEK_FKVSZ_KOLTSEG");
    const bool advance = AInv.Eloleg || num(*items, "ELOLEGSZAMLA_ID") != 0;
    if (AInv.Outgoing())
      AFa.SetString(QStringLiteral("D_KS"), !account.isEmpty() ? account
                                            : (advance ? cfg.ALAP_VEVO_SZAMLA_ELOLEG : cfg.ALAP_VEVO_SZAMLA));
    else
      AFa.SetString(QStringLiteral("D_TS"), !account.isEmpty() ? account
                                            : (advance ? cfg.ALAP_SZALL_SZAMLA_ELOLEG : cfg.ALAP_SZALL_SZAMLA));
    // The partner's side carries the gross and the other side the net; the VAT row supplies the
    // rest. For an outgoing 1000 + 270: debit 1270 and credit 1000 here, then credit 270.
    if (AInv.Outgoing())
      Amounts(AFa, AInv, brutto, netto);
    else
      Amounts(AFa, AInv, netto, brutto);
    // In forints a foreign item's net is what its gross leaves after its VAT, as its ledger
    // entry has it: converted apart, the three round apart and the rows would not balance.
    const bool vatRow = KerekitCurrency(Decimals(1), kmHalfDown, afa) != Currency();
    // With whole forints and a rate of 395.55, a gross of 10.01 is 3959 and a VAT of 2.13 is 843,
    // so the net becomes 3116; converted alone, 7.88 would give 3117. When no VAT row follows, the
    // net side takes the full gross.
    if (!AInv.Forint())
      AFa.SetNumber(AInv.Outgoing() ? QStringLiteral("D_KO") : QStringLiteral("D_TA"),
                    Huf(AInv, brutto) - (vatRow ? Huf(AInv, afa) : Currency()));
    Collectors(AFa, munkaszam, koltseghely);
    // The three code choices from here on go from general to special, and a later one overwrites
    // an earlier one: type 2 beats the reverse-charge code of an outgoing invoice.
    if (AInv.Outgoing() && AInv.Forditott)
      AFa.SetString(QStringLiteral("D_AFA"), QStringLiteral("MEA"));
    if (AInv.Tipus == 2)
      AFa.SetString(QStringLiteral("D_AFA"), QStringLiteral("EU"));
    // Rebooks the item with its net on both sides, replacing the amounts set above; the VAT
    // computed from the rate comes in the technical rows at the end.
    if (euIncoming) {
      AFa.SetString(QStringLiteral("D_AFA"), AInv.Tipus == 2 || AfaKod(rate) == QLatin1String("EU") ? QStringLiteral("EU")
                                                                                                   : QStringLiteral("NI"));
      AFa.SetString(QStringLiteral("D_TS"), account.isEmpty() ? cfg.FA_SZALL_SZAMLA_T : account);
      AFa.SetString(QStringLiteral("D_KS"), !SzallFkszla.isEmpty() ? SzallFkszla
                                            : (AInv.KP ? cfg.FA_SZALL_SZAMLA_K_KP : cfg.FA_SZALL_SZAMLA_K));
      AFa.SetString(QStringLiteral("D_VS"), QStringLiteral("S"));
      // Each item its own net (not the invoice's total on every item).
      Amounts(AFa, AInv, netto, netto);
      // Repeated because the accounts just chosen may have filled a side that was empty at the
      // first call.
      Collectors(AFa, munkaszam, koltseghely);
    }
    AFa.Post();
    ++RowCount;
    // The partner's gross is already on the item row. Both accounts that Common() may have set are
    // therefore cleared, and this row gets the VAT account on one side only.
    if (vatRow) {
      Common(AFa, AInv, QString(), true);
      AFa.SetString(QStringLiteral("D_AFA"), afaKod);
      AFa.Clear(QStringLiteral("D_TS"));
      AFa.Clear(QStringLiteral("D_KS"));
      if (AInv.Outgoing()) {
        AFa.SetString(QStringLiteral("D_KS"), cfg.ALAP_AFA_VEVO_SZAMLA);
        Amounts(AFa, AInv, Currency(), afa, false, true);
      } else {
        AFa.SetString(QStringLiteral("D_TS"), cfg.ALAP_AFA_SZALL_SZAMLA);
        Amounts(AFa, AInv, afa, Currency(), true, false);
      }
      Collectors(AFa, munkaszam, koltseghely);
      AFa.Post();
      ++RowCount;
    }
  }

  // The gap between the payable sum and the gross, as from cash rounding: gross 1272 and payable
  // 1270 give -2. Invoices in foreign currency get no such row.
  const Currency diff = RoundHuf(AInv.Fizetendo - AInv.Brutto);
  if (AInv.Forint() && diff != Currency()) {
    Common(AFa, AInv, QString(), true);
    AFa.SetString(QStringLiteral("D_AFA"), QStringLiteral("NI"));
    AFa.Clear(QStringLiteral("D_TS"));
    AFa.Clear(QStringLiteral("D_KS"));
    const bool up = diff > Currency();
    QString t, k;
    if (AInv.KP) {
      // An outgoing invoice rounded up and an incoming one rounded down are both gains, which is
      // what the equality tests; the other two cases are losses.
      t = up == AInv.Outgoing() ? cfg.KK_KP_ATVEZETESI_SZLASZAM : cfg.KK_KP_RAFORDITASA;
      k = up == AInv.Outgoing() ? cfg.KK_KP_BEVETELE : cfg.KK_KP_ATVEZETESI_SZLASZAM;
    } else if (AInv.Outgoing()) {
      t = up ? cfg.KK_KI_VEVO_SZLASZAM : cfg.KK_KI_RAFORDITASA;
      k = up ? cfg.KK_KI_BEVETELE : cfg.KK_KI_VEVO_SZLASZAM;
    } else {
      t = up ? cfg.KK_BE_RAFORDITASA : cfg.KK_BE_SZALL_SZLASZAM;
      k = up ? cfg.KK_BE_SZALL_SZLASZAM : cfg.KK_BE_BEVETELE;
    }
    AFa.SetString(QStringLiteral("D_TS"), t);
    AFa.SetString(QStringLiteral("D_KS"), k);
    // The choice of accounts already expresses the direction, so the amount is written without a
    // sign. The -2 of an outgoing transfer invoice is 2 on the expense account against the
    // customer account.
    const Currency abs = up ? diff : -diff;
    Amounts(AFa, AInv, abs, abs);
    AFa.Post();
    ++RowCount;
  }

  // Each rate gives two rows: the technical account against the payable VAT, then the deductible
  // VAT against the technical account. The technical account is debited and credited with the same
  // sum and ends at zero. A rate of 0 percent still gets its two rows, with zero amounts.
  for (const auto &[rate, t] : technical) {
    // A net of 10000 at 27 percent gives 2700. The result is still in the invoice's currency;
    // Amounts() converts and rounds it.
    const Currency vat = Currency::FromDouble(t.first.ToLongDouble() * t.second.ToLongDouble() / 100);
    for (int pass = 0; pass < 2; ++pass) {
      // Unlike the item rows, each technical row has a number of its own.
      ++SorSzam;
      Common(AFa, AInv, QString(), true);
      AFa.SetString(QStringLiteral("D_AFA"), AfaKod(rate));
      AFa.SetString(QStringLiteral("D_VS"), QStringLiteral("F"));
      AFa.SetString(QStringLiteral("D_TS"), pass == 0 ? cfg.FA_TECHNIKAI_SZAMLA : cfg.FA_VISSZA_AFA_T);
      AFa.SetString(QStringLiteral("D_KS"), pass == 0 ? cfg.FA_FIZETENDO_AFA_K : cfg.FA_TECHNIKAI_SZAMLA);
      Amounts(AFa, AInv, vat, vat);
      AFa.Post();
      ++RowCount;
    }
  }
}

// Writes one row for one payment. AInv is the settled invoice and ARow the payment. Common() fills
// the row as if for the invoice, and the payment's own values are then written over it, so the
// order must stay.
void TKSExport::WriteSettlement(TzefDbfWriter &AFa, const TInvoice &AInv, const zef::TzefDataSet &ARow)
{
  const TSarvoFeladasConfig &cfg = *Params.Config;
  ++SorSzam;
  Common(AFa, AInv, QStringLiteral("kiegyenlítés"), false);
  const QDate date = day(ARow, "DATUM");
  // The payment date replaces the period, issue, posting and due dates set by Common(); D_TDAT
  // keeps the value from the invoice.
  AFa.SetDate(QStringLiteral("D_TDSZTV_B"), date);
  AFa.SetDate(QStringLiteral("D_TDSZTV_E"), date);
  AFa.SetString(QStringLiteral("D_EGYLITO"), QStringLiteral("KI"));
  AFa.Clear(QStringLiteral("D_AFA"));
  // The money side and the partner side first get the configured accounts; the more specific ones
  // below replace them where they exist.
  if (AInv.Outgoing()) {
    AFa.SetString(QStringLiteral("D_TS"), cfg.KIEGY_FOKONYVISZAMLA);
    AFa.SetString(QStringLiteral("D_KS"), cfg.KIEGY_VEVOI_SZAMLA_K);
  } else {
    AFa.SetString(QStringLiteral("D_TS"), cfg.KIEGY_SZALL_SZAMLA_T);
    AFa.SetString(QStringLiteral("D_KS"), cfg.KIEGY_FOKONYVISZAMLA);
  }
  const Currency amount = money(ARow, "OSSZEG");
  // A foreign payment is converted with the rate stored on the invoice.
  Amounts(AFa, AInv, amount, amount);
  AFa.SetDate(QStringLiteral("D_SKDAT"), date);
  AFa.SetDate(QStringLiteral("D_EDAT"), date);
  AFa.SetDate(QStringLiteral("D_FDAT"), date);
  // The bank's transaction id, when known, stands in place of the invoice number.
  const QString tran = txt(ARow, "BANKTRANAZON");
  if (!tran.isEmpty())
    AFa.SetString(QStringLiteral("D_BSZAM"), tran);
  // The payment's own account replaces the money side: debit for a customer's payment, credit for
  // one to a supplier.
  const QString account = txt(ARow, "FKVSZ");
  if (!account.isEmpty())
    AFa.SetString(AInv.Outgoing() ? QStringLiteral("D_TS") : QStringLiteral("D_KS"), account);
  // These two fields were set by the Common() call above and belong to this invoice's partner.
  if (AInv.Outgoing() && !VevoFkszla.isEmpty())
    AFa.SetString(QStringLiteral("D_KS"), VevoFkszla);
  if (!AInv.Outgoing() && !SzallFkszla.isEmpty())
    AFa.SetString(QStringLiteral("D_TS"), SzallFkszla);
  auto has = [&](const char *AText) {
    return AFa.GetString(QStringLiteral("D_TS")).contains(QLatin1String(AText)) ||
           AFa.GetString(QStringLiteral("D_KS")).contains(QLatin1String(AText));
  };
  // Has to follow the last change of accounts, since it reads them from the row. With both 384 and
  // 381 present, the later test wins and the journal is "P".
  if (has("384"))
    AFa.SetString(QStringLiteral("D_NAPLO"), QStringLiteral("B"));
  if (has("381"))
    AFa.SetString(QStringLiteral("D_NAPLO"), QStringLiteral("P"));
  AFa.Post();
  ++RowCount;
}

// Runs the whole export with the current Params. It raises an exception on failure; when nothing
// was found it returns normally with both counters at zero, and ResultMessage() tells the two
// endings apart.
void TKSExport::Run()
{
  if (!Controller || !Params.Config)
    ZEF_RAISE(EORVENAException, QStringLiteral("Nincs adatbázis kapcsolat!"));
  // Resets the results, so the same object can run again. AktCeg starts at 1 for the case where
  // WriteCegek() does not find the firm.
  CegDB = 0;
  AktCeg = 1;
  SorSzam = 0;
  InvoiceCount = SettlementCount = RowCount = 0;
  // mkpath() also succeeds when the folder already exists.
  if (!QDir().mkpath(Params.Utvonal))
    ZEF_RAISE(EORVENAException, QStringLiteral("A feladás helye nem hozható létre: %1").arg(Params.Utvonal));
  // dBASE III memo blocks: the outside program reads them as well, and so does every reader
  // that opens no dBASE IV memo.
  zef::TDbfOptions options;
  options.MemoFormat = zef::TDbfMemoFormat::dmfDbase3;
  TzefDbfWriter cegek(QDir(Params.Utvonal).filePath(QStringLiteral("SKCEGEK.DBF")), CegekFields(), options);
  // Must run before the second table is opened, because FaFileName() uses the AktCeg found here.
  WriteCegek(cegek);
  TzefDbfWriter fa(FaFileName(), FaFields(), options);

  // 0 asks for both directions, -1 for outgoing and 1 for incoming. With neither ticked it is 1 as
  // well, but the invoice query is then not run and the settlement query does not receive it.
  const int irany = Params.Vevok && Params.Szallitok ? 0 : (Params.Vevok ? -1 : 1);
  // Sorting cannot be passed as a parameter, so it is added to the statement from these fixed
  // texts. The index is clamped: -1, the value when no button is checked, sorts by invoice number.
  // The invoice number also settles the order within one date.
  static const char *orders[] = {"S.SZAMLASZAM", "S.SZ_TELJIDO, S.SZAMLASZAM", "S.SZ_KELTE, S.SZAMLASZAM"};
  const QString order = QString::fromLatin1(orders[std::clamp(Params.Rendezes, 0, 2)]);
  const QStringList names = {QStringLiteral("CEG_ID"), QStringLiteral("METTOL"), QStringLiteral("MEDDIG"),
                             QStringLiteral("CSAKFELADATLAN"), QStringLiteral("DATUMMOD"), QStringLiteral("IRANY")};
  const QList<Variant> values = {Variant(int32_t(Params.CegID)), Variant(zef::TDateTime::FromQDate(Params.Mettol)),
                                 Variant(zef::TDateTime::FromQDate(Params.Meddig)), Variant(int32_t(Params.CsakFeladatlan ? 1 : 0)),
                                 Variant(int32_t(Params.GetDatum)), Variant(int32_t(irany))};

  // Invoices and settlements are read and marked in this one transaction, so the marks stand or
  // fall together.
  std::unique_ptr<zef::TzefTransaction> tr = Controller->CreateTransaction(QStringLiteral("tr_KSEXPORT"));
  Controller->StartTransaction(tr.get());
  // A USER_SESSION variable in Firebird lasts as long as the connection, beyond this transaction,
  // so it must be switched off on the failure path too. Setting it to null removes it.
  auto context = [&](bool AOn) {
    Controller->ExecSQL(AOn ? QStringLiteral("select rdb$set_context('USER_SESSION', 'ENABLEINVOICECLOSEDUPDATE', 1) from rdb$database")
                            : QStringLiteral("select rdb$set_context('USER_SESSION', 'ENABLEINVOICECLOSEDUPDATE', null) from rdb$database"),
                        tr.get(), zef::TzefTransactionEnd::deNone);
  };
  try {
    context(true);
    if (Params.Vevok || Params.Szallitok) {
      // The direction is sorted first, so outgoing invoices (-1) come before incoming ones
      // whatever order was chosen.
      zef::TzefDataSetPtr inv = Controller->ExecSQLResult(
          Sql(QStringLiteral("KSExport\\szamlak_sel")) + QStringLiteral("\norder by S.IRANY, ") + order, names, values, tr.get());
      const int count = inv->RecordCount();
      int pos = 0;
      for (inv->First(); !inv->Eof(); inv->Next()) {
        // Reports the number already finished: the first call gives 0, and the last stays one
        // below the count.
        if (Progress)
          Progress(QStringLiteral("Számlák feladása..."), pos++, count);
        const TInvoice i = TInvoice::Read(*inv);
        WriteInvoice(fa, i, tr.get());
        // Marks the invoice inside the open transaction; deNone leaves the transaction running, so
        // nothing is final yet.
        Controller->ExecSQL(Sql(QStringLiteral("Szamla\\szamla_feladva_upd")), {QStringLiteral("SZAMLA_ID")},
                            {Variant(int32_t(i.ID))}, tr.get(), zef::TzefTransactionEnd::deNone);
        ++InvoiceCount;
      }
    }
    if (Params.Kiegyenlitesek) {
      zef::TzefDataSetPtr kiegy = Controller->ExecSQLResult(
          Sql(QStringLiteral("KSExport\\kiegyenlitesek_sel")),
          {QStringLiteral("CEG_ID"), QStringLiteral("METTOL"), QStringLiteral("MEDDIG"), QStringLiteral("CSAKFELADATLAN")},
          {values[0], values[1], values[2], values[3]}, tr.get());
      const int count = kiegy->RecordCount();
      int pos = 0;
      for (kiegy->First(); !kiegy->Eof(); kiegy->Next()) {
        if (Progress)
          Progress(QStringLiteral("Kiegyenlítések feladása..."), pos++, count);
        // The settlement query gives only the payment, so its invoice is read separately. A
        // payment whose invoice is not returned is neither marked nor counted.
        zef::TzefDataSetPtr s = Controller->ExecSQLResult(Sql(QStringLiteral("KSExport\\szamla_sel")),
                                                          {QStringLiteral("SZAMLA_ID")},
                                                          {kiegy->FieldByName(QStringLiteral("SZAMLA_ID")).Value()}, tr.get());
        s->First();
        if (s->IsEmpty())
          continue; // the settled invoice is not closed
        WriteSettlement(fa, TInvoice::Read(*s), *kiegy);
        Controller->ExecSQL(Sql(QStringLiteral("Szamla\\kiegy_feladva_upd")), {QStringLiteral("KIEGYENLITES_ID")},
                            {kiegy->FieldByName(QStringLiteral("KIEGYENLITES_ID")).Value()}, tr.get(),
                            zef::TzefTransactionEnd::deNone);
        ++SettlementCount;
      }
    }
    // Switched off while the transaction is still open, as both endings below close it.
    context(false);
    if (InvoiceCount == 0 && SettlementCount == 0) {
      // Nothing to send: the files of the last run stay as they are, the outside program
      // may not have read them yet.
      Controller->RollbackTransaction(tr.get(), true);
      cegek.Discard();
      fa.Discard();
      if (Progress)
        Progress(QString(), 0, 0);
      return;
    }
    // The marks are committed only once both files are in place; should the commit fail,
    // the files of the last run are put back.
    cegek.Commit(true);
    try {
      fa.Commit(true);
      Controller->CommitTransaction(tr.get(), true);
    } catch (...) {
      // Both tables go back even if only the second failed, so the firm list and the ledger rows
      // on disk belong to the same run.
      fa.RestorePrevious();
      cegek.RestorePrevious();
      throw;
    }
    // The earlier files may go only now, after the database commit; before it they are the way
    // back.
    fa.DropPrevious();
    cegek.DropPrevious();
  } catch (...) {
    // An error while clearing the variable is swallowed, so that the final throw passes on the
    // original cause and the rollback is still reached.
    try {
      context(false);
    } catch (...) {
    }
    // The transaction may already have ended, for example after a rollback earlier in the run, so
    // it is rolled back only while active.
    if (tr->Active())
      Controller->RollbackTransaction(tr.get(), true);
    throw; // the writers' destructors remove the temporary tables
  }
  // Empty text and zeros tell the listener that the work has ended.
  if (Progress)
    Progress(QString(), 0, 0);
}
