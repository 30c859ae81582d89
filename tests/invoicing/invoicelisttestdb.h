/*
 * Builds on the invoice fixture: its set-up adds the parameters and installs the invoicing
 * modules, then each test inserts the rows it needs with plain SQL through the Controller.
 * Invoices come first, and settlements refer to them by id, with both tied to FirmID and partner
 * 900. Nothing here recalculates totals or the settled amount, so a test states the figures it
 * wants.
 */
#pragma once
// The invoice test database with closed invoices written straight into the tables, the
// shared parameters the lists read, and a product and a line to search by.
#include "invoicetestdb.h"

#include "invoicing/invoicingmodules.h"

namespace invoicingtest {

class InvoiceListDbTest : public InvoiceDbTest
{
protected:
  void SetUp() override
  {
    InvoiceDbTest::SetUp();
    Params.Parameters().Add(QStringLiteral("CURRENT_TELEPHELY_ID"), zef::Variant(TelephelyID));
    Params.Parameters().Add(QStringLiteral("CURRENT_YEAR"), zef::Variant(Year));
    // Both year parameters get the same single Year.
    Params.Parameters().Add(QStringLiteral("CURRENTANDPREV_YEAR"), zef::Variant(Year));
    Exec("update TELEPHELYEK set KOZPONT = 1");
    TInvoicingModules::Install();
  }

  // Id has no default and must be given. The amount and the rate are texts because they go into
  // the SQL unquoted, so they must be valid SQL numbers.
  struct TInvoice
  {
    int Id;
    int Penznem = 1;
    const char *Fizetendo = "10000";
    bool Lezarva = true;
    int Jelleg = 1;
    bool Stornozott = false;
    int Csoport = 1;
    int Irany = -1;
    const char *Arfolyam = "1";
  };

  // An invoice of the partner written as closed (or open) with its totals given.
  void AddInvoice(const TInvoice &AInv)
  {
    // Each arg fills the lowest marker left, so the calls must stay in marker order. %1 is used
    // twice, so Id 7 also gives the number SZ-7, and %11 makes net, gross and payable equal.
    Controller->ExecSQL(
        QStringLiteral(
            "insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, SZAMLASZAM, IRANY, SZAMLACSOPORT_ID, SZAMLATIPUS_ID, "
            "SZAMLAJELLEG_ID, PENZNEM_ID, ARFOLYAM, PARTNER_ID, PARTNERVALTOZAT_ID, PCIM_ID, PCIMVALTOZAT_ID, FIZMOD_ID, "
            "SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO, FORMATUM_ID, NYELV1_ID, LEZARVA, STORNOZOTT, TELEPHELY_ID, ELOLEG, "
            "UTOLAGOSROGZITES, TETELTIZEDES, NETTO, BRUTTO, FIZETENDO, KIEGYENLITVE) values (%1, %2, %3, 'SZ-%1', %4, %5, "
            "1, %6, %7, %8, 900, 0, 900, 0, 2, current_date, current_date, current_date, 1, 1, 0, %9, %10, 0, 0, 2, "
            "%11, %11, %11, 0)")
            .arg(AInv.Id)
            .arg(FirmID)
            .arg(Year)
            .arg(AInv.Irany)
            .arg(AInv.Csoport)
            .arg(AInv.Jelleg)
            .arg(AInv.Penznem)
            .arg(QString::fromLatin1(AInv.Arfolyam))
            .arg(AInv.Stornozott ? 1 : 0)
            .arg(TelephelyID)
            .arg(QString::fromLatin1(AInv.Fizetendo)));
    // The row goes in with LEZARVA 0 and is closed by a separate update.
    if (AInv.Lezarva)
      Close(AInv.Id);
  }
  void Close(int AId) { Controller->ExecSQL(QStringLiteral("update SZAMLAK set LEZARVA = 1 where SZAMLA_ID = %1").arg(AId)); }

  // The direction is fixed at -1, the default of TInvoice, and both rates at 1. KIEGYENLITVE on
  // the invoice is not touched by this insert.
  void AddSettlement(int ASzamlaID, const char *AOsszeg, int APenznem = 1)
  {
    Controller->ExecSQL(QStringLiteral("insert into KIEGYENLITESEK (KIEGYENLITES_ID, CEG_ID, IRANY, SZAMLA_ID, "
                                       "PARTNER_ID, DATUM, ATUTALAS, OSSZEG, PENZNEM_ID, ARFOLYAM, SZAMLAARFOLYAM) values "
                                       "(gen_id(GEN_KIEGYENLITES_ID, 1), %1, -1, %2, 900, current_date, 1, %3, %4, 1, 1)")
                            .arg(FirmID)
                            .arg(ASzamlaID)
                            .arg(QString::fromLatin1(AOsszeg))
                            .arg(APenznem));
  }

  // Dated yesterday, so the rate is already there before the invoices, which carry today's date.
  void AddRate(int APenznem, const char *AArfolyam)
  {
    Controller->ExecSQL(QStringLiteral("insert into ARFOLYAMOK (CEG_ID, PENZNEM_ID, DATUM, ARFOLYAM) values "
                                       "(%1, %2, dateadd(-1 day to current_date), %3)")
                            .arg(FirmID)
                            .arg(APenznem)
                            .arg(QString::fromLatin1(AArfolyam)));
  }

  // Compares addresses, so it is true only while this fixture's own controller is the registered
  // main one.
  bool MainIsOurs() const { return zef::TZefDBControllers::Instance().MainController() == Controller.get(); }
};

} // namespace invoicingtest
