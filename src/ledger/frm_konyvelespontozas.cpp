/*
 * Pairs settlements with the charges they pay and writes the pairs through the data module. The
 * filter combos feed ReopenKiegyenlites, which queries the settlements into Tree; Rebuild then
 * draws the widget from Tree, settlements as roots and charges as their children. Edits, additions
 * and deletions go into Tree first and the widget is redrawn after them, so a row's position in
 * the widget is also its index in Tree. FLoading mutes the change handlers while the widget is
 * being filled. Ok hands the pairs over in the same transaction the lists were read in.
 */
#include "frm_konyvelespontozas.h"

#include "ledgerwindowutils.h"

#include "dm_konyveles.h"
#include "frm_kpkiegyenlites.h"
#include "frm_rendezetlenszamlak.h"

#include "shell/dm_datacommon.h"
#include "shell/shellsql.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefuimodules.h"

#include "common/common_selector.h"
#include "common/firmconfig.h"
#include "registers/registerpickers.h"
#include "zef/common/exceptiontext.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using zef::Currency;
using zef::Variant;

namespace {

// The order must match the header labels set in the constructor; cButton is the column with the
// empty label, which holds the add and delete buttons.
enum TCol { cBizszam, cFizHat, cPartner, cJelleg, cKiegyDev, cKonyvDev, cArfolyam, cKonyvelt, cPontozhato, cButton };

// A negative decimal count is treated as 0. The comma and the no-break space used here are undone
// by the itemChanged handler before it parses an edited amount.
QString Amount(const Currency &A, int ADecimals) { return A.ToString(std::max(0, ADecimals), u',', QChar(0x00A0)); }

} // namespace

Tfrm_KonyvelesPontozas::Tfrm_KonyvelesPontozas(QWidget *AOwner, Tdm_KONYVELES *ADataModule)
  : Tfrm_EBASEDIALOG(AOwner), FDm(ADataModule)
{
  // The default argument of the constructor is null, so a missing data module is stopped here,
  // before FDm is first dereferenced further down.
  if (!ADataModule)
    ZEF_RAISE(EORVENAException, QStringLiteral("Invalid constructor params"));
  setObjectName(QStringLiteral("frm_KonyvelesPontozas"));
  setWindowTitle(QStringLiteral("Kiegyenlítések összepontozása"));
  auto *l = new QVBoxLayout(this);
  auto *f = new QFormLayout;
  cb_UzletiEv = new QComboBox(this);
  cb_UzletiEv->setObjectName(QStringLiteral("cb_UzletiEv"));
  cb_Jelleg = new QComboBox(this);
  cb_Jelleg->setObjectName(QStringLiteral("cb_Jelleg"));
  // The blank entry carries an invalid QVariant, which ReopenKiegyenlites turns into a null
  // parameter; the other entries carry the code that goes to the query.
  cb_Jelleg->addItem(QString(), QVariant());
  cb_Jelleg->addItem(QStringLiteral("vevő"), 1);
  cb_Jelleg->addItem(QStringLiteral("szállító"), 2);
  cb_Partner = new QComboBox(this);
  cb_Partner->setObjectName(QStringLiteral("cb_Partner"));
  cb_Partner->addItem(QString(), QVariant());
  f->addRow(QStringLiteral("Üzleti év:"), cb_UzletiEv);
  f->addRow(QStringLiteral("Jelleg:"), cb_Jelleg);
  btn_Partner = RegisterEditorButton(this, "btn_Partner", QStringLiteral("…"), QStringLiteral("Partner"));
  f->addRow(QStringLiteral("Partner:"), RegisterEditorRow(cb_Partner, {btn_Partner}));
  cb_Partner->installEventFilter(this);
  // AValue is written only after a successful selection, so a cancelled picker leaves the caller's
  // value as it was.
  PickPartner = [](Variant &AValue) {
    Variant picked;
    bool modified = false;
    if (!TCommon_Selector::SelectForm<Variant>(TKnowSelectorForm::ksfPartnerek, false, picked, modified, AValue))
      return false;
    AValue = picked;
    return true;
  };
  // A partner picked: the filter takes it (the list reloads through the filter's change).
  connect(btn_Partner, &QToolButton::clicked, this, [this] {
    Variant value = cb_Partner->currentData().isValid() ? Variant(cb_Partner->currentData().toInt()) : Variant::Null();
    try {
      // A cancelled picker and a null or empty result all leave the filter untouched.
      if (!PickPartner || !PickPartner(value) || value.IsNull() || value.IsEmpty())
        return;
    } catch (const zef::Exception &e) {
      zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
      return;
    }
    // The combo holds only partners of the current firm with TOROLT = 0. For another id findData
    // gives -1 and the filter stays as it is.
    const int i = cb_Partner->findData(value.AsInteger());
    if (i >= 0)
      cb_Partner->setCurrentIndex(i);
  });
  l->addLayout(f);
  tl_Kiegyenlites = new QTreeWidget(this);
  tl_Kiegyenlites->setObjectName(QStringLiteral("tl_Kiegyenlites"));
  tl_Kiegyenlites->setHeaderLabels({QStringLiteral("Bizonylatszám"), QStringLiteral("Fiz. hat."), QStringLiteral("Partner"),
                                    QStringLiteral("Jelleg"), QStringLiteral("Kiegy dev."), QStringLiteral("Könyv dev."),
                                    QStringLiteral("Árfolyam"), QStringLiteral("Könyvelt összeg"),
                                    QStringLiteral("Pontozható összeg"), QString()});
  tl_Kiegyenlites->setItemsExpandable(false);
  l->addWidget(tl_Kiegyenlites, 1);
  auto *b = new QHBoxLayout;
  b->addStretch();
  btn_OK = new QPushButton(QStringLiteral("Rendben"), this);
  btn_CANCEL = new QPushButton(QStringLiteral("Mégsem"), this);
  b->addWidget(btn_OK);
  b->addWidget(btn_CANCEL);
  l->addLayout(b);
  resize(980, 520);

  zef::TzefDatabaseController &c = *FDm->BusinessLogic().Controller();
  zef::TzefTransaction *tr = FDm->BusinessLogic().tr_KONYVELES();
  const int ceg = TFirmConfig::Instance().CurrentFirmID;
  FLoading = true;
  // Only years with LEZARVA = 0 are offered, oldest first. The id goes into the item data, which
  // is what the query parameter is later built from.
  zef::TzefDataSetPtr years = c.ExecSQLResult(
      QStringLiteral("select UZLETIEV_ID, MEGNEVEZES from UZLETIEVEK where CEG_ID = :CEG and LEZARVA = 0 order by KEZDETE"),
      {QStringLiteral("CEG")}, {Variant(ceg)}, tr);
  for (years->First(); !years->Eof(); years->Next())
    cb_UzletiEv->addItem(years->Fields(1).Value().AsString(), years->Fields(0).AsInteger());
  const Variant ev = OpenItemsCurrentYear();
  // If the current year is not among the listed ones, findData gives -1, which clears the
  // selection, and the year parameter then goes out as null.
  if (!ev.IsNull())
    cb_UzletiEv->setCurrentIndex(cb_UzletiEv->findData(ev.AsInteger()));
  zef::TzefDataSetPtr partners = c.ExecSQLResult(
      QStringLiteral("select PARTNER_ID, NEV from PARTNEREK where CEG_ID = :CEG and TOROLT = 0 order by NEV"),
      {QStringLiteral("CEG")}, {Variant(ceg)}, tr);
  for (partners->First(); !partners->Eof(); partners->Next())
    cb_Partner->addItem(partners->Fields(1).Value().AsString(), partners->Fields(0).AsInteger());
  FLoading = false;

  // Tree gets its exchange rates through this hook. A rate that is not positive is replaced by
  // Scale raw units, that is a rate of 1, so Tree does not receive zero or a negative rate from
  // here.
  Tree.GetArfolyam = [](int APn, zef::TDateTime ADatum) {
    const TRate r = TRate::FromVariant(dm_DataCommon ? dm_DataCommon->GetArfolyam(APn, ADatum, true) : Variant::Null());
    return r.Raw() > 0 ? r : TRate::FromRaw(TRate::Scale);
  };
  // Connected only after the combos are filled and the year is set, so none of that starts a
  // query; the first load is the explicit call at the end of the constructor.
  for (QComboBox *cb : {cb_UzletiEv, cb_Jelleg, cb_Partner})
    connect(cb, &QComboBox::currentIndexChanged, this, [this] {
      if (!FLoading)
        ReopenKiegyenlites();
    });
  // setItemsExpandable stops the user's mouse and keys only; this reopens a root that was
  // collapsed in some other way.
  connect(tl_Kiegyenlites, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *AItem) { AItem->setExpanded(true); });
  connect(tl_Kiegyenlites, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *AItem, int ACol) {
    // Rebuild's own setText calls also raise itemChanged, and without the FLoading test they would
    // start Rebuild again. The editable flag covers a whole row, so edits in the other columns
    // arrive here too and must not reach Tree.
    if (FLoading || !AItem->parent() || (ACol != cPontozhato && ACol != cArfolyam))
      return;
    const int root = tl_Kiegyenlites->indexOfTopLevelItem(AItem->parent());
    const int child = AItem->parent()->indexOfChild(AItem);
    // Brings the shown form back to a parsable one: "1 234,50" becomes "1234.50", whether the
    // blank is a normal or a no-break one.
    const QString text = AItem->text(ACol).remove(QChar(0x00A0)).remove(u' ').replace(u',', u'.');
    if (ACol == cPontozhato) {
      if (const std::optional<Currency> v = Currency::Parse(text))
        Tree.SetOsszeg(root, child, *v);
    } else if (const std::optional<TRate> r = TRate::Parse(text))
      Tree.SetArfolyam(root, child, *r);
    // Runs for unparsable text as well: Tree was not changed then, so the redraw puts the stored
    // value back into the cell.
    Rebuild();
  });
  connect(btn_OK, &QPushButton::clicked, this, [this] { Ok(); });
  connect(btn_CANCEL, &QPushButton::clicked, this, [this] { reject(); });
  ReopenKiegyenlites();
}

void Tfrm_KonyvelesPontozas::ReopenKiegyenlites()
{
  if (Tree.IsModified && !zef::AskYesNo(QStringLiteral("Az eddigi módosítások elvesznek, folytatja?")))
    return;
  // Cleared before the query, so a failing query leaves an empty list and not the rows of the
  // previous filter.
  Tree.Roots.clear();
  zef::TzefDatabaseController &c = *FDm->BusinessLogic().Controller();
  try {
    // A filter without a choice is sent as a null parameter, not as 0.
    zef::TzefDataSetPtr ds = c.ExecSQLResult(
        ShellSQLStore().GetSQL(QStringLiteral("Konyveles\\pontozas_kiegyenlites_sel")),
        {QStringLiteral("P_UZLETIEV_ID"), QStringLiteral("P_PARTNER_ID"), QStringLiteral("P_FSZJELLEG")},
        {cb_UzletiEv->currentData().isValid() ? Variant(cb_UzletiEv->currentData().toInt()) : Variant::Null(),
         cb_Partner->currentData().isValid() ? Variant(cb_Partner->currentData().toInt()) : Variant::Null(),
         cb_Jelleg->currentData().isValid() ? Variant(int16_t(cb_Jelleg->currentData().toInt())) : Variant::Null()},
        FDm->BusinessLogic().tr_KONYVELES());
    // Both helpers read the dataset's current row, so they are good only inside the loop; s also
    // turns a null into an empty text.
    const auto f = [&](const char *AName) { return ds->FieldByName(QString::fromLatin1(AName)).Value(); };
    const auto s = [&](const char *AName) { return f(AName).IsNull() ? QString() : f(AName).AsString(); };
    for (ds->First(); !ds->Eof(); ds->Next()) {
      TPontozasNode n;
      n.KonyvID = f("KONYV_ID").AsInteger();
      n.KtcsID = f("KTCS_ID").AsInteger();
      n.Bizszam = s("BIZSZAM");
      n.FizHat = f("FIZ_HAT");
      n.PartnerID = f("PARTNER_ID");
      n.Partner = s("PARTNER");
      n.FSzJellegID = f("FSZJELLEG").AsInteger();
      n.FSzJelleg = s("JELLEG");
      n.KiegyPenznemID = f("KIEGY_PENZNEM_ID");
      n.KiegyPenznem = s("KIEGY_DEVIZANEM");
      n.KiegyArfolyam = TRate::FromVariant(f("KIEGY_ARFOLYAM"));
      n.KiegyKerekites = f("KIEGY_KEREKITES").IsNull() ? 0 : f("KIEGY_KEREKITES").AsInteger();
      n.KonyvPenznemID = f("KONYV_PENZNEM_ID").AsInteger();
      n.KonyvPenznem = s("KONYV_DEVIZANEM");
      n.KonyvArfolyam = TRate::FromVariant(f("KONYV_ARFOLYAM"));
      n.KonyvKerekites = f("KONYV_KEREKITES").IsNull() ? 0 : f("KONYV_KEREKITES").AsInteger();
      Tree.AddRoot(std::move(n), f("OSSZEG").AsCurrency());
    }
  } catch (...) {
    // Rows read before the failure stay in Tree and are shown, but they hold no user's work, so
    // the flag is reset and the next reload does not ask. The exception still goes on to the
    // caller.
    Tree.IsModified = false;
    Rebuild();
    throw;
  }
  Tree.IsModified = false;
  Rebuild();
}

// Redraws everything from Tree. The button handlers keep the row numbers of this drawing, so a
// change in the number or order of nodes must be followed by another Rebuild before a button is
// used.
void Tfrm_KonyvelesPontozas::Rebuild()
{
  FLoading = true;
  tl_Kiegyenlites->clear();
  for (int r = 0; r < int(Tree.Roots.size()); ++r) {
    const TPontozasNode &root = Tree.Roots[size_t(r)];
    auto *item = new QTreeWidgetItem(tl_Kiegyenlites);
    item->setText(cBizszam, root.Bizszam);
    item->setText(cFizHat, root.FizHat.IsNull() ? QString()
                                                : root.FizHat.AsDateTime().ToQDate().toString(QStringLiteral("yyyy.MM.dd.")));
    item->setText(cPartner, root.Partner);
    item->setText(cJelleg, root.FSzJelleg);
    item->setText(cKiegyDev, root.KiegyPenznem);
    item->setText(cKonyvDev, root.KonyvPenznem);
    // Currency id 1 and a missing rate give an empty cell; other rates are shown with a decimal
    // comma and the HUF suffix.
    item->setText(cArfolyam, root.KonyvPenznemID == 1 || !root.KonyvArfolyam
                                 ? QString()
                                 : root.KonyvArfolyam->ToString().replace(u'.', u',') + QStringLiteral(" HUF"));
    item->setText(cKonyvelt, Amount(root.OsszegEredeti, root.KonyvKerekites));
    item->setText(cPontozhato, Amount(root.Osszeg, root.KonyvKerekites));
    if (Tree.CanAdd(r)) {
      auto *add = new QPushButton(QStringLiteral("+"), tl_Kiegyenlites);
      add->setToolTip(QStringLiteral("Előírás hozzáadása"));
      connect(add, &QPushButton::clicked, this, [this, r] { AddEloiras(r); });
      tl_Kiegyenlites->setItemWidget(item, cButton, add);
    }
    for (int c = 0; c < int(root.Children.size()); ++c) {
      const TPontozasNode &child = root.Children[size_t(c)];
      auto *ci = new QTreeWidgetItem(item);
      // Tree widget items are not editable by default, so the root rows, which never get this
      // flag, stay read-only.
      if (!child.Parositva)
        ci->setFlags(ci->flags() | Qt::ItemIsEditable);
      ci->setText(cBizszam, child.Bizszam);
      ci->setText(cKonyvDev, child.KonyvPenznem);
      // No HUF suffix here, unlike on the root: this cell can be edited, and the itemChanged
      // handler strips only blanks, so the suffix would end up in the text given to TRate::Parse.
      ci->setText(cArfolyam, child.KonyvPenznemID == 1 || !child.KonyvArfolyam
                                 ? QString()
                                 : child.KonyvArfolyam->ToString().replace(u'.', u','));
      ci->setText(cKonyvelt, Amount(child.OsszegEredeti, child.KonyvKerekites));
      ci->setText(cPontozhato, Amount(child.Osszeg, child.KonyvKerekites));
      if (child.Parositva)
        continue; // taken by the database already: neither edited nor removed
      auto *del = new QPushButton(QStringLiteral("−"), tl_Kiegyenlites);
      del->setToolTip(QStringLiteral("Törlés"));
      // Deleting shifts the later children: with three of them, removing 0 turns child 2 into
      // child 1. Rebuild therefore makes new buttons with the new numbers.
      connect(del, &QPushButton::clicked, this, [this, r, c] {
        Tree.DeleteChild(r, c);
        Rebuild();
      });
      tl_Kiegyenlites->setItemWidget(ci, cButton, del);
    }
    item->setExpanded(true);
  }
  FLoading = false;
}

void Tfrm_KonyvelesPontozas::AddEloiras(int ARoot)
{
  const TPontozasNode &root = Tree.Roots.at(size_t(ARoot));
  Variant konyv, biz, pn, pnNev, ker, kelte, osszeg;
  // The root's partner, nature and settlement currency are handed to the picker. A false return
  // leaves Tree and the widget unchanged.
  if (!Tfrm_RENDEZETLENSZAMLAK::GetEloiras(root.PartnerID, Variant(int16_t(root.FSzJellegID)), root.KiegyPenznemID,
                                           FDm->BusinessLogic().tr_KONYVELES(), konyv, biz, pn, pnNev, ker, kelte, osszeg))
    return;
  TPontozasEloiras e;
  e.KonyvID = konyv.AsInteger();
  e.Bizszam = biz.IsNull() ? QString() : biz.AsString();
  // A charge without a currency gets id 1, the id for which Rebuild shows no rate.
  e.PenznemID = pn.IsNull() ? 1 : pn.AsInteger();
  e.Penznem = pnNev.IsNull() ? QString() : pnNev.AsString();
  e.Kerekites = ker.IsNull() ? 0 : ker.AsInteger();
  e.Kelte = kelte.IsNull() ? zef::TDateTime() : kelte.AsDateTime();
  e.Osszeg = osszeg.IsNull() ? Currency() : osszeg.AsCurrency();
  try {
    Tree.AddEloiras(ARoot, e);
  } catch (const EORVENAException &ex) {
    zef::ShowMessageOK(ex.Message(), zef::TzefDialogKind::dkError);
    return;
  }
  Rebuild();
}

void Tfrm_KonyvelesPontozas::Ok()
{
  if (!LedgerRightGranted(LedgerKonyvelesRightCode))
    return;
  Tbl_KONYVELES &bl = FDm->BusinessLogic();
  bool skipped = false;
  try {
    // Tree calls this for a pair it wants written, with the two ids, the amount and the rate; the
    // result of ParositDB goes back to Tree.
    skipped = Tree.Parosit([&](int AKtcs, int AKonyv, Currency AOsszeg, TRate ARate) {
      return TKonyvelesPontozas::ParositDB(*bl.Controller(), bl.tr_KONYVELES(), AKtcs, AKonyv, AOsszeg, ARate);
    });
  } catch (const zef::Exception &e) {
    bl.Controller()->RollbackTransaction(bl.tr_KONYVELES(), false);
    Rebuild(); // the pairs taken before the failure stay, marked
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
    return;
  }
  // Skipped pairs do not count as a failure: the user is told and the window is still accepted.
  if (skipped)
    zef::ShowMessageOK(TKonyvelesPontozas::SkippedText(), zef::TzefDialogKind::dkInformation);
  accept();
}

// False means either a missing right or a window closed without OK; the caller cannot tell the two
// apart.
bool Tfrm_KonyvelesPontozas::Execute(Tdm_KONYVELES *ADataModule)
{
  if (!LedgerRightGranted(LedgerKonyvelesRightCode))
    return false;
  Tfrm_KonyvelesPontozas f(nullptr, ADataModule);
  return f.exec() == QDialog::Accepted;
}

void Tfrm_KonyvelesPontozas::RegisterModule()
{
  zef::zefuiModules().RegisterModule<Tfrm_KonyvelesPontozas>(QString(), LedgerKonyvelesRightCode, QString(), false);
}

// F2 in the partner combo works as a press of btn_Partner, and a handled key goes no further.
// Another editor would need both a pair in this list and its own installEventFilter call.
bool Tfrm_KonyvelesPontozas::eventFilter(QObject *AObject, QEvent *AEvent)
{
  if (PressEditorButton(AObject, AEvent, Qt::Key_F2, {{cb_Partner, btn_Partner}}))
    return true;
  return Tfrm_EBASEDIALOG::eventFilter(AObject, AEvent);
}
