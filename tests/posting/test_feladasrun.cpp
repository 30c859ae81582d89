// The posting run: the statement list, the rounding pass, the block executor and its split
// at Firebird's limits, per-document steps, the log and the master rows made on the fly.
#include "postingtestdb.h"

#include "posting/memdata.h"
#include "zef/common/exceptiontext.h"
#include "zef/database/zefdatabasecontroller.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <set>

namespace {

using namespace postingtest;
using zef::Currency;
using zef::Variant;

// ---- the statement list without a database ---------------------------------------------

class StatementListTest : public ::testing::Test
{
protected:
  // Declared before P and therefore destroyed after it, since the lambdas of SetUp reach both this
  // and FNextKey through the fixture.
  TFeladasConfig Config;
  // One counter serves all generators, so keys run in the order they are asked for and the
  // expected texts can name them exactly.
  int64_t FNextKey = 100;
  std::unique_ptr<TTestFeladas> P = std::make_unique<TTestFeladas>(nullptr);
  // Replaces everything the posting would otherwise fetch from the database or the clock, so that
  // the generated statements are the same on each run.
  void SetUp() override
  {
    P->ConfigSource = [this](int) -> TFeladasConfig & { return Config; };
    TFeladasContext &c = P->Context();
    c.NextKey = [this](const QString &) { return FNextKey++; };
    c.CegID = 3;
    c.UserID = 7;
    c.TelephelyID = Variant(11);
    // Zero decimals for both roundings: amounts go to whole units, which makes half-unit items
    // round and exercises the rounding pass.
    c.FokonyvTizedes = [](int, int) { return 0; };
    c.ValtoTizedes = [](int) { return 0; };
    c.Now = [] { return zef::TDateTime::FromQDateTime(QDateTime(QDate(2024, 5, 6), QTime(13, 45))); };
    c.KerekitesHibasAfa = TKerekitesHibasAfaEseten::khaNetto;
    // The kind of an account is decided by its number alone; numbers other than 311 and 911 share
    // the last answer.
    c.AccountKind = [](int, const QString &A) {
      if (A == QLatin1String("311"))
        return TFeladasAccountKind{true, Variant(1), Variant::Null()};
      if (A == QLatin1String("911"))
        return TFeladasAccountKind{true, Variant::Null(), Variant(1)};
      return TFeladasAccountKind{true, Variant::Null(), Variant(3)};
    };
  }
  // The kind of each line: its first words, the markers whole.
  QStringList Shape() const
  {
    // Cuts each insert to its first three words, which end with the table name, and leaves other
    // statements whole, so the procedure calls are compared with their keys. The separator line is
    // only a line break and becomes an empty string when trimmed.
    QStringList l;
    for (const QString &t : P->InsertSQLTexts()) {
      const QString s = t.trimmed();
      l << (s.startsWith(QStringLiteral("insert into")) ? s.section(u' ', 0, 2) : s);
    }
    return l;
  }
};

TEST_F(StatementListTest, DocumentsAsBlocksWithMarkersAndTheRoundingGroup)
{
  // Two half-forint gross amounts round to 0 each: the item group gets a rounding line of 1.
  P->Dokumentumok = {TTestDokumentum{1, QStringLiteral("A-1"), {"0.5", "0.5"}},
                     TTestDokumentum{2, QString(), {"10"}, "0"}};
  P->SetNaploID(9);
  P->LoadToKonyvelesCollection({});
  TKonyvelesItem &first = P->Konyvelesek()[0];
  // A necessary statement has to come before the entry of its own block, because the entry's rows
  // may refer to the master row it makes.
  first.AddNecessarySQL(TFeladasSQL(QStringLiteral(" insert into KOZTERJELLEGEK (KOZTERJELLEG_ID, MEGNEVEZES) values (5, 'út');")));
  QStringList progress;
  P->MakeInsertSQLs([&](const QString &AInfo) { progress << AInfo; });
  // The second block has no KEY marker because its document number is empty. The third event group
  // of the first block, with a single line, is the rounding one.
  const QStringList expected{
      "/* BLOCK BEGIN */",
      "insert into KOZTERJELLEGEK",
      "insert into KONYVELESEK",
      "/* BLOCK KEY <<A-1>> */",
      "insert into KONYVELESTETELCSOPORTOK",
      "insert into KTETELGAZDESEMCSOPORTOK",
      "insert into KONYVELESTETELEK",
      "insert into KONYVELESTETELEK",
      "insert into KONYVELESTETELEK",
      "insert into KTETELGAZDESEMCSOPORTOK",
      "insert into KONYVELESTETELEK",
      "insert into KONYVELESTETELEK",
      "insert into KONYVELESTETELEK",
      "insert into KTETELGAZDESEMCSOPORTOK",
      "insert into KONYVELESTETELEK",
      "execute procedure SP_FK_CALCKONYVKONTIRBR(100);",
      "insert into TESZT_FELADAS_LINK",
      "/* BLOCK END */",
      "",
      "/* BLOCK BEGIN */",
      "insert into KONYVELESEK",
      "insert into KONYVELESTETELCSOPORTOK",
      "insert into KTETELGAZDESEMCSOPORTOK",
      "insert into KONYVELESTETELEK",
      "execute procedure SP_FK_CALCKONYVKONTIRBR(110);",
      "insert into TESZT_FELADAS_LINK",
      "/* BLOCK END */"};
  // Joined into one string so that a mismatch is reported with both lists in full.
  EXPECT_EQ(Shape().join(u'\n').toStdString(), expected.join(u'\n').toStdString());
  const QStringList texts = P->InsertSQLTexts();
  EXPECT_EQ(texts[18], QStringLiteral("\r\n"));
  EXPECT_EQ(texts[16], QStringLiteral("  insert into TESZT_FELADAS_LINK (KONYVELES_ID, DOK_ID) values (100, 1);"));
  // Event group 114 hangs on group 101, the first document's, although the second document was
  // already loaded when the key was taken.
  EXPECT_EQ(texts[13].toStdString(),
            "  insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID, "
            "GAZDASAGIESEMENY_ID, CSOP_MEGNEVEZES, ARFOLYAM_BASE, ARFOLYAM_KONYVEL, ARFOLYAM_KIEGY) values (114, 101, "
            "null, 'Könyvelés kerekítés', 1, 1, null);");
  // The gross line's debit account, and for the empty credit side the year's gain account.
  EXPECT_TRUE(texts[14].contains(QStringLiteral("values (115, 114, null, '311', '969', null, null, 1, 1,")))
      << texts[14].toStdString();
  EXPECT_EQ(progress, QStringList{QStringLiteral("Adatbázisba írás előkészítés:  (1/4)\r\n\"A-1\"")});
}

TEST_F(StatementListTest, AMarkerLineNeverCarriesControlCharactersOrAnEndOfComment)
{
  P->Dokumentumok = {TTestDokumentum{1, QStringLiteral("X*/\r\ndrop>>"), {"10"}, "0"}};
  P->LoadToKonyvelesCollection({});
  P->MakeInsertSQLs({});
  const QStringList texts = P->InsertSQLTexts();
  EXPECT_EQ(texts[2], QStringLiteral("/* BLOCK KEY <<X* /  drop> >>> */"));
}

TEST_F(StatementListTest, WarningsAddedOnceAndTheEventsOfNewMasterRows)
{
  P->AddWarning(QStringLiteral("egy"));
  P->AddWarning(QStringLiteral("egy"));
  P->AddWarning(QStringLiteral("kettő"));
  // Each text is added with a leading "; ", the first one too, and the repeated one is dropped.
  EXPECT_EQ(P->WarningText(), QStringLiteral("; egy; kettő"));
  EXPECT_EQ(P->GetSendEventNames(), QString());
  P->Include_InsertNewItem(TInsertNewItem::Partner);
  P->Include_InsertNewItem(TInsertNewItem::PartnerCim);
  P->Include_InsertNewItem(TInsertNewItem::FizetesiMod);
  // A new partner and a new partner address raise the same event, listed once. The order does not
  // follow the order of the Include calls.
  EXPECT_EQ(P->GetSendEventNames(), QStringLiteral("FIZETESIMODOK;PARTNEREK"));
  EXPECT_EQ(FokonyviFeladasTypeText(TFokonyviFeladasType::ffSzamla), QStringLiteral("Számla adatok főkönyvi"));
  EXPECT_EQ(FokonyviFeladasTypeText(TFokonyviFeladasType::ffNoneType), QStringLiteral("ismeretlen"));
}

// ---- runs on the database ----------------------------------------------------------------

class FeladasRunTest : public PostingDbTest
{
};

// A run into a business year closed meanwhile: the database refuses its first document
// naming the year, the run ends with the block error and writes nothing.
TEST_F(FeladasRunTest, ARunIntoAClosedYearIsRefusedAndWritesNothing)
{
  // Read before the run, because the refusal has to name the year by its stored name.
  const QString ev =
      Value(QStringLiteral("select trim(MEGNEVEZES) from UZLETIEVEK where UZLETIEV_ID = %1").arg(UzletievID).toUtf8().constData())
          .AsString();
  Exec("update UZLETIEVEK set LEZARVA = 1");
  auto p = Posting();
  for (int d = 1; d <= 2; ++d)
    p->Dokumentumok.push_back(TTestDokumentum{d, QStringLiteral("Z-%1").arg(d)});
  try {
    // A null progress callback is allowed.
    p->Execute(nullptr);
    ADD_FAILURE() << "the run wrote into a closed year";
  } catch (const EFeladasException &e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("HIBA a kötegelt adatok futtatása közben!\r\n\r\n")));
    EXPECT_TRUE(e.Message().contains(QStringLiteral("A(z) %1 üzleti év le van zárva, a könyvelései nem módosíthatók!").arg(ev)))
        << e.Message().toStdString();
    // The message names Z-1, the first document: the run stops there and does not go on to Z-2.
    EXPECT_TRUE(e.Message().endsWith(QStringLiteral("Bizonylatszám: Z-1"))) << e.Message().toStdString();
  }
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELEK")), 0);
  Exec("update UZLETIEVEK set LEZARVA = 0");
}

// The batch sizes put the refused D-4 in different company. With 1 it stands alone, with 2 it
// shares a batch with D-3, and with 250 all five are in one batch. D-1 to D-3 have to be committed
// in each case, so a failure must undo its own document and not the whole batch.
TEST_F(FeladasRunTest, AFailingDocumentEndsTheRunAndTheDocumentsBeforeItStayWritten)
{
  // Whatever the batch of a commit, the documents before the refused one are committed
  // whole, nothing of it or after it is written, and a second run posts the rest.
  for (const int batch : {1, 2, 250}) {
    SCOPED_TRACE(batch);
    // Each batch size starts from empty books; the exact counts below depend on it.
    Exec("delete from KONYVELESEK");
    auto p = Posting();
    p->BatchDocuments = batch;
    for (int d = 1; d <= 5; ++d)
      p->Dokumentumok.push_back(TTestDokumentum{d, QStringLiteral("D-%1").arg(d)});
    // Index 3 is D-4, so three documents come before the failure and one after it.
    p->Dokumentumok[3].FailLink = true;
    QStringList progress;
    try {
      p->Execute([&](const QString &AInfo) { progress << AInfo; });
      ADD_FAILURE() << "the run went on";
    } catch (const EFeladasException &e) {
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("HIBA a kötegelt adatok futtatása közben!\r\n\r\n")))
          << e.Message().toStdString();
      EXPECT_TRUE(e.Message().endsWith(QStringLiteral("\r\n\r\nBizonylatszám: D-4"))) << e.Message().toStdString();
      // The log keeps the same text that the exception carries, document number included.
      EXPECT_EQ(p->Log().InfoOf(QStringLiteral("D-4")), e.Message());
    }
    // A run that owns its transaction must not leave it open when it raises.
    EXPECT_FALSE(Controller->IsTransactionActive(p->Transaction()));
    for (const char *d : {"D-1", "D-2", "D-3"})
      EXPECT_EQ(p->Log().StatusOf(QString::fromLatin1(d)), TLogStatus::lsProcessed) << d;
    EXPECT_EQ(p->Log().StatusOf(QStringLiteral("D-4")), TLogStatus::lsError);
    // D-5 was loaded but its turn to be written did not come, so it keeps the status given at
    // load.
    EXPECT_EQ(p->Log().StatusOf(QStringLiteral("D-5")), TLogStatus::lsProcessing);
    // The documents have the same shape. With n lines each and one separator between neighbours
    // the list has 5n + 4 lines, and (5n + 4) * 3 / 5 rounds down to 3n + 2, the last line of D-3.
    // With n = 11 that is 59 lines and position 35.
    EXPECT_TRUE(progress.contains(QStringLiteral("Adatbázisba írás alatt:  (%1/%2)\r\n\"D-3\"")
                                      .arg(p->InsertSQLs().size() * 3 / 5)
                                      .arg(p->InsertSQLs().size())));
    // nothing of the refused document: no entry, group, event group or line
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 3);
    // Three documents with three lines each: gross, net and VAT.
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELEK")), 9);
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KTETELGAZDESEMCSOPORTOK")), 3);
    // the posted entries are pre-recorded, of the journal and year, with the summary computed
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK where ELOROGZITES = 1 and NAPLOSORSZAM is null and "
                                 "NAPLO_ID = %1 and UZLETIEV_ID = %2 and UTOLSOMODUSER_ID = 7")
                      .arg(Naplo[1])
                      .arg(UzletievID)),
              3);
    // The summary lists the debit account after T and the credit accounts after K; it is filled by
    // the procedure call near the end of each block.
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELCSOPORTOK where KONTIR = 'T: 311 ; K: 467, 911'")), 3);
    ExpectPostingConsistent({1, 2, 3});
    // The rest, mended, in a second run.
    p->Dokumentumok.erase(p->Dokumentumok.begin(), p->Dokumentumok.begin() + 3);
    // After the erase D-4 is at index 0.
    p->Dokumentumok[0].FailLink = false;
    p->Execute();
    // Counts two although the same object wrote three documents before: the log covers the latest
    // run.
    EXPECT_EQ(p->Log().CountOf(TLogStatus::lsProcessed), 2);
    ExpectPostingConsistent({1, 2, 3, 4, 5});
  }
}

// The database's refusal of a document reaches the user as the error filter words it,
// never in the engine's words; the engine's text goes to the log "orvena.errors".
QStringList *gErrorLog = nullptr;
// A Qt message handler is a plain function and cannot capture, so the list to fill is reached
// through a global pointer. While it is installed, messages of other categories are dropped.
void CollectErrorLog(QtMsgType, const QMessageLogContext &AContext, const QString &AText)
{
  // The category may be null, and it is compared by content, since the pointers of equal literals
  // may differ.
  if (gErrorLog && AContext.category && QByteArrayView(AContext.category) == "orvena.errors")
    gErrorLog->append(AText);
}

TEST_F(FeladasRunTest, ARefusedDocumentIsToldInWordsAndTheEngineTextGoesToTheLog)
{
  const QString filtered = QStringLiteral("A megadott adatok nem felelnek meg az adatbázis ellenőrzési szabályának!");
  struct Case
  {
    // Shown by the trace to tell the two rounds apart.
    const char *Name;
    bool Translator; // the shell's filter installed, or the framework's own wording
  };
  for (const Case &c : {Case{"framework", false}, Case{"filter", true}}) {
    SCOPED_TRACE(c.Name);
    Exec("delete from KONYVELESEK");
    // The setter hands back the translator it replaces, kept here to be put back after the run. An
    // empty translator selects the framework's own wording.
    zef::TExceptionTextTranslator previous = zef::SetExceptionTextTranslator(
        c.Translator ? zef::TExceptionTextTranslator([&](const std::exception &) { return filtered; })
                     : zef::TExceptionTextTranslator());
    QStringList logged;
    gErrorLog = &logged;
    // Installed just before the run; the returned handler is the one to restore.
    const QtMessageHandler handler = qInstallMessageHandler(CollectErrorLog);
    auto p = Posting();
    for (int d = 1; d <= 2; ++d)
      p->Dokumentumok.push_back(TTestDokumentum{d, QStringLiteral("D-%1").arg(d)});
    p->Dokumentumok[1].FailLink = true;
    QString shown;
    try {
      p->Execute();
    } catch (const EFeladasException &e) {
      shown = e.Message();
    }
    // The handler goes first and the pointer after it, because logged is a local of this round and
    // must not be reached once the round is over.
    qInstallMessageHandler(handler);
    gErrorLog = nullptr;
    zef::SetExceptionTextTranslator(std::move(previous));
    const QString words =
        c.Translator ? filtered
                     : QStringLiteral("A művelet adatbázishiba miatt nem hajtható végre; a hiba részleteit a program "
                                      "naplója tartalmazza.");
    // The wording sits between the fixed heading and the document number in both cases; only the
    // middle part depends on the translator.
    EXPECT_EQ(shown, QStringLiteral("HIBA a kötegelt adatok futtatása közben!\r\n\r\n%1\r\n\r\nBizonylatszám: D-2").arg(words));
    EXPECT_EQ(p->Log().InfoOf(QStringLiteral("D-2")), shown);
    // the engine named the table and the constraint: the log has it, the user does not
    EXPECT_FALSE(shown.contains(QStringLiteral("TESZT_FELADAS_LINK"), Qt::CaseInsensitive));
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const QString &l) {
      // Compared without regard to case, so the check does not hang on how the engine writes the
      // table name.
      return l.contains(QStringLiteral("TESZT_FELADAS_LINK"), Qt::CaseInsensitive);
    })) << logged.join(u'\n').toStdString();
    EXPECT_EQ(p->Log().StatusOf(QStringLiteral("D-1")), TLogStatus::lsProcessed);
  }
}

// Two things are checked on the same documents: how many blocks a document is cut into, and that
// texts of full length get through unharmed. The groups divide as 25, as 25 + 1 and as 25 + 25 +
// 10.
TEST_F(FeladasRunTest, BlocksSplitAtTwentyFiveEventGroupsAndHoldEveryFieldAtItsLimit)
{
  // Every text at its column's length, Hungarian letters and a character the database's
  // code page lacks; a memo of 20 000 characters.
  const QString szam = QStringLiteral("ŐŰőű") + QString(26, u'9');
  struct Case
  {
    int Groups;
    int Blocks;
  };
  int doc = 0;
  for (const Case &c : {Case{25, 1}, Case{26, 2}, Case{60, 3}}) {
    auto p = Posting();
    ++doc;
    TTestDokumentum d{doc, szam.left(28) + QString::number(doc)};
    // Each gross amount makes one event group, so the length of this list sets the number of
    // groups.
    d.Brutto.assign(size_t(c.Groups), "127");
    p->Dokumentumok = {d};
    // Runs after the document is loaded and before its statements are made, so the changed fields
    // are what gets written.
    p->AfterDocument = [&](int) {
      TKonyvelesItem &k = p->Konyvelesek().Last();
      // 149 letters plus U+0100 make 150. The last one is not in the database's code page and is
      // read back as a question mark further down.
      k.Set(u"MEGNEVEZES", Variant(QString(149, u'É') + QChar(0x0100)));
      k.Set(u"TORLESOKA", Variant(QString(20000, u'ö')));
      TKonyvelesTetelCsoportItem &cs = k.KonyvelesTetelCsoport[0];
      cs.Set(u"MEGNEVEZES", Variant(QString(150, u'Á')));
      cs.Set(u"EREDETISZAMLA_SZAMA", Variant(QString(30, u'Ü')));
      cs.Set(u"KOTESSZAM", Variant(QString(30, u'Ó')));
      cs.Set(u"MEGJEGYZES", Variant(QString(20000, u'ű')));
      for (TKTetelGazdesemCsoportItem *g : cs.KTetelGazdesemCsoportok)
        g->Set(u"CSOP_MEGNEVEZES", Variant(QString(60, u'Í')));
    };
    p->Execute();
    EXPECT_EQ(p->ExecutedBlocks().size(), c.Blocks) << c.Groups;
    EXPECT_EQ(p->Log().StatusOf(d.Szam), TLogStatus::lsProcessed) << p->Log().InfoOf(d.Szam).toStdString();
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KTETELGAZDESEMCSOPORTOK G join KONYVELESTETELCSOPORTOK C on "
                                 "C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID join KONYVELESEK K on "
                                 "K.KONYVELES_ID = C.KONYVELES_ID where K.BIZONYLATSZAM = '%1'")
                      .arg(d.Szam)),
              c.Groups);
    // The document number starts with these two letters, so finding them in a block would mean
    // that a value was written into the statement text. Such text would count towards the
    // statement's size limit.
    for (const QString &b : p->ExecutedBlocks())
      EXPECT_FALSE(b.contains(QStringLiteral("ŐŰ"))) << "a value inside the statement";
  }
  EXPECT_EQ(Value("select first 1 MEGNEVEZES from KONYVELESEK").AsString(), QString(149, u'É') + u'?');
  // Counted in characters, not bytes, so a memo cut or stored in a wrong encoding would show here.
  EXPECT_EQ(Value("select first 1 char_length(TORLESOKA) from KONYVELESEK").AsInteger(), 20000);
  EXPECT_EQ(Value("select first 1 CSOP_MEGNEVEZES from KTETELGAZDESEMCSOPORTOK").AsString(), QString(60, u'Í'));
  ExpectPostingConsistent({1, 2, 3});
}

// A document of several blocks that fails in its last one goes back whole, its first
// blocks included, whoever owns the transaction; the documents before it stay.
TEST_F(FeladasRunTest, ADocumentOfSeveralBlocksFailingInItsLastGoesBackWhole)
{
  // Three owners of the work: a commit after each document, one batch for all, and a transaction
  // that the caller opens and commits.
  struct Case
  {
    int Batch;
    bool CallersTransaction;
  };
  for (const Case c : {Case{1, false}, Case{250, false}, Case{250, true}}) {
    // The trace number is the batch size, with 1000 added for the caller's transaction: 1, 250 or
    // 1250.
    SCOPED_TRACE(c.Batch + (c.CallersTransaction ? 1000 : 0));
    Exec("delete from KONYVELESEK");
    auto p = Posting();
    p->BatchDocuments = c.Batch;
    std::unique_ptr<zef::TzefTransaction> tr;
    if (c.CallersTransaction) {
      tr = Controller->CreateTransaction(QStringLiteral("tr_CALLER"));
      // With this off the posting works inside the transaction it is given, so the test has to
      // start it before Execute and end it afterwards.
      p->AutoTransaction = false;
      p->SetTransaction(tr.get());
      Controller->StartTransaction(tr.get());
    }
    p->Dokumentumok = {TTestDokumentum{1, QStringLiteral("M-1")}, TTestDokumentum{2, QStringLiteral("M-2")},
                       TTestDokumentum{3, QStringLiteral("M-3")}};
    // Sixty groups make three blocks.
    p->Dokumentumok[1].Brutto.assign(60, "127");
    // The link row is inserted at the end of a document, so the failure comes in the third block,
    // when the first two have already run.
    p->Dokumentumok[1].FailLink = true;
    EXPECT_THROW(p->Execute(), EFeladasException);
    // One block for M-1 and three for M-2; M-3 was not begun.
    EXPECT_EQ(p->ExecutedBlocks().size(), 1 + 3); // the failing one ran its three blocks
    // The caller commits after the failure, so whatever M-2 had left in the transaction would
    // become permanent and spoil the counts below.
    if (tr)
      Controller->CommitTransaction(tr.get(), true);
    EXPECT_EQ(p->Log().StatusOf(QStringLiteral("M-1")), TLogStatus::lsProcessed);
    EXPECT_EQ(p->Log().StatusOf(QStringLiteral("M-2")), TLogStatus::lsError);
    EXPECT_EQ(p->Log().StatusOf(QStringLiteral("M-3")), TLogStatus::lsProcessing);
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 1);
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELCSOPORTOK")), 1);
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KTETELGAZDESEMCSOPORTOK")), 1);
    // The three lines of M-1 alone; those from the first two blocks of M-2 are gone.
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELEK")), 3);
    ExpectPostingConsistent({1});
  }
}

// Two event groups are far below the limit of 25, so a split here can come only from the length of
// the statement. It has to fall inside a group, between its lines.
TEST_F(FeladasRunTest, AWideEventGroupIsSplitBeforeTheStatementLimit)
{
  auto p = Posting();
  p->Dokumentumok = {TTestDokumentum{1, QStringLiteral("S-1"), {"127", "127"}}};
  p->AfterDocument = [&](int) {
    // 400 more lines in the first event group, in balanced pairs, each with long accounts
    TKTetelGazdesemCsoportItem &g = p->Konyvelesek().Last().KonyvelesTetelCsoport[0].KTetelGazdesemCsoportok[0];
    // Each pair debits 311 and credits 911 with the same amount, so the entry stays balanced
    // whatever the number of pairs.
    for (int i = 0; i < 200; ++i) {
      TKonyvelestetelItem &t = g.AddTetel();
      t.Set(u"T_FKVSZ", Variant(QStringLiteral("311")));
      t.Set(u"OSSZEG_KONYVEL", Variant(Currency(i + 1)));
      t.Set(u"OSSZEG_BASE", Variant(Currency(i + 1)));
      TKonyvelestetelItem &k = g.AddTetel();
      k.Set(u"K_FKVSZ", Variant(QStringLiteral("911")));
      k.Set(u"OSSZEG_KONYVEL", Variant(Currency(i + 1)));
      k.Set(u"OSSZEG_BASE", Variant(Currency(i + 1)));
    }
  };
  p->Execute();
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("S-1")), TLogStatus::lsProcessed) << p->Log().InfoOf(QStringLiteral("S-1")).toStdString();
  EXPECT_GT(p->ExecutedBlocks().size(), 1);
  // Measured in UTF-8 bytes, as accented letters take more than one; Firebird's limit for a
  // statement is about 64 KB.
  for (const QString &b : p->ExecutedBlocks())
    EXPECT_LT(b.toUtf8().size(), 65535);
  // The 400 added lines and the three lines of each of the two items.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELEK")), 406);
  ExpectPostingConsistent({1});
}

TEST_F(FeladasRunTest, NothingToPostRunsNothingAndACancelledLoadWritesNothing)
{
  auto p = Posting();
  // Without documents the run is no error: no statements, no blocks and no transaction left open.
  p->Execute();
  EXPECT_TRUE(p->InsertSQLs().empty());
  EXPECT_TRUE(p->ExecutedBlocks().isEmpty());
  EXPECT_FALSE(Controller->IsTransactionActive(p->Transaction()));

  p->Dokumentumok = {TTestDokumentum{1, QStringLiteral("C-1")}, TTestDokumentum{2, QStringLiteral("C-2")}};
  // Cancels as soon as the first document is loaded, so C-2 is not loaded and the writing phase
  // does not begin.
  p->AfterDocument = [&](int) { p->Cancel(); };
  p->Execute();
  EXPECT_TRUE(p->WizardCancelled());
  EXPECT_EQ(p->Loaded, 1);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 0);
  // the document stays "folyamatban": it was never written
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("C-1")), TLogStatus::lsProcessing);

  // A new Execute clears the flag.
  p->AfterDocument = nullptr;
  // The same two documents are still in the list, so both are loaded afresh and posted.
  p->Execute();
  EXPECT_EQ(p->Log().CountOf(TLogStatus::lsProcessed), 2);
  ExpectPostingConsistent({1, 2});
}

// Both documents name the same new payment method and collecting code. The first one carries the
// inserts; the second finds the keys in the cache and only refers to them.
TEST_F(FeladasRunTest, MasterRowsAreMadeOnceInTheFirstDocumentsBlock)
{
  auto p = Posting();
  const QString fizmod = QStringLiteral("Halasztott utalás 8");
  p->Dokumentumok = {TTestDokumentum{1, QStringLiteral("M-1")}, TTestDokumentum{2, QStringLiteral("M-2")}};
  for (TTestDokumentum &d : p->Dokumentumok) {
    d.Fizmod = fizmod;
    d.Gyujtokod = QStringLiteral("X");
  }
  p->Execute();
  ASSERT_EQ(p->Konyvelesek().Count(), 2);
  // One insert for the payment method and one for the collecting code.
  EXPECT_EQ(p->Konyvelesek()[0].NecessarySQLs.size(), 2u);
  EXPECT_TRUE(p->Konyvelesek()[1].NecessarySQLs.empty());
  EXPECT_EQ(p->GetSendEventNames(), QStringLiteral("FIZETESIMODOK;GYUJTOKODOK"));
  // The row is made with fixed defaults: 5 days although the name ends in 8, not cash, type 9.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from FIZETESIMODOK where SZAMLARA = '%1' and FIZHAT = 5 and KP = 0 and "
                               "FIZETESIMODTIPUS_ID = 9")
                    .arg(fizmod)),
            1);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from GYUJTOKODOK where GYUJTOKOD = 'X' and TIPUS = 1 and MEGNEVEZES = "
                               "'X - automatikusan létrehozva!' and CEG_ID = %1")
                    .arg(FirmID)),
            1);
  // One distinct key over the lines of both documents shows that they share the row.
  EXPECT_EQ(Int(QStringLiteral("select count(distinct GYKOD_MUNKASZAM_ID) from KONYVELESTETELEK")), 1);
  EXPECT_EQ(Int(QStringLiteral("select count(distinct FIZETESIMOD_ID) from KONYVELESTETELCSOPORTOK")), 1);
  ExpectPostingConsistent({1, 2});
  // A later run of the same object reuses them.
  p->Dokumentumok = {TTestDokumentum{3, QStringLiteral("M-3")}};
  p->Dokumentumok[0].Fizmod = fizmod;
  p->Execute();
  // The cache lives on in the object between runs, so the third document needs no insert for the
  // same payment method.
  EXPECT_TRUE(p->Konyvelesek()[0].NecessarySQLs.empty());
  ExpectPostingConsistent({1, 2, 3});
}

// A key given out for a new master row is good only if its insert is committed. When the document
// carrying the insert is undone, the cache has to drop the key, or a later document would refer to
// a row that does not exist.
TEST_F(FeladasRunTest, AFailedDocumentsNewMasterRowIsMadeAgainByTheNextRun)
{
  auto p = Posting();
  const QString fizmod = QStringLiteral("Csak ez a kettő");
  p->Dokumentumok = {TTestDokumentum{1, QStringLiteral("F-1")}, TTestDokumentum{2, QStringLiteral("F-2")}};
  for (TTestDokumentum &d : p->Dokumentumok)
    d.Fizmod = fizmod;
  // F-1 carries the insert of the payment method, so its failure takes the new row with it.
  p->Dokumentumok[0].FailLink = true;
  EXPECT_THROW(p->Execute(), EFeladasException);
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("F-1")), TLogStatus::lsError);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from FIZETESIMODOK where SZAMLARA = '%1'").arg(fizmod)), 0);
  // The cache forgot the key the failed document gave out: the next run makes the row.
  p->Dokumentumok.erase(p->Dokumentumok.begin());
  p->Execute();
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("F-2")), TLogStatus::lsProcessed) << p->Log().InfoOf(QStringLiteral("F-2")).toStdString();
  EXPECT_EQ(Int(QStringLiteral("select count(*) from FIZETESIMODOK where SZAMLARA = '%1'").arg(fizmod)), 1);
  // The join proves that F-2 points at the row made in the second run and not at the lost key.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELCSOPORTOK C join FIZETESIMODOK F on F.FIZETESIMOD_ID = "
                               "C.FIZETESIMOD_ID where F.SZAMLARA = '%1'")
                    .arg(fizmod)),
            1);
  ExpectPostingConsistent({2});
}

// The old entry is deleted in the same block that inserts the new one, so a document is either
// replaced whole or left as it was.
TEST_F(FeladasRunTest, PostingAgainReplacesTheEarlierPreRecordedEntry)
{
  auto p = Posting();
  p->Dokumentumok = {TTestDokumentum{1, QStringLiteral("U-1")}, TTestDokumentum{2, QStringLiteral("U-2")}};
  p->Execute();
  const int earlier = Int(QStringLiteral("select KONYVELES_ID from TESZT_FELADAS_LINK where DOK_ID = 1"));
  p->Dokumentumok = {TTestDokumentum{1, QStringLiteral("U-1"), {"254"}}};
  // Naming the earlier entry is what makes the run write the two deletes.
  p->Dokumentumok[0].FeladottKonyvelesID = earlier;
  p->Execute();
  const QStringList texts = p->InsertSQLTexts();
  ASSERT_GE(texts.size(), 3);
  EXPECT_EQ(texts[1], QStringLiteral("  delete from TESZT_FELADAS_LINK where DOK_ID = 1;"));
  // The condition on ELOROGZITES limits the delete to an entry that is still pre-recorded.
  EXPECT_EQ(texts[2], QStringLiteral("  delete from KONYVELESEK where KONYVELES_ID = %1 and ELOROGZITES = 1;").arg(earlier));
  EXPECT_TRUE(texts[3].trimmed().startsWith(QStringLiteral("insert into KONYVELESEK")));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK where KONYVELES_ID = %1").arg(earlier)), 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK where BIZONYLATSZAM = 'U-1'")), 1);
  // 254 from the new U-1 and 127 from the untouched U-2. Had the old U-1 stayed, the sum would be
  // 508.
  EXPECT_EQ(Money("select sum(OSSZEG_KONYVEL) from KONYVELESTETELEK T where T.T_FKVSZ = '311'"), C("381"));
  ExpectPostingConsistent({1, 2});
}

TEST_F(FeladasRunTest, ACancelWhileWritingKeepsTheCommittedDocumentsOnly)
{
  auto p = Posting();
  p->Dokumentumok = {TTestDokumentum{1, QStringLiteral("B-1")}, TTestDokumentum{2, QStringLiteral("B-2")},
                     TTestDokumentum{3, QStringLiteral("B-3")}};
  // The cancel comes from inside the progress call for B-1. That document is still finished and
  // committed, the run stops before B-2, and no exception is raised.
  p->Execute([&](const QString &AInfo) {
    if (AInfo.startsWith(QStringLiteral("Adatbázisba írás alatt")) && AInfo.contains(QStringLiteral("B-1")))
      p->Cancel();
  });
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("B-1")), TLogStatus::lsProcessed);
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("B-2")), TLogStatus::lsProcessing);
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("B-3")), TLogStatus::lsProcessing);
  EXPECT_FALSE(Controller->IsTransactionActive(p->Transaction()));
  ExpectPostingConsistent({1});
}

// Keys are fetched from a generator in growing batches, 100 first and then double the size up to
// 1000. The numbers of round trips below follow from that, so a change to the batch sizes changes
// them.
TEST_F(FeladasRunTest, KeysComeFromTheGeneratorsInBatches)
{
  auto p = Posting();
  TTestDokumentum d{1, QStringLiteral("K-1")};
  d.Brutto.assign(70, "127"); // 1 + 1 + 70 + 210 keys
  p->Dokumentumok = {d};
  // Counted as a difference, so round trips made before the run do not matter.
  const int before = p->Keys().RoundTrips();
  p->Execute();
  // entry, group, event groups (70 of 100) and lines (210: a batch of 100, then one of 200)
  EXPECT_EQ(p->Keys().RoundTrips() - before, 1 + 1 + 1 + 2);
  // a long run: the batch doubles up to its limit, and every key is handed out once
  std::set<int64_t> keys;
  int64_t last = 0;
  const int trips = p->Keys().RoundTrips();
  for (int i = 0; i < 5000; ++i) {
    // Goes on with the generator of the lines, whose batch still holds 90 keys after the run (100
    // + 200 - 210).
    const int64_t k = p->Keys().Next(QStringLiteral("GEN_KONYVELESTETEL_ID"));
    // Keys must rise strictly, also across the border of two batches.
    EXPECT_GT(k, last);
    last = k;
    keys.insert(k);
  }
  EXPECT_EQ(keys.size(), 5000u);
  // 90 left of the 200, then 400, 800 and 1000 a round trip
  EXPECT_EQ(p->Keys().RoundTrips() - trips, 3 + 3);
  // The 5000 keys taken by the loop were not used for rows, so the table has just the document's
  // 210 lines.
  EXPECT_EQ(Int(QStringLiteral("select count(distinct KONYVELESTETEL_ID) from KONYVELESTETELEK")), 210);
  // a generator is never behind a key handed out
  EXPECT_GE(Value("select gen_id(GEN_KONYVELESTETEL_ID, 0) from RDB$DATABASE").AsInt64(),
            Value("select max(KONYVELESTETEL_ID) from KONYVELESTETELEK").AsInt64());
  ExpectPostingConsistent({1});
}

// The posting may undo its failed document but neither commits nor rolls back a transaction it
// does not own: T-1 has to survive until the caller's commit.
TEST_F(FeladasRunTest, UnderTheCallersTransactionAFailedDocumentLeavesNothingAndRaises)
{
  auto p = Posting();
  std::unique_ptr<zef::TzefTransaction> tr = Controller->CreateTransaction(QStringLiteral("tr_CALLER"));
  p->AutoTransaction = false;
  p->SetTransaction(tr.get());
  p->Dokumentumok = {TTestDokumentum{1, QStringLiteral("T-1")}, TTestDokumentum{2, QStringLiteral("T-2")}};
  p->Dokumentumok[1].FailLink = true;
  // Has to be started before Execute, since AutoTransaction is off.
  Controller->StartTransaction(tr.get());
  EXPECT_THROW(p->Execute(), EFeladasException);
  // the first document is in the caller's transaction, the second is not
  Controller->CommitTransaction(tr.get(), true);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 1);
  ExpectPostingConsistent({1});
}

// ---- master-row caches -------------------------------------------------------------------

TEST_F(FeladasRunTest, MasterRowCachesFindCutAndRefuse)
{
  auto p = Posting();
  // The entry that collects the inserts of the new rows, so their texts can be read from
  // NecessarySQLs.
  TKonyvelesItem &k = p->ProcessKonyvelesItem();
  TMemData_FizMod &f = p->MemData_FizMod();
  const QString eighteen = QStringLiteral("Készpénz azonnal12");
  // The cash flag is part of the lookup key: the same name asked twice as cash gives one key, and
  // asked as non-cash it gives another row.
  const int cash = f.GetID(k, eighteen, true);
  EXPECT_EQ(f.GetID(k, eighteen, true), cash);
  EXPECT_NE(f.GetID(k, eighteen, false), cash);
  ASSERT_EQ(k.NecessarySQLs.size(), 2u);
  // The short name of a cash row is cut to 15 characters and closed with "., KP", 20 in all; the
  // full name of 18 stays. The numbers after it are 0 days, cash 1 and type 9.
  EXPECT_TRUE(k.NecessarySQLs[0].Text.contains(QStringLiteral("'Készpénz azonna., KP', 'Készpénz azonnal12', 0, 1, 9);")))
      << k.NecessarySQLs[0].Text.toStdString();
  // The non-cash name gets no suffix, so its 18 characters fit uncut; it has 5 days and cash 0.
  EXPECT_TRUE(k.NecessarySQLs[1].Text.contains(QStringLiteral("'Készpénz azonnal12', 'Készpénz azonnal12', 5, 0, 9);")));
  // A blank name is treated as "-", so both find one row.
  EXPECT_EQ(f.GetID(k, QStringLiteral("  "), false), f.GetID(k, QStringLiteral("-"), false));

  TMemData_Gyujtokod &g = p->MemData_Gyujtokod();
  // An empty code is stored as "-" too, which the next lookup by "-" confirms.
  const int dash = g.GetID(k, TGyujtokodType::gtKoltseghely, QString());
  EXPECT_TRUE(k.NecessarySQLs.back().Text.contains(QStringLiteral("'-', '- - automatikusan létrehozva!');")));
  EXPECT_EQ(g.GetID(k, TGyujtokodType::gtKoltseghely, QStringLiteral("-")), dash);
  EXPECT_NE(g.GetID(k, TGyujtokodType::gtMunkaszam, QStringLiteral("-")), dash); // another type
  // A code without a type cannot be stored, so it is refused.
  EXPECT_THROW(g.GetID(k, TGyujtokodType::gtNone, QStringLiteral("A")), EFeladasException);

  TMemData_KozterJelleg &kj = p->MemData_KozterJelleg();
  // Names are cut to 20 characters before the lookup. Two names that differ only after that share
  // a row.
  const QString longer = QStringLiteral("Nagyon hosszú közterület");
  EXPECT_EQ(kj.GetID(k, longer), kj.GetID(k, longer.left(20) + QStringLiteral("más vég")));

  // The journal is found although the case differs.
  EXPECT_EQ(p->MemData_Naplo().GetID(QStringLiteral("vevő")), Naplo[1]);
  try {
    p->MemData_Naplo().GetID(QStringLiteral("Nincs ilyen"));
    ADD_FAILURE();
  } catch (const EFeladasException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("\"Nincs ilyen\" napló nincs rögzítve!"));
  }
  // Journals are looked up within a business year, so an object without a year refuses even a name
  // that exists.
  TTestFeladas fresh(Controller.get());
  EXPECT_THROW(fresh.MemData_Naplo().GetID(QStringLiteral("VEVŐ")), EFeladasException); // no year yet
  EXPECT_GT(p->MemData_OrszagV02().GetID(QStringLiteral("hu")), 0);
  try {
    p->MemData_OrszagV02().GetID(QStringLiteral("QQ"));
    ADD_FAILURE();
  } catch (const EFeladasException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("\"QQ\" kóddal nincs ország rögzítve!"));
  }
  EXPECT_EQ(VariantToGyujtokodType(Variant(2)), TGyujtokodType::gtKoltseghely);
  // A number outside the known types becomes gtNone and raises nothing.
  EXPECT_EQ(VariantToGyujtokodType(Variant(4)), TGyujtokodType::gtNone);
  EXPECT_EQ(GyujtokodTypeToStr(TGyujtokodType::gtKoltsegviselo), QStringLiteral("Koltsegviselo"));
  // The hash ignores case for accented letters too, which lookups by Hungarian names depend on.
  EXPECT_EQ(FeladasSearchHash(QStringLiteral("árvíz")), FeladasSearchHash(QStringLiteral("ÁRVÍZ")));
}

} // namespace
