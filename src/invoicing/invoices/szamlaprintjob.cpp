/*
 * Gathers the values an invoice report is printed with into one ordered list of name and value
 * pairs. The key, copies, marks and languages come from the caller, while the display switches,
 * margins and reports folder are read from the configuration singletons on each call. Nothing is
 * kept between calls.
 */
#include "szamlaprintjob.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "common/globalconfig.h"

using zef::Variant;

QList<std::pair<QString, Variant>> SzamlaPrintVariables(int ASZAMLA_ID, int APld, bool AOriginal, bool AHiteles,
                                                       const Variant &ALanguage1, const Variant &ALanguage2)
{
  const TGlobalInvoiceConfig *inv = TGlobalConfig::Instance().InvoiceConfig.get();
  // Stands in when there is no invoice configuration. It must stay declared before g, which may
  // refer to it until the list is built.
  const TGlobalInvoiceConfig defaults;
  const TGlobalInvoiceConfig &g = inv ? *inv : defaults;
  const TFinancialDocConfig *fin = TFirmConfig::Instance().FinancialDocConfig.get();
  const TInvoiceMarginConfig margins;
  // Either the firm's document configuration or the margins inside it may be absent; both cases
  // end in the default margins.
  const TInvoiceMarginConfig &m = fin && fin->InvoiceMargins ? *fin->InvoiceMargins : margins;
  // Null and empty both become an empty text, so the report does not receive a null language.
  const auto lang = [](const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() ? Variant(QString()) : AValue; };
  return {{QStringLiteral("IN_SZAMLA_ID"), Variant(int32_t(ASZAMLA_ID))},
          {QStringLiteral("IN_PLD"), Variant(int32_t(APld))},
          {QStringLiteral("IN_ORIGINAL"), Variant(AOriginal)},
          {QStringLiteral("IN_HITELES"), Variant(AHiteles)},
          {QStringLiteral("IN_REPORTPATH"), Variant(TAppconfig::Instance().ReportsDir)},
          {QStringLiteral("IN_LANGUAGE1"), lang(ALanguage1)},
          {QStringLiteral("IN_LANGUAGE2"), lang(ALanguage2)},
          {QStringLiteral("IN_SHOWSZOLGCIKKSZAM"), Variant(g.ShowSzolgCikkszam)},
          {QStringLiteral("IN_SHOWTERMEKCIKKSZAM"), Variant(g.ShowTermekCikkszam)},
          {QStringLiteral("IN_SHOWEAN"), Variant(g.ShowEanCode)},
          {QStringLiteral("IN_SHOWLINENUMBER"), Variant(g.ShowLineNumber)},
          {QStringLiteral("IN_PAGEMARGIN_BOTTOM"), Variant(double(m.PageMarginBottom))},
          {QStringLiteral("IN_PAGEMARGIN_TOP"), Variant(double(m.PageMarginTop))},
          {QStringLiteral("IN_TETELMARGIN_BOTTOM"), Variant(double(m.ItemsMarginBottom))}};
}
