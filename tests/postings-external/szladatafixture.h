/*
 * Fills the registers' test database with partners, addresses and the lookup rows an invoice
 * refers to, then lets a test insert invoices and export them. SetUp has to run before Invoice,
 * because the keys that Invoice writes are looked up or inserted there. A test adds its invoices
 * first and then calls Build, which has the writer work on the same database and returns the
 * document as bytes. The class is a template over its base, so the same invoices can be set up on
 * top of another database fixture.
 */
#pragma once
// Closed invoices of the demo firm for the invoice-data exchange tests: two partners (one
// whose name needs escaping, with two addresses), lines at 27 %.
#include "registers/registerstestdb.h"

#include "postings-external/szladata.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QList>
#include <QString>
#include <utility>

namespace szladatatest {

// ABase: the registers' database, or a fixture built on it (the ledger's, for postings).
template <class ABase>
class SzlaDataDbTestOn : public ABase
{
protected:
  using ABase::Controller;
  using ABase::FirmID;
  using ABase::Value;
  using ABase::Exec;
  // Looked up by SetUp in the base's data and 0 until then; Invoice writes them into its rows as
  // foreign keys.
  int Telephely = 0, Fizmod = 0, Afa27 = 0, Unit = 0;

  void SetUp() override
  {
    // Comes first, since the lookups and inserts below go through the base's Controller and
    // FirmID.
    ABase::SetUp();
    Telephely = Value("select first 1 TELEPHELY_ID from TELEPHELYEK").AsInteger();
    Fizmod = Value("select first 1 FIZETESIMOD_ID from FIZETESIMODOK order by FIZETESIMOD_ID").AsInteger();
    Afa27 = Value("select first 1 AFAKULCS_ID from AFAKULCSOK where KULCS = 27").AsInteger();
    Unit = Value("select first 1 MEEGYSEG_ID from MEEGYSEGEK").AsInteger();
    // Invoice writes 1 as both language and format, so row 1 is needed in both tables whether or
    // not the base data already has it.
    Exec("update or insert into NYELVEK (NYELV_ID, MEGNEVEZES) values (1, 'Magyar') matching (NYELV_ID)");
    Exec("update or insert into FORMATUMOK (FORMATUM_ID, MEGNEVEZES, FORM) values (1, 'Normál', 'SZAMLA') matching (FORMATUM_ID)");
    // A partner whose name needs escaping, with two addresses; a second partner.
    Sql(QStringLiteral("update or insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, ADOSZAM, FKVSZ_VEVO) values "
                       "(900, %1, 'A & B <Kft>', '12345676-2-41', '3111') matching (PARTNER_ID)").arg(FirmID));
    Sql(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (901, %1, 'Magán Béla')").arg(FirmID));
    // Address 902 goes to partner 900 again, so 900 has two addresses and 901 has one. The
    // PCIMVALTOZATOK row takes the id of its address, which lets Invoice use one number for both
    // keys.
    for (int id : {900, 901, 902}) {
      const int partner = id == 902 ? 900 : id;
      Sql(QStringLiteral("insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA) values "
                         "(%1, 3, %2, '10%1', 'Budapest', 'Utca %1')").arg(id).arg(partner));
      Sql(QStringLiteral("insert into PCIMVALTOZATOK (PCIMVALTOZAT_ID, PCIM_ID, IRSZAM, HELYSEG, UTCA, HAZSZAM) values "
                         "(%1, %1, '10%1', 'Budapest', 'Utca %1', '%1.')").arg(id));
    }
  }
  void Sql(const QString &AText) { Controller->ExecSQL(AText); }

  // The transfer file of the firm's closed invoices of 2026.
  QByteArray Build()
  {
    // The period is fixed to 2026. A failed build is a non-fatal expectation, so the caller still
    // gets whatever the document holds by then.
    TSzlaDataSelection s;
    s.CegID = FirmID;
    s.From = QDate(2026, 1, 1);
    s.To = QDate(2026, 12, 31);
    TSzlaDataWriter w(*Controller, s);
    w.Company = QStringLiteral("Minta");
    QByteArray doc;
    QStringList counts;
    EXPECT_TRUE(w.Build(doc, counts));
    return doc;
  }

  // A closed invoice with its lines (amounts: net, VAT).
  int Invoice(int AId, int AIrany, int ATipus, int APartner, int APcim, const QDate &AKelte,
              QList<std::pair<const char *, const char *>> ALines, int AJelleg = 1, int AEllen = 0, int ACsoport = 1,
              bool AClose = true)
  {
    // Each arg call fills the lowest marker left, so the calls must keep the order of %1 to %13.
    // AEllen 0 becomes null, and all three dates are AKelte.
    Sql(QStringLiteral("insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, SZAMLATIPUS_ID, PENZNEM_ID, PARTNER_ID, "
                       "PARTNERVALTOZAT_ID, PCIM_ID, PCIMVALTOZAT_ID, FIZMOD_ID, SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO, FORMATUM_ID, "
                       "NYELV1_ID, TELEPHELY_ID, IRANY, SZAMLASZAM, SZAMLAJELLEG_ID, ELLENSZAMLA_ID, SZAMLACSOPORT_ID, "
                       "TETELTIZEDES, ARFOLYAM, UTOLAGOSROGZITES) values (%1, %2, %3, %4, 1, %5, 0, %6, %6, %7, '%8', '%8', '%8', "
                       "1, 1, %9, %10, 'SZ-%1', %11, %12, %13, 2, 1, 1)")
          .arg(AId).arg(FirmID).arg(AKelte.year()).arg(ATipus).arg(APartner).arg(APcim).arg(Fizmod)
          .arg(AKelte.toString(Qt::ISODate)).arg(Telephely).arg(AIrany).arg(AJelleg)
          .arg(AEllen ? QString::number(AEllen) : QStringLiteral("null")).arg(ACsoport));
    // Line ids follow from the invoice id: invoice 7 gets 71, 72 and so on. An eleventh line would
    // be 81, the first id of invoice 8.
    int line = AId * 10;
    for (const auto &[net, vat] : ALines)
      Sql(QStringLiteral("insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, MEGNEVEZES, AFAKULCS_ID, MEEGYS_ID, SAJAT, "
                         "NETTO, AFA, BRUTTO, MENNYISEG, FOGYAR) values (%1, %2, 'Áru \"%1\"', %3, %4, 1, %5, %6, %5 + %6, 1, %5)")
            .arg(++line).arg(AId).arg(Afa27).arg(Unit).arg(QString::fromLatin1(net), QString::fromLatin1(vat)));
    // Closing follows the line inserts, so the invoice has all its lines by then; AClose false
    // leaves this step out.
    if (AClose)
      Sql(QStringLiteral("update SZAMLAK set LEZARVA = 1 where SZAMLA_ID = %1").arg(AId));
    return AId;
  }

};

using SzlaDataDbTest = SzlaDataDbTestOn<registerstest::RegistersDbTest>;

} // namespace szladatatest
