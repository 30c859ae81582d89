// The stock ledger in the database: closing numbers and movements, reservation, the
// protection of closed documents, reversal on delete, conversions and invoices.
#include "stocktestdb.h"
#include "registers/money/afakulcsok.h"

#include <gtest/gtest.h>

using stocktest::StockDbTest;
using zef::Variant;

namespace {

class KeszletLedgerTest : public StockDbTest
{
protected:
  // The open quantities of a stock document onto the invoice ASzamla (0: a new one of
  // group ACsoport) in one wait transaction; empty text, or the refusal (rolled back).
  QString Szamlaz(int ADoc, int &ASzamla, int ACsoport = 1)
  {
    auto tr = Controller->CreateTransaction(QStringLiteral("tr_SZW"), zef::TzefTransactionKind::tkWait);
    Controller->StartTransaction(tr.get());
    try {
      const Variant r = Controller->ExecProc(
          QStringLiteral("SP_SZAMLAFROMSZALLITO"), {QStringLiteral("OUT_SZAMLA_ID")},
          {QStringLiteral("IN_SZAMLA_ID"), QStringLiteral("IN_SZALLITOLEVEL_ID"), QStringLiteral("IN_SZAMLACSOPORT_ID"),
           QStringLiteral("IN_EV")},
          {ASzamla > 0 ? Variant(ASzamla) : Variant::Null(), Variant(ADoc), Variant(ACsoport), Variant(Year)},
          tr.get(), zef::TzefTransactionEnd::deNone);
      Controller->CommitTransaction(tr.get(), false);
      ASzamla = zef::TzefDatabaseController::GetVarResult(r, 0, 0).AsInteger();
      return QString();
    } catch (const zef::EzefFirebirdException &e) {
      Controller->RollbackTransaction(tr.get(), false);
      return e.ExceptionText.isEmpty() ? e.Message() : e.ExceptionText;
    }
  }
  QString Sorok(int ASzamla)
  {
    return Str(QStringLiteral("select list(cast(MENNYISEG as integer) || 'x' || coalesce(cast(SZALLITOTETEL_MENNY as "
                              "integer), 0), ' ') from (select MENNYISEG, SZALLITOTETEL_MENNY from SZAMLATETELEK where "
                              "SZAMLA_ID = %1 order by SZAMLATETEL_ID)").arg(ASzamla));
  }
};

TEST_F(KeszletLedgerTest, ClosingNumbersFromTheBlockAndMovesStockByDirection)
{
  // Receipt of 10 boxes of 12 (120 pieces) into warehouse 1.
  const int be = NewDoc(7);
  AddLine(be, Raktar1, Termek, "10", "100", 2, "120");
  AddLine(be, Raktar1, Szolgaltatas, "1", "1000");
  ASSERT_EQ(Close(be), QString());
  EXPECT_EQ(Str(QStringLiteral("select SZALLITOSZAM from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(be)),
            QStringLiteral("B7-00001/%1").arg(Year));
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), 120);
  EXPECT_DOUBLE_EQ(Szabad(Szolgaltatas, Raktar1), 0) << "a service moves no stock";

  // Delivery note of 20 out of warehouse 1; transfer of 30 from 1 to 2; scrapping of 5 in 2.
  const int ki = NewDoc(4);
  AddLine(ki, Raktar1, Termek, "20");
  ASSERT_EQ(Close(ki), QString());
  const int at = NewDoc(11, Raktar1);
  AddLine(at, Raktar2, Termek, "30");
  ASSERT_EQ(Close(at), QString());
  const int sel = NewDoc(15);
  AddLine(sel, Raktar2, Termek, "5");
  ASSERT_EQ(Close(sel), QString());
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), 70);
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar2), 25);
  // Quotes and orders move nothing.
  const int aj = NewDoc(12);
  AddLine(aj, Raktar1, Termek, "1000");
  ASSERT_EQ(Close(aj), QString());
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), 70);
  EXPECT_EQ(LedgerMismatches(), 0);
  // The second delivery note takes the next serial; totals are the lines' sums.
  const int ki2 = NewDoc(4);
  AddLine(ki2, Raktar1, Termek, "1", "10");
  AddLine(ki2, Raktar1, Termek, "2", "10");
  ASSERT_EQ(Close(ki2), QString());
  EXPECT_EQ(Str(QStringLiteral("select SZALLITOSZAM from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(ki2)),
            QStringLiteral("B4-00002/%1").arg(Year));
  EXPECT_EQ(Str(QStringLiteral("select cast(NETTO as varchar(20)) from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(ki2)),
            QStringLiteral("30.0000"));
}

TEST_F(KeszletLedgerTest, RefusedClosingsChangeNothing)
{
  struct Case
  {
    const char *Name;
    std::function<int()> Make;
    const char *Message;
  };
  const Case cases[] = {
      {"no lines", [&] { return NewDoc(4); }, "Tétel nélküli bizonylat nem zárható le!"},
      {"transfer without issuing warehouse",
       [&] {
         const int d = NewDoc(11);
         AddLine(d, Raktar2, Termek, "1");
         return d;
       },
       "A raktári átadásnak nincs kiadó raktára!"},
      {"closed block",
       [&] {
         Exec("update BIZONYLATSZAMOK set LEZARVA = 1 where BIZONYLATTIPUS_ID = 15");
         const int d = NewDoc(15);
         AddLine(d, Raktar1, Termek, "1");
         return d;
       },
       "A(z) \"Selejtezés\" bizonylattípushoz nincs nyitott bizonylattömb a "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const int d = c.Make();
    EXPECT_TRUE(Close(d).contains(QString::fromUtf8(c.Message))) << Close(d).toStdString();
    EXPECT_EQ(Str(QStringLiteral("select LEZARVA from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(d)), u"0");
  }
  EXPECT_EQ(Num(QStringLiteral("select count(*) from KESZLETMOZGASOK")), 0);
  // A closed document is not closed again.
  const int d = NewDoc(4);
  AddLine(d, Raktar1, Termek, "1");
  ASSERT_EQ(Close(d), QString());
  EXPECT_TRUE(Close(d).contains(QStringLiteral("már le van zárva")));
}

TEST_F(KeszletLedgerTest, RolledBackClosingLeavesNoGap)
{
  const int a = NewDoc(4), b = NewDoc(4);
  AddLine(a, Raktar1, Termek, "1");
  AddLine(b, Raktar1, Termek, "1");
  ASSERT_EQ(Close(a, nullptr, false), QString()); // rolled back
  ASSERT_EQ(Close(b), QString());
  ASSERT_EQ(Close(a), QString());
  EXPECT_EQ(Str(QStringLiteral("select SZALLITOSZAM from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(b)),
            QStringLiteral("B4-00001/%1").arg(Year));
  EXPECT_EQ(Str(QStringLiteral("select SZALLITOSZAM from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(a)),
            QStringLiteral("B4-00002/%1").arg(Year));
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), -2);
}

TEST_F(KeszletLedgerTest, ClosedLinesChangeOnlyInTheirCollectionCodesAndEachChangeIsLogged)
{
  Exec("insert into GYUJTOKODOK (GYUJTOKOD_ID, CEG_ID, GYUJTOKOD, MEGNEVEZES, TIPUS) "
       "values (77, (select first 1 CEG_ID from CEGEK), 'MSZ1', 'Munkaszám', 1)");
  const int d = NewDoc(4);
  const int t = AddLine(d, Raktar1, Termek, "3");
  ASSERT_EQ(Close(d), QString());
  // Even a session value that opens closed invoices opens nothing here.
  Exec("execute procedure SP_SET_USERSESSIONCONTEXT('ENABLEINVOICECLOSEDUPDATE', '1')");
  const QString refused = QStringLiteral("csak a gyűjtőkódjai");
  for (const char *set : {"MENNYISEG = 1", "FOGYAR = 1", "RAKTAR_ID = RAKTAR_ID + 0 + 1", "MEGNEVEZES = 'Más'"})
  {
    const QString e = Fails(QStringLiteral("update SZALLITOTETELEK set %1 where SZALLITOTETEL_ID = %2")
                                .arg(QString::fromUtf8(set)).arg(t));
    EXPECT_TRUE(e.contains(refused)) << set << ": " << e.toStdString();
  }
  EXPECT_TRUE(Fails(QStringLiteral("delete from SZALLITOTETELEK where SZALLITOTETEL_ID = %1").arg(t))
                  .contains(QStringLiteral("nem törölhető")));
  EXPECT_TRUE(Fails(QStringLiteral("delete from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(d))
                  .contains(QStringLiteral("töröltnek jelölhető")));
  Exec("execute procedure SP_SET_USERSESSIONCONTEXT('AppConfig\\CurrentUserID', '5')");
  EXPECT_EQ(Fails(QStringLiteral("update SZALLITOTETELEK set GYKOD_MUNKASZAM_ID = 77 where SZALLITOTETEL_ID = %1").arg(t)),
            QString());
  EXPECT_EQ(Str(QStringLiteral("select MEZO || ':' || coalesce(REGI, 0) || '>' || UJ || ':' || USER_ID from "
                               "SZALLITOTETEL_NAPLO where SZALLITOTETEL_ID = %1").arg(t)),
            QStringLiteral("GYKOD_MUNKASZAM_ID:0>77:5"));
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), -3);
}

TEST_F(KeszletLedgerTest, MarkingAClosedDocumentDeletedReversesItsMovements)
{
  const int be = NewDoc(7);
  AddLine(be, Raktar1, Termek, "10");
  ASSERT_EQ(Close(be), QString());
  const int ki = NewDoc(4);
  AddLine(ki, Raktar1, Termek, "4");
  ASSERT_EQ(Close(ki), QString());
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), 6);
  Exec(QStringLiteral("update SZALLITOLEVELEK set TOROLT = 1 where SZALLITOLEVEL_ID = %1").arg(ki).toUtf8());
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), 10);
  EXPECT_EQ(LedgerMismatches(), 0);
  EXPECT_TRUE(Fails(QStringLiteral("update SZALLITOLEVELEK set TOROLT = 0 where SZALLITOLEVEL_ID = %1").arg(ki))
                  .contains(QStringLiteral("nem állítható vissza")));
  // Where the firm forbids negative stock, deleting the receipt (which would leave -4 once
  // the note is back... here 10 - 10 = 0 is fine) and over-issuing are told apart.
  const int tobb = NewDoc(4);
  AddLine(tobb, Raktar1, Termek, "11");
  // The firm's setting, read by the database: a client's session value changes nothing.
  Exec("execute procedure SP_SET_USERSESSIONCONTEXT('FirmConfig\\NegativKeszletTiltva', '1')");
  ASSERT_EQ(Close(tobb, nullptr, false), QString()) << "warnings only, the default";
  Controller->ExecSQL(QStringLiteral("update CEGEK set NEGATIVKESZLET_TILTVA = 1 where CEG_ID = %1").arg(FirmID));
  Exec("execute procedure SP_SET_USERSESSIONCONTEXT('FirmConfig\\NegativKeszletTiltva', '0')");
  EXPECT_TRUE(Close(tobb).contains(QStringLiteral("Nincs elég készlet"))) << "11 of 10 is refused";
  EXPECT_EQ(Str(QStringLiteral("select LEZARVA from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(tobb)), u"0");
  const int ki2 = NewDoc(4);
  AddLine(ki2, Raktar1, Termek, "3");
  ASSERT_EQ(Close(ki2), QString());
  EXPECT_TRUE(Fails(QStringLiteral("update SZALLITOLEVELEK set TOROLT = 1 where SZALLITOLEVEL_ID = %1").arg(be))
                  .contains(QStringLiteral("Nincs elég készlet")))
      << "deleting the receipt would leave -3";
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), 7);
}

TEST_F(KeszletLedgerTest, CustomerOrdersReserveTheirOpenQuantityUntilConverted)
{
  const int rendeles = NewDoc(6);
  const int t1 = AddLine(rendeles, Raktar1, Termek, "2", "100", 2, "24"); // 2 boxes
  AddLine(rendeles, Raktar1, Termek2, "5", "50");
  ASSERT_EQ(Close(rendeles), QString());
  EXPECT_DOUBLE_EQ(Lekotott(Termek, Raktar1), 24);
  EXPECT_DOUBLE_EQ(Lekotott(Termek2, Raktar1), 5);

  // A wizard step takes one box over into a new delivery note.
  auto tr = Controller->CreateTransaction(QStringLiteral("tr_W"), zef::TzefTransactionKind::tkWait);
  Controller->StartTransaction(tr.get());
  const Variant r = Controller->ExecProc(
      QStringLiteral("SP_SZALLITO_WIZARD"), {QStringLiteral("OUT_NEW_SZALLITOLEVEL_ID")},
      {QStringLiteral("IN_SZALLITOTETEL_ID"), QStringLiteral("IN_MENNYISEG"), QStringLiteral("IN_NEW_SZALLITOLEVEL_ID"),
       QStringLiteral("IN_NEW_BIZONYLATTIPUS_ID")},
      {Variant(t1), Variant(1.0), Variant::Null(), Variant(4)}, tr.get(), zef::TzefTransactionEnd::deCommit);
  const int szl = zef::TzefDatabaseController::GetVarResult(r, 0, 0).AsInteger();
  EXPECT_DOUBLE_EQ(Lekotott(Termek, Raktar1), 12);
  EXPECT_EQ(Str(QStringLiteral("select SZALLITVA_STATUS from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(rendeles)),
            u"1");
  EXPECT_EQ(Str(QStringLiteral("select MENNYISEG_ALAP || '/' || NETTO from SZALLITOTETELEK where SZALLITOLEVEL_ID = %1")
                    .arg(szl)),
            QStringLiteral("12.000000/1200.0000"));
  // More than is open is refused.
  Controller->StartTransaction(tr.get());
  EXPECT_THROW(Controller->ExecProc(QStringLiteral("SP_SZALLITO_WIZARD"), {QStringLiteral("OUT_NEW_SZALLITOLEVEL_ID")},
                                    {QStringLiteral("IN_SZALLITOTETEL_ID"), QStringLiteral("IN_MENNYISEG"),
                                     QStringLiteral("IN_NEW_SZALLITOLEVEL_ID"), QStringLiteral("IN_NEW_BIZONYLATTIPUS_ID")},
                                    {Variant(t1), Variant(1.5), Variant(szl), Variant(4)}, tr.get(),
                                    zef::TzefTransactionEnd::deNone),
               zef::EzefFirebirdException);
  Controller->RollbackTransaction(tr.get(), true);

  // The rest of the order into the same note: nothing stays open or reserved.
  Controller->StartTransaction(tr.get());
  Controller->ExecProc(QStringLiteral("SP_SZALLITOFROMSZALLITO"), {QStringLiteral("OUT_SZALLITOLEVEL_ID")},
                       {QStringLiteral("IN_SZALLITOLEVEL_ID"), QStringLiteral("IN_EV"),
                        QStringLiteral("IN_DESTSZALLITOLEVEL_ID"), QStringLiteral("IN_BIZONYLATTIPUS_ID"),
                        QStringLiteral("IN_CONVERTDATE")},
                       {Variant(rendeles), Variant(Year), Variant(szl), Variant(4), Variant(0)}, tr.get(),
                       zef::TzefTransactionEnd::deCommit);
  EXPECT_DOUBLE_EQ(Lekotott(Termek, Raktar1), 0);
  EXPECT_DOUBLE_EQ(Lekotott(Termek2, Raktar1), 0);
  EXPECT_EQ(Str(QStringLiteral("select SZALLITVA_STATUS from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(rendeles)),
            u"2");
  EXPECT_EQ(Num(QStringLiteral("select count(*) from SZALLITOTETELEK where SZALLITOLEVEL_ID = %1").arg(szl)), 3);
  ASSERT_EQ(Close(szl), QString());
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), -24);
  // Deleting the note gives the order's quantities back to it.
  Exec(QStringLiteral("update SZALLITOLEVELEK set TOROLT = 1 where SZALLITOLEVEL_ID = %1").arg(szl).toUtf8());
  EXPECT_DOUBLE_EQ(Lekotott(Termek, Raktar1), 24);
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), 0);
}

TEST_F(KeszletLedgerTest, CopyMakesAnOpenDocumentOfTheSessionsUser)
{
  const int d = NewDoc(4);
  AddLine(d, Raktar1, Termek, "2", "10");
  ASSERT_EQ(Close(d), QString());
  Exec("execute procedure SP_SET_USERSESSIONCONTEXT('AppConfig\\CurrentUserID', '7')");
  const Variant r = Controller->ExecProc(
      QStringLiteral("SP_COPYSZALLITOLEVEL"), {QStringLiteral("OUT_SZALLITOLEVEL_ID")},
      {QStringLiteral("IN_SZALLITOLEVEL_ID"), QStringLiteral("IN_EV"), QStringLiteral("IN_CONVERTDATE")},
      {Variant(d), Variant(Year), Variant(1)}, nullptr, zef::TzefTransactionEnd::deCommit);
  const int copy = zef::TzefDatabaseController::GetVarResult(r, 0, 0).AsInteger();
  EXPECT_EQ(Str(QStringLiteral("select LEZARVA || ':' || coalesce(SZALLITOSZAM, '-') || ':' || USER_ID || ':' || NETTO "
                               "from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(copy)),
            QStringLiteral("0:-:7:20.0000"));
  EXPECT_EQ(Num(QStringLiteral("select count(*) from SZALLITOTETELEK where SZALLITOLEVEL_ID = %1 and "
                               "PSZALLITOTETEL_ID is null").arg(copy)), 1);
}

TEST_F(KeszletLedgerTest, HeaderChangeProceduresRepriceTheLines)
{
  Exec("update PENZNEMEK set TETELTIZEDES = 2 where PENZNEM_ID = 1");
  const int d = NewDoc(4);
  Exec(QStringLiteral("update SZALLITOLEVELEK set KEDVEZMENY = 10 where SZALLITOLEVEL_ID = %1").arg(d).toUtf8());
  const int t = AddLine(d, Raktar1, Termek, "3", "1000");
  Exec(QStringLiteral("update SZALLITOTETELEK set KEDVEZMENY = 5 where SZALLITOTETEL_ID = %1").arg(t).toUtf8());
  Exec(QStringLiteral("execute procedure SP_CHANGE_SZL_KEDVEZMENY(%1)").arg(d).toUtf8());
  EXPECT_EQ(Str(QStringLiteral("select SZLA_AR || '/' || NETTO || '/' || AFA from SZALLITOTETELEK where "
                               "SZALLITOTETEL_ID = %1").arg(t)),
            QStringLiteral("850.0000/2550.0000/688.5000"));
  Exec(QStringLiteral("execute procedure SP_CHANGE_SZL_TIPUS(%1, 3, 0)").arg(d).toUtf8());
  EXPECT_EQ(Str(QStringLiteral("select AFAKULCS_ID || '/' || AFA from SZALLITOTETELEK where SZALLITOTETEL_ID = %1").arg(t)),
            QStringLiteral("10/0.0000"));
  Exec(QStringLiteral("execute procedure SP_CHANGE_SZL_TIPUS(%1, 1, 0)").arg(d).toUtf8());
  EXPECT_EQ(Str(QStringLiteral("select AFAKULCS_ID from SZALLITOTETELEK where SZALLITOTETEL_ID = %1").arg(t)), QString::number(AfaKulcs::Afa27));
  // A euro document at 390 moved to 400: the list price keeps its forint value. A rate of
  // 5 is a rate like any other; zero and negative rates are refused.
  Exec(QStringLiteral("update SZALLITOLEVELEK set ARFOLYAM = 390 where SZALLITOLEVEL_ID = %1")
           .arg(d).toUtf8());
  AddCurrencies();
  Exec(QStringLiteral("update SZALLITOLEVELEK set PENZNEM_ID = 2 where SZALLITOLEVEL_ID = %1").arg(d).toUtf8());
  Exec(QStringLiteral("execute procedure SP_CHANGE_SZL_ARFOLYAM(%1, 2, 390, 400)").arg(d).toUtf8());
  EXPECT_EQ(Str(QStringLiteral("select cast(FOGYAR as varchar(20)) from SZALLITOTETELEK where SZALLITOTETEL_ID = %1").arg(t)),
            QStringLiteral("975.0000"));
  EXPECT_EQ(Fails(QStringLiteral("execute procedure SP_CHANGE_SZL_ARFOLYAM(%1, 2, 400, 5)").arg(d)), QString());
  EXPECT_EQ(Str(QStringLiteral("select cast(ARFOLYAM as varchar(20)) from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(d)),
            QStringLiteral("5.000000"));
  for (const char *rate : {"0", "-1"})
    EXPECT_TRUE(Fails(QStringLiteral("execute procedure SP_CHANGE_SZL_ARFOLYAM(%1, 2, 5, %2)")
                          .arg(d).arg(QString::fromLatin1(rate))).contains(QStringLiteral("nullánál nagyobb")));
}

// An invoice moves stock through the journal as it is closed: its lines with a warehouse
// and no delivery-note line; a delivery note made from it afterwards moves none again.
TEST_F(KeszletLedgerTest, ClosingAnInvoiceMovesTheStockOfItsWarehouseLines)
{
  const int be = NewDoc(7);
  AddLine(be, Raktar1, Termek, "10");
  ASSERT_EQ(Close(be), QString());
  const int szl = NewDoc(4);
  const int szlTetel = AddLine(szl, Raktar1, Termek, "2");
  ASSERT_EQ(Close(szl), QString());

  const int szamla = NewInvoice({{Raktar1, Termek, QStringLiteral("3"), 0},      // moves 3
                                 {0, Termek, QStringLiteral("4"), 0},            // no warehouse: moves nothing
                                 {Raktar1, Termek, QStringLiteral("2"), szlTetel}, // the note moved it
                                 {Raktar1, Szolgaltatas, QStringLiteral("1"), 0}}); // a service
  EXPECT_EQ(Str(QStringLiteral("select SZAMLA_STATUS from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(szl)), u"2");
  CloseInvoice(szamla);
  auto tr = Controller->CreateTransaction(QStringLiteral("tr_SZ"), zef::TzefTransactionKind::tkWait);
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), 5);
  EXPECT_EQ(LedgerMismatches(), 0);

  // A delivery note made of the closed invoice books none of what the invoice moved.
  Controller->StartTransaction(tr.get());
  const Variant r = Controller->ExecProc(
      QStringLiteral("SP_SZALLITOFROMSZAMLA"), {QStringLiteral("OUT_SZALLITOLEVEL_ID")},
      {QStringLiteral("IN_SZAMLA_ID"), QStringLiteral("IN_EV"), QStringLiteral("IN_DESTSZALLITOLEVEL_ID"),
       QStringLiteral("IN_CONVERTDATE")},
      {Variant(szamla), Variant(Year), Variant::Null(), Variant(0)}, tr.get(), zef::TzefTransactionEnd::deCommit);
  const int uj = zef::TzefDatabaseController::GetVarResult(r, 0, 0).AsInteger();
  EXPECT_EQ(Str(QStringLiteral("select BIZONYLATTIPUS_ID || ':' || SZAMLA_ID from SZALLITOLEVELEK where "
                               "SZALLITOLEVEL_ID = %1").arg(uj)),
            QStringLiteral("4:%1").arg(szamla));
  ASSERT_EQ(Close(uj), QString());
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), 1) << "only the line without a warehouse (site's first one) moves now";
  EXPECT_EQ(LedgerMismatches(), 0);
}

TEST_F(KeszletLedgerTest, InvoicesTakeOverWhatIsOpenAndMoveTheStockOnlyTheirSourceDidNot)
{
  PrepareInvoices();
  const int be = NewDoc(7);
  AddLine(be, Raktar1, Termek, "20");
  ASSERT_EQ(Close(be), QString());
  // An order of 10; 4 of it delivered by a note.
  const int rendeles = NewDoc(6);
  const int rt = AddLine(rendeles, Raktar1, Termek, "10");
  ASSERT_EQ(Close(rendeles), QString());
  auto tr = Controller->CreateTransaction(QStringLiteral("tr_W"), zef::TzefTransactionKind::tkWait);
  Controller->StartTransaction(tr.get());
  const Variant r = Controller->ExecProc(
      QStringLiteral("SP_SZALLITO_WIZARD"), {QStringLiteral("OUT_NEW_SZALLITOLEVEL_ID")},
      {QStringLiteral("IN_SZALLITOTETEL_ID"), QStringLiteral("IN_MENNYISEG"), QStringLiteral("IN_NEW_SZALLITOLEVEL_ID"),
       QStringLiteral("IN_NEW_BIZONYLATTIPUS_ID")},
      {Variant(rt), Variant(4.0), Variant::Null(), Variant(4)}, tr.get(), zef::TzefTransactionEnd::deCommit);
  const int szl = zef::TzefDatabaseController::GetVarResult(r, 0, 0).AsInteger();
  ASSERT_EQ(Close(szl), QString());
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), 16);
  EXPECT_DOUBLE_EQ(Lekotott(Termek, Raktar1), 6);

  // The order's remaining 6 and then the note's 4 onto one invoice.
  int szamla = 0;
  ASSERT_EQ(Szamlaz(rendeles, szamla), QString());
  EXPECT_EQ(Sorok(szamla), QStringLiteral("6x6"));
  EXPECT_DOUBLE_EQ(Lekotott(Termek, Raktar1), 0) << "the invoiced part is no longer reserved";
  const int elso = szamla;
  ASSERT_EQ(Szamlaz(szl, szamla), QString());
  EXPECT_EQ(szamla, elso);
  EXPECT_EQ(Sorok(szamla), QStringLiteral("6x6 4x4"));
  EXPECT_EQ(Str(QStringLiteral("select NETTO || '|' || IRANY from SZAMLAK where SZAMLA_ID = %1").arg(szamla)),
            QStringLiteral("1000.0000|-1"));
  EXPECT_EQ(Str(QStringLiteral("select list(SZAMLA_STATUS, ',') from (select SZAMLA_STATUS from SZALLITOLEVELEK where "
                               "SZALLITOLEVEL_ID in (%1, %2) order by SZALLITOLEVEL_ID)").arg(rendeles).arg(szl)),
            QStringLiteral("1,2")); // the order: 6 of 10 on the invoice, 4 on the note
  // Nothing left of either.
  int masik = 0;
  EXPECT_EQ(Szamlaz(szl, masik), QStringLiteral("A bizonylat minden tétele számlázva van már!"));

  // Closing moves the order's 6 (an order moves no stock), not the note's 4 (it did).
  CloseInvoice(szamla);
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), 10);
  EXPECT_EQ(LedgerMismatches(), 0);

  // The storno moves back exactly that and frees both documents for invoicing again.
  Controller->StartTransaction(tr.get());
  Controller->ExecProc(QStringLiteral("SP_STORNOSZAMLA"), {QStringLiteral("OUT_SZAMLA_ID")},
                       {QStringLiteral("IN_SZAMLA_ID"), QStringLiteral("IN_STORNOZASOKA"), QStringLiteral("IN_SHOWUSER")},
                       {Variant(szamla), Variant::Null(), Variant(0)}, tr.get(), zef::TzefTransactionEnd::deCommit);
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), 16);
  EXPECT_DOUBLE_EQ(Lekotott(Termek, Raktar1), 6);
  EXPECT_EQ(LedgerMismatches(), 0);
  masik = 0;
  ASSERT_EQ(Szamlaz(szl, masik), QString());
  EXPECT_EQ(Sorok(masik), QStringLiteral("4x4"));
}

TEST_F(KeszletLedgerTest, AnInvoiceFromADeliveryNoteTakesTheFirmsBankAccountOfItsCurrency)
{
  PrepareInvoices();
  // A default account without a currency and a forint one (with two versions); a forint note.
  Controller->ExecSQL(QStringLiteral("insert into CEGBANKSZAMLAK (CEGBANKSZAMLA_ID, CEG_ID, BANKSZAMLASZAM_GIRO, D_EFAULT, "
                                     "PENZNEM_ID) values (801, %1, '11111111-22222222', 1, null)").arg(FirmID));
  Controller->ExecSQL(QStringLiteral("insert into CEGBANKSZAMLAK (CEGBANKSZAMLA_ID, CEG_ID, BANKSZAMLASZAM_GIRO, D_EFAULT, "
                                     "PENZNEM_ID) values (802, %1, '11111111-33333333', 0, 1)").arg(FirmID));
  for (int v : {811, 812})
    Controller->ExecSQL(QStringLiteral("insert into CEGBANKSZAMLAVALTOZATOK (CEGBANKSZAMLAVALTOZAT_ID, CEGBANKSZAMLA_ID, "
                                       "CEG_ID, BANKSZAMLASZAM_GIRO) values (%1, 802, %2, '11111111-33333333')")
                            .arg(v).arg(FirmID));
  const int be = NewDoc(7);
  AddLine(be, Raktar1, Termek, "5");
  ASSERT_EQ(Close(be), QString());
  const int szl = NewDoc(4);
  AddLine(szl, Raktar1, Termek, "2");
  ASSERT_EQ(Close(szl), QString());
  int szamla = 0;
  ASSERT_EQ(Szamlaz(szl, szamla), QString());
  EXPECT_EQ(Str(QStringLiteral("select CEGBANKSZAMLA_ID || '/' || CEGBANKSZAMLAVALTOZAT_ID from SZAMLAK where "
                               "SZAMLA_ID = %1").arg(szamla)),
            QStringLiteral("802/812"));
  // Without an account of the currency the default one serves.
  Exec("delete from CEGBANKSZAMLAVALTOZATOK where CEGBANKSZAMLA_ID = 802");
  Exec("delete from CEGBANKSZAMLAK where CEGBANKSZAMLA_ID = 802");
  const int szl2 = NewDoc(4);
  AddLine(szl2, Raktar1, Termek, "1");
  ASSERT_EQ(Close(szl2), QString());
  int masik = 0;
  ASSERT_EQ(Szamlaz(szl2, masik), QString());
  EXPECT_EQ(Str(QStringLiteral("select CEGBANKSZAMLA_ID || '/' || coalesce(CEGBANKSZAMLAVALTOZAT_ID, 0) from SZAMLAK "
                               "where SZAMLA_ID = %1").arg(masik)),
            QStringLiteral("801/0"));
}

TEST_F(KeszletLedgerTest, AnInvoiceFromStockDocumentsRefusesWhatCannotBeInvoiced)
{
  PrepareInvoices();
  Exec("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) select 901, CEG_ID, 'Másik Kft.' from PARTNEREK where "
       "PARTNER_ID = 900");
  Exec("insert into PCIMEK (PCIM_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA) values (902, 901, '1011', 'Budapest', 'Fő')");
  const auto zart = [this](int ATipus, int AFejRaktar = 0, int APartner = 900) {
    const int d = NewDoc(ATipus, AFejRaktar, nullptr, APartner);
    AddLine(d, Raktar2, Termek, "2");
    EXPECT_EQ(Close(d), QString());
    return d;
  };
  const int nyitott = NewDoc(4);
  AddLine(nyitott, Raktar1, Termek, "1");
  const int torolt = zart(4);
  Exec(QStringLiteral("update SZALLITOLEVELEK set TOROLT = 1 where SZALLITOLEVEL_ID = %1").arg(torolt).toUtf8());
  const int ajanlat = zart(12);
  const int atadas = zart(11, Raktar1, 0);
  const int masikPartner = zart(4, 0, 901);
  const int jo = zart(4);
  int szamla = 0;
  ASSERT_EQ(Szamlaz(jo, szamla), QString());
  const int lezart = zart(4);
  int zartSzamla = 0;
  ASSERT_EQ(Szamlaz(lezart, zartSzamla), QString());
  CloseInvoice(zartSzamla);
  const int ujabb = zart(4);
  const int bevetelezes = zart(7);

  struct Eset
  {
    int Doc;
    int Szamla;
    const char *Hiba;
  };
  const Eset esetek[] = {
      {nyitott, 0, "Csak lezárt bizonylatból készíthető számla!"},
      {torolt, 0, "Törölt bizonylatból nem készíthető számla!"},
      {ajanlat, 0, "Csak elfogadott árajánlatból készíthető számla!"},
      {atadas, 0, "Ebből a bizonylatfajtából nem készíthető számla!"},
      {masikPartner, szamla, "Egy számlára csak egy partner bizonylatai kerülhetnek!"},
      {ujabb, zartSzamla, "Lezárt számlához nem adható tétel!"},
      {bevetelezes, szamla, "Bejövő és kimenő bizonylat nem kerülhet egy számlára!"},
  };
  const int szamlak = int(Num(QStringLiteral("select count(*) from SZAMLAK")));
  const int tetelek = int(Num(QStringLiteral("select count(*) from SZAMLATETELEK")));
  for (const Eset &e : esetek) {
    int cel = e.Szamla;
    EXPECT_EQ(Szamlaz(e.Doc, cel), QString::fromUtf8(e.Hiba));
  }
  EXPECT_EQ(int(Num(QStringLiteral("select count(*) from SZAMLAK"))), szamlak);
  EXPECT_EQ(int(Num(QStringLiteral("select count(*) from SZAMLATETELEK"))), tetelek);

  // An accepted quote gives a pro-forma; a customer return an invoice of negated lines.
  Exec(QStringLiteral("update SZALLITOLEVELEK set ARAJANLAT_ELFOGADVA = 1 where SZALLITOLEVEL_ID = %1").arg(ajanlat)
           .toUtf8());
  int proforma = 0;
  ASSERT_EQ(Szamlaz(ajanlat, proforma, 2), QString());
  EXPECT_EQ(Str(QStringLiteral("select SZAMLACSOPORT_ID || '|' || PCIM_ID from SZAMLAK where SZAMLA_ID = %1")
                    .arg(proforma)),
            QStringLiteral("2|900"));
  const int visszaru = zart(16);
  int jovairas = 0;
  ASSERT_EQ(Szamlaz(visszaru, jovairas), QString());
  EXPECT_EQ(Sorok(jovairas), QStringLiteral("-2x2"));
  EXPECT_EQ(Str(QStringLiteral("select IRANY || '|' || NETTO from SZAMLAK where SZAMLA_ID = %1").arg(jovairas)),
            QStringLiteral("-1|-200.0000"));
}

} // namespace

// A line of a billion forints (1 000 × 1 000 000 Ft) is computed, not refused with the
// engine's integer overflow; small lines keep their exact roundings.
TEST_F(KeszletLedgerTest, LineAmountsOfEveryMagnitude)
{
  const struct
  {
    const char *Ar, *Alap;
    int Kulcs, Mentes, Tiz;
    const char *Netto, *Afa, *Brutto;
  } cases[] = {
      {"1000000", "1000", AfaKulcs::Afa27, 0, 2, "1000000000", "270000000", "1270000000"},
      {"10.01", "3.333", AfaKulcs::Afa27, 0, 2, "33.36", "9.01", "42.37"},
      {"10.01", "3.333", AfaKulcs::Afa27, 1, 2, "33.36", "0", "33.36"},
      {"1234.5", "1", AfaKulcs::Afa27, 0, 0, "1235", "333", "1568"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Ar) + " x " + c.Alap);
    zef::TzefDataSetPtr d = Controller->ExecSQLResult(
        QStringLiteral("select OUT_NETTO, OUT_AFA, OUT_BRUTTO from SP_SZALLITOTETEL_OSSZEG(%1, %2, %3, %4, %5)")
            .arg(QString::fromLatin1(c.Ar), QString::fromLatin1(c.Alap))
            .arg(c.Kulcs)
            .arg(c.Mentes)
            .arg(c.Tiz));
    d->First();
    EXPECT_EQ(d->Fields(0).AsCurrency(), *zef::Currency::Parse(QString::fromLatin1(c.Netto)));
    EXPECT_EQ(d->Fields(1).AsCurrency(), *zef::Currency::Parse(QString::fromLatin1(c.Afa)));
    EXPECT_EQ(d->Fields(2).AsCurrency(), *zef::Currency::Parse(QString::fromLatin1(c.Brutto)));
  }
}
