/*
 * Extends the registers' database fixture with the application state that document set-up code
 * reads, and with helpers that write rows as SQL text. SetUp reads the keys of the existing year
 * and site, then passes them on to the query parameters, the global business year and the
 * application config. It also diverts the register message function into a list, so a test can
 * check what the user would have been told. The helpers rely on the keys read there, so they can
 * be called only after SetUp.
 */
#pragma once
// The registers' test database with what the document set-up registers read besides:
// the year scope and site parameters, the current business year, and small helpers that
// add journals, invoices and number blocks with plain statements.
#include "registerstestdb.h"

#include "common/appconfig.h"
#include "registers/registerui.h"
#include "shell/businessyear.h"

#include <QStringList>

namespace registerstest {

class DocSetupDbTest : public RegistersDbTest
{
protected:
  int UzletiEvID = 0;
  int TelephelyID = 0;
  QStringList Messages;
  std::function<void(const QString &)> FOldMessage;

  void SetUp() override
  {
    RegistersDbTest::SetUp();
    UzletiEvID = Value("select UZLETIEV_ID from UZLETIEVEK").AsInteger();
    TelephelyID = Value("select TELEPHELY_ID from TELEPHELYEK").AsInteger();
    // CURRENT_BIZ_YEAR gets the year itself, not the key held in UzletiEvID.
    for (const auto &[name, value] : {std::pair<const char *, zef::Variant>{"CURRENT_TELEPHELY_ID", zef::Variant(TelephelyID)},
                                      {"CURRENT_YEAR", zef::Variant(-1)},
                                      {"CURRENTANDPREV_YEAR", zef::Variant(-1)},
                                      {"CURRENT_BIZ_YEAR", zef::Variant(Year)}})
      Params.Parameters().Add(QString::fromLatin1(name), value);
    BusinessYear().SetBusinessYearData(UzletiEvID, 1, zef::TDateTime(0), zef::TDateTime(0), false);
    TAppconfig::Instance().CurrentAppYear = Year;
    // Kept so that TearDown can put the previous function back; the replacement captures this and
    // must not outlive the fixture object.
    FOldMessage = TRegisterUi::Message();
    TRegisterUi::Message() = [this](const QString &AText) { Messages << AText; };
  }
  void TearDown() override
  {
    TRegisterUi::Message() = FOldMessage;
    RegistersDbTest::TearDown();
  }
  void Exec(const QString &ASQL) { Controller->ExecSQL(ASQL); }
  // The qualified call reaches the base version instead of recursing, and the UTF-8 temporary
  // lives until that call returns. Declaring these overloads would hide the base ones, which is
  // why the using lines bring them back.
  zef::Variant Value(const QString &ASQL) { return RegistersDbTest::Value(ASQL.toUtf8().constData()); }
  using RegistersDbTest::Exec;
  using RegistersDbTest::Value;

  // A journal of the current year; returns its key.
  int AddNaplo(const QString &AName, int ATipus, int AArfolyamDiff = 0, int AKp = 0)
  {
    // RDB$DATABASE is Firebird's one-row system table, so the generator advances exactly once.
    const int id = Value("select gen_id(GEN_NAPLO_ID, 1) from RDB$DATABASE").AsInteger();
    Exec(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES, "
                        "ARFOLYAMDIFFELSZAMOLAS, KPKIEGYENLITES) values (%1, %2, %3, %4, '%5', %6, %7)")
             .arg(id).arg(FirmID).arg(UzletiEvID).arg(ATipus).arg(AName).arg(AArfolyamDiff).arg(AKp));
    return id;
  }
  // A closed invoice of the firm in the given year, with a payment method and a deal.
  void AddInvoice(int AFizmodID, const QString &AUgyletID = QStringLiteral("null"), int AEv = 0)
  {
    // The customer and its address are created on the first call only; later invoices share
    // partner 900. The language and format rows use an upsert because they may already exist.
    if (Value("select count(*) from PARTNEREK where PARTNER_ID = 900").AsInteger() == 0) {
      Exec("update or insert into NYELVEK (NYELV_ID, MEGNEVEZES) values (1, 'Magyar') matching (NYELV_ID)");
      Exec("update or insert into FORMATUMOK (FORMATUM_ID, MEGNEVEZES, FORM) values (1, 'Normál', 'SZAMLA') matching (FORMATUM_ID)");
      Exec(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (900, %1, 'Vevő Kft.')").arg(FirmID));
      Exec("insert into PCIMEK (PCIM_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA) values (900, 900, '1011', 'Budapest', 'Fő')");
    }
    // AUgyletID is pasted unquoted as SQL text, which lets the default "null" become a real NULL.
    // An AEv of 0 means the fixture's Year.
    Exec(QStringLiteral("insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, SZAMLATIPUS_ID, PENZNEM_ID, PARTNER_ID, "
                        "PARTNERVALTOZAT_ID, PCIM_ID, PCIMVALTOZAT_ID, FIZMOD_ID, SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO, "
                        "FORMATUM_ID, NYELV1_ID, LEZARVA, UGYLET_ID, TELEPHELY_ID) values (gen_id(GEN_SZAMLA_ID, 1), %1, %2, 1, "
                        "1, 900, 0, 900, 0, %3, current_date, current_date, current_date, 1, 1, 1, %4, %5)")
             .arg(FirmID).arg(AEv ? AEv : Year).arg(AFizmodID).arg(AUgyletID).arg(TelephelyID));
  }
  // An unnumbered block of the firm; returns its key.
  int AddBlock(int ATipus, const QString &AElotag, const QString &AUtotag, int AEv = 0, int ASorszam = 1,
               int AKezdo = 1, int AHossz = 5)
  {
    const int id = Value("select gen_id(GEN_BIZONYLATSZAM_ID, 1) from RDB$DATABASE").AsInteger();
    // A null QString becomes SQL NULL, while an empty but non-null one becomes the empty literal
    // ''.
    auto lit = [](const QString &s) { return s.isNull() ? QStringLiteral("null") : QLatin1Char('\'') + s + QLatin1Char('\''); };
    // Each single arg() fills the lowest marker left, so the calls follow the column order: AKezdo
    // comes before ASorszam, the reverse of the parameter list. The prefix and suffix go in
    // through one two-argument call, so a percent marker inside the prefix is not replaced by the
    // suffix.
    Exec(QStringLiteral("insert into BIZONYLATSZAMOK (BIZONYLATSZAM_ID, CEG_ID, EV, BIZONYLATTIPUS_ID, KEZDOSORSZAM, "
                        "SORSZAM, SORSZAMHOSSZ, ELOTAG, UTOTAG, FOLYAMATOS, PLD, LEZARVA) values (%1, %2, %3, %4, %5, "
                        "%6, %7, %8, %9, 0, 2, 0)")
             .arg(id).arg(FirmID).arg(AEv ? AEv : Year).arg(ATipus).arg(AKezdo).arg(ASorszam).arg(AHossz)
             .arg(lit(AElotag), lit(AUtotag)));
    return id;
  }
};

} // namespace registerstest
