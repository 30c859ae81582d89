// E-mail templates: the store (the firm's row over the common row, an unchanged or empty
// template never kept per firm), the template editor's commands, the mail merge of the
// marks and the rich-text frame's template text and bulk merge.
#include "registers/registerstestdb.h"

#include "registers/templates/common_template.h"
#include "registers/templates/frame_richcontrol.h"
#include "registers/templates/frm_settemplate.h"
#include "registers/templates/mailmerge.h"
#include "registers/registersmodules.h"
#include "shell/mainactions.h"
#include "support/modaldialogs.h"

#include "zef/ui/zefuiexception.h"
#include "zef/ui/zefuirightscontroller.h"

#include "zef/common/datetime.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefmemtable.h"

#include <QDate>
#include <QPixmap>
#include <QTextEdit>

using registerstest::RegistersDbTest;
using zef::Variant;
using TT = TTemplate::TTemplateType;

namespace {

// Common holds the text of the row without a firm, which the tests compare against. OtherFirm is a
// second firm, there to show what a change made for one firm does to another.
class EmailTemplates : public RegistersDbTest
{
protected:
  int OtherFirm = 0;
  QString Common;

  void SetUp() override
  {
    RegistersDbTest::SetUp();
    Common = Value("select TEMPLATE_DATA from TEMPLATES where CEG_ID is null and TEMPLATE_TYPE = 1").AsString();
    // One above the highest id, so the insert below cannot collide with an existing firm.
    OtherFirm = Value("select max(CEG_ID) + 1 from CEGEK").AsInteger();
    Controller->ExecSQL(QStringLiteral("insert into CEGEK (CEG_ID, CEGNEV, ADOSZAM, BIZONYLAT_EV) "
                                       "select %1, 'Második Kft.', '24465937-2-42', BIZONYLAT_EV from CEGEK where CEG_ID = %2")
                            .arg(OtherFirm)
                            .arg(FirmID));
  }
  // Gives the text that applies to the firm, whether it comes from its own row or from the common
  // one; use OwnRows to tell which.
  QString Text(int ACeg)
  {
    QString t;
    GetTemplateTextByType(ACeg, TT::ttInvoice, Variant::Null(), t, nullptr, Controller.get());
    return t;
  }
  // The common row has a null CEG_ID, so it is not counted here.
  int OwnRows(int ACeg)
  {
    return Value(QStringLiteral("select count(*) from TEMPLATES where CEG_ID = %1").arg(ACeg).toUtf8().constData())
        .AsInteger();
  }
  // Hides the base fixture's member of the same name, the SQL store. Code in this class that wants
  // that object has to write RegistersDbTest::Store.
  void Store(int ACeg, const Variant &AText)
  {
    SetTemplateTextByType(TT::ttInvoice, Variant::Null(), AText, ACeg, nullptr, Controller.get());
  }
};

// The seeded common template carries the invoice marks; a firm without its own row reads
// it, a firm's own row wins over it and leaves the other firms on the common one.
TEST_F(EmailTemplates, FirmRowOverCommonRow)
{
  ASSERT_FALSE(Common.isEmpty());
  for (const char *mark : {"{{PARTNERNEV}}", "{{SZAMLASZAM}}", "{{FIZETENDO_OSSZEG}}", "{{UGYINTEZO}}"})
    EXPECT_TRUE(Common.contains(QString::fromLatin1(mark))) << mark;
  EXPECT_EQ(Text(FirmID), Common);

  // The two spaces at each end must be gone when the text is read back, so surrounding blanks are
  // not part of a template.
  Store(FirmID, Variant(QStringLiteral("  <p>Saját {{PARTNERNEV}}</p>  ")));
  EXPECT_EQ(Text(FirmID), QStringLiteral("<p>Saját {{PARTNERNEV}}</p>"));
  EXPECT_EQ(Text(OtherFirm), Common);
  // The caller gives no name for the new row; it has to match the one on the common row.
  EXPECT_EQ(Value(QStringLiteral("select TEMPLATE_NAME from TEMPLATES where CEG_ID = %1").arg(FirmID).toUtf8().constData())
                .AsString(),
            Value("select TEMPLATE_NAME from TEMPLATES where CEG_ID is null").AsString());
  // The default text must stay the common one even while the firm has a row of its own.
  QString def;
  GetDefaultTemplateText(TT::ttInvoice, Variant::Null(), def, nullptr, Controller.get());
  EXPECT_EQ(def, Common);

  // A second store updates the one row.
  Store(FirmID, Variant(QStringLiteral("<p>Másik</p>")));
  EXPECT_EQ(OwnRows(FirmID), 1);
  EXPECT_EQ(Text(FirmID), QStringLiteral("<p>Másik</p>"));
}

// Null, blank and the common text itself all remove the firm's own row.
TEST_F(EmailTemplates, NoOwnRowForEmptyOrCommonText)
{
  // The last case is the common text with a line break before it and a space after it. It still
  // counts as unchanged, so the comparison has to ignore blanks at the ends.
  const Variant cases[] = {Variant::Null(), Variant(QStringLiteral("   ")), Variant(Common),
                           Variant(QStringLiteral("\n") + Common + QStringLiteral(" "))};
  for (const Variant &c : cases) {
    // Each case starts from an existing row; otherwise a count of 0 would not show that the row
    // was removed.
    Store(FirmID, Variant(QStringLiteral("<p>Saját</p>")));
    ASSERT_EQ(OwnRows(FirmID), 1);
    Store(FirmID, c);
    EXPECT_EQ(OwnRows(FirmID), 0);
    EXPECT_EQ(Text(FirmID), Common);
  }
  // Storing the common text never makes a row.
  Store(OtherFirm, Variant(Common));
  EXPECT_EQ(OwnRows(OtherFirm), 0);
}

// In a caller's transaction the store goes or stays with that transaction.
TEST_F(EmailTemplates, StoreFollowsTheCallersTransaction)
{
  std::unique_ptr<zef::TzefTransaction> tr = Controller->CreateTransaction(QStringLiteral("tr_TEST"));
  Controller->StartTransaction(tr.get());
  SetTemplateTextByType(TT::ttInvoice, Variant::Null(), Variant(QStringLiteral("<p>Átmeneti</p>")), FirmID, tr.get(),
                        Controller.get());
  QString inside;
  // The read gets the same transaction as the write, because the new row is not committed yet.
  GetTemplateTextByType(FirmID, TT::ttInvoice, Variant::Null(), inside, tr.get(), Controller.get());
  EXPECT_EQ(inside, QStringLiteral("<p>Átmeneti</p>"));
  // OwnRows reads without this transaction, so a count of 0 afterwards shows that the store did
  // not commit by itself.
  Controller->RollbackTransaction(tr.get(), true);
  EXPECT_EQ(OwnRows(FirmID), 0);
}

// The editor: an unchanged OK stores nothing; "Visszaállít" and OK removes the own row;
// "Minden cégre" gives every active firm the text, and with the common text removes them.
TEST_F(EmailTemplates, EditorCommands)
{
  {
    // The block ends the editor's life before the rows are counted. StoreOnOK answers true
    // although there was nothing to write.
    Tfrm_SETTEMPLATE d(FirmID, TT::ttInvoice, nullptr, Variant::Null(), Controller.get());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Számla e-mail sablon szerkesztése"));
    EXPECT_FALSE(d.rc_EMAILTEXT->Modified());
    EXPECT_TRUE(d.StoreOnOK());
  }
  EXPECT_EQ(OwnRows(FirmID), 0);

  Store(FirmID, Variant(QStringLiteral("<p>Saját</p>")));
  {
    Tfrm_SETTEMPLATE d(FirmID, TT::ttInvoice, nullptr, Variant::Null(), Controller.get());
    // Answers the editor's question with yes, so no message box waits for a user.
    d.Confirm = [](const QString &) { return true; };
    d.Visszaallit();
    // Restoring counts as an edit. If the flag stayed false, the OK would be an unchanged one,
    // which stores nothing, and the firm's row would remain.
    EXPECT_TRUE(d.rc_EMAILTEXT->Modified());
    d.StoreOnOK();
  }
  EXPECT_EQ(OwnRows(FirmID), 0);

  QStringList asked;
  {
    Tfrm_SETTEMPLATE d(FirmID, TT::ttInvoice, nullptr, Variant::Null(), Controller.get());
    d.Confirm = [&](const QString &AText) {
      asked << AText;
      return true;
    };
    // The text has to be in the editor before MindenCegre, which hands out what the editor holds.
    // The OK that follows must not add a second row for the edited firm, hence the exact counts of
    // 1 below.
    d.rc_EMAILTEXT->SetRTFText(QStringLiteral("<p>Mindenkinek {{PARTNERNEV}}</p>"));
    d.MindenCegre();
    d.StoreOnOK();
  }
  EXPECT_EQ(asked, QStringList{QStringLiteral("Minden cégre alkalmazza ezt a sablon?")});
  EXPECT_EQ(OwnRows(FirmID), 1);
  EXPECT_EQ(OwnRows(OtherFirm), 1);
  {
    // Opened for the other firm this time, so the removal of FirmID's row shows that the command
    // reaches beyond the firm being edited.
    Tfrm_SETTEMPLATE d(OtherFirm, TT::ttInvoice, nullptr, Variant::Null(), Controller.get());
    d.Confirm = [](const QString &) { return true; };
    d.rc_EMAILTEXT->SetRTFText(Common);
    d.MindenCegre();
    d.StoreOnOK();
  }
  EXPECT_EQ(OwnRows(FirmID), 0);
  EXPECT_EQ(OwnRows(OtherFirm), 0);

  // Cancel stores nothing: the editor's own transaction is rolled back.
  {
    Tfrm_SETTEMPLATE d(FirmID, TT::ttInvoice, nullptr, Variant::Null(), Controller.get());
    d.Confirm = [](const QString &) { return true; };
    d.rc_EMAILTEXT->SetRTFText(QStringLiteral("<p>Elvetett</p>"));
    // Both firms are without a row at this point, so the two counts of 0 below show that reject
    // undid what this command did for each of them.
    d.MindenCegre();
    d.reject();
  }
  EXPECT_EQ(OwnRows(FirmID), 0);
  EXPECT_EQ(OwnRows(OtherFirm), 0);
}

// The sample row the editor shows; the merged-data view shows its values while the
// template text keeps the marks.
TEST_F(EmailTemplates, EditorSampleRowAndMergedView)
{
  // The signing contains markup so that the check below can tell the two outcomes apart: read as
  // plain text, real tags would disappear, while escaped ones stay visible.
  TFirmConfig::Instance().CurrentFirmEmailConfig.Email_Signing = QStringLiteral("Kiss Anna <b>ügyintéző</b>");
  Tfrm_SETTEMPLATE d(FirmID, TT::ttInvoice, nullptr, Variant::Null(), Controller.get());
  zef::TzefDataSet *ds = d.rc_EMAILTEXT->MailMergeDataSet();
  ASSERT_NE(ds, nullptr);
  // The dialog has not been shown, so isVisible would be false here; isVisibleTo tells whether the
  // bar would appear along with the dialog.
  EXPECT_TRUE(d.rc_EMAILTEXT->bar_MAILMERGE->isVisibleTo(&d));
  EXPECT_EQ(TMailMerge::FieldText(*ds, QStringLiteral("PARTNERNEV")), QStringLiteral("Próba Kft."));
  EXPECT_EQ(TMailMerge::FieldText(*ds, QStringLiteral("SZ_FIZHAT")),
            QDate::currentDate().addDays(8).toString(QStringLiteral("yyyy.MM.dd.")));
  // Taken before the view changes, to prove later that switching to merged data alters neither the
  // template text nor the modified flag.
  const QString before = d.rc_EMAILTEXT->RTFText();
  d.rc_EMAILTEXT->SetShowMergedData(true);
  // With ORVENA_SCREENS set the editor is kept there, to be looked at.
  if (const QString screens = qEnvironmentVariable("ORVENA_SCREENS"); !screens.isEmpty()) {
    d.show();
    d.grab().save(screens + QStringLiteral("/frm_settemplate.png"));
    d.hide();
  }
  // Reads the widget itself, which now shows the filled-in values, whereas RTFText gives the
  // template with its marks.
  const QString shown = d.rc_EMAILTEXT->re_BODY->toPlainText();
  EXPECT_TRUE(shown.contains(QStringLiteral("Tisztelt Próba Kft.!"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("Kiss Anna <b>ügyintéző</b>"))) << "escaped, not markup";
  EXPECT_FALSE(shown.contains(QStringLiteral("{{")));
  EXPECT_EQ(d.rc_EMAILTEXT->RTFText(), before);
  EXPECT_FALSE(d.rc_EMAILTEXT->Modified());
  d.rc_EMAILTEXT->SetShowMergedData(false);
  EXPECT_TRUE(d.rc_EMAILTEXT->re_BODY->toPlainText().contains(QStringLiteral("{{PARTNERNEV}}")));
  // The firm settings outlive the test and the fixture's SetUp does not reset this field, so the
  // signing would otherwise reach later tests.
  TFirmConfig::Instance().CurrentFirmEmailConfig.Email_Signing.clear();
}

// A row of the invoice merge fields with the required values.
void AppendRow(zef::TzefDataSet &ADataSet, const QString &APartner,
               const zef::Variant &ADate = zef::Variant(zef::TDateTime::FromQDate(QDate(2026, 1, 2))))
{
  // One date goes into both date fields. SZAMLASZAM gets no value, and a case in
  // MarksAreFilledFromTheRow relies on that.
  ADataSet.Append();
  ADataSet.FieldByName(QStringLiteral("PARTNERNEV")).SetValue(zef::Variant(APartner));
  ADataSet.FieldByName(QStringLiteral("SZ_KELTE")).SetValue(ADate);
  ADataSet.FieldByName(QStringLiteral("SZ_FIZHAT")).SetValue(ADate);
  ADataSet.FieldByName(QStringLiteral("UGYINTEZO")).SetValue(zef::Variant(QStringLiteral("Ügyintéző")));
  ADataSet.Post();
}

// Answers the right checks in the menu test. No call there hands the object over; flipping Allowed
// between two runs of the same command is what changes the outcome.
class FirmRights : public zef::TzefuiRightsController
{
public:
  bool Allowed = false;
  // Only code -2 can be granted, so the command is still refused with Allowed set if it asks for a
  // different right.
  bool CheckRight(int32_t ARightCode, int32_t) override { return Allowed && ARightCode == -2; }
  void GetStandardRights(int32_t, bool &AInsert, bool &AEdit, bool &ADelete, bool &AExport) override
  {
    AInsert = AEdit = ADelete = AExport = Allowed;
  }
};

// The main menu's command opens the current firm's invoice template, and only with the
// firm right.
TEST_F(EmailTemplates, MenuCommandChecksTheFirmRight)
{
  // The command is run without a connection argument, so it can find the row stored below only if
  // the main connection is this test's own.
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  TRegistersModules::RegisterModules();
  Store(FirmID, Variant(QStringLiteral("<p>A cég saját sablonja</p>")));
  FirmRights rights;
  QList<Variant> args;
  bool found = false;
  EXPECT_THROW(TMainCommandRegistry::Instance().Run(QStringLiteral("Tfrm_SETTEMPLATE"), args, found),
               zef::EzefuiRightException);
  // The command was found although it threw, which tells a refused command from an unknown one.
  EXPECT_TRUE(found);
  rights.Allowed = true;
  QString title, text;
  // The handler must be in place before Run, which does not return until the dialog is closed;
  // reject closes it and makes Run answer false.
  orvena::test::onModal([&](QDialog *ADialog) {
    title = ADialog->windowTitle();
    // If some other dialog opens, text stays empty and the last check fails, instead of the test
    // using a wrong pointer.
    if (auto *d = dynamic_cast<Tfrm_SETTEMPLATE *>(ADialog))
      text = d->rc_EMAILTEXT->RTFText();
    ADialog->reject();
  });
  const Variant shown = TMainCommandRegistry::Instance().Run(QStringLiteral("Tfrm_SETTEMPLATE"), args, found);
  EXPECT_FALSE(shown.AsBoolean());
  EXPECT_EQ(title, QStringLiteral("Számla e-mail sablon szerkesztése"));
  EXPECT_EQ(text, QStringLiteral("<p>A cég saját sablonja</p>"));
}

// Builds a memory table with one row, so the merge can be tested without a database. The caller
// owns it.
std::unique_ptr<zef::TzefMemTable> Row(const QString &APartner, const zef::Variant &ADate)
{
  auto t = CreateSzamlaTemplateFields(TT::ttInvoice);
  AppendRow(*t, APartner, ADate);
  return t;
}

TEST(MailMerge, MarksAreFilledFromTheRow)
{
  const auto row = Row(QStringLiteral("Kovács & Társa <Bt.>"), zef::Variant(zef::TDateTime::FromQDate(QDate(2026, 3, 5))));
  // HTML output escapes the field values, plain text takes them as they are. In the third case
  // SZAMLASZAM is a known field without a value and becomes nothing, while ISMERETLEN is no field
  // and partnernev differs in case, so both marks stay in the text. The last case shows that a
  // repeated mark is filled each time.
  const struct
  {
    const char *Template;
    TMailMergeFormat Format;
    const char *Expected;
  } cases[] = {
      {"<p>{{PARTNERNEV}}: {{SZ_KELTE}}</p>", TMailMergeFormat::mfHtml, "<p>Kovács &amp; Társa &lt;Bt.&gt;: 2026.03.05.</p>"},
      {"{{PARTNERNEV}}", TMailMergeFormat::mfPlainText, "Kovács & Társa <Bt.>"},
      {"{{SZAMLASZAM}}|{{ISMERETLEN}}|{{partnernev}}", TMailMergeFormat::mfHtml, "|{{ISMERETLEN}}|{{partnernev}}"},
      {"{{PARTNERNEV}}{{PARTNERNEV}}", TMailMergeFormat::mfPlainText, "Kovács & Társa <Bt.>Kovács & Társa <Bt.>"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TMailMerge::Merge(QString::fromUtf8(c.Template), *row, c.Format), QString::fromUtf8(c.Expected))
        << c.Template;
  // Each name is listed once, in the order it first appears, and single braces do not make a mark.
  EXPECT_EQ(TMailMerge::MarkedFields(QStringLiteral("{{A}} {{B_1}} {{A}} {x}")), (QStringList{"A", "B_1"}));
  // A type without merge fields gives a null pointer, so the result has to be checked before use
  // when the type may vary.
  EXPECT_EQ(CreateSzamlaTemplateFields(TT(5)), nullptr);
}

// Supplies the frame with an empty data set and then its row. Fills counts the requests, so a test
// can see when the frame asks for data again.
class MergeOwner : public IMailMergeController
{
public:
  int Fills = 0;
  std::unique_ptr<zef::TzefDataSet> CreateMailMergeDataSet() override { return CreateSzamlaTemplateFields(TT::ttInvoice); }
  void FillMailMergeData(zef::TzefDataSet &ADataSet) override
  {
    ++Fills;
    AppendRow(ADataSet, QStringLiteral("Aktuális"));
  }
};

// The bulk merge: one result per index with that index's row and template; a count of 0
// calls nothing; an error ends the loop and the frame keeps its template and data.
TEST(RichControl, BulkMailMerge)
{
  // Declared before the frame, which is given its address: locals are destroyed in reverse order,
  // so the owner outlives the frame.
  MergeOwner owner;
  Tframe_RICHCONTROL frame;
  frame.AddMailMergeController(&owner);
  frame.SetRTFText(QStringLiteral("<p>Kedves {{PARTNERNEV}}!</p>"));
  frame.RequestMailMergeData();
  const QString source = frame.RTFText();
  EXPECT_EQ(source, QStringLiteral("<p>Kedves {{PARTNERNEV}}!</p>"));

  int calls = 0;
  frame.BulkMailMerge(0, 0, TMailMergeFormat::mfHtml, [&](int, zef::TzefDataSet &, QString &, bool &) { ++calls; },
                      [&](int, const QString &, bool &) { ++calls; });
  EXPECT_EQ(calls, 0);

  QStringList results;
  // Earlier calls may already have filled the data, so the check below looks at the difference.
  const int fillsBefore = owner.Fills;
  // The first callback fills the row and may change the template, the second takes the merged
  // text. Index 1 sets its own template, yet index 2 gives "Kedves P2!" again, so each index
  // starts from the frame's template. The paragraph tags are gone because the format is plain
  // text.
  frame.BulkMailMerge(
      3, 0, TMailMergeFormat::mfPlainText,
      [](int i, zef::TzefDataSet &ADataSet, QString &ATemplate, bool &) {
        // The row of the previous index must be gone, or a merge could pick up the wrong partner.
        EXPECT_TRUE(ADataSet.IsEmpty());
        AppendRow(ADataSet, QStringLiteral("P%1").arg(i));
        if (i == 1)
          ATemplate = QStringLiteral("Saját: {{PARTNERNEV}}");
      },
      [&](int, const QString &AText, bool &) { results << AText; });
  EXPECT_EQ(results, (QStringList{"Kedves P0!", "Saját: P1", "Kedves P2!"}));
  EXPECT_EQ(owner.Fills, fillsBefore + 1) << "the merge data is requested again afterwards";
  EXPECT_EQ(TMailMerge::FieldText(*frame.MailMergeDataSet(), QStringLiteral("PARTNERNEV")), QStringLiteral("Aktuális"));

  results.clear();
  // Index 0 delivers its text, index 1 throws before its result is made, and index 2 is not
  // reached, so one result remains. The exception must reach the caller.
  EXPECT_ANY_THROW(frame.BulkMailMerge(
      3, 0, TMailMergeFormat::mfHtml,
      [](int i, zef::TzefDataSet &, QString &, bool &) {
        if (i == 1)
          throw std::runtime_error("hiba");
      },
      [&](int, const QString &AText, bool &) { results << AText; }));
  EXPECT_EQ(results.size(), 1);
  EXPECT_EQ(frame.RTFText(), source);
  EXPECT_FALSE(frame.Modified());

  // An edit is a modification; the text read in the merged view is still the template.
  frame.re_BODY->append(QStringLiteral("{{SZAMLASZAM}}"));
  EXPECT_TRUE(frame.Modified());
  // Read in template view after the edit, to compare with what the frame returns once the widget
  // shows merged values.
  const QString edited = frame.RTFText();
  frame.SetShowMergedData(true);
  EXPECT_EQ(frame.RTFText(), edited);
  // The widget now holds filled-in values in place of the marks, so typing there could not be
  // carried back into the template.
  EXPECT_TRUE(frame.re_BODY->isReadOnly());
  // The flag can be cleared while the merged view is still on.
  frame.ClearModifiedFlag();
  EXPECT_FALSE(frame.Modified());
}

} // namespace
