/*
 * Makes, closes and optionally prints the petty-cash voucher of a cash invoice. The business year
 * is settled first because the ledger accounts are looked up by it; year and accounts then go into
 * the statement that creates the voucher and returns its id. Closing runs separately in the wait
 * transaction, and printing follows only a successful closing. Change events go out after creation
 * and again after closing, so listeners see both states.
 */
#include "penztarbizonylatszamla.h"

#include "dm_penztarbizonylat.h"
#include "invoicing/invoices/dm_szamla.h"
#include "penztarsql.h"

#include "common/feladasconfig.h"
#include "common/firmconfig.h"
#include "shell/shellsql.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlgroupedstore.h"

using zef::Variant;

namespace {
int szamlaInt(const zef::TzefDataSet &ADS, const char *AName, int ADefault)
{
  const zef::TzefField &f = ADS.FieldByName(QString::fromLatin1(AName));
  return f.IsNull() ? ADefault : f.AsInteger();
}
} // namespace

// The closure holds AModule by reference and AController as a plain pointer, so both must outlive
// the returned hook.
TPenztarbizonylatSzamla::THook TPenztarbizonylatSzamla::Hook(Tdm_SZAMLA &AModule,
                                                             zef::TzefDatabaseController *AController)
{
  return [&AModule, AController](int ASZAMLA_ID, QString &OMessage, TPPrinterParams PPrinterParams) {
    return MakePenztarbizonylat(AModule, AController, ASZAMLA_ID, OMessage, PPrinterParams);
  };
}

// There are three outcomes. True means made and closed; false means made but still open, with the
// reason in OMessage; an exception means that no id came back or that an inner step raised, such
// as a closing that still had no voucher number after its last attempt.
bool TPenztarbizonylatSzamla::MakePenztarbizonylat(Tdm_SZAMLA &AModule, zef::TzefDatabaseController *AController,
                                                   int ASZAMLA_ID, QString &OMessage, TPPrinterParams PPrinterParams)
{
  OMessage.clear();
  const zef::TzefDataSet &h = *AModule.uds_Szamla();
  // 2. The business year of the issue date, else the current one.
  const Variant kelte = h.FieldByName(QStringLiteral("SZ_KELTE")).Value();
  Variant ev = TPenztarSQL::Value(AController, AModule.tr_SZAMLA(), QStringLiteral("Szamla\\uzletiev_datum_sel"),
                                  QStringLiteral("UZLETIEV_ID"), {QStringLiteral("DATUM")}, {kelte});
  // When neither the issue date nor the common parameter yields a year, the account names below
  // stay empty and the statement receives a null year.
  if (ev.IsNull() || ev.IsEmpty())
    ev = TPenztarSQL::CommonParam(QStringLiteral("CURRENT_UZLETIEV_ID"));
  // 1. The accounts of the invoice's type and currency.
  QString penztar, nyereseg, veszteseg, vevo, szallito;
  if (!ev.IsNull() && !ev.IsEmpty()) {
    const TFeladasConfig &cfg = TFeladasConfigCache::Instance().Get(ev.AsInteger());
    // A null invoice type or currency counts as 1, which selects the Belfoldi accounts and their
    // FkvszHUF field.
    const bool belfoldi = szamlaInt(h, "SZAMLATIPUS_ID", 1) == 1;
    const bool huf = szamlaInt(h, "PENZNEM_ID", 1) == 1;
    // Two choices pick one of four accounts: type 2 with currency 1, for example, gives Kulfoldi
    // and its FkvszHUF.
    auto account = [&](const TFeladasPartnerHely &AHely) {
      const TFeladasDev &dev = belfoldi ? *AHely.Belfoldi : *AHely.Kulfoldi;
      return huf ? dev.FkvszHUF : dev.FkvszDEV;
    };
    vevo = account(*cfg.Partner->Vevo);
    szallito = account(*cfg.Partner->Szallito);
    penztar = cfg.Penzeszkozok->Penztar;
    nyereseg = cfg.Specialis->KerekitesiNyereseg;
    veszteseg = cfg.Specialis->KerekitesiVeszteseg;
  }

  // 3. The voucher, in the statement's own committed transaction.
  const Variant id = TPenztarSQL::Value(
      AController, nullptr, QStringLiteral("Penztarbizonylat\\makepenztarbizonylat"),
      QStringLiteral("OUT_PENZTARBIZONYLAT_ID"),
      {QStringLiteral("SZAMLA_ID"), QStringLiteral("UZLETIEV_ID"), QStringLiteral("FKVSZ_PENZTAR"),
       QStringLiteral("FKVSZ_VEVO"), QStringLiteral("FKVSZ_SZALLITO")},
      {Variant(ASZAMLA_ID), ev, Variant(penztar), Variant(vevo), Variant(szallito)});
  auto event = [&AModule](const char *AName) {
    if (AModule.SendEvent)
      AModule.SendEvent(QString::fromLatin1(AName));
  };
  // Sent before the id is checked, because the statement has already committed by then.
  event("PENZTARAK");
  event("PENZTARBIZONYLATOK");
  if (id.IsNull() || id.IsEmpty())
    ZEF_RAISE(EORVENAException, QStringLiteral("Pénztárbizonylat elkészítése sikertelen - nincs visszaadott azonosító!"));

  // 4. Closing in the invoice module's wait transaction.
  const bool closed = TPenztarSQL::RunInWait(
      AController, AModule.tr_WAIT(),
      [&] { TPenztarSQL::Lezar(AController, AModule.tr_WAIT(), id); },
      AModule.SendOuterEvent, Tdm_PENZTARBIZONYLAT::MaxLezarasKiserlet);
  // Only the closing is given up here. The voucher was committed in step 3, so it stays in the
  // database, open.
  if (!closed) {
    OMessage = QStringLiteral("A pénztárbizonylatot nem lehet lezárni, mert a rendszer foglalt! Kérem próbálja meg "
                              "újra!");
    return false;
  }
  // The closing touches more than the creation did, so the item and group lists are announced as
  // well.
  for (const char *e : {"PENZTARAK", "PENZTARBIZONYLATOK", "PENZTARBIZONYLATTETELEK", "HPTETELGAZDESEMCSOPORTOK"})
    event(e);

  // 5. Printed at once when the firm asks for it.
  if (TFirmConfig::Instance().PettyCashConfig().AzonnaliPenztarBizonylatNyomtatas) {
    // Read after the closing, since that is the step which gives the voucher its number; without
    // one the caption falls back to a general title.
    const Variant szam = TPenztarSQL::Value(AController, nullptr, QStringLiteral("Penztarbizonylat\\penztarbizonylatinfo_sel"),
                                            QStringLiteral("BIZONYLATSZAM"), {QStringLiteral("PENZTARBIZONYLAT_ID")}, {id});
    const QString caption =
        szam.IsNull() || szam.AsString().isEmpty() ? QStringLiteral("Pénztárbizonylat nyomtatása") : szam.AsString();
    QString printer;
    int pld = 1;
    bool showDialog = false;
    // Printer data handed in by the caller takes precedence; GetPrinterData_HP is asked only when
    // there is none.
    if (PPrinterParams) {
      printer = PPrinterParams->Printer;
      pld = PPrinterParams->Pld;
    } else {
      Tdm_PENZTARBIZONYLAT::GetPrinterData_HP(printer, pld, showDialog);
    }
    TSzamlaPrintJob job = Tdm_PENZTARBIZONYLAT::VoucherPrintJob(QString::number(id.AsInteger()),
                                                                zef::report::TReportMode::rmPrint, caption, printer,
                                                                pld, false, ev);
    job.Pld = {1};
    // Runs after the closing has finished, so an error raised while printing does not reopen the
    // voucher.
    Tdm_SZAMLA::ReportManager()(job);
  }
  return true;
}

void TPenztarbizonylatSzamla::MakePenztarbizonylat(Tdm_SZAMLA &AModule, zef::TzefDatabaseController *AController,
                                                   int ASZAMLA_ID)
{
  QString message;
  // Only the false result turns into a message; exceptions pass through to the caller. If the
  // module has no Message handler, nothing is shown.
  if (!MakePenztarbizonylat(AModule, AController, ASZAMLA_ID, message, nullptr) && AModule.Dialogs.Message)
    AModule.Dialogs.Message(message);
}
