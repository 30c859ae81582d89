/*
 * Gives product tests a demo firm with its product groups and a few helpers that write rows by
 * SQL. SetUp lets the base open the database, then looks up the two special groups and copies
 * their ids, with the product settings, into the shared TFirmConfig. Tests build a group tree with
 * AddGroup and put products in it with AddProduct; both draw a new id through Scalar and insert
 * through Run. GroupOf reads back where a product ended up.
 */
#pragma once
// The demo firm's database with what the product tests share: the firm's two special
// product groups in the firm settings, user groups and products made by SQL.
#include "registerstestdb.h"

#include "common/appconfig.h"

#include "zef/database/zefdatabasecontroller.h"

namespace registerstest {

class ProductsDbTest : public RegistersDbTest
{
protected:
  // Both ids are negative: SetUp searches TERMEKCSOPORT_ID below 0 and tells the two apart by
  // NEMBESOROLT, 0 for Root and 1 for Unclassified.
  int Root = 0, Unclassified = 0;

  void SetUp() override
  {
    // Has to come first: it fills FirmID, which the next line passes on.
    RegistersDbTest::SetUp();
    SetShellCommonParam(QStringLiteral("CURRENT_CEG_ID"), zef::Variant(FirmID));
    Root = Value("select TERMEKCSOPORT_ID from TERMEKCSOPORTOK where TERMEKCSOPORT_ID < 0 and NEMBESOROLT = 0").AsInteger();
    Unclassified =
        Value("select TERMEKCSOPORT_ID from TERMEKCSOPORTOK where TERMEKCSOPORT_ID < 0 and NEMBESOROLT = 1").AsInteger();
    // The instance is shared by the whole process and keeps its values after a test, so each
    // setting is written again here.
    TFirmConfig &firm = TFirmConfig::Instance();
    firm.CurrentFirmMindenTermekcsoportID = Root;
    firm.CurrentFirmNemBesoroltTermekcsoportID = Unclassified;
    firm.CurrentFirmCurrencyID2 = 0;
    firm.AutoItemNumber = false;
    firm.ItemNumber_SortByNumber = false;
    firm.NewProductIsService = false;
    firm.CurrentFirmKulonbozetiAdozas = zef::Variant(int16_t(2));
    TAppconfig::Instance().CurrentUserID = 1;
  }

  // Values bind by position: the first one is :P0 in the SQL, the second :P1, and so on.
  int Run(const QString &ASQL, const QList<zef::Variant> &AValues = {})
  {
    QStringList names;
    for (int i = 0; i < AValues.size(); ++i)
      names << QStringLiteral("P%1").arg(i);
    return Controller->ExecSQL(ASQL, names, AValues);
  }
  // Gives the first column of the first row. No row and a null column both come back as null.
  zef::Variant Scalar(const QString &ASQL, const QList<zef::Variant> &AValues = {})
  {
    QStringList names;
    for (int i = 0; i < AValues.size(); ++i)
      names << QStringLiteral("P%1").arg(i);
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(ASQL, names, AValues);
    if (ds->IsEmpty())
      return zef::Variant::Null();
    ds->First();
    return ds->Fields(0).Value();
  }
  int AddGroup(const char *AName, int AParent)
  {
    const int id = Scalar(QStringLiteral("select gen_id(GEN_TERMEKCSOPORT_ID, 1) from RDB$DATABASE")).AsInteger();
    Run(QStringLiteral("insert into TERMEKCSOPORTOK (TERMEKCSOPORT_ID, MEGNEVEZES, PARENT_ID, CEG_ID) values (:P0, :P1, :P2, :P3)"),
        {zef::Variant(id), zef::Variant(QString::fromUtf8(AName)), zef::Variant(AParent), zef::Variant(FirmID)});
    return id;
  }
  // A product of the firm; AFogyar as decimal text.
  int AddProduct(const char *ACikkszam, const char *AName, int AGroup, const char *AFogyar = "1000",
                 const char *AFogyar2 = nullptr, int AService = 0)
  {
    // The prices travel as text and are cast in SQL, so "1000" is stored as 1000.0000 without
    // passing through a double. AGroup 0 and a null AFogyar2 are stored as null.
    const int id = Scalar(QStringLiteral("select gen_id(GEN_TERMEK_ID, 1) from RDB$DATABASE")).AsInteger();
    Run(QStringLiteral("insert into TERMEKEK (TERMEK_ID, CEG_ID, MEGNEVEZES, CIKKSZAM, TERMEKCSOPORT_ID, FOGYAR, FOGYAR_2, "
                       "MODOSITOTTA_ID, SZOLGALTATAS) values (:P0, :P1, :P2, :P3, :P4, cast(:P5 as numeric(18,4)), "
                       "cast(:P6 as numeric(18,4)), 1, :P7)"),
        {zef::Variant(id), zef::Variant(FirmID), zef::Variant(QString::fromUtf8(AName)),
         zef::Variant(QString::fromLatin1(ACikkszam)), AGroup ? zef::Variant(AGroup) : zef::Variant::Null(),
         zef::Variant(QString::fromLatin1(AFogyar)),
         AFogyar2 ? zef::Variant(QString::fromLatin1(AFogyar2)) : zef::Variant::Null(), zef::Variant(int16_t(AService))});
    return id;
  }
  // Mirrors AddProduct, where group 0 is stored as null; an unknown product also gives 0.
  int GroupOf(int AProduct)
  {
    const zef::Variant v = Scalar(QStringLiteral("select TERMEKCSOPORT_ID from TERMEKEK where TERMEK_ID = :P0"),
                                  {zef::Variant(AProduct)});
    return v.IsNull() ? 0 : v.AsInteger();
  }
};

} // namespace registerstest
