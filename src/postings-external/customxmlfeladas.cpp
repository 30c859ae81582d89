/*
 * Turns an invoice XML into pre-recorded ledger entries, one entry per invoice node.
 * LoadToKonyvelesCollection checks each invoice, builds the entry and its item group, then
 * ProcessGrouppedTetelek splits each product line into gross, net and VAT postings. What is known
 * about the current invoice sits in FActualSzlaData, FIsKAfa and FKAfaCount, which are reset for
 * each invoice and read by the steps below, so the order in which they are filled matters.
 * TNAVXMLFeladas supplies its own path list, refuses invoices issued under another tax number and
 * refines the VAT breakdown of the finished posting lines.
 */
#include "customxmlfeladas.h"

#include "kulsofeladas.h"

#include "posting/feladasutils.h"
#include "posting/memdata.h"

#include "common/firmconfig.h"
#include "registers/money/afakulcsok.h"
#include "registers/money/dm_penznemcache.h"
#include "registers/money/kerekit.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <cmath>

using zef::Currency;
using zef::Variant;

namespace {

// A blank account becomes Null and not an empty string, because FokonyviszamCsere tells an unused
// side of a posting line by IsNull.
Variant Fkvsz(const QString &AValue) { return AValue.trimmed().isEmpty() ? Variant::Null() : Variant(AValue.trimmed()); }
QString Text(const Variant &AValue) { return AValue.IsNull() ? QString() : AValue.AsString().trimmed(); }
Currency Abs(Currency AValue) { return AValue < Currency() ? -AValue : AValue; }
// An invalid date is stored as Null, so a text that gives no valid date leaves the field unset.
Variant DateOf(const QDate &ADate) { return ADate.isValid() ? Variant(zef::TDateTime::FromQDate(ADate)) : Variant::Null(); }
// Only "1" and "true" in any letter case count as true; every other text, the empty one included,
// is false.
bool TrueText(const QString &AText)
{
  const QString t = AText.trimmed();
  return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}
int PenznemOf(const QString &ACode) { return Tdm_PENZNEMCACHE::GetPenznemCache().GetPenznemID(ACode, false); }

} // namespace

TCustomXMLFeladas::TCustomXMLFeladas(zef::TzefDatabaseController *AController) : TCustomDateIntervalFeladas(AController)
{
}

TCustomXMLFeladas::~TCustomXMLFeladas() = default;

// The position in the list is the contract: 0 to 5 are the header fields read by
// LoadXMLdetailsInfo, 6 to 17 the partner fields read by InitializationPartnerAdatok.
// XMLPathsNAVXML keeps the same order, so an entry inserted or moved in one list must be matched
// in the other and in the index numbers used by both readers.
const QStringList &TCustomXMLFeladas::XMLPathsXML()
{
  static const QStringList l = {
      QStringLiteral("import_bizonylatok/export_datuma"), QStringLiteral("import_bizonylatok/export_db"),
      QStringLiteral("import_bizonylatok/kezdo_ido"), QStringLiteral("import_bizonylatok/zaro_ido"),
      QStringLiteral("import_bizonylatok/kezdo_bizonylatszam"), QStringLiteral("import_bizonylatok/zaro_bizonylatszam"),
      QStringLiteral("partner/megnevezes"), QStringLiteral("partner/adoszam"), QStringLiteral("partner/kozadoszam"),
      QStringLiteral("partner/cim/iranyitoszam"), QStringLiteral("partner/cim/telepules"),
      QStringLiteral("partner/cim/kozterulet_neve"), QStringLiteral("partner/cim/kozterulet_jellege"),
      QStringLiteral("partner/cim/hazszam"), QStringLiteral("partner/cim/epulet"), QStringLiteral("partner/cim/lepcsohaz"),
      QStringLiteral("partner/cim/szint"), QStringLiteral("partner/cim/ajto")};
  return l;
}

const QStringList &TCustomXMLFeladas::XMLPathsNAVXML()
{
  static const QStringList l = {
      QStringLiteral("szamlak/export_datuma"), QStringLiteral("szamlak/export_szla_db"), QStringLiteral("szamlak/kezdo_ido"),
      QStringLiteral("szamlak/zaro_ido"), QStringLiteral("szamlak/kezdo_szla_szam"), QStringLiteral("szamlak/zaro_szla_szam"),
      QStringLiteral("vevo/nev"), QStringLiteral("vevo/adoszam"), QStringLiteral("vevo/kozadoszam"),
      QStringLiteral("vevo/cim/iranyitoszam"), QStringLiteral("vevo/cim/telepules"), QStringLiteral("vevo/cim/kozterulet_neve"),
      QStringLiteral("vevo/cim/kozterulet_jellege"), QStringLiteral("vevo/cim/hazszam"), QStringLiteral("vevo/cim/epulet"),
      QStringLiteral("vevo/cim/lepcsohaz"), QStringLiteral("vevo/cim/szint"), QStringLiteral("vevo/cim/ajto")};
  return l;
}

// Compared with the first three characters of an account in FokonyviszamCsere, so each entry has
// to stay exactly three characters long or it will never match.
const QStringList &TCustomXMLFeladas::CashAccountPrefixes()
{
  static const QStringList l = {QStringLiteral("311"), QStringLiteral("312"), QStringLiteral("313"),
                                QStringLiteral("314"), QStringLiteral("315"), QStringLiteral("316")};
  return l;
}

// Answers only for the ffXML type; another type or an index outside the list gives an empty path.
// TNAVXMLFeladas overrides it for its own type and list.
QString TCustomXMLFeladas::GetXMLPath(int AIndex) const
{
  if (FeladasType == TFokonyviFeladasType::ffXML && AIndex >= 0 && AIndex < XMLPathsXML().size())
    return XMLPathsXML()[AIndex];
  return QString();
}

// Depends on FActualSzlaData.IsForditottAFA, so the flag must be set for the current invoice
// before this is called.
int TCustomXMLFeladas::GetAFATipus(const TFeladasXMLNode &) { return FActualSzlaData.IsForditottAFA ? 4 : 1; }

int TCustomXMLFeladas::GetFSZJelleg(const TFeladasXMLNode &) { return 1; }

// Gives no breakdown at this level; TNAVXMLFeladas looks one up after the posting line has its VAT
// key and accounts.
Variant TCustomXMLFeladas::GetAFABontasID(const QString &, const QDate &) { return Variant::Null(); }

QDate TCustomXMLFeladas::XMLDate(const QString &AText) { return TFeladasUtils::EncodeStrDate(AText.trimmed(), u'-'); }

// Created at first use and then kept, so all invoices handled by this object share one partner
// store.
TMemData_Partner &TCustomXMLFeladas::MemData_Partner()
{
  if (!FMemData_Partner)
    FMemData_Partner = std::make_unique<TMemData_Partner>(*this);
  return *FMemData_Partner;
}

// Runs its query once per object. The texts are added to whatever CashPaymentTexts already holds;
// blanks and entries differing only in letter case are skipped.
void TCustomXMLFeladas::LoadCashPaymentTexts()
{
  if (FCashTextsLoaded)
    return;
  FCashTextsLoaded = true;
  zef::TzefDataSetPtr ds = NamedResult(QStringLiteral("NAVXML\\navxml_GetAllCashPaymentText"), {}, {});
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const QString t = Text(ds->FieldByName(QStringLiteral("PAYMENTTEXT")).Value());
    if (!t.isEmpty() && !CashPaymentTexts.contains(t, Qt::CaseInsensitive))
      CashPaymentTexts << t;
  }
}

// Returns the percentage of a VAT key, 27 meaning 27%. A Null or non-numeric key gives zero. A key
// with no row or with a Null KULCS also gives zero, and that zero is cached too, so the table is
// asked once per key.
Currency TCustomXMLFeladas::AfaKulcsMertek(const Variant &AAfakulcsID)
{
  if (AAfakulcsID.IsNull() || !AAfakulcsID.IsNumeric())
    return Currency();
  const int id = AAfakulcsID.AsInteger();
  auto it = FAfaKulcsok.find(id);
  if (it == FAfaKulcsok.end()) {
    zef::TzefDataSetPtr r = Controller().ExecSQLResult(
        QStringLiteral("select KULCS from AFAKULCSOK where AFAKULCS_ID = :ID"), {QStringLiteral("ID")}, {Variant(id)});
    Currency k;
    if (!r->IsEmpty()) {
      r->First();
      const Variant v = r->FieldByName(QStringLiteral("KULCS")).Value();
      k = v.IsNull() ? Currency() : v.AsCurrency();
    }
    it = FAfaKulcsok.emplace(id, k).first;
  }
  return it->second;
}

// Cached per journal because it is asked for every posting line; ExecuteInnerProcedure empties the
// cache, so a changed journal type is seen by the next run.
int TCustomXMLFeladas::NaploTipus(int ANaploID)
{
  auto it = FNaploTipus.find(ANaploID);
  if (it == FNaploTipus.end())
    it = FNaploTipus.emplace(ANaploID, FeladasNaploTipus(*this, ANaploID)).first;
  return it->second;
}

// The configured cash account is the default, and the account of the cash journal overrides it
// when such a journal is set and has one. The result is kept until ExecuteInnerProcedure resets
// FPenztarFkvszRead, and it may be empty.
QString TCustomXMLFeladas::PenztarFkvsz()
{
  if (!FPenztarFkvszRead) {
    FPenztarFkvszRead = true;
    FPenztarFkvsz = FeladasConfig().Penzeszkozok->Penztar.trimmed();
    if (KpNaploID() > 0) {
      const QString n = FeladasNaploFkvsz(*this, KpNaploID());
      if (!n.isEmpty())
        FPenztarFkvsz = n;
    }
  }
  return FPenztarFkvsz;
}

// Replaces customer accounts by the cash account on either side of a line. With a cash account of
// 3811, "3112" starts with 311 and becomes 3811, while "911" stays. Without a cash account the
// pair is returned unchanged, and Null sides stay Null.
TFokonyviszamDATA TCustomXMLFeladas::FokonyviszamCsere(const TFokonyviszamDATA &AFkvsz)
{
  TFokonyviszamDATA r = AFkvsz;
  const QString cash = PenztarFkvsz();
  if (cash.isEmpty())
    return r;
  for (Variant *a : {&r.T_FKVSZ, &r.K_FKVSZ})
    if (!a->IsNull() && CashAccountPrefixes().contains(Text(*a).left(3)))
      *a = Variant(cash);
  return r;
}

void TCustomXMLFeladas::LoadDocument(TFeladasXMLDocument &ADoc)
{
  if (!ADoc.Load(XMLFile))
    ZEF_RAISE(EORVENAException, QStringLiteral("XML állomány betöltési hiba!"));
}

// Besides filling the returned header, this sets ExportDatuma, TeljesitesDatum and the date
// interval of the posting itself, so calling it changes the state of the object.
TXMLFejlecInfo TCustomXMLFeladas::LoadXMLdetailsInfo(const TFeladasXMLDocument &ADoc)
{
  TXMLFejlecInfo i;
  const TFeladasXMLNode root = ADoc.Root();
  i.ExportDatum = root.TextOf(GetXMLPath(0));
  ExportDatuma = XMLDate(i.ExportDatum);
  i.ExportDatuma = ExportDatuma;
  // The export date stands in only when the node is absent; a node that is present is converted
  // even if its text is empty.
  const std::optional<QString> telj = root.SelectSingleNodeText(QStringLiteral("fejlec/teljdatum"));
  TeljesitesDatum = telj ? XMLDate(*telj) : ExportDatuma;
  i.TeljesitesDatum = TeljesitesDatum;
  i.Darab = root.TextOf(GetXMLPath(1));
  i.DatumTol = XMLDate(root.TextOf(GetXMLPath(2)));
  i.DatumIg = XMLDate(root.TextOf(GetXMLPath(3)));
  // The interval comes from the file's own start and end, and overwrites any set earlier.
  SetDatumTol(zef::TDateTime::FromQDate(i.DatumTol));
  SetDatumIg(zef::TDateTime::FromQDate(i.DatumIg));
  i.Idoszak = QLocale().toString(i.DatumTol, QLocale::ShortFormat) + QStringLiteral(" - ") +
              QLocale().toString(i.DatumIg, QLocale::ShortFormat);
  const QString none = QStringLiteral("nincs megadva");
  i.KezdoSzam = root.Exists(GetXMLPath(4)) ? root.TextOf(GetXMLPath(4)) : none;
  i.ZaroSzam = root.Exists(GetXMLPath(5)) ? root.TextOf(GetXMLPath(5)) : none;
  return i;
}

// Fills APartner from the partner part of one invoice, using path positions 6 to 17 so that both
// XML layouts share this code. Bank data is read only on request; the invoice import calls it
// without.
void TCustomXMLFeladas::InitializationPartnerAdatok(const TFeladasXMLNode &ANode, bool AWithBank, TPartnerDATA &APartner)
{
  APartner.Clear();
  // Keeps an absent node (Null) apart from a node that is present but empty (an empty text).
  auto text = [&](const QString &APath) -> Variant {
    const std::optional<QString> t = ANode.SelectSingleNodeText(APath);
    return t ? Variant(*t) : Variant::Null();
  };
  APartner.SetMegnevezes(text(GetXMLPath(6)));
  if (const std::optional<QString> a = ANode.SelectSingleNodeText(GetXMLPath(7))) {
    // Hyphens are removed first and then put back at fixed places, so both "12345678242" and
    // "12345678-2-42" end up as 12345678-2-42. An empty number stays empty and gets no hyphens.
    QString t = QString(*a).remove(u'-').trimmed();
    if (!t.isEmpty())
      t = t.mid(0, 8) + u'-' + t.mid(8, 1) + u'-' + t.mid(9, 2);
    APartner.SetAdoszam(Variant(t));
  }
  if (const std::optional<QString> a = ANode.SelectSingleNodeText(GetXMLPath(8)))
    APartner.SetEUAdoszam(Variant(a->toUpper()));
  if (const std::optional<QString> a = ANode.SelectSingleNodeText(QStringLiteral("partner/cim/orszag_kod")))
    APartner.SetOrszagKod(Variant(a->trimmed()));
  APartner.SetIranyitoszam(text(GetXMLPath(9)));
  APartner.SetHelyseg(text(GetXMLPath(10)));
  APartner.SetUtca(text(GetXMLPath(11)));
  APartner.SetKozterjelleg(text(GetXMLPath(12)));
  APartner.SetHazszam(text(GetXMLPath(13)));
  APartner.SetEpulet(text(GetXMLPath(14)));
  APartner.SetLepcsohaz(text(GetXMLPath(15)));
  APartner.SetEmelet(text(GetXMLPath(16)));
  APartner.SetAjto(text(GetXMLPath(17)));
  if (AWithBank) {
    APartner.SetBank_Nev(text(QStringLiteral("partner/bank/megnevezes")));
    APartner.SetBank_Giro(text(QStringLiteral("partner/bank/bankszamlaszam_giro")));
    APartner.SetBank_Iban(text(QStringLiteral("partner/bank/bankszamlaszam_iban")));
    APartner.SetBank_SwiftCode(text(QStringLiteral("partner/bank/swiftcode")));
    APartner.SetBank_Penznem(text(QStringLiteral("partner/bank/penznem")));
  }
}

// The first pair must be the document number and the second its date, because these two are handed
// back by position, even when the check fails. Each pair holds a path and the label shown to the
// user; the labels of empty fields are joined, for example "Számlaszám; Partnernév". A missing
// node and an empty one are meant to be reported alike.
bool TCustomXMLFeladas::CheckRequiredTexts(const TFeladasXMLNode &ANode,
                                           const std::vector<std::pair<const char *, const char *>> &APaths,
                                           QString &ANumber, QString &ADate, QString &AMissing)
{
  QStringList missing;
  for (size_t i = 0; i < APaths.size(); ++i) {
    const QString t = ANode.TextOf(QString::fromLatin1(APaths[i].first));
    if (i == 0)
      ANumber = t;
    else if (i == 1)
      ADate = t;
    if (t.isEmpty())
      missing << QString::fromUtf8(APaths[i].second);
  }
  AMissing = missing.join(QStringLiteral("; "));
  return missing.isEmpty();
}

bool TCustomXMLFeladas::CheckRequiredDataInXML(const TFeladasXMLNode &ANode, QString &ANumber, QString &ADate,
                                               QString &AMissing)
{
  return CheckRequiredTexts(ANode,
                            {{"fejlec/szlasorszam", "Számlaszám"},
                             {"fejlec/szladatum", "Számla kelte"},
                             {"vevo/nev", "Partnernév"},
                             {"vevo/cim/iranyitoszam", "Partner cím (Irányítószám)"},
                             {"vevo/cim/telepules", "Partner cím (Helység)"},
                             {"vevo/cim/kozterulet_neve", "Partner cím (Utca)"}},
                            ANumber, ADate, AMissing);
}

// The cash journal is used only if the payment is in cash and a cash journal is set; otherwise the
// entry goes to the normal journal. The document number stored here is copied later into
// SZAMLASZAM of the item group, so this has to run first.
TKonyvelesItem &TCustomXMLFeladas::ProcessKonyvelesItem(const QString &AMegnevezes, const QString &ABizonylatszam,
                                                        bool AIsKeszpenzes, const QString &ADatum)
{
  TKonyvelesItem &k = TCustomFokonyviFeladas::ProcessKonyvelesItem();
  k.Set(u"NAPLO_ID", Variant(AIsKeszpenzes && KpNaploID() > 0 ? KpNaploID() : NaploID()));
  k.Set(u"MEGNEVEZES", Variant(AMegnevezes));
  k.Set(u"BIZONYLATSZAM", Variant(ABizonylatszam));
  k.Set(u"KONYVELESDATUMA", DateOf(XMLDate(ADatum)));
  return k;
}

// Fills the invoice-level data of the group: dates, partner, tax flags, deadline and currencies.
// SZ_KELTE and the two currency ids set here are read back by ProcessKTetelGazdesemCsoportItem to
// find the rates, and SZ_KELTE also by AfaKulcsOfTetel, so no item may be processed before this is
// done.
TKonyvelesTetelCsoportItem &TCustomXMLFeladas::ProcessKonyvelesTetelCsoportItem(TKonyvelesItem &AItem,
                                                                                 const TFeladasXMLNode &ANode,
                                                                                 int AFszJelleg, int AAfaTipus,
                                                                                 const Variant &AFizmodID)
{
  TKonyvelesTetelCsoportItem &cs = TCustomFokonyviFeladas::ProcessKonyvelesTetelCsoportItem(AItem);
  // One performance date feeds all four date fields; without it they are all set to Null.
  const QString telj = ANode.TextOf(QStringLiteral("fejlec/teljdatum"));
  const Variant eft = telj.isEmpty() ? Variant::Null() : DateOf(XMLDate(telj));
  for (const char16_t *f : {u"EFTDATUM", u"AFADATUM", u"SZVT_TELJIDO1", u"SZVT_TELJIDO2"})
    cs.Set(f, eft);
  cs.Set(u"FSZJELLEG", Variant(AFszJelleg));
  cs.Set(u"FIZETESIMOD_ID", AFizmodID);
  TPartnerDATA p;
  InitializationPartnerAdatok(ANode, false, p);
  cs.Set(u"PARTNER_ID", Variant(MemData_Partner().GetID(&AItem, p)));
  const int adoforma = p.FAdozasiforma_ID.IsNumeric() ? p.FAdozasiforma_ID.AsInteger() : 0;
  // A node in the XML decides by its text, even when that says false; only if it is absent does
  // the partner's tax form decide. So a kisadozo node of "0" gives 0 even for a partner whose form
  // is 3.
  auto flag = [&](const char *APath, int AForma) {
    const std::optional<QString> t = ANode.SelectSingleNodeText(QString::fromLatin1(APath));
    return Variant(int16_t((t ? TrueText(*t) : adoforma == AForma) ? 1 : 0));
  };
  cs.Set(u"KATA_ADOZO", flag("szamlakibocsato/kisadozo", 3));
  cs.Set(u"EVA_ADOZO", flag("szamlakibocsato/evaadozo", 2));
  // The firm's own setting wins; the clause in the XML is consulted only when the firm is not
  // marked, so it can switch the flag on but not off.
  const Variant firm = TFirmConfig::Instance().CurrentFirmPENZFORGALMI;
  bool penzforgalmi = firm.IsNumeric() && firm.AsInteger() != 0;
  if (!penzforgalmi)
    if (const std::optional<QString> t = ANode.SelectSingleNodeText(QStringLiteral("zaradekok/penzforgelsz")))
      penzforgalmi = TrueText(*t);
  cs.Set(u"PENZFORGALMI", Variant(int16_t(penzforgalmi ? 1 : 0)));
  cs.Set(u"SZAMLASZAM", AItem.Get(u"BIZONYLATSZAM"));
  const QString eredeti = ANode.TextOf(QStringLiteral("modosito_szla/eredeti_sorszam"));
  if (!eredeti.isEmpty())
    cs.Set(u"EREDETISZAMLA_SZAMA", Variant(eredeti));
  cs.Set(u"SZ_KELTE", DateOf(XMLDate(ANode.TextOf(QStringLiteral("fejlec/szladatum")))));
  // A missing payment deadline is replaced by the performance date, which may itself be Null, and
  // the user is warned.
  const QString fizhat = ANode.TextOf(QStringLiteral("nem_kotelezo/fiz_hatarido"));
  if (!fizhat.isEmpty())
    cs.Set(u"SZ_FIZHAT", DateOf(XMLDate(fizhat)));
  else {
    cs.Set(u"SZ_FIZHAT", eft);
    AddWarning(QStringLiteral("\"Fizetési határidő\" nincs megadva, értéke a \"Teljesítés\" dátumból átvéve!"));
  }
  cs.Set(u"AFATIPUS", Variant(AAfaTipus));
  cs.Set(u"BASEPENZNEM_ID", Variant(Uzletiev_PenznemID()));
  // Without a currency node the entry takes currency id 1, which LoadToKonyvelesCollection treats
  // as HUF. A code that cannot be resolved only adds a warning, so the invoice still goes on and
  // has to be corrected by hand.
  if (const std::optional<QString> code = ANode.SelectSingleNodeText(QStringLiteral("nem_kotelezo/penznem"))) {
    if (!cs.UpdateWithText_KONYVELPENZNEM_ID(code->trimmed(), PenznemOf))
      AddWarning(QStringLiteral("Hiányzó pénznem adat: %1. Helyette %2 lett megadva a könyvelés pénznemének, kézi "
                                "módosítás szükséges!")
                     .arg(code->trimmed(), QStringLiteral("HUF")));
  } else
    cs.Set(u"KONYVELPENZNEM_ID", Variant(1));
  return cs;
}

// Derives net and VAT from the gross amount and the rate where it can, and otherwise takes the
// amounts as written. In HUF, 1270 gross at 27 gives 1270 / 1.27 = 1000 net and 270 VAT. In a
// foreign currency, 127 gross gives 100 net and 27 DevAFA, while AFA comes from adoertek, the
// forint VAT. IsHUF and KerekitesTizedes of FActualSzlaData must be set before the call.
TOsszegDATA TCustomXMLFeladas::GetOsszegek(const TFeladasXMLNode &ATetel)
{
  TOsszegDATA o(FActualSzlaData.IsHUF, Currency(), Currency(), Currency(), Currency());
  auto num = [&](const char *APath) { return TFeladasUtils::EncodeToFloat(ATetel.TextOf(QString::fromLatin1(APath))); };
  bool done = false;
  if (ATetel.Exists(QStringLiteral("bruttoar"))) {
    try {
      if (!ATetel.Exists(QStringLiteral("adokulcs")))
        ZEF_RAISE(EFeladasException, QStringLiteral("Hiányzó \"adokulcs\" mező!"));
      const Currency rate = num("adokulcs");
      o.AFAKulcs = rate;
      o.Brutto = num("bruttoar");
      o.Netto = Currency::FromDouble(Kerekit(FActualSzlaData.KerekitesTizedes, kmHalfUp,
                                             o.Brutto.ToLongDouble() / (rate.ToLongDouble() / 100.0L + 1.0L)));
      // VAT is taken as gross minus the rounded net, not computed from the rate, so net and VAT
      // always add up to the gross exactly.
      if (FActualSzlaData.IsHUF)
        o.AFA = o.Brutto - o.Netto;
      else {
        if (!ATetel.Exists(QStringLiteral("adoertek")))
          ZEF_RAISE(EFeladasException,
                    QStringLiteral("Nem forintos számla estében nincs forint összegű \"%1\" mező!").arg(QStringLiteral("adoertek")));
        o.AFA = num("adoertek");
        o.DevAFA = o.Brutto - o.Netto;
      }
      o.IsAFAKulcs = true;
      done = true;
    } catch (const zef::Exception &) {
      // Starts again from zero amounts, so nothing half-filled by the failed attempt, such as the
      // rate, mixes with the values read below.
      o = TOsszegDATA(FActualSzlaData.IsHUF, Currency(), Currency(), Currency(), Currency());
    }
  }
  if (!done) {
    if (ATetel.Exists(QStringLiteral("bruttoar")))
      o.Brutto = num("bruttoar");
    if (ATetel.Exists(QStringLiteral("adoertek")))
      o.AFA = num("adoertek");
    if (ATetel.Exists(QStringLiteral("nettoar")))
      o.Netto = num("nettoar");
    if (!FActualSzlaData.IsHUF)
      o.DevAFA = o.Brutto - o.Netto;
  }
  // Items that carry only net and VAT get their gross here; an item of 1000 net and 270 VAT
  // becomes 1270.
  if (o.Brutto == Currency())
    o.Brutto = o.Netto + o.AFA;
  return o;
}

// Opens one economic-event group for a product line and sets its two exchange rates. When lines
// are to be summed by VAT, every group gets the same summary name, and Data_Merge is later called
// with the configured one; otherwise the product name is used, with a fixed text if there is none.
TKTetelGazdesemCsoportItem &TCustomXMLFeladas::ProcessKTetelGazdesemCsoportItem(TKonyvelesTetelCsoportItem &AItem,
                                                                                 const TFeladasXMLNode &ATetel,
                                                                                 const TOsszegDATA &AOsszeg)
{
  TKTetelGazdesemCsoportItem &g = TCustomFokonyviFeladas::ProcessKTetelGazdesemCsoportItem(AItem);
  QString name;
  if (AfaSzerintOsszesent)
    name = AfaOsszesentTetelNeve().isEmpty() ? QStringLiteral("áfa szerint összesítve") : AfaOsszesentTetelNeve();
  else {
    name = QStringLiteral("XML tétel feladás");
    const QString t = ATetel.TextOf(QStringLiteral("termeknev"));
    if (!t.isEmpty())
      name = ATetel.SelectSingleNodeText(QStringLiteral("termeknev")).value_or(t);
  }
  g.Set(u"CSOP_MEGNEVEZES", Variant(name));
  const zef::TDateTime kelte = AItem.Get(u"SZ_KELTE").IsNull() ? zef::TDateTime() : AItem.Get(u"SZ_KELTE").AsDateTime();
  const Variant base = AItem.Get(u"BASEPENZNEM_ID");
  // A foreign currency without a rate of its own takes the day's rate, or the document
  // fails with the reason: a rate of 1 would post foreign amounts as forints.
  g.Set(u"ARFOLYAM_BASE", base.IsNull() ? Variant::Null() : Variant(FeladasKellArfolyam(*this, base.AsInteger(), kelte)));
  // If VAT is known both in forints and in the invoice currency, their quotient is the rate of the
  // invoice itself: 10800 / 27 = 400. Zero on either side, or equality to four decimals, gives no
  // usable quotient, and the rate for the invoice date is asked for instead.
  const Currency afa4 = KerekitCurrency(4, kmHalfUp, AOsszeg.AFA), dev4 = KerekitCurrency(4, kmHalfUp, AOsszeg.DevAFA);
  if (AOsszeg.AFA != Currency() && AOsszeg.DevAFA != Currency() && afa4 != dev4)
    g.Set(u"ARFOLYAM_KONYVEL", Variant(Currency::FromDouble(AOsszeg.AFA.ToLongDouble() / AOsszeg.DevAFA.ToLongDouble())));
  else {
    const Variant konyvel = AItem.Get(u"KONYVELPENZNEM_ID");
    g.Set(u"ARFOLYAM_KONYVEL",
          konyvel.IsNull() ? Variant::Null() : Variant(FeladasKellArfolyam(*this, konyvel.AsInteger(), kelte)));
  }
  return g;
}

// Finds the VAT key of an item from its adokulcs text. On a margin scheme invoice a rate that
// parses as zero takes the Kulonbozeti key and is counted for the warning given at the end of the
// invoice; a text that is not a number, or another rate, goes the normal way.
Variant TCustomXMLFeladas::AfaKulcsOfTetel(const TFeladasXMLNode &ATetel, const TKonyvelesTetelCsoportItem &ACsoport,
                                           bool AIsForditott)
{
  const QString text = ATetel.SelectSingleNodeText(QStringLiteral("adokulcs")).value_or(QString());
  if (FIsKAfa) {
    const std::optional<Currency> v = Currency::Parse(text.trimmed());
    if (v && *v == Currency()) {
      ++FKAfaCount;
      return Variant(AfaKulcs::Kulonbozeti);
    }
  }
  // A subtype written in the item takes precedence; "MENTES" is assumed only for reverse charge
  // items that have none.
  QString subtype;
  if (const std::optional<QString> s = ATetel.SelectSingleNodeText(QStringLiteral("afa_subtype")))
    subtype = *s;
  else if (AIsForditott)
    subtype = QStringLiteral("MENTES");
  const zef::TDateTime kelte = ACsoport.Get(u"SZ_KELTE").IsNull() ? zef::TDateTime() : ACsoport.Get(u"SZ_KELTE").AsDateTime();
  return GetAFAKulcsIDFromText(text, subtype, kelte, QString());
}

// Creates one posting line. AKind selects the amount: 0 gross, 1 net, 2 VAT; any other value posts
// zero. Only kinds 1 and 2 get a VAT key, the gross line carries none. The amount is stored
// without sign, and its sign is expressed by the side on which the accounts stand.
TKonyvelestetelItem &TCustomXMLFeladas::ProcessKonyvelestetelItem(TKTetelGazdesemCsoportItem &AItem,
                                                                   const TFeladasXMLNode &ATetel, bool AIsForditott,
                                                                   const TFokonyviszamDATA &AFkvsz,
                                                                   const TOsszegDATA &AOsszeg, int AKind)
{
  TKonyvelestetelItem &t = TCustomFokonyviFeladas::ProcessKonyvelestetelItem(AItem);
  TKonyvelesTetelCsoportItem &cs = AItem.TetelCsoport();
  TFokonyviszamDATA f = AFkvsz;
  // The account exchange applies only to entries in a journal of type 6, and works on a local
  // copy, so the caller's accounts stay as they were.
  const Variant naplo = AItem.Konyveles().Get(u"NAPLO_ID");
  if (!naplo.IsNull() && NaploTipus(naplo.AsInteger()) == 6)
    f = FokonyviszamCsere(f);
  TOsszegDATA o = AOsszeg;
  if (AKind == 1 || AKind == 2) {
    const Variant kulcs = AfaKulcsOfTetel(ATetel, cs, AIsForditott);
    t.Set(u"AFAKULCS_ID", kulcs);
    // A margin scheme key gets no breakdown from here; for any other key, and for none,
    // GetAFABontasID decides.
    if (kulcs.IsNull() || kulcs.AsInteger() != AfaKulcs::Kulonbozeti)
      t.Set(u"AFABONTAS_ID", GetAFABontasID(QString(), QDate::currentDate()));
    if (o.Brutto == Currency() && !kulcs.IsNull())
      o.Brutto = Currency::FromDouble((AfaKulcsMertek(kulcs).ToLongDouble() / 100.0L + 1.0L) * o.Netto.ToLongDouble());
  }
  Currency amount;
  switch (AKind) {
  case 0: amount = o.Brutto; break;
  case 1: amount = o.Netto; break;
  // OSSZEG_KONYVEL is in the entry's currency, so a foreign invoice posts DevAFA and not the
  // forint VAT.
  case 2: amount = o.IsHUF ? o.AFA : o.DevAFA; break;
  default: break;
  }
  // A negative amount, as on a correcting invoice, is posted as a positive one with the sides
  // exchanged: -1000 net on K_FKVSZ 911 becomes 1000 on T_FKVSZ 911. The swap must come before the
  // accounts are stored.
  if (amount < Currency())
    std::swap(f.T_FKVSZ, f.K_FKVSZ);
  t.Set(u"T_FKVSZ", f.T_FKVSZ);
  t.Set(u"K_FKVSZ", f.K_FKVSZ);
  // Two decimals apply when the group has no numeric rounding of its own.
  const int dec = cs.Get(u"KEREKITES_KONYVEL").IsNumeric() ? cs.Get(u"KEREKITES_KONYVEL").AsInteger() : 2;
  const Currency konyvel = KerekitCurrency(dec, kmHalfUp, Abs(amount));
  t.Set(u"OSSZEG_KONYVEL", Variant(konyvel));
  // With equal currencies the amount is copied, so no conversion can make the two differ;
  // otherwise the already rounded amount is converted by the group.
  const Variant base = cs.Get(u"BASEPENZNEM_ID"), entry = cs.Get(u"KONYVELPENZNEM_ID");
  if (!base.IsNull() && !entry.IsNull() && base.AsInteger() == entry.AsInteger())
    t.Set(u"OSSZEG_BASE", Variant(konyvel));
  else
    t.Set(u"OSSZEG_BASE", Variant(Currency::FromDouble(AItem.BaseOf(konyvel.ToLongDouble()))));
  return t;
}

// Posts one product line as gross on the partner account, net on the product account and VAT on
// the VAT account. The group must exist first, since the lines are added to it and use its rates.
void TCustomXMLFeladas::ProcessGrouppedTetelek(TKonyvelesItem &, TKonyvelesTetelCsoportItem &ACsoport,
                                               const TFeladasXMLNode &, const TFeladasXMLNode &ATetel)
{
  const TOsszegDATA o = GetOsszegek(ATetel);
  TKTetelGazdesemCsoportItem &g = ProcessKTetelGazdesemCsoportItem(ACsoport, ATetel, o);
  const QString termek = GetTermekFkvsz(ATetel);
  const bool ford = FActualSzlaData.IsForditottAFA;
  ProcessKonyvelestetelItem(g, ATetel, ford, TFokonyviszamDATA(Fkvsz(FActualSzlaData.PartnerFkvsz), Variant::Null()), o, 0);
  ProcessKonyvelestetelItem(g, ATetel, ford, TFokonyviszamDATA(Variant::Null(), Fkvsz(termek)), o, 1);
  // An item with no VAT gets no VAT line, so 1000 net at 0% yields two lines. An item whose
  // amounts are all zero still gets one.
  if (o.AFA != Currency() || (o.Brutto == Currency() && o.Netto == Currency())) {
    const QString afa = FeladasConfig().Afa->FkvszErtekesites;
    // Reverse charge VAT is posted twice with the same two accounts in opposite order, so each
    // account receives the amount on both sides and its balance does not change.
    if (ford) {
      const QString fa = FeladasConfig().Specialis->FkvszForditottAFA;
      ProcessKonyvelestetelItem(g, ATetel, ford, TFokonyviszamDATA(Fkvsz(afa), Fkvsz(fa)), o, 2);
      ProcessKonyvelestetelItem(g, ATetel, ford, TFokonyviszamDATA(Fkvsz(fa), Fkvsz(afa)), o, 2);
    } else
      ProcessKonyvelestetelItem(g, ATetel, ford, TFokonyviszamDATA(Variant::Null(), Fkvsz(afa)), o, 2);
  }
}

// The hash is taken before the load, so it describes the file as it was when the run started. The
// journal caches are dropped so that settings are read afresh, and the run is recorded only if the
// base procedure returns and the user has not cancelled.
void TCustomXMLFeladas::ExecuteInnerProcedure(const TShowInfoEvent &AShowInfo)
{
  FileHash = TFeladasFajl::Hash(XMLFile);
  FNaploTipus.clear();
  FPenztarFkvszRead = false;
  TCustomDateIntervalFeladas::ExecuteInnerProcedure(AShowInfo);
  if (!WizardCancelled())
    TFeladasFajl::RogzitFutas(*this, XMLFile, FileHash);
}

// Processes the invoices one after the other. An invoice lacking required data is logged as an
// error and skipped without stopping the others; a cancelled run leaves the loop.
void TCustomXMLFeladas::LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo)
{
  TFeladasXMLDocument doc;
  LoadDocument(doc);
  LoadCashPaymentTexts();
  if (AShowInfo)
    AShowInfo(QStringLiteral("Feladás inicializálása..."));
  if (AShowInfo)
    AShowInfo(QStringLiteral("Feldolgozás alatt: SZÁMLÁK"));
  const std::vector<TFeladasXMLNode> szamlak = doc.Root().SelectNodes(QStringLiteral("//szamlak/szamla"));
  const int n = int(szamlak.size());
  for (int k = 1; k <= n; ++k) {
    const TFeladasXMLNode &sz = szamlak[size_t(k - 1)];
    // Flags, accounts and warnings of the previous invoice must not reach the next one.
    FActualSzlaData.Clear();
    ClearWarnings();
    QString number, date, missing;
    if (!CheckRequiredDataInXML(sz, number, date, missing)) {
      // With no document number the log entry is identified by the invoice's position, as in "<(3)
      // ismeretlen>" for the third.
      const QString key = number.isEmpty() ? QStringLiteral("<(%1) ismeretlen>").arg(k) : number;
      LogRecord(k, key, QStringLiteral("Hiányzó adatok: ") + missing, TLogStatus::lsError);
      continue;
    }
    if (WizardCancelled())
      break;
    TFeladasBizonylat bizonylat(*this, &MemData_Partner());
    const bool goOn = FeladasBizonylatFutas(*this, bizonylat, k, number, [&] {
        if (AShowInfo)
          AShowInfo(QStringLiteral("Feldolgozás alatt: (%1/%2)\r\n\"%3\"").arg(k).arg(n).arg(number));
        // A missing payment method gets the placeholder "<üres>", so the lookups below never
        // receive an empty text for it; a present one is cut to 20 characters.
        QString fizText = sz.TextOf(QStringLiteral("nem_kotelezo/fiz_mod"));
        fizText = fizText.isEmpty() ? QStringLiteral("<üres>")
                                    : sz.SelectSingleNodeText(QStringLiteral("nem_kotelezo/fiz_mod")).value_or(QString()).left(20);
        const bool cash = GetKeszpenzesFizetesiMod(fizText);
        TKonyvelesItem &entry = ProcessKonyvelesItem(QStringLiteral("Feladás NAV XML (") + number + u')', number, cash, date);
        const int fizmod = MemData_FizMod().GetID(entry, fizText, cash);
        // Must precede the item group, because GetAFATipus reads this flag while the arguments of
        // that call are prepared.
        FActualSzlaData.IsForditottAFA = TXMLDataUtils::StrToBool(sz.TextOf(QStringLiteral("zaradekok/ford_ado")), false);
        FIsKAfa = sz.Exists(QStringLiteral("zaradekok/kulonb_szer_szab"));
        FKAfaCount = 0;
        TKonyvelesTetelCsoportItem &cs =
            ProcessKonyvelesTetelCsoportItem(entry, sz, GetFSZJelleg(sz), GetAFATipus(sz), Variant(fizmod));
        // Can only be set once the group has its currency; GetOsszegek and the VAT postings rely
        // on it and on the rounding below, so both must be ready before the first item.
        FActualSzlaData.IsHUF = cs.Get(u"KONYVELPENZNEM_ID").IsNumeric() && cs.Get(u"KONYVELPENZNEM_ID").AsInteger() == 1;
        FActualSzlaData.PartnerFkvsz = GetPartnerFkvsz(sz);
        FActualSzlaData.KerekitesTizedes =
            int8_t(cs.Get(u"KEREKITES_KONYVEL").IsNumeric() ? cs.Get(u"KEREKITES_KONYVEL").AsInteger() : 2);
        for (const TFeladasXMLNode &t : sz.ChildElements(QStringLiteral("termek_szolgaltatas_tetelek"))) {
          // Cancelling in the middle of an invoice raises an exception and does not just leave the
          // loop, so the remaining steps for a half-built entry are not carried out.
          if (WizardCancelled())
            ZEF_RAISE(EFeladasUserInterrupt, QStringLiteral("Feladást a felhasználó megszakította."));
          ProcessGrouppedTetelek(entry, cs, sz, t);
        }
        // The items are first posted one by one and merged only here, when all of them are in the
        // group.
        if (AfaSzerintOsszesent) {
          cs.Data_Merge(AfaOsszesentTetelNeve());
          if (FKAfaCount > 1)
            AddWarning(QStringLiteral("%1 tétel különbözeti áfás összesítve, ellenőrizze!").arg(FKAfaCount));
        } else if (FKAfaCount > 1)
          AddWarning(QStringLiteral("%1 tétel különbözeti áfás, ellenőrizze!").arg(FKAfaCount));
    });
    if (!goOn || WizardCancelled())
      break;
  }
}

// ---- the invoice XML ------------------------------------------------------------------------

TNAVXMLFeladas::TNAVXMLFeladas(zef::TzefDatabaseController *AController) : TCustomXMLFeladas(AController)
{
  // Without this type GetXMLPath would return empty paths, and no header or partner field could be
  // read by position.
  FeladasType = TFokonyviFeladasType::ffNAVXML;
  CegAdoszam = TFirmConfig::Instance().CurrentFirmVATNumber;
  AfaBontasLookup = FeladasAfaBontasLookup();
}

QString TNAVXMLFeladas::GetXMLPath(int AIndex) const
{
  if (FeladasType == TFokonyviFeladasType::ffNAVXML && AIndex >= 0 && AIndex < XMLPathsNAVXML().size())
    return XMLPathsNAVXML()[AIndex];
  return QString();
}

// Reduces a tax number to its first eight digits for comparison, so "12345678-2-42" and
// "12345678242" both give 12345678.
QString TNAVXMLFeladas::Adoszam8(const QString &AText) { return QString(AText).remove(u'-').left(8).trimmed(); }

// Accepts an invoice only if the required fields are filled and the issuer's tax number matches
// the firm's in its first eight digits. A missing or foreign tax number replaces the list of
// missing fields in AMissing; with a matching number that list is kept.
bool TNAVXMLFeladas::CheckRequiredDataInXML(const TFeladasXMLNode &ANode, QString &ANumber, QString &ADate,
                                            QString &AMissing)
{
  const bool base = TCustomXMLFeladas::CheckRequiredDataInXML(ANode, ANumber, ADate, AMissing);
  const std::optional<QString> ado = ANode.SelectSingleNodeText(QStringLiteral("szamlakibocsato/adoszam"));
  if (!ado)
    AMissing = QStringLiteral("Hiányzó számlakibocsátó adószám");
  else if (Adoszam8(*ado) != Adoszam8(CegAdoszam))
    AMissing = QStringLiteral("A XML fájl nem a bejelentkezett céghez tartozik");
  else if (base)
    AMissing.clear();
  return base && ado && Adoszam8(*ado) == Adoszam8(CegAdoszam);
}

// Lets the base build the line first, because the lookup needs its final accounts, after any cash
// exchange and side swap. Lines without a VAT key, such as the gross line, are left alone.
TKonyvelestetelItem &TNAVXMLFeladas::ProcessKonyvelestetelItem(TKTetelGazdesemCsoportItem &AItem,
                                                               const TFeladasXMLNode &ATetel, bool AIsForditott,
                                                               const TFokonyviszamDATA &AFkvsz,
                                                               const TOsszegDATA &AOsszeg, int AKind)
{
  TKonyvelestetelItem &t = TCustomXMLFeladas::ProcessKonyvelestetelItem(AItem, ATetel, AIsForditott, AFkvsz, AOsszeg, AKind);
  const Variant kulcs = t.Get(u"AFAKULCS_ID");
  if (!kulcs.IsNull() && AfaBontasLookup) {
    const TKonyvelesTetelCsoportItem &cs = AItem.TetelCsoport();
    const Variant id = AfaBontasLookup(UzletievID(), kulcs.AsInteger(),
                                       cs.Get(u"FSZJELLEG").IsNumeric() ? cs.Get(u"FSZJELLEG").AsInteger() : 1,
                                       cs.Get(u"AFATIPUS").IsNumeric() ? cs.Get(u"AFATIPUS").AsInteger() : 1,
                                       Text(t.Get(u"T_FKVSZ")), Text(t.Get(u"K_FKVSZ")));
    // When the lookup finds nothing, the breakdown set by the base method stays in place.
    if (!id.IsNull())
      t.Set(u"AFABONTAS_ID", id);
  }
  return t;
}
