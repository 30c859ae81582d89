#pragma once
// The registers' test database with what invoices need besides: a language, a layout, a
// customer with its address, an open invoice block of the firm's year and the firm's
// settings of a new invoice; dialogs answered from a list and recorded.
#include "registers/registerstestdb.h"

#include "common/appconfig.h"
#include "currencyprinter.h"
#include "invoicing/invoices/dm_szamla.h"
#include "registers/money/afa.h"
#include "shell/dm_datacommon.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zeffield.h"

#include "zef/common/zefexception.h"

#include <QDate>
#include <QStringList>

#include <mutex>

namespace invoicingtest {

// The common data module on the test's connection, the program's dm_DataCommon for as long
// as it lives.
class TScopedDataCommon
{
public:
  TScopedDataCommon(zef::TzefDatabaseController *AController, zef::TzefSQLCommonParams *AParams,
                    zef::TzefSQLGroupedStore *AStore)
  {
    TDataCommonConnection connection;
    connection.Controller = AController;
    connection.CommonParams = AParams;
    connection.Store = AStore;
    FCommon = std::make_unique<Tdm_DataCommon>(connection);
    // Nothing it says waits for a user: messages and questions are recorded, questions
    // answered No.
    FCommon->Ui.ShowMessage = [this](const QString &AText) { Record(AText); };
    FCommon->Ui.AskYesNo = [this](const QString &AText) {
      Record(AText);
      return false;
    };
    FCommon->Ui.ShowAlert = [this](const QString &ACaption, const QString &AText, int) {
      Record(ACaption + u'|' + AText);
    };
    FOld = dm_DataCommon;
    dm_DataCommon = FCommon.get();
  }
  ~TScopedDataCommon() { dm_DataCommon = FOld; }
  TScopedDataCommon(const TScopedDataCommon &) = delete;
  TScopedDataCommon &operator=(const TScopedDataCommon &) = delete;
  Tdm_DataCommon &Common() { return *FCommon; }
  QStringList Said; // what the module told or asked

private:
  // The concurrent-closing tests' workstations speak from threads of their own.
  void Record(const QString &AText)
  {
    const std::lock_guard lock(FSaidLock);
    Said << AText;
  }
  std::mutex FSaidLock;
  std::unique_ptr<Tdm_DataCommon> FCommon;
  Tdm_DataCommon *FOld = nullptr;
};

class InvoiceDbTest : public registerstest::RegistersDbTest
{
protected:
  int TelephelyID = 0;
  int PartnerID = 900;
  int BlockID = 0;
  QStringList Questions, Messages;
  QList<bool> Answers; // the next answers (No when none is left)
  QList<TSzamlaPrintJob> PrintJobs; // what went to the report manager
  // Guards the records above: the concurrent-closing tests run a module on each of several
  // threads, and every one of them asks, tells and prints through these.
  std::mutex RecordLock;
  bool FInvoiceReady = false;        // set up whole (not skipped)

  void TearDown() override
  {
    if (FInvoiceReady)
      Tdm_SZAMLA::ReportManager() = FReportManager;
    RegistersDbTest::TearDown();
  }

  void SetUp() override
  {
    RegistersDbTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    FInvoiceReady = true;
    // Nothing reaches a printer: every print is recorded.
    FReportManager = Tdm_SZAMLA::ReportManager();
    Tdm_SZAMLA::ReportManager() = [this](const TSzamlaPrintJob &AJob) {
      const std::lock_guard lock(RecordLock);
      PrintJobs << AJob;
    };
    TelephelyID = Value("select TELEPHELY_ID from TELEPHELYEK").AsInteger();
    Exec("update or insert into NYELVEK (NYELV_ID, MEGNEVEZES) values (1, 'Magyar') matching (NYELV_ID)");
    Exec("update or insert into FORMATUMOK (FORMATUM_ID, MEGNEVEZES, FORM) values (1, 'Normál', 'SZAMLA') "
         "matching (FORMATUM_ID)");
    Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, ADOSZAM) values (900, %1, "
                                       "'Vevő Kft.', '12345676-2-41')")
                            .arg(FirmID));
    Exec("insert into PCIMEK (PCIM_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA) values (900, 900, '1011', 'Budapest', 'Fő')");
    BlockID = AddBlock(QStringLiteral("SZ"), 1);
    TAFA::CreateSzamlatipusAfakulcsok();
    // Forint lines to the fillér, so that the rounding of every step shows.
    Exec("update PENZNEMEK set TETELTIZEDES = 2 where PENZNEM_ID = 1");
    TFirmConfig &firm = TFirmConfig::Instance();
    firm.CurrentTelephelyID = TelephelyID;
    firm.CurrentTHKozpont = true;
    firm.FDefaultFIZMOD_ID = 2;
    firm.PettyCashConfig().AzonnaliPenztarBizonylatNyomtatas = false;
    firm.PettyCashConfig().NegativErtekuPenztar = false;
  }

  int AddBlock(const QString &AElotag, int ASorszam)
  {
    const int id = Value("select gen_id(GEN_BIZONYLATSZAM_ID, 1) from RDB$DATABASE").AsInteger();
    Controller->ExecSQL(QStringLiteral("insert into BIZONYLATSZAMOK (BIZONYLATSZAM_ID, CEG_ID, EV, BIZONYLATTIPUS_ID, "
                                       "KEZDOSORSZAM, SORSZAM, SORSZAMHOSSZ, ELOTAG, UTOTAG, FOLYAMATOS, PLD, LEZARVA) "
                                       "values (%1, %2, %3, 1, 1, %4, 5, '%5', '%EV%', 0, 1, 0)")
                            .arg(id)
                            .arg(FirmID)
                            .arg(Year)
                            .arg(ASorszam)
                            .arg(AElotag));
    return id;
  }

  // Questions answered from Answers and recorded, messages recorded.
  void RecordDialogs(TSzamlaDialogs &ADialogs)
  {
    ADialogs.Confirm = [this](const QString &AText) {
      const std::lock_guard lock(RecordLock);
      Questions << AText;
      return Answers.isEmpty() ? false : Answers.takeFirst();
    };
    ADialogs.Message = [this](const QString &AText) {
      const std::lock_guard lock(RecordLock);
      Messages << AText;
    };
    ADialogs.Alert = [this](const QString &ACaption, const QString &AText) {
      const std::lock_guard lock(RecordLock);
      Messages << ACaption + u'|' + AText;
    };
  }

  // A module whose questions are answered from Answers and recorded.
  std::unique_ptr<Tdm_SZAMLA> Module(zef::TzefDatabaseController *AController = nullptr)
  {
    auto m = std::make_unique<Tdm_SZAMLA>(AController ? AController : Controller.get());
    RecordDialogs(m->Dialogs);
    const QDate today = QDate(Year, 6, 15);
    m->Today = [today] { return zef::TDateTime::FromQDate(today); };
    return m;
  }

  // A new open invoice of the partner dated on the module's today, posted and committed.
  void NewInvoice(Tdm_SZAMLA &AM)
  {
    if (!AM.uds_Szamla()->Active())
      AM.Open();
    AM.uds_Szamla()->Append();
    Field(AM, "PARTNER_ID").SetAsInteger(PartnerID);
    Field(AM, "PARTNERVALTOZAT_ID").SetAsInteger(0);
    Field(AM, "PCIM_ID").SetAsInteger(900);
    Field(AM, "PCIMVALTOZAT_ID").SetAsInteger(0);
    AM.PostSzamla(true, true);
  }

  // A line typed as the user would: list price, discount, quantity, rate.
  void AddLine(Tdm_SZAMLA &AM, const char *AFogyar, const char *AKedvezmeny, const char *AMennyiseg, int AAfaKulcs,
               bool AAdhato = true)
  {
    zef::TzefDataSet &t = *AM.uds_TETELEK();
    t.Append();
    t.FieldByName(QStringLiteral("MEGNEVEZES")).SetAsString(QStringLiteral("Áru"));
    t.FieldByName(QStringLiteral("AFAKULCS_ID")).SetAsInteger(AAfaKulcs);
    t.FieldByName(QStringLiteral("KEDVEZMENY_ADHATO")).SetAsInteger(AAdhato ? 1 : 0);
    t.FieldByName(QStringLiteral("MENNYISEG")).SetAsCurrency(C(AMennyiseg));
    t.FieldByName(QStringLiteral("KEDVEZMENY")).SetAsCurrency(C(AKedvezmeny));
    t.FieldByName(QStringLiteral("FOGYAR")).SetAsCurrency(C(AFogyar));
    t.Post();
    t.Locate(QStringLiteral("SZAMLATETEL_ID"), AM.MentettTetel()); // the detail may be read again after an insert
  }

  // The action is refused with exactly this text (and nothing else happens to pass).
  template <class E = EORVENAException, class F>
  static void ExpectRefusal(F AAction, const QString &AText)
  {
    try {
      AAction();
      ADD_FAILURE() << "not refused: " << AText.toStdString();
    } catch (const E &e) {
      EXPECT_EQ(e.Message(), AText);
    }
  }

  static zef::TzefField &Field(Tdm_SZAMLA &AM, const char *AName)
  {
    return AM.uds_Szamla()->FieldByName(QString::fromLatin1(AName));
  }
  static zef::Currency C(const char *AText) { return *zef::Currency::Parse(QString::fromLatin1(AText)); }
  zef::Currency Money(const QString &ASQL)
  {
    const zef::Variant v = RegistersDbTest::Value(ASQL.toUtf8().constData());
    return v.IsNull() ? zef::Currency() : v.AsCurrency();
  }
  int Int(const QString &ASQL)
  {
    const zef::Variant v = RegistersDbTest::Value(ASQL.toUtf8().constData());
    return v.IsNull() ? 0 : v.AsInteger();
  }
  // A branch site (not the head office) at the current site's address unless one is
  // given (postal code, place, street, house number); its key.
  int AddFiok(const QString &ANev = QStringLiteral("Fiók"), const QStringList &ACim = {})
  {
    const int id = Int(QStringLiteral("select gen_id(GEN_TELEPHELY_ID, 1) from RDB$DATABASE"));
    const auto resz = [&](int AIndex, const char *AColumn) {
      return AIndex < ACim.size() ? u'\'' + ACim[AIndex] + u'\'' : QString::fromLatin1(AColumn);
    };
    Controller->ExecSQL(QStringLiteral("insert into TELEPHELYEK (TELEPHELY_ID, CEG_ID, MEGNEVEZES, KOZPONT, IRSZAM, HELYSEG, "
                                       "UTCA, KOZTERJELLEG_ID, HAZSZAM) select %1, CEG_ID, '%2', 0, %3, %4, %5, "
                                       "KOZTERJELLEG_ID, %6 from TELEPHELYEK where TELEPHELY_ID = %7")
                            .arg(id)
                            .arg(ANev, resz(0, "IRSZAM"), resz(1, "HELYSEG"), resz(2, "UTCA"), resz(3, "HAZSZAM"))
                            .arg(TelephelyID));
    return id;
  }
  // A promotion (special price 911) of product 81 for everyone: 10 % off, 90 a piece from
  // AMinDarab pieces, between the two days of this year ("MM-DD").
  void AddAkcio(const char *ANev, const char *AKezdete, const char *AVege, int AMinDarab)
  {
    Controller->ExecSQL(QStringLiteral("insert into EGYEDIARAK (EGYEDIAR_ID, CEG_ID, EGYEDIARCSOPORT_ID, MEGNEVEZES, "
                                       "PARTNER_ID, DATUM, KEZDETE, VEGE) values (911, %1, 2, '%2', null, "
                                       "current_timestamp, '%3-%4', '%3-%5')")
                            .arg(FirmID)
                            .arg(QString::fromUtf8(ANev))
                            .arg(Year)
                            .arg(QString::fromLatin1(AKezdete), QString::fromLatin1(AVege)));
    Controller->ExecSQL(QStringLiteral("insert into EGYEDIARTETELEK (EGYEDIAR_ID, TERMEK_ID, KEDVEZMENY, FOGYAR, "
                                       "MINDARABSZAM) values (911, 81, 10, 90, %1)")
                            .arg(AMinDarab));
  }

private:
  std::function<void(const TSzamlaPrintJob &)> FReportManager;
};

} // namespace invoicingtest
