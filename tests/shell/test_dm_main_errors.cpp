// The program's exception filter: real database errors and the message texts it turns
// into Hungarian dialogs, and what it leaves to the crash reporter.
#include "dmmaintestfixture.h"

#include "support/modaldialogs.h"
#include "zef/database/zefdberror.h"

#include <QLabel>
#include <QPushButton>

using namespace zef;
using orvena::test::DmMainFixture;

namespace {

using zef::Exception;
// These classes live in this file's unnamed namespace, so the filter cannot know them as types. It
// has to go by base class, class name or message.
ZEF_DECLARE_EXCEPTION(EPrinter, Exception)
ZEF_DECLARE_EXCEPTION(EUserRightException, EORVENAException)
ZEF_DECLARE_EXCEPTION(ESomethingElse, Exception)

class DmMain_Errors : public DmMainFixture
{
protected:
  // Each test starts with company 900 and its business year "2026". The year serves as the row to
  // collide with and as the reference that keeps the company from being deleted.
  void SetUp() override
  {
    // The base set-up comes first, as it provides the module that Open and the inserts use.
    DmMainFixture::SetUp();
    Open();
    dm->ExecSQLDirect(QStringLiteral(
                        "insert into CEGEK (CEG_ID, CEGNEV, JELLEG, ADOSZAM, BIZONYLAT_EV, AKTIV, PENZNEM_ID, AFAFIZETESIMOD_ID, "
                        "KONYVELESIFORMA_ID, ADOZASIFORMA_ID, PENZFORGALMI, NEMFOLYOSZAMLASTIZEDES, NAVALLINVOICESEND) "
                        "values (900, 'Teszt Kft.', 3, '12345676-2-41', 2026, 1, 1, 1, 1, 1, 0, 0, 0)"),
                      {}, {}, nullptr, true);
    AddYear(1, QStringLiteral("2026"));
  }
  // Company and dates are the same for each year added, so id and name are the two things a test
  // can make collide.
  void AddYear(int AID, const QString &AName)
  {
    dm->ExecSQLDirect(QStringLiteral("insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE) "
                                     "values (:ID, 900, :NEV, '2026-01-01', '2026-12-31')"),
                      {QStringLiteral("ID"), QStringLiteral("NEV")}, {Variant(AID), Variant(AName)}, nullptr, true);
  }
  // Hands the exception back by value, so a test can pass it to several checks after the failed
  // statement is over. Exceptions of other types pass through and fail the test by themselves.
  static EzefFirebirdException Catch(const std::function<void()> &f)
  {
    try {
      f();
    } catch (const EzefFirebirdException &e) {
      return e;
    }
    // When nothing was thrown the test is marked as failed, and an empty exception is returned so
    // that the caller's next lines still have an object to work with.
    ADD_FAILURE() << "no database error";
    return EzefFirebirdException(QString());
  }
};

TEST_F(DmMain_Errors, RealUniqueViolationShowsItsHungarianText)
{
  // The id 2 is new and the name is taken, so the unique index on the name refuses the row and not
  // the primary key.
  const auto e = Catch([&] { AddYear(2, QStringLiteral("2026")); });
  EXPECT_TRUE(Tdm_MAIN::IsUniqueError(e));
  EXPECT_FALSE(Tdm_MAIN::IsLockError(e));
  QString shown;
  // The answer has to be waiting before HandleApplicationException is called, because that call
  // returns after the dialog has been closed.
  orvena::test::onModal([&](QDialog *d) {
    shown = d->findChild<QLabel *>(QStringLiteral("Message"))->text();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Hiba"));
    d->findChild<QPushButton *>(QStringLiteral("OK"))->click();
  });
  EXPECT_TRUE(dm->HandleApplicationException(e));
  // The quoted "2026" is not known to the program's text. It is taken from the key value in the
  // server's message.
  EXPECT_EQ(shown, QStringLiteral("Ilyen üzleti év \"2026\", már létezik!"));

  // A unique index the table does not know: the whole message, upper-cased.
  const auto other = Catch([&] {
    // The first insert succeeds and the second, with the same id, is the one Catch returns.
    dm->ExecSQLDirect(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID) values (1)"), {}, {}, nullptr, true);
    dm->ExecSQLDirect(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID) values (1)"), {}, {}, nullptr, true);
  });
  // FilterException just decides and returns a result; it opens no dialog. That makes it usable
  // here without an answer waiting, unlike HandleApplicationException.
  const TExceptionFilterResult r = Tdm_MAIN::FilterException(other);
  EXPECT_TRUE(r.Handled);
  EXPECT_EQ(r.Text, other.Message().toUpper());
  // The callers' own check shows their text.
  orvena::test::onModal([&](QDialog *d) {
    shown = d->findChild<QLabel *>(QStringLiteral("Message"))->text();
    d->findChild<QPushButton *>(QStringLiteral("OK"))->click();
  });
  // For a unique violation the caller's own text replaces the one from the filter, and true tells
  // the caller that the user has been informed.
  EXPECT_TRUE(dm->CheckUniqueError(e, QStringLiteral("Már van ilyen!")));
  EXPECT_EQ(shown, QStringLiteral("Már van ilyen!"));
  // Another kind of error returns false and shows nothing. No answer is prepared, as no dialog is
  // expected.
  EXPECT_FALSE(dm->CheckUniqueError(std::runtime_error("x"), QStringLiteral("nem látszik")));
}

TEST_F(DmMain_Errors, RealForeignKeyAndOwnExceptions)
{
  // The year added in the set-up refers to company 900, and that reference makes the delete fail.
  const auto fk = Catch([&] {
    dm->ExecSQLDirect(QStringLiteral("delete from CEGEK where CEG_ID = 900"), {}, {}, nullptr, true);
  });
  TExceptionFilterResult r = Tdm_MAIN::FilterException(fk);
  EXPECT_TRUE(r.Handled);
  EXPECT_EQ(r.Text, QStringLiteral("A művelet nem végrehajtható, mert az adatot egy másik adathalmaz tartalmazza!"))
    << fk.Message().toStdString();

  const auto own = Catch([&] {
    dm->ExecSQLDirect(QStringLiteral("execute procedure SP_RAISE(:M)"), {QStringLiteral("M")},
                      {Variant(QStringLiteral("Zárolt időszak!"))}, nullptr, true);
  });
  r = Tdm_MAIN::FilterException(own);
  EXPECT_TRUE(r.Handled);
  // The server's message holds more than this sentence. The filter must cut out the text given to
  // the procedure and report the exception's name separately.
  EXPECT_EQ(r.Text, QStringLiteral("Zárolt időszak!")) << own.Message().toStdString();
  EXPECT_TRUE(r.IsTriggerException);
  EXPECT_EQ(r.TriggerException, QStringLiteral("EXP_ORVENA_EXCEPTION"));
  QString shown;
  orvena::test::onModal([&](QDialog *d) {
    shown = d->findChild<QLabel *>(QStringLiteral("Message"))->text();
    d->findChild<QPushButton *>(QStringLiteral("OK"))->click();
  });
  EXPECT_TRUE(dm->HandleApplicationException(own));
  EXPECT_EQ(shown, QStringLiteral("Zárolt időszak!"));
  // The filter's result is a plain value. Handling the exception through the module also stores
  // the mark and the name there, where other code can read them afterwards.
  EXPECT_TRUE(dm->IsTriggerException());
  EXPECT_EQ(dm->TriggerException(), QStringLiteral("EXP_ORVENA_EXCEPTION"));

  // A trigger's exception from an execute block.
  const auto block = Catch([&] {
    // An exception raised in an execute block comes without a stored procedure or trigger around
    // it, and its text must be found all the same.
    dm->ExecSQLBlock(QStringLiteral("exception EXP_ORVENA_EXCEPTION 'A blokk hibája';"), nullptr, true);
  });
  r = Tdm_MAIN::FilterException(block);
  EXPECT_TRUE(r.Handled);
  EXPECT_EQ(r.Text, QStringLiteral("A blokk hibája")) << block.Message().toStdString();
}

// Any other database error, and a framework error worded for the user, reach the user as a
// sentence with a warning; a program fault still makes a crash report.
TEST_F(DmMain_Errors, OtherErrorsAreToldAsASentenceWithAWarning)
{
  // A missing table is neither a key, a reference nor an exception of the database's own, so it
  // falls through to the general sentence.
  const auto raw = Catch([&] {
    dm->ExecSQLDirect(QStringLiteral("select NINCS from NINCSILYENTABLA"), {}, {}, nullptr, true);
  });
  TExceptionFilterResult r = Tdm_MAIN::FilterException(raw);
  EXPECT_TRUE(r.Handled);
  EXPECT_TRUE(r.Warning);
  EXPECT_EQ(r.Text, QStringLiteral("A művelet adatbázishiba miatt nem hajtható végre; a hiba részleteit a program "
                                   "naplója tartalmazza."));
  QString shown, title;
  orvena::test::onModal([&](QDialog *d) {
    shown = d->findChild<QLabel *>(QStringLiteral("Message"))->text();
    title = d->windowTitle();
    d->findChild<QPushButton *>(QStringLiteral("OK"))->click();
  });
  EXPECT_TRUE(dm->HandleApplicationException(raw));
  EXPECT_EQ(shown, r.Text);
  EXPECT_EQ(title, QStringLiteral("Figyelem"));
  // The technical name must stay out of the dialog, which points to the log for details.
  EXPECT_FALSE(shown.contains(QStringLiteral("NINCSILYENTABLA")));

  // The framework's general error class counts as worded for the user, so its message is shown
  // unchanged.
  const zef::EZEFException worded(QStringLiteral("Nincsenek megadva a NAV csatlakozási adatok!"));
  r = Tdm_MAIN::FilterException(worded);
  EXPECT_TRUE(r.Handled);
  EXPECT_EQ(r.Text, QStringLiteral("Nincsenek megadva a NAV csatlakozási adatok!"));

  // A list index error is a fault in the program, so it is left unhandled although it also comes
  // from the framework.
  EXPECT_FALSE(Tdm_MAIN::FilterException(zef::EListError(QStringLiteral("List index out of bounds (3)"))).Handled);
  // A lost connection is left alone as well: it has its own dialogs, and a second message would
  // come on top of them.
  EzefFirebirdException lost(QStringLiteral("Error reading data from the connection."));
  EXPECT_FALSE(Tdm_MAIN::FilterException(lost).Handled);
}

// The constraints a row is refused by are told in Hungarian, never left to the crash report.
TEST_F(DmMain_Errors, RealConstraintViolationsAreRefusedInHungarian)
{
  // The texts are compared by their beginning and by one fragment, which is enough to tell the
  // three refusals apart and to see that table or column is named.
  struct TCase
  {
    const char *Name;
    const char *SQL;
    QString Start;
    QString Part;
  };
  // Company 900 exists, so the first row fails on another of its references. The two CIMLET rows
  // are a pair: the first leaves out TIPUS and is refused as incomplete, the second gives it as 5
  // and is refused by the check. The ids start at 990, which the final count relies on.
  const TCase cases[] = {
    {"a reference to a row that does not exist",
     "insert into RAKTARAK (RAKTAR_ID, MEGNEVEZES, CEG_ID, TOROLT, TELEPHELY_ID) values (990, 'R', 900, 0, 0)",
     QStringLiteral("A művelet nem végrehajtható, mert a megadott adatok között olyan hivatkozás van"),
     QStringLiteral("Tábla: RAKTARAK")},
    {"an empty required column", "insert into CIMLET (ID, PENZNEM_ID) values (990, 1)",
     QStringLiteral("Egy kötelező adat hiányzik (CIMLET.TIPUS)"), QStringLiteral("nem rögzíthetők")},
    {"a check constraint", "insert into CIMLET (ID, PENZNEM_ID, TIPUS) values (991, 1, 5)",
     QStringLiteral("A megadott adatok nem felelnek meg az adatbázis ellenőrzési szabályának"),
     QStringLiteral("Tábla: CIMLET")},
  };
  for (const TCase &c : cases) {
    const auto e = Catch([&] { dm->ExecSQLDirect(QString::fromLatin1(c.SQL), {}, {}, nullptr, true); });
    const TExceptionFilterResult r = Tdm_MAIN::FilterException(e);
    EXPECT_TRUE(r.Handled) << c.Name << ": " << e.Message().toStdString();
    EXPECT_TRUE(r.Text.startsWith(c.Start)) << c.Name << ": " << r.Text.toStdString();
    EXPECT_TRUE(r.Text.contains(c.Part)) << c.Name << ": " << r.Text.toStdString();
  }
  // Nothing was stored.
  EXPECT_EQ(dm->ExecSQLResultDirect(QStringLiteral("select count(*) from CIMLET where ID >= 990"), {}, {}, nullptr)
                ->Fields(0)
                .AsInteger(),
            0);
}

TEST_F(DmMain_Errors, RealLockConflictOfANoWaitTransaction)
{
  // The row has to be committed before the two updates, because the second module must be able to
  // see it.
  dm->ExecSQLDirect(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, NEV) values (1, 'a')"), {}, {}, nullptr, true);
  // This transaction stays open with its update uncommitted, and that is what keeps the row locked
  // for the other one.
  auto mine = dm->CreateTransaction(false);
  dm->fdc_MAIN().StartTransaction(mine.get());
  dm->ExecSQLDirect(QStringLiteral("update T_PARTNEREK set NEV = 'b' where PARTNER_ID = 1"), {}, {}, mine.get(), false);
  auto second = MakeModule(); // another workstation
  QString error;
  ASSERT_TRUE(second->OpenDatabase(0, error)) << error.toStdString();
  auto theirs = second->CreateTransaction(false);
  // Without nowait the second update would wait for the first transaction, which this same thread
  // rolls back further down, so the test would hang. The parameters must be set before the
  // transaction starts.
  theirs->Params = {QStringLiteral("write"), QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                    QStringLiteral("nowait")};
  second->fdc_MAIN().StartTransaction(theirs.get());
  const auto e = Catch([&] {
    second->ExecSQLDirect(QStringLiteral("update T_PARTNEREK set NEV = 'c' where PARTNER_ID = 1"), {}, {}, theirs.get(), false);
  });
  EXPECT_TRUE(Tdm_MAIN::IsLockError(e)) << e.Message().toStdString();
  EXPECT_TRUE(second->CheckLockError(e, QString())); // no text: no dialog
  // Lock and unique errors must not be mixed up, as callers show a different text for each.
  EXPECT_FALSE(Tdm_MAIN::IsUniqueError(e));
  // The failed statement does not end its transaction, so both are still open and are rolled back
  // explicitly while their connections exist.
  second->fdc_MAIN().RollbackTransaction(theirs.get(), true);
  dm->fdc_MAIN().RollbackTransaction(mine.get(), true);
}

// Raise throws the error for real, so the filter gets it as the program would, through a base
// reference with its full type behind it. Text matters just for the handled cases.
struct TFilterCase
{
  const char *Name;
  std::function<void()> Raise;
  bool Handled;
  QString Text;
};

TEST(DmMain_ErrorFilter, MessagesAndClasses)
{
  // The four lines are the exception's number, its name, the message and the place. The filter
  // must return the third one alone.
  const QString trigger = QStringLiteral("exception 5\nEXP_HIBA\nA tétel nem módosítható!\nAt trigger 'SZAMLAK_BU' line: 7, col: 5");
  // Neighbouring cases mark the borders. A text that mentions a trigger without coming from the
  // database is shown whole. An engine fault inside a trigger contains the word "exception" too,
  // but has no message meant for the user, so it gets the general sentence. The rejected number
  // keeps its own quotes inside the new ones.
  const std::vector<TFilterCase> cases = {
    {"trigger exception", [&] { throw EzefFirebirdException(trigger); }, true, QStringLiteral("A tétel nem módosítható!")},
    {"trigger text without exception",
     [] { throw zef::Exception(QStringLiteral("something at trigger 'X' exception")); }, true,
     QStringLiteral("something at trigger 'X' exception")},
    {"engine fault in a trigger",
     [] { throw EzefFirebirdException(QStringLiteral("arithmetic exception, numeric overflow\nAt trigger 'X'")); }, true,
     QStringLiteral("A művelet adatbázishiba miatt nem hajtható végre; a hiba részleteit a program naplója tartalmazza.")},
    {"invalid number", [] { throw zef::Exception(QStringLiteral("'12a' is not a valid BCD value")); }, true,
     QStringLiteral("Nem szám érték: \"'12a'\"")},
    {"field value",
     [] { throw zef::Exception(QStringLiteral("Hibás adat nem megfelelő érték a következő mezőnek: ÖSSZEG")); }, true,
     QStringLiteral("Hibás adat nem megfelelő érték a következő mezőnek: ÖSSZEG")},
    {"printer", [] { throw EPrinter(QStringLiteral("There is no default printer currently selected")); }, true,
     QStringLiteral("Jelenleg nincs alapértelmezett nyomtató kiválasztva. Állítson be alapértelmezett nyomtatót!")},
    {"own class", [] { throw EORVENAException(QStringLiteral("Nincs kiválasztva cég!")); }, true,
     QStringLiteral("Nincs kiválasztva cég!")},
    {"rights class", [] { throw EUserRightException(QStringLiteral("Nincs jogosultsága!")); }, true,
     QStringLiteral("Nincs jogosultsága!")},
    {"network without read error",
     [] { throw EzefFirebirdException(QStringLiteral("Unable to complete network request to host \"srv\".")); }, true,
     QStringLiteral("Unable to complete network request to host \"srv\".")},
    {"network read error",
     [] {
       // The first line is the same as in the case above. The added read error marks the
       // connection as lost, and that alone turns the result from handled to unhandled.
       throw EzefFirebirdException(
         QStringLiteral("Unable to complete network request to host \"srv\".\nError reading data from the connection."));
     },
     false, QString()},
    {"anything else", [] { throw ESomethingElse(QStringLiteral("Access violation")); }, false, QString()},
    {"not ours", [] { throw std::runtime_error("bad_alloc"); }, false, QString()},
  };
  for (const TFilterCase &c : cases) {
    try {
      c.Raise();
    } catch (const std::exception &e) {
      const TExceptionFilterResult r = Tdm_MAIN::FilterException(e);
      EXPECT_EQ(r.Handled, c.Handled) << c.Name;
      // For an unhandled error the text has no meaning, so it is not compared.
      if (c.Handled) {
        EXPECT_EQ(r.Text, c.Text) << c.Name;
      }
    }
  }
}

TEST(DmMain_ErrorFilter, UniqueTextsAndTheValidationFlag)
{
  // The error code is set by hand, as no server takes part here. It is the same for the three
  // messages, so the differences below come from the wording alone.
  auto unique = [](const QString &message) {
    EzefFirebirdException e(message);
    e.Codes = {335544665};
    return Tdm_MAIN::FilterException(e);
  };
  EXPECT_EQ(unique(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"INTEG_5\" on table \"X\"\nProblematic "
                                  "key value is (\"A\" = 1)"))
              .Text,
            QStringLiteral("VIOLATION OF PRIMARY OR UNIQUE KEY CONSTRAINT \"INTEG_5\" ON TABLE \"X\"\nPROBLEMATIC KEY VALUE IS "
                           "(\"A\" = 1)"));
  // This index is known to the program, so its own sentence is used with AB12 taken from the key
  // value, without the single quotes of the server's message.
  EXPECT_EQ(unique(QStringLiteral("attempt to store duplicate value (visible to active transactions) in unique index "
                                  "\"IDX_TERMEKEK_CIKKSZAM\"\nProblematic key value is (\"CIKKSZAM\" = 'AB12')"))
              .Text,
            QStringLiteral("Ilyen cikkszámú \"AB12\" termék, már létezik!"));
  // With no constraint or index name to be found in the message, a general heading is put in front
  // of the upper-cased text.
  EXPECT_EQ(unique(QStringLiteral("duplicate key")).Text, QStringLiteral("Kulcs ütközés!\r\n\nDUPLICATE KEY"));

  // The flag the base windows set before a validation error: read once.
  Tdm_MAIN::SetEditorValidationFlag();
  // The class is one that the filter leaves unhandled in the cases above, so the flag alone can
  // make the first call return true. That call uses the flag up, the second one shows the normal
  // result, and nothing is left set for later tests.
  const ESomethingElse validation(QStringLiteral("A mező kitöltése kötelező!"));
  EXPECT_TRUE(Tdm_MAIN::FilterException(validation).Handled);
  EXPECT_FALSE(Tdm_MAIN::FilterException(validation).Handled);
}

} // namespace
