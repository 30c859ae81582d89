/*
 * Turns short descriptions of invoices into rows of the test database. A test fills TTestInvoice
 * and its lines, and AddInvoice inserts the head, then the lines, and by default calls the closing
 * procedure. Map reads such an invoice back through the generator without any agent, and
 * SetCredentials stores the user the local service expects. All of it works on the fixture's one
 * connection, so the base SetUp has to run first.
 */
#pragma once
// The invoice test database with what the send queue needs: invoices written and closed
// straight through SQL (so hundreds are cheap), the firm's online-invoice credentials
// for a local service, and reads of the queue.
#include "invoicing/invoicetestdb.h"
#include "registers/money/afakulcsok.h"

#include "common/firmsecretcipher.h"
#include "onlineinvoice/orvenainvoicegenerator.h"
#include "support/localonlineinvoiceservice.h"

#include <QList>
#include <QString>

namespace noiqueuetest {

// The amounts are texts that go into the SQL as they stand, so they must be valid SQL numbers with
// a decimal point. Nothing here calculates or checks them: a test that changes the net must change
// the VAT and the gross too, as in 1000 + 270 = 1270.
struct TTestLine
{
  const char *Netto = "1000";
  const char *Afa = "270";
  const char *Brutto = "1270";
  const char *Ar = "1000";
  const char *Mennyiseg = "1";
  int AfaKulcs = ::AfaKulcs::Afa27;
  int Meegys = 1;
  int Raktar = 0; // 0: no warehouse
  int NosLine = 0; // 0: the line's position, -1: none (the procedures number it)
  int EllenTetel = 0;
};

// The default is an invoice with a single default line, so TTestInvoice{} is enough for a simple
// case. Assigning Lines replaces that line. EllenSzamla 0 is stored as null, meaning no reference
// to another invoice.
struct TTestInvoice
{
  int Jelleg = 1;  // 1 invoice, 2 storno, 3 correction
  int Version = 2;
  int EllenSzamla = 0;
  bool OnSzamla = false;
  int Penznem = 1;
  const char *Arfolyam = "1";
  bool ForditottAfa = false;
  int Tipus = 1;
  QList<TTestLine> Lines{TTestLine{}};
};

class NoiQueueDbTest : public invoicingtest::InvoiceDbTest
{
protected:
  void SetUp() override
  {
    InvoiceDbTest::SetUp();
    // A partner of its own tax number (the demo firm has 12345676-2-41).
    Exec("update PARTNEREK set ADOSZAM = '10773381-2-44' where PARTNER_ID = 900");
    // Firebird treats an empty text and null as different values, so both are looked for.
    Exec("update TELEPHELYEK set HAZSZAM = '1' where HAZSZAM is null or HAZSZAM = ''");
  }

  // An outgoing invoice written and closed (numbered and queued by the closing procedure).
  int AddInvoice(const TTestInvoice &AInvoice, bool AClose = true)
  {
    // The id is drawn before the insert because the lines, the closing and the caller all need it.
    const int id = Value("select gen_id(GEN_SZAMLA_ID, 1) from RDB$DATABASE").AsInteger();
    // arg() replaces all occurrences of a marker, so %3 fills the year column and the three dates:
    // 2026 gives '2026-06-15' for the issue date. The arguments must stay in the order of the
    // marker numbers.
    Controller->ExecSQL(
        QStringLiteral("insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, SZAMLATIPUS_ID, SZAMLAJELLEG_ID, SZAMLAVERSION, "
                       "ELLENSZAMLA_ID, ONSZAMLA, PENZNEM_ID, ARFOLYAM, FORDITOTTAFA, PARTNER_ID, PARTNERVALTOZAT_ID, "
                       "PCIM_ID, PCIMVALTOZAT_ID, FIZMOD_ID, SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO, FORMATUM_ID, NYELV1_ID, "
                       "TELEPHELY_ID, BIZONYLATSZAM_ID) values (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, 900, 0, "
                       "900, 0, 2, '%3-06-15', '%3-06-20', '%3-06-15', 1, 1, %12, %13)")
            .arg(id)
            .arg(FirmID)
            .arg(Year)
            .arg(AInvoice.Tipus)
            .arg(AInvoice.Jelleg)
            .arg(AInvoice.Version)
            .arg(AInvoice.EllenSzamla ? QString::number(AInvoice.EllenSzamla) : QStringLiteral("null"))
            .arg(AInvoice.OnSzamla ? 1 : 0)
            .arg(AInvoice.Penznem)
            .arg(QString::fromLatin1(AInvoice.Arfolyam))
            .arg(AInvoice.ForditottAfa ? 1 : 0)
            .arg(TelephelyID)
            .arg(BlockID));
    int n = 0;
    for (const TTestLine &l : AInvoice.Lines) {
      ++n;
      // %4 and %5 each stand twice: the one price goes into both price columns, and the one
      // quantity into both quantity columns.
      Controller->ExecSQL(
          QStringLiteral("insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, MEGNEVEZES, AFAKULCS_ID, FOGYAR, SZLA_AR, "
                         "MENNYISEG, MENNYISEG_ALAP, MEEGYS_ID, NETTO, AFA, BRUTTO, RAKTAR_ID, NOS_LINE_NUMBER, "
                         "ELLENTETEL_ID) values (gen_id(GEN_SZAMLATETEL_ID, 1), %1, 'Áru %2', %3, %4, %4, %5, %5, %6, "
                         "%7, %8, %9, %10, %11, %12)")
              .arg(id)
              .arg(n)
              .arg(l.AfaKulcs)
              .arg(QString::fromLatin1(l.Ar))
              .arg(QString::fromLatin1(l.Mennyiseg))
              .arg(l.Meegys)
              .arg(QString::fromLatin1(l.Netto))
              .arg(QString::fromLatin1(l.Afa))
              .arg(QString::fromLatin1(l.Brutto))
              .arg(l.Raktar ? QString::number(l.Raktar) : QStringLiteral("null"))
              .arg(l.NosLine < 0 ? QStringLiteral("null") : QString::number(l.NosLine ? l.NosLine : n))
              .arg(l.EllenTetel ? QString::number(l.EllenTetel) : QStringLiteral("null")));
    }
    // With AClose false the invoice stays open, so a test can still alter its rows and call Close
    // itself.
    if (AClose)
      Close(id);
    return id;
  }
  void Close(int AId)
  {
    Controller->ExecSQL(QStringLiteral("execute procedure SP_SZAMLALEZAR(%1, 1)").arg(AId));
  }

  QString Sql(const char *AName) { return ShellSQLStore().GetSQL(QString::fromLatin1(AName)); }
  // Builds the invoice object on the fixture's own connection with the same two statements the
  // agent's generator gets. The caller owns the result; the generator ends with the call.
  std::unique_ptr<TNOIInvoice> Map(int AId)
  {
    TOrvenaInvoiceGenerator g(Controller.get(), nullptr, Sql("OnlineSzamla\\SzamlaV3"), Sql("OnlineSzamla\\SzamlaTetelV3"));
    return g.CreateInvoice(AId, FirmID);
  }

  // The firm's (or a partner's) credentials for the local service, stored encrypted.
  void SetCredentials(const orvena::test::LocalOnlineInvoiceService::TechnicalUser &AUser, const char *ATable = "CEGEK",
                      const char *AKey = "CEG_ID", int AId = 0)
  {
    // The password and the two keys are encrypted, while the login and the tax number are stored
    // as they are. Table and key names are put into the text because SQL parameters can't stand
    // for names; the values are bound. AId 0 means the test firm, and 12345676 is stored as
    // 12345676-2-41.
    const TFirmSecretCipher cipher;
    Controller->ExecSQL(QStringLiteral("update %1 set NAVUSERLOGIN = :L, NAVUSERPASSWORD = :P, NAVUSERSIGNPASS = :S, "
                                       "NAVUSEREXCHANGEPASS = :E, NAVADOSZAM = :T where %2 = :ID")
                            .arg(QString::fromLatin1(ATable), QString::fromLatin1(AKey)),
                        {QStringLiteral("L"), QStringLiteral("P"), QStringLiteral("S"), QStringLiteral("E"),
                         QStringLiteral("T"), QStringLiteral("ID")},
                        {zef::Variant(AUser.Login), zef::Variant(cipher.Encrypt(AUser.Password)),
                         zef::Variant(cipher.Encrypt(AUser.SignKey)), zef::Variant(cipher.Encrypt(AUser.ExchangeKey)),
                         zef::Variant(AUser.TaxNumber + QStringLiteral("-2-41")), zef::Variant(AId ? AId : FirmID)});
  }
};

} // namespace noiqueuetest
