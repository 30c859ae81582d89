/*
 * Checks one special right of the current user and records the attempt before acting on the
 * answer. Ellenoriz asks the rights controller, takes the invoice's key and number from the
 * module's header dataset, commits the log row in a transaction of its own and only then raises
 * with the text from Tiltas. A caller must therefore run it before the protected action and let
 * the exception stop that action.
 */
#include "szamlajogok.h"

#include "dm_szamla.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefuirightscontroller.h"

QString TSzamlaJogok::Tiltas(int ARight)
{
  // Every code other than ZartSzamlaModositas gets the reprint text. The note in the log row is
  // chosen the same way, so a third right needs its own branch in both places.
  return ARight == ZartSzamlaModositas
             ? QStringLiteral("Önnek nincs jogosultsága lezárt számlát módosítani!")
             : QStringLiteral("Önnek nincs jogosultsága a számla eredeti példányát újra nyomtatni!");
}

void TSzamlaJogok::Ellenoriz(Tdm_SZAMLA &ADm, int ARight)
{
  zef::TzefuiRightsController *rights = zef::zefuiRightsController();
  // Without a rights controller the answer is a refusal, which is logged and raised like any
  // other.
  const bool allowed = rights && rights->RightEnabled(ARight, zef::TzefuiRightMask::rmExecute);
  zef::TzefDataSet &h = *ADm.uds_Szamla();
  // Without a current invoice the attempt is still logged, with null as the invoice's key and
  // number.
  const bool has = h.Active() && !h.IsEmpty();
  const zef::Variant id = has ? h.FieldByName(QStringLiteral("SZAMLA_ID")).Value() : zef::Variant::Null();
  const zef::Variant szam = has ? h.FieldByName(QStringLiteral("SZAMLASZAM")).Value() : zef::Variant::Null();
  // Its own transaction: the log stays whatever becomes of the invoice's edit.
  zef::TzefDatabaseController *c = ADm.Controller();
  std::unique_ptr<zef::TzefTransaction> tr =
      c->CreateTransaction(QStringLiteral("tr_JOGNAPLO"), zef::TzefTransactionKind::tkWrite);
  c->StartTransaction(tr.get());
  c->ExecSQL(QStringLiteral("insert into LOGINLOG_ESEMENYEK (USER_ID, CEG_ID, JOG_ID, ENGEDELYEZVE, SZAMLA_ID, "
                            "BIZONYLATSZAM, MEGJEGYZES) values (:USER_ID, :CEG_ID, :JOG_ID, :ENGEDELYEZVE, "
                            ":SZAMLA_ID, :BIZONYLATSZAM, :MEGJEGYZES)"),
             {QStringLiteral("USER_ID"), QStringLiteral("CEG_ID"), QStringLiteral("JOG_ID"),
              QStringLiteral("ENGEDELYEZVE"), QStringLiteral("SZAMLA_ID"), QStringLiteral("BIZONYLATSZAM"),
              QStringLiteral("MEGJEGYZES")},
             {zef::Variant(TAppconfig::Instance().CurrentUserID), zef::Variant(TFirmConfig::Instance().CurrentFirmID),
              zef::Variant(ARight), zef::Variant(allowed ? 1 : 0), id, szam,
              zef::Variant(ARight == ZartSzamlaModositas ? QStringLiteral("Lezárt számla módosítása")
                                                         : QStringLiteral("Eredeti példány nyomtatása"))},
             tr.get(), zef::TzefTransactionEnd::deCommit);
  // The refusal comes after the commit, so the raise cannot take the log row with it.
  if (!allowed)
    ZEF_RAISE(EORVENAException, Tiltas(ARight));
}
