/*
 * Turns a line of an online invoice into posting rules in three steps. GetKontirType classifies
 * the line, the table from GetKontir gives the debit and credit roles, amount kinds and VAT sides
 * for that class, and GetFokonyviSzam resolves a role to a ledger account. Accounts come from the
 * posting settings with built-in fallbacks, but the customer and supplier roles can be overridden
 * by the journals given to the constructor or by the partner's own parameters. Those parameters
 * are read from the database once per partner and then held in the object.
 */
#include "kontirutils.h"

#include "common/feladasconfig.h"
#include "onlineinvoice/queried/importinvoice.h"
#include "onlineinvoice/queried/orvenaimportinvoice.h"
#include "shell/shellsql.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zefsqlgroupedstore.h"

using zef::Variant;

// Indexed by the numeric value of TKontirType, so the order here must follow the enum; a type
// inserted in one place only would shift every later name.
const std::array<const char *, KontirTypeCount> KontirTypeNames = {
    "Értékesítés",
    "Beszerzés",
    "EU értékesítés",
    "EU beszerzés",
    "Vevőtől kapott előleg",
    "Szállítónak adott előleg",
    "Vevő előleg visszavezetés",
    "Szállítói előleg visszavezetés",
    "Fordított ÁFA-s értékesítés",
    "Fordított ÁFÁ-s beszerzés",
};

QString KontirTypeName(TKontirType AType) { return QString::fromUtf8(KontirTypeNames[size_t(AType)]); }

TKontirUtils::TKontirUtils(const Variant &AKPNaploFkvsz, const Variant &ANaploFkvsz,
                           zef::TzefDatabaseController *AController, std::function<const TFeladasConfig &()> AConfig)
    : FKPNaploFkvsz(AKPNaploFkvsz), FNaploFKvsz(ANaploFkvsz), FController(AController), FConfig(std::move(AConfig))
{
}

// The advance checks come first, so an advance line under reverse charge is still posted as an
// advance. Only lines flagged with AdvanceIndicator take that route: an unflagged line on the same
// invoice falls through and is classified by the invoice's VAT type.
TKontirType TKontirUtils::GetKontirType(const TImportInvoice &ASzamla, const TImportInvoiceLine &ATetel) const
{
  const bool out = ASzamla.Direction == TInvoiceDirection::idOutbound;
  if (ASzamla.IsElolegSzamla() && ATetel.AdvanceIndicator)
    return out ? TKontirType::ktKapottEloleg : TKontirType::ktFizetettEloleg;
  if (ASzamla.IsElolegVegSzamla() && ATetel.AdvanceIndicator)
    return out ? TKontirType::ktKapottElolegVissza : TKontirType::ktFizetettElolegVissza;
  const TImportAFATipus afa = ASzamla.GetAfaTipus();
  if (afa == TImportAFATipus::atForditottAdozas)
    return out ? TKontirType::ktFADErtekesites : TKontirType::ktFADBeszerzes;
  if (afa == TImportAFATipus::atEUAfa)
    return out ? TKontirType::ktEUErtekesites : TKontirType::ktEUBeszerzes;
  return out ? TKontirType::ktErtekesites : TKontirType::ktBeszerzes;
}

TKontir TKontirUtils::GetKontir(bool AAFAMentes)
{
  using F = TFKVSZType;
  using C = TCurrencyType;
  using A = TAfaSor;
  const F n = F::fkvnull;
  // The counter row must then carry the whole gross amount to balance the partner row. With VAT,
  // 127 gross stands against 100 net plus 27 VAT; without the VAT row, gross stands against gross.
  const C netto = AAFAMentes ? C::ctBrutto : C::ctNetto; // an exempt invoice has no VAT row
  auto R = TKontirRecord::Create;
  TKontir k;
  // Puts the gross partner row first and its counter row second for every type; the VAT rows
  // follow only when the invoice is not exempt.
  auto with = [&](TKontirType t, std::vector<TKontirRecord> always, std::vector<TKontirRecord> taxed) {
    auto &v = k[size_t(t)];
    v = std::move(always);
    if (!AAFAMentes)
      v.insert(v.end(), taxed.begin(), taxed.end());
  };
  with(TKontirType::ktErtekesites, {R(F::fkvVevo, n, C::ctBrutto, A::asNone), R(n, F::fkvArbevetel, netto, A::asFizetendo)},
       {R(n, F::fkvFizAfa, C::ctAfa, A::asFizetendo)});
  with(TKontirType::ktBeszerzes,
       {R(n, F::fkvSzallito, C::ctBrutto, A::asNone), R(F::fkvKoltseg, n, netto, A::asVisszaigenylendo)},
       {R(F::fkvVisszAfa, n, C::ctAfa, A::asVisszaigenylendo)});
  with(TKontirType::ktEUErtekesites,
       {R(F::fkvVevo, n, C::ctBrutto, A::asNone), R(n, F::fkvArbevetel, C::ctNetto, A::asFizetendo)}, {});
  // The two VAT rows cancel out on the reverse-charge account: with a VAT of 27 it is credited by
  // the first row and debited by the second, leaving 27 deductible against 27 payable. The
  // supplier is therefore owed no VAT.
  with(TKontirType::ktEUBeszerzes,
       {R(n, F::fkvSzallito, C::ctBrutto, A::asNone), R(F::fkvKoltseg, n, C::ctNetto, A::asFizetendo)},
       {R(F::fkvVisszAfa, F::fkvForditottAfa, C::ctAfa, A::asVisszaigenylendo),
        R(F::fkvForditottAfa, F::fkvFizAfa, C::ctAfa, A::asFizetendo)});
  with(TKontirType::ktKapottEloleg,
       {R(F::fkvVevo, n, C::ctBrutto, A::asNone), R(n, F::fkvKapottEloleg, netto, A::asFizetendo)},
       {R(n, F::fkvFizAfa, C::ctAfa, A::asFizetendo)});
  with(TKontirType::ktFizetettEloleg,
       {R(n, F::fkvSzallito, C::ctBrutto, A::asNone), R(F::fkvAdottEloleg, n, netto, A::asVisszaigenylendo)},
       {R(F::fkvVisszAfa, n, C::ctAfa, A::asVisszaigenylendo)});
  // Mirror of ktKapottEloleg: debit and credit are swapped while amount kinds and VAT sides stay
  // the same, so the earlier advance is cleared. ktFizetettElolegVissza mirrors ktFizetettEloleg
  // likewise.
  with(TKontirType::ktKapottElolegVissza,
       {R(n, F::fkvVevo, C::ctBrutto, A::asNone), R(F::fkvKapottEloleg, n, netto, A::asFizetendo)},
       {R(F::fkvFizAfa, n, C::ctAfa, A::asFizetendo)});
  with(TKontirType::ktFizetettElolegVissza,
       {R(F::fkvSzallito, n, C::ctBrutto, A::asNone), R(n, F::fkvAdottEloleg, netto, A::asVisszaigenylendo)},
       {R(n, F::fkvVisszAfa, C::ctAfa, A::asVisszaigenylendo)});
  with(TKontirType::ktFADErtekesites,
       {R(F::fkvVevo, n, C::ctBrutto, A::asNone), R(n, F::fkvArbevetel, C::ctNetto, A::asFizetendo)}, {});
  with(TKontirType::ktFADBeszerzes,
       {R(n, F::fkvSzallito, C::ctBrutto, A::asNone), R(F::fkvKoltseg, n, C::ctNetto, A::asFizetendo)},
       {R(F::fkvForditottAfa, F::fkvFizAfa, C::ctAfa, A::asFizetendo),
        R(F::fkvVisszAfa, F::fkvForditottAfa, C::ctAfa, A::asVisszaigenylendo)});
  return k;
}

namespace {
Variant OrDefault(const QString &AConfigured, const char *ADefault)
{
  return Variant(AConfigured.isEmpty() ? QString::fromLatin1(ADefault) : AConfigured);
}
bool Has(const Variant &V) { return !V.IsNull() && !V.IsEmpty(); }
} // namespace

// For the customer and supplier roles the first account found wins: cash journal on a cash
// invoice, partner's own, journal, then settings or fallback. For a non-cash invoice with partner
// account "3111" and journal account "312" the result is "3111"; without the partner's it is
// "312", and without both the setting, or "311" for a customer.
Variant TKontirUtils::GetFokonyviSzam(TFKVSZType AType, const TImportInvoice &ASzamla, const TImportInvoiceLine &ALine)
{
  if (AType == TFKVSZType::fkvnull)
    return Variant::Null();
  const TFeladasConfig &cfg = FConfig();
  // Every nature other than product counts as a service, not just an explicit service mark.
  const bool szolg = ALine.LineNatureIndicator != TLineNatureIndicator::lniProduct;
  auto partner = [&](const TFeladasPartnerHely &AHely) -> const QString & {
    const TFeladasDev &d = ASzamla.IsBelfoldiPartner() ? *AHely.Belfoldi : *AHely.Kulfoldi;
    return ASzamla.IsDevizas() ? d.FkvszDEV : d.FkvszHUF;
  };
  auto termek = [&](const TFeladasTermekTipus &T) -> const QString & { return szolg ? T.FkvszSzolgaltatas : T.FkvszTermek; };
  Variant r;
  switch (AType) {
  case TFKVSZType::fkvVevo: r = OrDefault(partner(*cfg.Partner->Vevo), "311"); break;
  case TFKVSZType::fkvSzallito: r = OrDefault(partner(*cfg.Partner->Szallito), "454"); break;
  case TFKVSZType::fkvArbevetel:
    r = OrDefault(termek(ASzamla.IsExport() ? *cfg.Termek->ExportErtekesites : *cfg.Termek->BelfoldiErtekeites), "911");
    break;
  case TFKVSZType::fkvKoltseg: r = OrDefault(termek(*cfg.Termek->Beszerzes), "511"); break;
  case TFKVSZType::fkvFizAfa: r = OrDefault(cfg.Afa->FkvszErtekesites, "467"); break;
  case TFKVSZType::fkvVisszAfa: r = OrDefault(cfg.Afa->FkvszBeszerzes, "466"); break;
  case TFKVSZType::fkvKapottEloleg: r = OrDefault(cfg.Specialis->Eloleg->FkvszKapott(), "453"); break;
  case TFKVSZType::fkvAdottEloleg: r = OrDefault(cfg.Specialis->Eloleg->FkvszAdott, "353"); break;
  case TFKVSZType::fkvForditottAfa: r = OrDefault(cfg.Specialis->FkvszForditottAFA, "368"); break;
  case TFKVSZType::fkvnull: break;
  }
  if (AType != TFKVSZType::fkvVevo && AType != TFKVSZType::fkvSzallito)
    return r;
  // Tested before the cast below, so a cash invoice with a cash journal account needs neither a
  // TOrvenaImportInvoice nor a partner read.
  if (Has(FKPNaploFkvsz) && ASzamla.IsKP())
    return FKPNaploFkvsz;
  const auto *own = dynamic_cast<const TOrvenaImportInvoice *>(&ASzamla);
  if (!own)
    ZEF_RAISE(zef::EZEFException, QStringLiteral("A partner főkönyvi száma csak a program számlájához kérhető."));
  TPartnerFKVSZRecord p;
  LoadPartnerFkvsz(own->CustomerID, p);
  const Variant &mine = AType == TFKVSZType::fkvVevo ? p.FKVSZ_VEVO : p.FKVSZ_SZALLITO;
  // An empty text stored for the partner counts as no account of its own, and the search goes on
  // to the journal.
  if (Has(mine) && !mine.AsString().isEmpty())
    return mine;
  if (Has(FNaploFKvsz))
    return FNaploFKvsz;
  return r;
}

// Fills ARecord from the cache or, on the first request for a partner, from the database. Entries
// stay for the life of the object, so a later change of the partner's parameters is not picked up
// here. FPartnerReads counts only the database reads.
void TKontirUtils::LoadPartnerFkvsz(int APartnerID, TPartnerFKVSZRecord &ARecord)
{
  // Clears what the caller passed in, so a partner without a row yields two nulls.
  ARecord = TPartnerFKVSZRecord();
  if (const auto it = FPartnerFkvsz.find(APartnerID); it != FPartnerFkvsz.end()) {
    ARecord = it->second;
    return;
  }
  ++FPartnerReads;
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(ShellSQLStore().GetSQL(QStringLiteral("Partner\\partnerfkvsz_sel")),
                                                      {QStringLiteral("PARTNER_ID")}, {Variant(APartnerID)});
  ds->First();
  if (!ds->Eof()) {
    const zef::TzefField &v = ds->FieldByName(QStringLiteral("FKVSZ_VEVO"));
    const zef::TzefField &s = ds->FieldByName(QStringLiteral("FKVSZ_SZALLITO"));
    ARecord.FKVSZ_VEVO = v.IsNull() ? Variant::Null() : v.Value();
    ARecord.FKVSZ_SZALLITO = s.IsNull() ? Variant::Null() : s.Value();
  }
  // Stored even when no row was found, so such a partner is not queried again for each line.
  FPartnerFkvsz[APartnerID] = ARecord;
}
