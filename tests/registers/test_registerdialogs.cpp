// The money registers' edit dialogs and list looks on the embedded engine (offscreen):
// the currency dialog's question and locks, the change-unit combo, the VAT-rate dialog's
// exemption rule, the lookups' hidden rows, the list row styles and hints through the
// grid model's role data, and the VAT breakdown report's rows and hand-over.
#include "gridrows.h"
#include "registerstestdb.h"

#include "support/modaldialogs.h"

#include "common/appconfig.h"
#include "common/commonwindowtest.h"
#include "registers/money/dm_afakulcs.h"
#include "registers/money/dm_arfolyam.h"
#include "registers/money/dm_cimlet.h"
#include "registers/money/dm_penznem.h"
#include "registers/money/frm_afakulcsmod.h"
#include "registers/money/frm_afakulcsok.h"
#include "registers/money/frm_arfolyammod.h"
#include "registers/money/frm_arfolyamok.h"
#include "registers/money/frm_cimletmod.h"
#include "registers/money/frm_penznemmod.h"
#include "registers/firms/dm_fizetesimod.h"
#include "registers/firms/frm_fizetesimodmod.h"
#include "registers/frm_languageoptionsmod.h"
#include "registers/partners/dm_orszag.h"
#include "registers/partners/frm_orszagmod.h"
#include "registers/products/dm_meegyseg.h"
#include "registers/products/frm_meegysegmod.h"
#include "registers/registerdbcontrols.h"
#include "support/modaldialogs.h"
#include "registers/registerreport.h"
#include "registers/registersmodules.h"
#include "shell/mainactions.h"

#include "zef/database/zeffield.h"
#include <QLabel>
#include "zef/ui/zefcurrencyedit.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zeflookupcombobox.h"
#include "zef/ui/zefrequiredfields.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefuidatasegment.h"

#include <QXmlStreamReader>
#include <QFile>
#include <QFont>
#include "support/testsupport.h"
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using orvena::test::AnswerNextMessage;
using zef::TDataSetState;
using zef::Variant;

namespace {

class RegisterDialogTest : public registerstest::RegistersDbTest
{
protected:
  orvena::test::TestWindowConfig WindowConfig;

  void SetUp() override
  {
    RegistersDbTest::SetUp();
    TRegistersModules::RegisterModules();
  }

  // The dialog as the list's segment opens it: on the data module, over its data set in
  // the given state, posting through the test's connection.
  template <class D>
  std::unique_ptr<D> Open(QObject &ADataModule, zef::TzefDataSet &ADataSet, TDataSetState AState)
  {
    if (AState == TDataSetState::dsEdit)
      ADataSet.Edit();
    else if (AState == TDataSetState::dsInsert)
      ADataSet.Append();
    zef::ZefuiNextDataModule = &ADataModule;
    auto d = Tfrm_EBASEDBPANELDIALOG::CreateDialog<D>(nullptr, zef::TzefuiDialogMode::dmEdit);
    d->DBProperties()->DatabaseController = Controller.get();
    d->DBProperties()->SetStartingDBState(AState);
    // The tests leave with Cancel after their changes: no "leave without saving" question.
    zef::TzefuiDBOptions options = d->DBProperties()->DBOptions();
    options.Exclude(zef::TzefuiDBOption::dudQuestionOnCancel);
    d->DBProperties()->SetDBOptions(options);
    d->DBProperties()->_AddDataSet(&ADataSet);
    d->show();
    return d;
  }

  // The currency dialog on an existing currency, in edit (null when it is not stored).
  std::unique_ptr<Tfrm_PENZNEMMOD> EditCurrency(Tdm_PENZNEM &ADm, int APenznemID)
  {
    zef::TzefDataSet &ds = *ADm.uds_PENZNEM();
    ds.Open();
    if (!ds.Locate(QStringLiteral("PENZNEM_ID"), Variant(APenznemID)))
      return nullptr;
    return Open<Tfrm_PENZNEMMOD>(ADm, ds, TDataSetState::dsEdit);
  }
  static void Type(zef::TzefDBEdit *AEdit, const QString &AText)
  {
    AEdit->setText(AText);
    emit AEdit->textEdited(AText);
  }
  static void Choose(QComboBox *ACombo, int AIndex)
  {
    ACombo->setCurrentIndex(AIndex);
    emit ACombo->activated(AIndex);
  }
  static QList<int> Keys(zef::TzefDataSet *AList, const char *AKey)
  {
    QList<int> keys;
    for (AList->First(); !AList->Eof(); AList->Next())
      keys << AList->FieldByName(QString::fromLatin1(AKey)).AsInteger();
    return keys;
  }

  // Austria (40) with a valid 20 % rate, an expired 10 % one and a 0 % one with an exemption.
  void AddForeignRates()
  {
    Exec("insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, EU) values (40, 'AT', 'Ausztria', 1)");
    Exec("insert into AFAKULCS_MENTESSEG (AFAKULCS_MENTESSEG_ID, AFKM_KOD, AFKM_LEIRAS) "
         "values (7, 'AAM', 'Alanyi adómentes')");
    Exec("insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID) "
         "values (501, 'AT 20', 'AT 20%', 20, 0, 40)");
    Exec("insert into AFAKULCSOK (AFAKULCS_ID, VEGE, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID) "
         "values (502, '2000-01-01', 'AT 10 régi', 'AT 10%', 10, 0, 40)");
    Exec("insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, "
         "AFAKULCS_MENTESSEG_ID) values (503, 'AT 0', 'AT 0%', 0, 0, 40, 7)");
  }
  // "Nyelvi opciók megadása" on editor AEditor of dialog D over a new row of ADs: F2 in the
  // editor stores the row first so its texts get its key; the texts are as long as the field
  // they translate; the list shows them after the save.
  template <class DM, class D>
  void CheckLanguageTexts(DM &ADm, zef::TzefDataSet &ADs,
                          const std::function<void(zef::TzefDataSet &)> &AFill, int AEditor, const char *AKey, int ATable,
                          int AMax, const char *AExpected)
  {
    ADs.Open();
    std::unique_ptr<D> d = Open<D>(ADm, ADs, TDataSetState::dsInsert);
    AFill(ADs);
    ASSERT_NE(d->btn_NYELV, nullptr);
    EXPECT_EQ(d->btn_NYELV->toolTip(), QStringLiteral("Nyelvi opciók megadása"));
    int maxLength = 0;
    orvena::test::onModal([&](QDialog *ADialog) {
      auto *l = qobject_cast<Tfrm_LANGUAGEOPTIONSMOD *>(ADialog);
      ASSERT_NE(l, nullptr);
      maxLength = l->ed_SZOVEG->maxLength();
      l->qry_NYELV_SZOVEGEK()->Append();
      l->qry_NYELV_SZOVEGEK()->FieldByName(QStringLiteral("NYELV_ID")).SetAsInteger(2);
      QTest::keyClicks(l->ed_SZOVEG, QStringLiteral("Translation of a rather long text"));
      AnswerNextMessage(QStringLiteral("Yes")); // its own save question
      l->done(1);
    });
    QWidget *editor = d->Editors[size_t(AEditor)];
    d->hide(); // the texts' dialog is then the one modal window
    QTest::keyClick(editor, Qt::Key_F2);
    EXPECT_EQ(maxLength, AMax);
    EXPECT_EQ(ADs.State(), TDataSetState::dsEdit); // stored, and written on
    const int key = ADs.FieldByName(QString::fromLatin1(AKey)).AsInteger();
    ADs.Post();
    ADm.Commit();
    d.reset();
    const QString stored = Value(QStringLiteral("select SZOVEG from NYELV_SZOVEGEK where TABLE_ID = %1 and PRKEY = %2 "
                                                        "and FIELD_ID = 1 and NYELV_ID = 2")
                                             .arg(ATable)
                                             .arg(key)
                                             .toUtf8()
                                             .constData())
                               .AsString();
    EXPECT_EQ(stored, QStringLiteral("Translation of a rather long text").left(AMax));
    ASSERT_TRUE(ADs.Locate(QString::fromLatin1(AKey), Variant(key)));
    EXPECT_EQ(ADs.FieldByName(QStringLiteral("NYELVSZOVEGEK")).AsString(), QString::fromUtf8(AExpected));
  }
  bool IsMainConnection() const { return zef::TZefDBControllers::Instance().MainController() == Controller.get(); }
};

using registerstest::GridRowOf;

bool IsBold(const QVariant &AFont) { return AFont.isValid() && AFont.value<QFont>().bold(); }

} // namespace

// OK asks the currency question: No keeps the dialog open with nothing saved, Yes saves
// without asking the dialog's own save question too.
TEST_F(RegisterDialogTest, CurrencyDialogAsksBeforeSavingForEveryFirm)
{
  AddCurrencies();
  Tdm_PENZNEM dm(Controller.get(), nullptr);
  zef::TzefDataSet &ds = *dm.uds_PENZNEM();
  auto d = EditCurrency(dm, 2);
  ASSERT_TRUE(d);
  Type(d->ed_PENZEGYSEG_NEVE, QStringLiteral("Euró"));

  QString asked;
  AnswerNextMessage(QStringLiteral("No"), &asked);
  d->done(1);
  EXPECT_EQ(asked, QString::fromUtf8(Tfrm_PENZNEMMOD::SQuestion));
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(ds.State(), TDataSetState::dsEdit);

  // A second question here would be left unanswered and fail the test.
  AnswerNextMessage(QStringLiteral("Yes"), &asked);
  d->done(1);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("PENZEGYSEG_NEVE")).AsString(), QStringLiteral("Euró"));
}

// What a dialog shows but cuts: a label narrower or lower than its text, or a label or
// editor that its window clips (below the scroll edge, past the window's border).
QStringList CutTexts(QWidget &ADialog)
{
  QStringList cut;
  for (QWidget *w : ADialog.findChildren<QWidget *>()) {
    if (!w->isVisibleTo(&ADialog))
      continue;
    auto *label = qobject_cast<QLabel *>(w);
    const bool editor = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                        qobject_cast<QAbstractSpinBox *>(w);
    if (!label && !editor)
      continue;
    if (label && label->text().isEmpty())
      continue;
    const QString name = label ? label->text().left(30) : w->objectName();
    if (w->visibleRegion().boundingRect() != w->rect())
      cut << name + QStringLiteral(" (clipped)");
    else if (label && label->wordWrap() && label->height() < label->heightForWidth(label->width()))
      cut << name + QStringLiteral(" (too low)");
    else if (label && !label->wordWrap() && label->width() < label->sizeHint().width())
      cut << name + QStringLiteral(" (too narrow)");
  }
  return cut;
}

// The currency and the rate dialogs show every label and editor whole, the currency's notice
// included; a filled required field of the rate dialog is not framed, an empty one is.
TEST_F(RegisterDialogTest, CurrencyAndRateDialogsShowTheirTextsWhole)
{
  AddCurrencies();
  {
    Tdm_PENZNEM dm(Controller.get(), nullptr);
    auto d = EditCurrency(dm, 2);
    ASSERT_TRUE(d);
    QApplication::processEvents();
    EXPECT_EQ(CutTexts(*d).join(QStringLiteral("; ")).toStdString(), "") << d->size().width() << "x" << d->size().height();
    d->reject();
  }
  Tdm_ARFOLYAM rates(Controller.get(), nullptr);
  rates.Open();
  auto d = Open<Tfrm_ARFOLYAMMOD>(rates, *rates.uds_ARFOLYAM(), TDataSetState::dsInsert);
  QApplication::processEvents();
  EXPECT_EQ(CutTexts(*d).join(QStringLiteral("; ")).toStdString(), "") << d->size().width() << "x" << d->size().height();
  ASSERT_TRUE(zef::TzefRequiredFields::IsMarked(d->lcb_DEVKER_ID));
  EXPECT_EQ(zef::TzefRequiredFields::IsFramed(d->lcb_DEVKER_ID), d->lcb_DEVKER_ID->currentText().isEmpty())
      << d->lcb_DEVKER_ID->currentText().toStdString();
  EXPECT_TRUE(zef::TzefRequiredFields::IsFramed(d->ce_ARFOLYAM)) << "the rate is still empty";
  d->ce_ARFOLYAM->setFocus();
  QTest::keyClicks(d->ce_ARFOLYAM, QStringLiteral("391,5"));
  EXPECT_FALSE(zef::TzefRequiredFields::IsFramed(d->ce_ARFOLYAM));
  d->reject();
}

// Editing the home currency locks its code, names and change unit; the decimals stay open.
TEST_F(RegisterDialogTest, HomeCurrencyKeepsItsCodeNamesAndChangeUnit)
{
  AddCurrencies();
  struct Case
  {
    int id;
    TDataSetState state;
    bool locked;
  };
  for (const Case c : {Case{1, TDataSetState::dsEdit, true}, Case{2, TDataSetState::dsEdit, false},
                       Case{1, TDataSetState::dsInsert, false}}) {
    SCOPED_TRACE(c.id * 10 + int(c.state));
    Tdm_PENZNEM dm(Controller.get(), nullptr);
    zef::TzefDataSet &ds = *dm.uds_PENZNEM();
    ds.Open();
    ASSERT_TRUE(ds.Locate(QStringLiteral("PENZNEM_ID"), Variant(c.id)));
    auto d = Open<Tfrm_PENZNEMMOD>(dm, ds, c.state);
    for (zef::TzefDBEdit *ed : {d->ed_DEVIZANEM, d->ed_PENZEGYSEG_NEVE, d->ed_PENZEGYSEG_ROVID, d->ed_VALTOEGYSEG_NEVE})
      EXPECT_EQ(ed->isReadOnly(), c.locked) << ed->objectName().toStdString();
    EXPECT_EQ(d->cb_VALTOEGYSEG->isEnabled(), !c.locked);
    EXPECT_FALSE(d->se_TETELTIZEDES->isReadOnly());
    EXPECT_FALSE(d->se_TORZSTIZEDES->isReadOnly());
    EXPECT_TRUE(d->ed_FOKONYVTIZEDES->isReadOnly());
    d->reject();
  }
}

// The change-value combo shows the change unit as its text and writes its index into the
// change unit and the ledger decimals; the spin edits write the item and master decimals.
TEST_F(RegisterDialogTest, ChangeUnitComboAndDecimalSpinsWriteTheirFields)
{
  AddCurrencies();
  Tdm_PENZNEM dm(Controller.get(), nullptr);
  zef::TzefDataSet &ds = *dm.uds_PENZNEM();
  ds.Open();
  ASSERT_TRUE(ds.Locate(QStringLiteral("PENZNEM_ID"), Variant(3))); // JPY: no change unit
  auto d = Open<Tfrm_PENZNEMMOD>(dm, ds, TDataSetState::dsEdit);
  EXPECT_EQ(d->cb_VALTOEGYSEG->currentText(), QStringLiteral("Nincs"));
  EXPECT_EQ(d->cb_VALTOEGYSEG->count(), 5);
  Choose(d->cb_VALTOEGYSEG, 3);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("VALTOEGYSEG")).AsInteger(), 3);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("FOKONYVTIZEDES")).AsInteger(), 3);
  EXPECT_EQ(d->ed_FOKONYVTIZEDES->text(), QStringLiteral("3"));
  d->se_TETELTIZEDES->setValue(4);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("TETELTIZEDES")).AsInteger(), 4);
  EXPECT_EQ(d->se_TETELTIZEDES->maximum(), 5);
  d->reject();

  // Another row shows its own change unit.
  ASSERT_TRUE(ds.Locate(QStringLiteral("PENZNEM_ID"), Variant(2)));
  auto e = Open<Tfrm_PENZNEMMOD>(dm, ds, TDataSetState::dsEdit);
  EXPECT_EQ(e->cb_VALTOEGYSEG->currentText(), QStringLiteral("100"));
  e->reject();
}

// The exemption is shown and required only for a 0 % rate of the home country; any other
// rate clears it. A required empty exemption stops the save; closing releases it.
TEST_F(RegisterDialogTest, ExemptionOnlyForTheHomeCountrysZeroRate)
{
  AddForeignRates();
  struct Case
  {
    int kulcs, orszag;
    bool required;
    bool kept; // the exemption stays: required, or the row did not change
  };
  for (const Case c : {Case{0, 14, true, true}, Case{5, 14, false, false}, Case{0, 40, false, true},
                       Case{20, 40, false, false}}) {
    SCOPED_TRACE(c.kulcs * 100 + c.orszag);
    Tdm_AFAKULCS dm(Controller.get(), nullptr);
    zef::TzefDataSet &ds = *dm.uds_AFAKULCS();
    ds.Open();
    ASSERT_TRUE(ds.Locate(QStringLiteral("AFAKULCS_ID"), Variant(503))); // 0 %, exemption 7
    auto d = Open<Tfrm_AFAKULCSMOD>(dm, ds, TDataSetState::dsEdit);
    ds.FieldByName(QStringLiteral("ORSZAG_ID")).SetValue(Variant(c.orszag));
    ds.FieldByName(QStringLiteral("KULCS")).SetValue(Variant(zef::Currency(c.kulcs)));
    zef::TzefField &m = ds.FieldByName(QStringLiteral("AFAKULCS_MENTESSEG_ID"));
    EXPECT_EQ(m.Required, c.required);
    EXPECT_EQ(d->lcb_AFAKULCS_MENTESSEG_ID->isEnabled(), c.required);
    EXPECT_EQ(d->lcb_AFAKULCS_MENTESSEG_ID->isVisibleTo(d.get()), c.required);
    EXPECT_EQ(zef::TzefRequiredFields::IsMarked(d->lcb_AFAKULCS_MENTESSEG_ID), c.required);
    EXPECT_EQ(m.IsNull(), !c.kept) << "a change to a rate that needs no exemption drops it";
    if (c.required) {
      m.Clear();
      QString refusal;
      orvena::test::onModal([&](QDialog *ADialog) {
        if (auto *text = ADialog->findChild<QLabel *>(QStringLiteral("Message")))
          refusal = text->text();
        ADialog->done(1);
      });
      EXPECT_FALSE(d->DBProperties()->InternalPostDataSets());
      EXPECT_EQ(refusal.toStdString(), "A(z) \"Mentesség\" mező megadása kötelező!");
      EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
    }
    d->reject();
    EXPECT_FALSE(m.Required);
  }
}

// The lookups offer what the dialog may take: no home country for a new foreign rate, no
// home currency for an exchange rate; every currency for a denomination.
TEST_F(RegisterDialogTest, LookupsLeaveOutTheHomeCountryAndCurrency)
{
  AddCurrencies();
  AddForeignRates();
  Tdm_AFAKULCS afa(Controller.get(), nullptr);
  afa.uds_AFAKULCS()->Open();
  auto va = Open<Tfrm_AFAKULCSMOD>(afa, *afa.uds_AFAKULCS(), TDataSetState::dsInsert);
  EXPECT_EQ(Keys(va->lcb_ORSZAG_ID->ListDataSet(), "ORSZAG_ID"), QList<int>{40});
  va->reject();

  Tdm_ARFOLYAM rates(Controller.get(), nullptr);
  rates.Open();
  auto ra = Open<Tfrm_ARFOLYAMMOD>(rates, *rates.uds_ARFOLYAM(), TDataSetState::dsInsert);
  EXPECT_EQ(Keys(ra->lcb_PENZNEM_ID->ListDataSet(), "PENZNEM_ID"), (QList<int>{2, 3}));
  EXPECT_GE(ra->lcb_DEVKER_ID->ListDataSet()->RecordCount(), 1);
  // The rate edit takes the shared amount format of the rate column.
  EXPECT_EQ(ra->ce_ARFOLYAM->Properties()->DisplayFormat(), QStringLiteral("0,.00### HUF"));
  EXPECT_EQ(ra->ce_ARFOLYAM->Properties()->EditFormat(), QStringLiteral("0.00###"));
  ra->reject();

  Tdm_CIMLET cimlet(Controller.get(), nullptr);
  cimlet.uds_CIMLET()->Open();
  auto ca = Open<Tfrm_CIMLETMOD>(cimlet, *cimlet.uds_CIMLET(), TDataSetState::dsInsert);
  EXPECT_EQ(Keys(ca->lcb_PENZNEM_ID->ListDataSet(), "PENZNEM_ID"), (QList<int>{1, 2, 3}));
  // A new denomination: the home currency's banknote; choosing "Érme" writes type 1.
  EXPECT_EQ(ca->lcb_PENZNEM_ID->currentText(), QStringLiteral("HUF"));
  EXPECT_EQ(ca->cb_TIPUS->currentText(), QStringLiteral("Bankjegy"));
  Choose(ca->cb_TIPUS, 1);
  EXPECT_EQ(cimlet.uds_CIMLET()->FieldByName(QStringLiteral("TIPUS")).AsInteger(), 1);
  ca->reject();
}

// The VAT list: grouped by country, the default rate bold, a rate not valid today greyed,
// the rate and exemption cells hinting the exemption's description.
TEST_F(RegisterDialogTest, VatListDrawsDefaultAndExpiredRowsAndHintsTheExemption)
{
  if (!IsMainConnection())
    GTEST_SKIP() << "another connection is the main one in this process";
  AddForeignRates();
  const int defaultId = Value("select AFAKULCS_ID from AFAKULCSOK where D_EFAULT = 1").AsInteger();
  std::unique_ptr<Tfrm_AFAKULCSOK> w = zef::ZefuiCreateForm<Tfrm_AFAKULCSOK>();
  zef::TzefGrid &grid = *w->gr_DBCLIENT;
  zef::TzefGridModel &m = *grid.Model();
  ASSERT_TRUE(grid.DataSet() && grid.DataSet()->Active());
  EXPECT_TRUE(m.IsGrouped());
  EXPECT_EQ(m.GroupCount(), 2); // Ausztria, Magyarország
  const int kulcs = grid.ColumnByName(QStringLiteral("KULCS"));
  const int kod = grid.ColumnByName(QStringLiteral("AFKM_KOD"));
  const int nev = grid.ColumnByName(QStringLiteral("MEGNEVEZES"));

  const int def = GridRowOf(grid, "AFAKULCS_ID", defaultId);
  const int expired = GridRowOf(grid, "AFAKULCS_ID", 502);
  const int plain = GridRowOf(grid, "AFAKULCS_ID", 501);
  const int exempt = GridRowOf(grid, "AFAKULCS_ID", 503);
  ASSERT_TRUE(def >= 0 && expired >= 0 && plain >= 0 && exempt >= 0) << "every group starts open";
  EXPECT_TRUE(IsBold(m.index(def, nev).data(Qt::FontRole)));
  EXPECT_FALSE(IsBold(m.index(plain, nev).data(Qt::FontRole)));
  EXPECT_EQ(m.index(expired, nev).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::gray));
  EXPECT_FALSE(m.index(plain, nev).data(Qt::ForegroundRole).isValid());
  for (int col : {kulcs, kod})
    EXPECT_EQ(m.index(exempt, col).data(Qt::ToolTipRole).toString(), QStringLiteral("Alanyi adómentes"));
  EXPECT_FALSE(m.index(exempt, nev).data(Qt::ToolTipRole).isValid());
  EXPECT_FALSE(m.index(plain, kulcs).data(Qt::ToolTipRole).isValid());
  // The hidden default column keeps its long caption as its hint.
  const zef::TzefGridColumn &a = grid.Column(grid.ColumnByName(QStringLiteral("D_EFAULT")));
  EXPECT_FALSE(a.Visible);
  EXPECT_EQ(a.Caption, QStringLiteral("A"));
  EXPECT_EQ(a.HeaderHint, QStringLiteral("Alapértelmezett"));
}

// Today's exchange rates are drawn in the default-row style, older ones plainly.
TEST_F(RegisterDialogTest, RateListDrawsTodaysRatesAsDefault)
{
  if (!IsMainConnection())
    GTEST_SKIP() << "another connection is the main one in this process";
  AddCurrencies();
  const QString insert = QStringLiteral("insert into ARFOLYAMOK (CEG_ID, PENZNEM_ID, DATUM, DEVKER_ID, ARFOLYAM) "
                                        "values (%1, %2, current_date - %3, 0, 400)");
  Controller->ExecSQL(insert.arg(FirmID).arg(2).arg(0));
  Controller->ExecSQL(insert.arg(FirmID).arg(3).arg(1));
  std::unique_ptr<Tfrm_ARFOLYAMOK> w = zef::ZefuiCreateForm<Tfrm_ARFOLYAMOK>();
  zef::TzefGrid &grid = *w->gr_DBCLIENT;
  ASSERT_TRUE(grid.DataSet() && grid.DataSet()->Active());
  const int today = GridRowOf(grid, "PENZNEM_ID", 2);
  const int yesterday = GridRowOf(grid, "PENZNEM_ID", 3);
  ASSERT_TRUE(today >= 0 && yesterday >= 0);
  EXPECT_TRUE(IsBold(grid.Model()->index(today, 0).data(Qt::FontRole)));
  EXPECT_FALSE(IsBold(grid.Model()->index(yesterday, 0).data(Qt::FontRole)));
}

// The VAT breakdown report reads the breakdowns in force in the year, each with the rates
// linked to it; a breakdown of every rate comes once, with no rate.
TEST_F(RegisterDialogTest, AfabontasRowsAreTheBreakdownsOfTheYear)
{
  AddForeignRates();
  Exec("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG, OSSZESAFA) "
       "values (901, 'Z01', 'Régi sor', '2020-01-01', '2023-12-31', 1)");
  Exec("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, OSSZESAFA) "
       "values (902, 'Z02', 'Osztrák sorok', '2024-03-01', 0)");
  Exec("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, OSSZESAFA) "
       "values (903, 'Z03', 'Jövő évi sor', '2025-01-01', 1)");
  Exec("insert into AFABONTAFAKULCS (AFABONTAS_ID, AFAKULCS_ID) values (902, 502)");
  Exec("insert into AFABONTAFAKULCS (AFABONTAS_ID, AFAKULCS_ID) values (902, 501)");

  struct Case
  {
    int year;
    QList<QPair<int, int>> rows; // breakdown, rate (0: none) of the fixture's breakdowns
  };
  const Case cases[] = {{2023, {{901, 0}}}, {2024, {{902, 501}, {902, 502}}}, {2025, {{902, 501}, {902, 502}, {903, 0}}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.year);
    std::unique_ptr<zef::TzefDataSet> ds = Tdm_AFAKULCS::AfabontasRows(c.year);
    QList<QPair<int, int>> got;
    for (ds->First(); !ds->Eof(); ds->Next()) {
      const int id = ds->FieldByName(QStringLiteral("AFABONTAS_ID")).AsInteger();
      const zef::TzefField &k = ds->FieldByName(QStringLiteral("AFAKULCS_ID"));
      if (id >= 900)
        got.append({id, k.IsNull() ? 0 : k.AsInteger()});
    }
    EXPECT_EQ(got, c.rows);
  }
}

// "Áfasorok listázása" goes to the report manager's direct print: while none is linked in
// the user is told so; once one is, it gets the report, browse mode, caption and year.
TEST_F(RegisterDialogTest, AfabontasReportGoesToTheReportManagerOrSaysItIsMissing)
{
  TMainCommandRegistry &commands = TMainCommandRegistry::Instance();
  const QString name = QString::fromLatin1(TRegisterReport::CommandName);
  commands.Unregister(name);
  TAppconfig::Instance().CurrentAppYear = 2024;
  QString told;
  AnswerNextMessage(QStringLiteral("OK"), &told);
  EXPECT_FALSE(TRegisterReport::ShowReportDirect(Tdm_AFAKULCS::AfabontasReport()));
  EXPECT_EQ(told, QStringLiteral("A funkció ebben a telepítésben még nem érhető el!"));

  QList<Variant> got;
  commands.Register(name, [&got](QList<Variant> &AArgs) {
    got = AArgs;
    return Variant(true);
  });
  EXPECT_TRUE(TRegisterReport::ShowReportDirect(Tdm_AFAKULCS::AfabontasReport()));
  commands.Unregister(name);
  ASSERT_EQ(got.size(), 5);
  EXPECT_EQ(got[0].AsString(), QStringLiteral("AFABONTAS"));
  EXPECT_EQ(got[1].AsInteger(), TRegisterReport::rmBrowse);
  EXPECT_EQ(got[2].AsString(), QStringLiteral("ÁFA bontások"));
  EXPECT_EQ(got[3].AsString(), QStringLiteral("IN_YEAR"));
  EXPECT_EQ(got[4].AsInteger(), 2024);
}

// The template reads its rows with the same select as the program's named statement, so
// what the report prints is what the test above checks.
TEST(AfabontasTemplate, ReadsTheNamedStatementsRows)
{
  auto read = [](const QString &APath) {
    QFile f(orvena::test::sourceDir() + APath);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << APath.toStdString();
    return QString::fromUtf8(f.readAll());
  };
  QXmlStreamReader xml(read(QStringLiteral("/reports/AFABONTAS.xml")));
  QString name, select;
  QStringList variables;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement)
      continue;
    if (xml.name() == u"report")
      name = xml.attributes().value(QStringLiteral("name")).toString();
    else if (xml.name() == u"variable")
      variables << xml.attributes().value(QStringLiteral("name")).toString();
    else if (xml.name() == u"sql")
      select = xml.readElementText();
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(name, QStringLiteral("AFABONTAS"));
  EXPECT_TRUE(variables.contains(QStringLiteral("IN_YEAR")));
  EXPECT_EQ(select.simplified(), read(QStringLiteral("/db/sql/AFAKulcs/afabontas_rpt.sql")).simplified());
}


TEST_F(RegisterDialogTest, LanguageTextsOfPaymentMethodsUnitsAndCountries)
{
  {
    SCOPED_TRACE("payment method");
    Tdm_FIZETESIMOD dm(Controller.get(), nullptr);
    CheckLanguageTexts<Tdm_FIZETESIMOD, Tfrm_FIZETESIMODMOD>(
        dm, *dm.uds_FIZETESIMOD(),
        [](zef::TzefDataSet &ADs) {
          ADs.FieldByName(QStringLiteral("MEGNEVEZES")).SetAsString(QStringLiteral("Csekk"));
          ADs.FieldByName(QStringLiteral("SZAMLARA")).SetAsString(QStringLiteral("Csekk"));
        },
        1, "FIZETESIMOD_ID", 1, 20, "Angol: Translation of a rat");
  }
  {
    SCOPED_TRACE("unit");
    Tdm_MEEGYSEG dm(Controller.get(), nullptr);
    CheckLanguageTexts<Tdm_MEEGYSEG, Tfrm_MEEGYSEGMOD>(
        dm, *dm.uds_MEEGYSEG(),
        [](zef::TzefDataSet &ADs) {
          ADs.FieldByName(QStringLiteral("MEGNEVEZES")).SetAsString(QStringLiteral("Tekercs"));
          ADs.FieldByName(QStringLiteral("MEEGYS_ROVID")).SetAsString(QStringLiteral("tek"));
          ADs.FieldByName(QStringLiteral("MEEGYSEG_NAV_ID")).SetAsInteger(1);
        },
        1, "MEEGYSEG_ID", 5, 4, "Angol: Tran");
  }
  {
    SCOPED_TRACE("country");
    Tdm_ORSZAG dm(Controller.get(), nullptr);
    CheckLanguageTexts<Tdm_ORSZAG, Tfrm_ORSZAGMOD>(
        dm, *dm.uds_ORSZAG(),
        [](zef::TzefDataSet &ADs) {
          ADs.FieldByName(QStringLiteral("ORSZAG_KOD")).SetAsString(QStringLiteral("NO"));
          ADs.FieldByName(QStringLiteral("MEGNEVEZES")).SetAsString(QStringLiteral("Norvégia"));
          ADs.FieldByName(QStringLiteral("EU")).SetAsInteger(0);
        },
        1, "ORSZAG_ID", 2, 45, "Angol: Translation of a rather long text");
  }
}
