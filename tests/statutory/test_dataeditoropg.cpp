// The daily-data editor's rules and export, and the cash-register posting wizard
// offscreen from the register list to the posted entries.
#include "opgtestdb.h"

#include "statutory/frm_dataeditoropg.h"
#include "statutory/frm_feladasopg.h"
#include "statutory/opgdataeditor.h"

#include "zef/ui/sheetreader.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

namespace opgtest {

namespace {

// Reads the day record on which TaxDay currently stands, so the result depends on the position of
// that table.
Currency day(TOPGDayTables &T, const char *AField) { return T.TaxDay.FieldByName(QString::fromLatin1(AField)).AsCurrency(); }

// Makes a change the way the editor does: find the first record of the given kind, write the
// field, post, then let the rules update the day. It has to return void, because FAIL() may be
// used only in such functions.
void setRecord(TOPGDayTables &T, int AKind, const char *AField, const Variant &AValue)
{
  for (T.DayInvoice.First(); !T.DayInvoice.Eof(); T.DayInvoice.Next())
    if (T.DayInvoice.FieldByName(QStringLiteral("BIZTIPUS")).AsInteger() == AKind) {
      zef::TzefField &f = T.DayInvoice.FieldByName(QString::fromLatin1(AField));
      // Copied before the edit, because f refers to the live field and shows the new value
      // afterwards. The rules need the old one to move the day's total by the difference.
      const Variant prev = f.Value();
      T.DayInvoice.Edit();
      f.SetValue(AValue);
      T.DayInvoice.Post();
      // Comes after Post and while DayInvoice still stands on the changed record.
      TOPGEditorRules::RecordChanged(T, f.FieldName(), prev);
      return;
    }
  FAIL() << "no record of kind " << AKind;
}

// Waits for a condition while keeping the event loop running. Results of background work arrive as
// events, so a plain sleep would never see them. It returns false once the time is up, and the
// caller has to check that.
template <class TCondition>
bool waitFor(TCondition ACondition, int ATimeoutMs = 30000)
{
  QElapsedTimer t;
  t.start();
  while (!ACondition()) {
    if (t.elapsed() > ATimeoutMs)
      return false;
    // Each round is limited to 20 ms, so the condition and the timeout are looked at regularly
    // even when many events come in.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

} // namespace

using OPGEditorTest = OPGPostingTest;

// Kind 0 is the receipt and kind 2 the invoice. The test checks that the day's totals follow both
// the selection flag and a changed amount.
TEST_F(OPGEditorTest, TheDayTotalsFollowTheEditedRecords)
{
  // Day 7: the receipt total 207 (27 % 127, 0 % 50, exempt 30), the deposit ticket 200
  // and the invoice 1270.
  ASSERT_EQ(day(Tables, "SUM"), Currency(1677));
  setRecord(Tables, 0, "SELECTED", Variant(false));
  // 1677 less the receipt's 207 leaves 1470. The 27 % column falls by 127, from 1597 to the same
  // 1470, since the deposit ticket and the invoice are wholly at 27 %.
  EXPECT_EQ(day(Tables, "SUM"), Currency(1470));
  EXPECT_EQ(day(Tables, "SUC"), Currency(1470));
  EXPECT_EQ(day(Tables, "SUE0"), Currency(0));
  EXPECT_EQ(day(Tables, "FE1"), Currency(1270));
  // Selecting the record again has to bring back exactly the earlier totals.
  setRecord(Tables, 0, "SELECTED", Variant(true));
  EXPECT_EQ(day(Tables, "SUM"), Currency(1677));
  EXPECT_EQ(day(Tables, "SUE0"), Currency(50));
  setRecord(Tables, 0, "SUC", Variant(Currency(327)));
  // The receipt's 27 % amount goes from 127 to 327, so the column grows by 200, from 1597 to 1797.
  // The day's SUM does not follow an edited rate column and stays 1677, as checked below.
  EXPECT_EQ(day(Tables, "SUC"), Currency(1797));
  // Setting the same flag again changes nothing.
  setRecord(Tables, 2, "SELECTED", Variant(true));
  EXPECT_EQ(day(Tables, "SUM"), Currency(1677));

  // Zero columns: hidden in both tables, shown again without the option.
  TOPGEditorRules::ApplyZeroColumns(Tables, true);
  for (const char *f : {"SUA", "SUB", "SUD", "FE2", "FEE"}) {
    // Of the listed columns only FE2 has a value on this day. The QByteArray makes this a
    // comparison of the texts, where == on two char pointers would compare addresses.
    const bool hasValue = QByteArray(f) == "FE2";
    EXPECT_EQ(Tables.DayInvoice.FieldByName(QString::fromLatin1(f)).Visible, hasValue) << f;
    EXPECT_EQ(Tables.TaxDay.FieldByName(QString::fromLatin1(f)).Visible, hasValue) << f;
  }
  EXPECT_TRUE(Tables.DayInvoice.FieldByName(QStringLiteral("SUE0")).Visible);
  TOPGEditorRules::ApplyZeroColumns(Tables, false);
  EXPECT_TRUE(Tables.DayInvoice.FieldByName(QStringLiteral("SUA")).Visible);
  EXPECT_TRUE(Tables.TaxDay.FieldByName(QStringLiteral("SUA")).Visible);
}

// Follows the data from the tables through the print rows into the sheet file, then reads the file
// back.
TEST_F(OPGEditorTest, TheExportWritesTheSelectedRecordsUnderTheirDayWithTheZeroRateColumn)
{
  // Without the invoice the day has the receipt and the deposit ticket left, 207 + 200 = 407. The
  // export therefore has three rows: the summary and these two.
  setRecord(Tables, 2, "SELECTED", Variant(false));
  // Has to come before the export, because the visibility flags collected below are read from the
  // fields it sets.
  TOPGEditorRules::ApplyZeroColumns(Tables, true);
  QStringList apns;
  const QList<TOPGPrintRow> rows = TOPGExport::Rows(Tables, apns);
  EXPECT_EQ(apns, QStringList{kAPN});
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0].BIZTIPUS, QStringLiteral("Összesítés"));
  EXPECT_EQ(rows[1].BIZTIPUS, QStringLiteral("Nyugta"));
  EXPECT_EQ(rows[2].BIZTIPUS, QStringLiteral("Göngyöleg"));
  // Register number, closing number in four digits and the date make up the key of the day.
  EXPECT_EQ(rows[0].APNUM, QStringLiteral("A12345678-0007-2026.12.01"));
  EXPECT_EQ(rows[0].Amounts[0], Currency(407)); // the day without the deselected invoice

  QTemporaryDir dir;
  // The default name carries no extension, so the caller adds it. Every part of the time has two
  // digits: 4:05:06 becomes 040506.
  const QString file = dir.filePath(TOPGExport::DefaultFileName(QDateTime(QDate(2026, 12, 17), QTime(4, 5, 6))) +
                                    QStringLiteral(".xlsx"));
  EXPECT_TRUE(file.endsWith(QStringLiteral("OPG adatok 20261217040506.xlsx")));
  // One flag for each amount field, in the order of AmountFields(). They are matched to the
  // amounts by position, so the order must be kept.
  QList<bool> visible;
  for (const QString &f : TOPGDayTables::AmountFields())
    visible << Tables.DayInvoice.FieldByName(f).Visible;
  TOPGExport::SaveXlsx(file, rows, apns, visible);
  const TSheetRows sheet = TSheetReader::Open(file)->FirstSheet();
  // One heading row and the three print rows.
  ASSERT_EQ(sheet.size(), 4u);
  QStringList heads;
  for (const TSheetCell &c : sheet[0])
    heads << c.Text;
  EXPECT_FALSE(heads.contains(QStringLiteral("5% (A××)"))); // no value: hidden
  // Columns are found by their heading, because hidden ones shift those after them. A missing
  // heading gives -1, which must be ruled out before it is turned into an unsigned index.
  const int zero = int(heads.indexOf(QStringLiteral("0% (E××)")));
  const int exempt = int(heads.indexOf(QStringLiteral("AM (E××)")));
  ASSERT_GE(zero, 0) << heads.join(QLatin1Char('|')).toStdString();
  ASSERT_GE(exempt, 0);
  // Row 0 is the heading and row 1 the summary, so row 2 is the receipt, with 50 at the zero rate
  // and 30 exempt.
  EXPECT_EQ(sheet[2][size_t(zero)].Number, 50);
  EXPECT_EQ(sheet[2][size_t(exempt)].Number, 30);
  EXPECT_EQ(sheet[1][4].Text, QStringLiteral("Összesítés"));
}

// Drives the editor through its table model, which leads to the same rules as setRecord above.
TEST_F(OPGEditorTest, TheEditorChangesTheRecordsOfTheDayItShows)
{
  Tfrm_DataEditorOPG form(Tables);
  // isVisibleTo() tells whether the button would show if the form did, so the form need not be
  // opened.
  EXPECT_FALSE(form.btnExport->isVisibleTo(&form));
  // Each button depends on its own handler: the empty first one keeps the journal save hidden, the
  // given second one brings up the export.
  form.SetButtons({}, [] {});
  EXPECT_TRUE(form.btnExport->isVisibleTo(&form));
  EXPECT_FALSE(form.btn_NavXmlDataSave->isVisibleTo(&form)); // no journal save folder
  QAbstractItemModel *m = form.tv_Invoice->model();
  ASSERT_EQ(m->rowCount(), 3);
  // Column positions are looked up by heading, and the selection column by its check box flag. -1
  // means not found and stops the test below.
  int selected = -1, suc = -1, kind = -1, sum = -1;
  for (int c = 0; c < m->columnCount(); ++c) {
    const QString head = m->headerData(c, Qt::Horizontal).toString();
    if (m->flags(m->index(0, c)) & Qt::ItemIsUserCheckable)
      selected = c;
    if (head == QStringLiteral("27%"))
      suc = c;
    if (head == QStringLiteral("Típus"))
      kind = c;
    if (head == QStringLiteral("Összeg"))
      sum = c;
  }
  ASSERT_GE(selected, 0);
  ASSERT_GE(suc, 0);
  ASSERT_GE(kind, 0);
  ASSERT_GE(sum, 0);
  EXPECT_EQ(m->data(m->index(0, kind)).toString(), QStringLiteral("Nyugta"));
  EXPECT_FALSE(m->flags(m->index(0, kind)) & Qt::ItemIsEditable);
  EXPECT_FALSE(m->flags(m->index(0, sum)) & Qt::ItemIsEditable);
  // The total is refused by setData itself, not only by the missing edit flag, so it cannot be
  // written past the view either.
  EXPECT_FALSE(m->setData(m->index(0, sum), QStringLiteral("1"), Qt::EditRole));
  ASSERT_TRUE(m->setData(m->index(0, selected), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_EQ(day(Tables, "SUM"), Currency(1470));
  // The column total moves by the difference of the edit: 227 instead of 127 takes 1470 to 1570.
  ASSERT_TRUE(m->setData(m->index(0, suc), QStringLiteral("227"), Qt::EditRole));
  EXPECT_EQ(day(Tables, "SUC"), Currency(1570));
}

// Two registers with one day each make four rows in the grid. The test moves the focus between the
// days and watches which register closes.
TEST_F(OPGEditorTest, RegisterRowsHintTheirAddressAndCollapseAutomaticallyWhenTheRegisterChanges)
{
  Reg.FORMATED_CIM = QStringLiteral("1111 Budapest, Fő utca 1.");
  // Copied after the address has been set and then given its own name and address, so the two
  // hints can be told apart.
  TPenztargep other = Reg;
  other.MEGNEVEZES = QStringLiteral("Bolt 2");
  other.FORMATED_CIM = QStringLiteral("2000 Szentendre, Duna sor 2.");
  Tables.Build({{&Reg, &Data}, {&other, &Data}});
  Tfrm_DataEditorOPG form(Tables);
  zef::TzefGridModel *model = form.gr_Day->Model();
  QAbstractItemView *view = form.gr_Day->View();
  // Bolt 1, its day, Bolt 2, its day.
  ASSERT_EQ(model->rowCount(), 4);
  ASSERT_TRUE(model->IsGroupRow(0));
  ASSERT_TRUE(model->IsGroupRow(2));
  EXPECT_EQ(model->index(0, 0).data(Qt::ToolTipRole).toString(), Reg.FORMATED_CIM);
  EXPECT_EQ(model->index(2, 0).data(Qt::ToolTipRole).toString(), other.FORMATED_CIM);
  EXPECT_TRUE(model->index(2, 0).data(Qt::FontRole).value<QFont>().bold());
  // Rows move when a register closes, but the data index of a day does not. The days are therefore
  // remembered by data index.
  const int day1 = model->DataIndex(1), day2 = model->DataIndex(3);
  // Looks up the row at the moment of the call, so it stays right after registers have been closed
  // or opened.
  auto focus = [&](int ADataIndex) { view->setCurrentIndex(model->index(model->RowOfDataIndex(ADataIndex), 1)); };
  // The ID of the record on which the day table stands. It shows that moving the focus in the grid
  // also moves the table.
  auto dayID = [&] { return Tables.TaxDay.FieldByName(QStringLiteral("ID")).AsInteger(); };

  // Unchecked: moving between the registers collapses nothing.
  ASSERT_FALSE(form.cb_TaxDayAutoClose->isChecked());
  focus(day1);
  focus(day2);
  EXPECT_TRUE(model->GroupExpanded(0));
  EXPECT_TRUE(model->GroupExpanded(2));
  EXPECT_EQ(dayID(), 2);

  // Checked: the register left behind closes, the day moved to stays focused.
  form.cb_TaxDayAutoClose->setChecked(true);
  focus(day1);
  // Bolt 1, its day and the closed Bolt 2 remain, so Bolt 2 is still at row 2.
  ASSERT_EQ(model->rowCount(), 3);
  EXPECT_TRUE(model->GroupExpanded(0));
  EXPECT_FALSE(model->GroupExpanded(2));
  EXPECT_EQ(model->DataIndex(view->currentIndex().row()), day1);
  EXPECT_EQ(dayID(), 1);
  // Going down past the closed register: the one above closes, the rows move up under the focus.
  model->SetGroupExpanded(2, true);
  focus(day2);
  EXPECT_FALSE(model->GroupExpanded(0));
  // With Bolt 1 closed the day moves from row 3 to row 2, and its register is the row right above
  // it.
  EXPECT_TRUE(model->GroupExpanded(model->RowOfDataIndex(day2) - 1));
  EXPECT_EQ(model->DataIndex(view->currentIndex().row()), day2);
  EXPECT_EQ(view->currentIndex().column(), 1);
  EXPECT_EQ(dayID(), 2);
}

// Runs the wizard with its outside calls replaced: registers, status list, files and editor come
// from the test. The first pass fails on a bad setting, and the second goes on in the same wizard
// to the posted entries.
TEST_F(OPGEditorTest, TheWizardRecoversFromAPreProcessingErrorAndPostsTheDays)
{
  Tfrm_FeladasOPG w(nullptr, Controller.get());
  QStringList errors;
  // -1 means that the editor was never opened, which differs from opening it with no records.
  int editorRows = -1;
  // LoadRegisters below holds this by reference, so a later change reaches the wizard at the next
  // loading.
  TPenztargep reg = Reg;
  reg.NATSTATUS = QLatin1Char('V');
  // Not a usable range of collectors, which brings about the error in the pre-processing.
  reg.NULLAAFASE = QStringLiteral("x");
  w.ShowErrorText = [&](const QString &AText) { errors << AText; };
  w.ShowError = w.ShowErrorText;
  QStringList logs;
  w.ShowLog = [&](const QString &ACaption, zef::TzefDataSet *) { logs << ACaption; };
  w.HasConnection = [] { return true; };
  w.LoadRegisters = [&](QList<TPenztargep> &AArry) { AArry = {reg}; };
  w.ReadStatusList = [] {
    TPTGCashRegisterStatus s;
    s.APNumber = kAPN;
    s.MinAvailableFileNumber = 1;
    s.MaxAvailableFileNumber = 2;
    return QList<TPTGCashRegisterStatus>{s};
  };
  w.ReadFiles = [](TPtgData &AData, QString &) {
    AData.TSZ = QString::fromLatin1(kTSZ);
    AData.PXDataArry = {file(day7(), QStringLiteral("0002.p7b"))};
    return true;
  };
  // Stands in for the editor window. Returning true accepts the data and lets the wizard go on.
  w.OpenEditor = [&](TOPGDayTables &ATables) {
    editorRows = ATables.DayInvoice.RecordCount();
    return true;
  };
  w.cb_Esn->setChecked(true);
  w.cb_SznVbn->setChecked(true);
  w.cb_NAPLOK->setCurrentIndex(w.cb_NAPLOK->findData(Naplo[0]));
  ASSERT_GE(w.cb_NAPLOK->currentIndex(), 0);

  w.LoadPenztargepek();
  // Two entries: the register and the line for downloading everything. The wait also covers the
  // background work, which has to be over before Next is clicked.
  ASSERT_TRUE(waitFor([&] { return !w.BackgroundRunning() && w.ed_APNumber->count() == 2; }));
  w.btn_NEXT->click();
  ASSERT_EQ(w.ActivePage(), w.wcp_PreProcess) << errors.join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(waitFor([&] { return !errors.isEmpty(); }));
  EXPECT_TRUE(errors.last().contains(QStringLiteral("nem értelmezhető az „E” jelű áfagyűjtő"))) << errors.last().toStdString();
  // After the error both directions have to be open, or the user could not go back and correct the
  // setting.
  EXPECT_TRUE(w.btn_BACK->isEnabled());
  EXPECT_TRUE(w.btn_NEXT->isEnabled());
  EXPECT_EQ(editorRows, -1);

  // Corrected, the same wizard goes on: back, the registers again, the editor, the run.
  w.btn_BACK->click();
  ASSERT_EQ(w.ActivePage(), w.wcp_WELCOME);
  reg.NULLAAFASE = QStringLiteral("1-10");
  // The corrected value counts only after the registers have been loaded again.
  w.LoadPenztargepek();
  ASSERT_TRUE(waitFor([&] { return !w.BackgroundRunning() && w.ed_APNumber->count() == 2; }));
  w.btn_NEXT->click();
  ASSERT_TRUE(waitFor([&] { return w.ActivePage() != w.wcp_PreProcess; }));
  // The receipt, the deposit ticket and the invoice of day 7.
  EXPECT_EQ(editorRows, 3);
  ASSERT_TRUE(w.WaitForJob(60000));
  // The result is not checked, the wait only lets the last events through. What counts is the
  // posted data below.
  waitFor([&] { return w.ActivePage() == w.wcp_FINISH; });
  ExpectConsistent({kAPN + QStringLiteral("/0007/Nyugta"), kAPN + QStringLiteral("/0007/Göngyöleg"),
                    kAPN + QStringLiteral("/E1")});
  EXPECT_EQ(KeyAmount(202), Currency(50));
  // Two separate marks are kept for the register: the last closing posted, 7, and the last file
  // read, 2 from 0002.p7b.
  EXPECT_EQ(RegisterValue("UTOLSO_ZARAS"), 7);
  EXPECT_EQ(RegisterValue("UTOLVFAJL_SZAMA"), 2);
}

// The wizard has to work from the saved files alone. Both download handlers raise a flag that must
// still be down at the end.
TEST_F(OPGEditorTest, WithoutConnectionDataTheSavedJournalFilesArePostedAndNothingIsDownloaded)
{
  // The save folder as earlier downloads left it: this register's file of day 7, another
  // register's file, and a file that is no journal at all.
  QTemporaryDir dir;
  // The save folder is common to the whole class, so it is taken back once the files have been
  // written.
  TPtgData::RefreshPXDataClassVariant(dir.path());
  file(day7(), QStringLiteral("0002.p7b")).SaveDataToFile(QStringLiteral("mentve"));
  QByteArray other = day7();
  // The journal of day 7 under another register number. Apart from that it is well formed, so only
  // the number can exclude it.
  other.replace("A12345678", "B98765432");
  file(other, QStringLiteral("0009.p7b")).SaveDataToFile(QString());
  {
    // An empty file with an ordinary name. The block closes it before the folder is read.
    QFile junk(dir.filePath(QStringLiteral("0003.xml")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  }
  TPtgData::RefreshPXDataClassVariant(QString());

  Tfrm_FeladasOPG w(nullptr, Controller.get());
  QStringList errors, warnings;
  int editorRows = -1;
  TPenztargep reg = Reg, gone = Reg;
  reg.NATSTATUS = QLatin1Char('V');
  reg.NULLAAFASE = QStringLiteral("1-10");
  gone.APN = QStringLiteral("B98765432");
  // This register's status differs from the other one's, so it must not appear in the list.
  gone.NATSTATUS = QLatin1Char('U');
  w.ShowErrorText = [&](const QString &AText) { errors << AText; };
  w.ShowError = w.ShowErrorText;
  w.ShowWarningText = [&](const QString &AText) { warnings << AText; };
  w.ShowLog = [](const QString &, zef::TzefDataSet *) {};
  w.HasConnection = [] { return false; };
  w.LoadRegisters = [&](QList<TPenztargep> &AArry) { AArry = {reg, gone}; };
  bool asked = false;
  w.ReadStatusList = [&] {
    asked = true;
    return QList<TPTGCashRegisterStatus>{};
  };
  // The comma expression raises the flag and returns false as the result.
  w.ReadFiles = [&](TPtgData &, QString &) { return asked = true, false; };
  QString unreadable;
  w.ReadSavedFiles = [&](TPtgData &AData, QString &) {
    AData.TSZ = QString::fromLatin1(kTSZ);
    // Succeeds when at least one file of this register was read. The names of unusable files are
    // collected in unreadable and do not make the reading fail.
    return AData.ReadSavedFiles(dir.path(), unreadable) > 0;
  };
  w.OpenEditor = [&](TOPGDayTables &ATables) {
    editorRows = ATables.DayInvoice.RecordCount();
    return true;
  };
  w.cb_NAPLOK->setCurrentIndex(w.cb_NAPLOK->findData(Naplo[0]));
  w.cb_Esn->setChecked(true);

  w.LoadPenztargepek();
  // The confirmed register only, without the download-everything line; one warning, no error.
  ASSERT_EQ(w.ed_APNumber->count(), 1);
  EXPECT_TRUE(w.ed_APNumber->itemText(0).contains(kAPN));
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Nincsenek megadva a NAV csatlakozási adatok"))) << warnings[0].toStdString();
  EXPECT_FALSE(warnings[0].contains(QStringLiteral("Exception")));
  ASSERT_TRUE(waitFor([&] { return !w.BackgroundRunning() && w.ed_ZarasTol->count() > 0; }));
  // Three files lie in the folder, but only one closing is offered: the other register's file and
  // the empty one are left out.
  EXPECT_EQ(w.ed_ZarasTol->count(), 1);
  EXPECT_TRUE(w.ed_ZarasTol->currentText().startsWith(QStringLiteral("0007"))) << w.ed_ZarasTol->currentText().toStdString();
  // The text shows the closing number, 0007, while the data behind it is the file number, 2. The
  // two must not be mixed up.
  EXPECT_EQ(w.ed_ZarasTol->currentData().toInt(), 2);
  EXPECT_TRUE(unreadable.contains(QStringLiteral("0003.xml"))) << unreadable.toStdString();
  EXPECT_TRUE(w.btn_NEXT->isEnabled());

  w.btn_NEXT->click();
  ASSERT_TRUE(waitFor([&] { return w.ActivePage() != w.wcp_PreProcess; })) << errors.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(editorRows, 3);
  ASSERT_TRUE(w.WaitForJob(60000));
  waitFor([&] { return w.ActivePage() == w.wcp_FINISH; });
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(asked);
  ExpectConsistent({kAPN + QStringLiteral("/0007/Nyugta"), kAPN + QStringLiteral("/0007/Göngyöleg"),
                    kAPN + QStringLiteral("/E1")});
  EXPECT_EQ(RegisterValue("UTOLSO_ZARAS"), 7);
}

// With an empty save folder the register has nothing to post, and the wizard has to stay on its
// first page.
TEST_F(OPGEditorTest, WithoutConnectionDataAndWithoutSavedFilesTheRegisterSaysSoAsAWarning)
{
  QTemporaryDir dir;
  Tfrm_FeladasOPG w(nullptr, Controller.get());
  QStringList errors, warnings;
  w.ShowErrorText = [&](const QString &AText) { errors << AText; };
  w.ShowWarningText = [&](const QString &AText) { warnings << AText; };
  w.HasConnection = [] { return false; };
  TPenztargep reg = Reg;
  reg.NATSTATUS = QLatin1Char('V');
  w.LoadRegisters = [&](QList<TPenztargep> &AArry) { AArry = {reg}; };
  w.ReadSavedFiles = [&](TPtgData &AData, QString &AMessage) {
    // The real reading function takes the folder from the class-wide setting, so this is set just
    // around the call and taken back before returning.
    TPtgData::RefreshPXDataClassVariant(dir.path());
    const bool ok = Tdm_Penztargep::ReadSavedOPGFiles(AData, AMessage);
    TPtgData::RefreshPXDataClassVariant(QString());
    return ok;
  };
  w.LoadPenztargepek();
  // The first warning is about the missing connection data, the second about the register without
  // files.
  ASSERT_TRUE(waitFor([&] { return !w.BackgroundRunning() && warnings.size() == 2; }));
  EXPECT_TRUE(warnings[1].contains(QStringLiteral("nincs letöltött naplófájlja"))) << warnings[1].toStdString();
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_EQ(w.ed_ZarasTol->count(), 0);
  // With no closing to choose from, Next does not leave the page.
  w.btn_NEXT->click();
  EXPECT_EQ(w.ActivePage(), w.wcp_WELCOME);
}

} // namespace opgtest

namespace opgtest {

// Goes through the life of a reminder: refused for a past date, created, seen by a second wizard,
// and taken back there. The rows of NAPTARAK are counted after each step.
TEST_F(OPGEditorTest, TheReminderIsMadeForAFutureDateOnlyAndTakenBackByTheButton)
{
  const QDate today(2026, 12, 17);
  QStringList errors;
  // Builds a wizard for user 7 on a fixed day. The handlers have to be set before ShowReminder(),
  // which uses them to find the user's reminder and the starting date.
  auto wizard = [&] {
    auto w = std::make_unique<Tfrm_FeladasOPG>(nullptr, Controller.get());
    w->ShowErrorText = [&](const QString &AText) { errors << AText; };
    w->CurrentUserID = [] { return 7; };
    w->Today = [today] { return today; };
    w->ShowReminder();
    return w;
  };
  auto w = wizard();
  EXPECT_EQ(w->btn_AlarmCreate->text(), QStringLiteral("Létrehozás"));
  EXPECT_EQ(w->cb_AlarmDateFrom->date(), today);
  EXPECT_EQ(w->cb_AlarmRepeatDays->currentText(), QStringLiteral("7"));
  // Yesterday is refused with one message, and no row may be written.
  w->cb_AlarmDateFrom->setDate(today.addDays(-1));
  w->btn_AlarmCreate->click();
  EXPECT_EQ(errors, QStringList{QStringLiteral("Személyes emlékeztető paraméterei nem megfelelő!")});
  EXPECT_EQ(w->cb_AlarmDateFrom->date(), today); // the past date replaced
  EXPECT_EQ(Int("select count(*) from NAPTARAK"), 0);

  w->cb_AlarmDateFrom->setDate(today.addDays(2));
  w->cb_AlarmRepeatDays->setCurrentIndex(w->cb_AlarmRepeatDays->findText(QStringLiteral("5")));
  w->btn_AlarmCreate->click();
  EXPECT_EQ(Int("select count(*) from NAPTARAK where USER_ID = 7 and CAPTION = 'NAV online pénztárgép adatok "
                "importálása emlékeztető!' and REMINDERMINUTESBEFORESTART = 0"),
            1);
  // The same button now takes the reminder back, and the date stays locked as long as the reminder
  // exists.
  EXPECT_EQ(w->btn_AlarmCreate->text(), QStringLiteral("Visszavonás"));
  EXPECT_FALSE(w->cb_AlarmDateFrom->isEnabled());

  // Another wizard of the same user shows it; its button takes it back.
  auto again = wizard();
  // The second wizard knows nothing of the first, so the date and the 5 days can only come from
  // the stored reminder.
  EXPECT_EQ(again->btn_AlarmCreate->text(), QStringLiteral("Visszavonás"));
  EXPECT_EQ(again->cb_AlarmDateFrom->date(), today.addDays(2));
  EXPECT_EQ(again->cb_AlarmRepeatDays->currentText(), QStringLiteral("5"));
  again->btn_AlarmCreate->click();
  EXPECT_EQ(Int("select count(*) from NAPTARAK"), 0);
  EXPECT_EQ(again->btn_AlarmCreate->text(), QStringLiteral("Létrehozás"));
  // Still only the message about the past date: creating and taking back reported nothing.
  EXPECT_EQ(errors.size(), 1);
}

} // namespace opgtest
