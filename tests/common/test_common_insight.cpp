// The insight's search window (filling, the filter, group rows, choosing and running an
// item), the list bases' filter dialog colours and zoom, and the skin rule of flow panels.
#include "commonwindowtest.h"

#include "common/devtools.h"
#include "common/flowpanel.h"
#include "common/frm_basedbclientsimple.h"
#include "common/frm_insight.h"

#include "zef/common/modalresults.h"
#include "zef/ui/zefforminsight.h"
#include "zef/ui/zefgridfilterdialog.h"
#include "zef/ui/zefui_frm_basemultihost.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace zef;
using namespace orvena::test;

namespace {

// The partner dialog's fields: a tax number on a second page, a name, a remark check box
// and a function.
class InsightOwner : public QWidget
{
public:
  // Builds the widgets that the insight is to find. The expected captions, groups and order in the
  // tests depend on the texts given here, so a changed label or tool tip changes those lists as
  // well.
  InsightOwner()
  {
    auto *layout = new QVBoxLayout(this);
    auto *name = new QLabel(QStringLiteral("Név:"), this);
    ed_NEV = new QLineEdit(this);
    // The buddy ties the label to the edit box. The insight lists the field under the label's text
    // without the colon, here "Név".
    name->setBuddy(ed_NEV);
    layout->addWidget(name);
    layout->addWidget(ed_NEV);
    pc_MAIN = new QTabWidget(this);
    // The pages are made without a parent because addTab hands them over to the tab widget.
    auto *first = new QWidget;
    ts_SZAMLA = new QWidget;
    pc_MAIN->addTab(first, QStringLiteral("Alap"));
    pc_MAIN->addTab(ts_SZAMLA, QStringLiteral("Számlázás"));
    auto *page = new QVBoxLayout(ts_SZAMLA);
    auto *tax = new QLabel(QStringLiteral("Adószám:"), ts_SZAMLA);
    // The tool tip becomes the item's description, which is shown in brackets after the name and
    // searched by the filter too.
    tax->setToolTip(QStringLiteral("Közösségi adószám"));
    ed_ADOSZAM = new QLineEdit(ts_SZAMLA);
    tax->setBuddy(ed_ADOSZAM);
    page->addWidget(tax);
    page->addWidget(ed_ADOSZAM);
    auto *firstLayout = new QVBoxLayout(first);
    firstLayout->addWidget(new QCheckBox(QStringLiteral("Számlaszám kötelező"), first));
    layout->addWidget(pc_MAIN);
    a_SZAMOL = new QAction(QStringLiteral("Újraszámol"), this);
    a_SZAMOL->setToolTip(QStringLiteral("Összegek számítása"));
    // Counts how often the function ran, so the tests can tell one run from none or two.
    connect(a_SZAMOL, &QAction::triggered, this, [this] { ++Computed; });
    Insight = new TzefFormInsight(this);
    // With automatic registration before showing, Show collects the items by itself. A test that
    // fills the window directly has to call ScanItems first.
    Insight->SetAutoRegister(true);
    Insight->AutoRegisterPosition = TzefAutoRegisterPosition::arpBeforeShow;
    Insight->OnShow = [](TzefFormInsight *AInsight) { Tfrm_INSIGHT::Execute(AInsight); };
  }
  QLineEdit *ed_NEV, *ed_ADOSZAM;
  QTabWidget *pc_MAIN;
  QWidget *ts_SZAMLA;
  QAction *a_SZAMOL;
  TzefFormInsight *Insight;
  int Computed = 0;
};

// Turns the visible rows into captions in display order. The form gives indexes into the insight's
// item list, so both arguments must belong to the same set of items.
QStringList Captions(const Tfrm_INSIGHT &AForm, const TzefFormInsight &AInsight)
{
  QStringList result;
  for (int i : AForm.VisibleItemIndexes())
    result << AInsight.InsightItems().Items(i)->Caption;
  return result;
}

// Settings is declared before Owner, so the configuration is in place when the widgets are built
// and is destroyed after them.
class Insight_Window : public ::testing::Test
{
protected:
  TestWindowConfig Settings;
  InsightOwner Owner;
};

} // namespace

TEST_F(Insight_Window, RowsAreGroupedSortedAndFilteredOnNameOrDescription)
{
  // The window is not opened through Show here, so nothing else would register the items.
  Owner.Insight->ScanItems();
  Tfrm_INSIGHT form;
  form.Fill(Owner.Insight->InsightItems());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Orvena Insight (Betekintő)"));

  // Groups sorted (Adatlap, Adatok, Funkciók), rows sorted by name inside them.
  EXPECT_EQ(Captions(form, *Owner.Insight),
            (QStringList{QStringLiteral("Alap"), QStringLiteral("Számlázás"), QStringLiteral("Adószám"),
                         QStringLiteral("Név"), QStringLiteral("Számlaszám kötelező"),
                         QStringLiteral("Újraszámol")}));
  // Top-level rows are groups: row 0 is Adatlap with the two pages, row 1 is Adatok with the three
  // fields, and row 2 is Funkciók with the action.
  const QModelIndex group = form.FilterModel()->index(1, Tfrm_INSIGHT::col_NAME);
  EXPECT_EQ(group.data().toString(), QStringLiteral("Adatok (3)"));
  EXPECT_FALSE(group.flags() & Qt::ItemIsSelectable);
  // A data row is indented by five spaces, and the brackets appear only when there is a
  // description, so the next row is just the name.
  EXPECT_EQ(form.FilterModel()->index(0, Tfrm_INSIGHT::col_NAME, group).data().toString(),
            QStringLiteral("     Adószám (Közösségi adószám)"));
  EXPECT_EQ(form.FilterModel()->index(1, Tfrm_INSIGHT::col_NAME, group).data().toString(), QStringLiteral("     Név"));

  // The filter looks into names and descriptions, in any letter case.
  struct Case { const char *text; QStringList captions; };
  // "szám" drops Alap and Név from the six items and keeps four. "KÖZÖSSÉGI" and "összegek" occur
  // only in descriptions, so they prove that those are searched, the first one also in another
  // letter case. The empty text comes after the one without a match, so it must bring back all
  // rows.
  const Case cases[] = {
    {"szám", {QStringLiteral("Számlázás"), QStringLiteral("Adószám"), QStringLiteral("Számlaszám kötelező"),
              QStringLiteral("Újraszámol")}},
    {"KÖZÖSSÉGI", {QStringLiteral("Adószám")}},
    {"összegek", {QStringLiteral("Újraszámol")}},
    {"nincs ilyen", {}},
    {"", {QStringLiteral("Alap"), QStringLiteral("Számlázás"), QStringLiteral("Adószám"), QStringLiteral("Név"),
          QStringLiteral("Számlaszám kötelező"), QStringLiteral("Újraszámol")}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    form.ed_FILTER->setText(QString::fromUtf8(c.text));
    EXPECT_EQ(Captions(form, *Owner.Insight), c.captions);
    // The focus is always on a data row while there is one.
    if (c.captions.isEmpty())
      EXPECT_EQ(form.FocusedItemIndex(), -1);
    else
      EXPECT_GE(form.FocusedItemIndex(), 0);
  }
  form.ed_FILTER->setText(QStringLiteral("szám"));
  // The number in the group caption counts the rows that pass the filter: of the three fields, Név
  // is filtered out and two remain.
  EXPECT_EQ(form.FilterModel()->index(1, Tfrm_INSIGHT::col_NAME).data().toString(), QStringLiteral("Adatok (2)"));

  // A group row passes the focus on to a data row.
  form.tv_INSIGHT->setCurrentIndex(form.FilterModel()->index(1, Tfrm_INSIGHT::col_NAME));
  EXPECT_GE(form.FocusedItemIndex(), 0);
}

TEST_F(Insight_Window, ChoosingRunsTheItemAfterTheWindowIsGoneAndCancelRunsNothing)
{
  // Keyboard focus is checked later, and that needs an active window.
  Owner.show();
  QApplication::setActiveWindow(&Owner);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Owner));

  // The field on the hidden page: typed part of its name, Enter in the filter moves to
  // the list, Enter in the list chooses.
  QPointer<QDialog> shown;
  // The handler has to be set before Show, because Show returns only when the modal window has
  // closed.
  onModal([&](QDialog *d) {
    shown = d;
    auto *form = qobject_cast<Tfrm_INSIGHT *>(d);
    ASSERT_NE(form, nullptr);
    QApplication::setActiveWindow(form);
    form->ed_FILTER->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form->ed_FILTER; }, 2000));
    // The group names Adatlap and Adatok contain "ad" as well. The single row that remains shows
    // that the filter does not search group names.
    QTest::keyClicks(form->ed_FILTER, QStringLiteral("ad")); // only the tax number has it
    ASSERT_EQ(form->VisibleItemIndexes().size(), 1);
    // The first Enter only moves the focus from the filter to the list, so the second one must
    // wait until the list has it.
    QTest::keyClick(form->ed_FILTER, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form->tv_INSIGHT; }, 2000));
    QTest::keyClick(form->tv_INSIGHT, Qt::Key_Return);
  });
  Owner.Insight->Show();
  EXPECT_TRUE(shown.isNull()); // freed
  // Choosing the field has to bring its hidden page to the front before the edit box can take the
  // focus.
  EXPECT_EQ(Owner.pc_MAIN->currentWidget(), Owner.ts_SZAMLA);
  EXPECT_EQ(Owner.focusWidget(), Owner.ed_ADOSZAM);

  // A function, chosen with a double click on its row.
  onModal([&](QDialog *d) {
    auto *form = static_cast<Tfrm_INSIGHT *>(d);
    form->ed_FILTER->setText(QStringLiteral("újra"));
    // "újra" leaves one group with one item, so the first child of the first group is the action's
    // row.
    const QModelIndex group = form->FilterModel()->index(0, 0);
    const QModelIndex row = form->FilterModel()->index(0, 0, group);
    form->tv_INSIGHT->setCurrentIndex(row);
    emit form->tv_INSIGHT->doubleClicked(row); // what a double click on the row reports
  });
  Owner.Insight->Show();
  EXPECT_EQ(Owner.Computed, 1);

  // Cancel runs nothing; neither does OK with nothing found.
  onModal([&](QDialog *d) {
    // A row is found and focused here, so only the Cancel result keeps the function from running.
    static_cast<Tfrm_INSIGHT *>(d)->ed_FILTER->setText(QStringLiteral("újra"));
    d->done(mrCancel);
  });
  Owner.Insight->Show();
  onModal([&](QDialog *d) {
    static_cast<Tfrm_INSIGHT *>(d)->ed_FILTER->setText(QStringLiteral("nincs ilyen"));
    static_cast<Tfrm_INSIGHT *>(d)->btn_OK->click();
  });
  Owner.Insight->Show();
  // The counter still stands at 1 from the double click, so neither of the last two windows ran
  // the function.
  EXPECT_EQ(Owner.Computed, 1);
}

TEST(ListBase_FilterDialog, TakesTheSkinTextColoursAndTheHostZoom)
{
  TestWindowConfig settings;
  QTemporaryDir dir;
  // The parameter directory is global. The scope guard puts it back even when an ASSERT leaves the
  // test early.
  const QString oldDir = ZefuiDefaultParameterDir;
  ZefuiDefaultParameterDir = dir.path() + u'/';
  auto restoreDir = qScopeGuard([&] { ZefuiDefaultParameterDir = oldDir; });
  Tfrm_BASEDBCLIENTSIMPLE list;
  ASSERT_TRUE(bool(list.gr_DBCLIENT->OnFilterDialogShow));
  const QList<QColor> colors{QColor(200, 10, 10), QColor(10, 150, 10), QColor(120, 20, 0), QColor(10, 10, 220)};
  // FilterDialogTextColors returns a reference to the replaceable colour source, so the old one is
  // kept and assigned back at the end.
  auto oldColors = Tfrm_BASEDBCLIENT::FilterDialogTextColors();
  Tfrm_BASEDBCLIENT::FilterDialogTextColors() = [colors] { return colors; };

  struct Case { int zoom; bool scaled; };
  for (const Case c : {Case{100, false}, Case{150, true}}) {
    SCOPED_TRACE(c.zoom);
    // The handler below receives only the grid and the dialog, so it has to find this host and its
    // zoom by itself.
    auto host = ZefuiCreateForm<Tzefui_frm_BASEMULTIHOST>();
    host->ZEFProperties()->Options = {zef::TzefuiOption::doEnableZoomControl};
    host->ZEFProperties()->SetZoom(c.zoom);
    TzefGridFilterDialog dialog(list.gr_DBCLIENT);
    // This row is added before the handler runs and checks that existing editors are recoloured.
    // The row added afterwards checks that the dialog remembers the colours.
    TzefGridFilterDialog::ConditionRow &row = dialog.AddCondition();
    // The size must be read before the handler changes the font, or there would be nothing to
    // compare with.
    const qreal designSize = dialog.font().pointSizeF();
    list.gr_DBCLIENT->OnFilterDialogShow(list.gr_DBCLIENT, dialog);
    // The colours go by position: 0 is the heading, 1 the column, 2 the operator and 3 the value
    // editors.
    for (int i = 0; i < TzefGridFilterDialog::TextColorCount; ++i)
      EXPECT_EQ(dialog.TextColor(i), colors[i]);
    EXPECT_EQ(dialog.HeadingLabel()->palette().color(QPalette::WindowText), colors[0]);
    EXPECT_EQ(row.Column->palette().color(QPalette::Text), colors[1]);
    EXPECT_EQ(row.Operator->palette().color(QPalette::Text), colors[2]);
    EXPECT_EQ(row.Value->palette().color(QPalette::Text), colors[3]);
    // A row added later takes them too.
    EXPECT_EQ(dialog.AddCondition().Value2->palette().color(QPalette::Text), colors[3]);
    // At 150 percent the factor is 144 / 96 = 1.5, so a 10 point font becomes 15 points. At 100
    // percent the size must not change.
    EXPECT_DOUBLE_EQ(dialog.font().pointSizeF(), c.scaled ? designSize * 144 / 96.0 : designSize);
  }

  // A failing colour source leaves the dialog as it is, and opening goes on.
  Tfrm_BASEDBCLIENT::FilterDialogTextColors() = []() -> QList<QColor> { throw std::runtime_error("nincs"); };
  TzefGridFilterDialog dialog(list.gr_DBCLIENT);
  // The handler has to catch the exception itself. TextColor(0) then stays invalid because no
  // colour was ever set on this dialog.
  list.gr_DBCLIENT->OnFilterDialogShow(list.gr_DBCLIENT, dialog);
  EXPECT_FALSE(dialog.TextColor(0).isValid());
  Tfrm_BASEDBCLIENT::FilterDialogTextColors() = oldColors;
}

// FlowPanelSkinRule gets the rule that was there before it and asks that one first. Only when it
// answers spkNone, or when there is none, does the control's own type decide.
TEST(DevTools_FlowPanelSkin, FlowPanelsGetTheSkinnedPanelPainterAfterTheEarlierRules)
{
  QWidget window;
  auto *panel = new TFlowPanel(&window);
  auto *plain = new QWidget(&window);
  auto *mdi = new QMdiArea(&window);
  QCheckBox *check = new QCheckBox(&window);
  const zef::TzefSkinControlRule none;
  // Gives an answer for the check box alone, which the flow panel rule would not paint. The panel
  // case with this rule shows that an spkNone answer passes the question on.
  const zef::TzefSkinControlRule checks = [check](QWidget *w) {
    return w == check ? zef::TzefSkinPainterKind::spkPanel : zef::TzefSkinPainterKind::spkNone;
  };
  struct Case { const zef::TzefSkinControlRule *previous; QWidget *control; zef::TzefSkinPainterKind kind; };
  const Case cases[] = {
    {&none, panel, zef::TzefSkinPainterKind::spkPanel},
    {&none, plain, zef::TzefSkinPainterKind::spkNone},
    {&none, mdi, zef::TzefSkinPainterKind::spkNone},
    {&none, nullptr, zef::TzefSkinPainterKind::spkNone},
    {&checks, check, zef::TzefSkinPainterKind::spkPanel}, // the earlier rule decides first
    {&checks, panel, zef::TzefSkinPainterKind::spkPanel},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TDevTools::FlowPanelSkinRule(*c.previous, c.control), c.kind);

  // The rule is in the chain the skin engine asks, and the base windows' strips are
  // flow panels.
  EXPECT_EQ(zef::TzefSkinRules::PainterFor(panel), zef::TzefSkinPainterKind::spkPanel);
  EXPECT_EQ(zef::TzefSkinRules::PainterFor(plain), zef::TzefSkinPainterKind::spkNone);
  Tfrm_EBASEBUTTONDIALOG dialog;
  EXPECT_EQ(zef::TzefSkinRules::PainterFor(dialog.fp_ButtonsRight), zef::TzefSkinPainterKind::spkPanel);
  EXPECT_EQ(zef::TzefSkinRules::PainterFor(dialog.pnl_ButtonsBase), zef::TzefSkinPainterKind::spkNone);
}
