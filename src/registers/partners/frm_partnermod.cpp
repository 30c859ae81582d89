/*
 * Edits one partner in a dialog with tabbed pages, bound to the data sets of the partner data
 * module. The constructor builds the pages, opens the detail lists and hangs the hooks that run
 * while the dialog posts, rolls back and closes. On an accepting close ConfirmTaxNumber asks about
 * duplicates first, StoreSecrets then writes the typed secrets before the partner is posted, and
 * AfterPartnerPost checks the posted data. If the user wants to correct it, an EAbort carries that
 * back to PostData, which reopens the row for editing. Detail rows are edited in dialogs of their
 * own, and a new partner is posted before the first of them.
 */
#include "frm_partnermod.h"

#include "bankimpazonform.h"
#include "registers/firms/cegsubdialog.h"
#include "dm_partner.h"
#include "frame_cim.h"
#include "partnerjelleg.h"
#include "partnervalidator.h"
#include "registers/pasteeditfilter.h"
#include "registers/registerdbcontrols.h"
#include "registers/registerlookupoffer.h"
#include "registers/registerwindowsetup.h"

#include "shell/dm_datacommon.h"
#include "shell/shellsql.h"

#include "common/editvalidator.h"
#include "common/firmconfig.h"
#include "common/firmsecretcipher.h"

#include "zef/common/dialogs.h"
#include "zef/common/discountpercent.h"
#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zeflookupcombobox.h"
#include "zef/common/exceptiontext.h"

#include <QDesktopServices>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>

using namespace zef;

// Both hooks are empty until something assigns them. LookupTaxNumber and TestConnection test them
// before the call, because calling an empty std::function throws std::bad_function_call; the user
// gets the "not set up" message instead.
std::function<bool(const QString &, TPartnerTaxInfo &, QString &)> Tfrm_PARTNERMOD::TaxNumberLookup;
std::function<bool(const TOnlineServiceParams &, QString &)> Tfrm_PARTNERMOD::ConnectionTest;

namespace {

const QString kNotSetUp = QStringLiteral("Az online számla adatszolgáltatás nincs beállítva ebben a programban.");

// An editor with a button beside it.
QWidget *withButtons(QWidget *AEditor, std::initializer_list<QPushButton *> AButtons)
{
  // Created without a parent: the layout makes it the parent of the editor and the buttons, and
  // the addRow of the caller's form takes the whole row over. A row that is not added to a layout
  // would have no owner.
  auto *w = new QWidget;
  auto *h = new QHBoxLayout(w);
  // Without margins the editor lines up with the plain editors in the rows above and below it.
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(AEditor, 1);
  for (QPushButton *b : AButtons)
    h->addWidget(b);
  return w;
}

QPushButton *button(const char *AName, const QString &AText, const QString &AHint = QString())
{
  auto *b = new QPushButton(AText);
  b->setObjectName(QString::fromLatin1(AName));
  b->setToolTip(AHint);
  return b;
}

// Lowers the whole text, then raises the first letter after anything that is neither a letter nor
// a digit. "KOSSUTH LAJOS" becomes "Kossuth Lajos" and "SZENT-GYÖRGYI" becomes "Szent-Györgyi",
// while "12B" becomes "12b" because a digit does not start a word.
QString properCase(const QString &AText)
{
  QString s = AText.toLower();
  bool start = true;
  for (QChar &c : s) {
    if (start && c.isLetter())
      c = c.toUpper();
    // Set after the character has been handled, so it speaks about the next one. The initial true
    // covers the first letter of the text.
    start = !c.isLetterOrNumber();
  }
  return s;
}

} // namespace

// The order of the steps matters: the pages come first, since the hooks, the discount footer, the
// read-only switch and KindChanged use the widgets made there. Without a data module of the
// expected type the pages are still built, but unbound, and no hooks are set.
Tfrm_PARTNERMOD::Tfrm_PARTNERMOD(QWidget *AOwner) : Tfrm_EBASEDBPAGECONTROLDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_PARTNERMOD"));
  setWindowTitle(QStringLiteral("Partner adatainak megadása"));
  TzefuiDBDialogProperties *p = DBProperties();
  // The cast gives null for a missing data module or one of another class, which is why the code
  // below keeps testing FDM.
  FDM = qobject_cast<Tdm_PARTNER *>(p->DataModule());
  // Reads the current options, adds to them and writes the set back, so options that were already
  // on stay on.
  TzefuiDBOptions db = p->DBOptions();
  for (TzefuiDBOption o : {TzefuiDBOption::dudAutoTransaction, TzefuiDBOption::dudQuestionOnPost,
                           TzefuiDBOption::dudQuestionOnCancel, TzefuiDBOption::dudRefreshAfterCommit,
                           TzefuiDBOption::dudRefreshAfterRollback})
    db.Include(o);
  p->SetDBOptions(db);
  const bool view = p->DialogMode() == TzefuiDialogMode::dmView;
  // False for a new partner only. It has to be known before BuildMain runs, because BuildMain
  // decides from it whether TAB skips some of the editors.
  FDefaultTABOrder = !(FDM && FDM->uds_Partner()->State() == TDataSetState::dsInsert);

  // The first page carries no caption of its own.
  pc_DBDIALOG->setTabText(pc_DBDIALOG->indexOf(ts_DEFAULT), QString());
  pc_DBDIALOG->setTabText(pc_DBDIALOG->indexOf(ts_DEFAULT), QStringLiteral("Partner"));
  auto *outer = new QVBoxLayout(ts_DEFAULT);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(RegisterScrolledPage(BuildMain()));
  AddPage(RegisterScrolledPage(BuildIds()), QStringLiteral("Azonosítók"));

  TzefDataSource *none = nullptr;
  QWidget *cimek = BuildListPage(gr_PCIM, FDM ? FDM->ds_PCIM : none,
                                 {{"CIMTIPUS", QStringLiteral("Típus")}, {"ORSZAG", QStringLiteral("Ország")},
                                  {"IRSZAM", QStringLiteral("Irszám")}, {"HELYSEG", QStringLiteral("Helység")},
                                  {"UTCA", QStringLiteral("Közterület neve")}, {"KOZTERJELLEG", QStringLiteral("Jelleg")},
                                  {"HAZSZAM", QStringLiteral("Házszám")}, {"MEGNEVEZES", QStringLiteral("Megnevezés")},
                                  {"EDIKOD", QStringLiteral("EDI kód")}});
  // BuildListPage gives its button row this object name, and the lookup here depends on it;
  // renaming it there would make this pointer null.
  auto *cimButtons = cimek->findChild<QHBoxLayout *>(QStringLiteral("buttons"));
  const std::tuple<const char *, QString, bool, bool> cimActions[] = {
      {"btn_PCIM_INSERT", QStringLiteral("Új cím hozzáadása"), true, false},
      {"btn_PCIM_EDIT", QStringLiteral("Cím módosítása"), false, false},
      {"btn_PCIM_DELETE", QStringLiteral("Cím törlése"), false, true}};
  for (const auto &[name, text, insert, del] : cimActions) {
    QPushButton *b = button(name, text);
    b->setEnabled(!view);
    // The row ends in a stretch, so inserting at count - 1 puts a button just before it and keeps
    // the order of the table. The first button finds one item and goes to 0, the second finds two
    // and goes to 1.
    cimButtons->insertWidget(cimButtons->count() - 1, b);
    // The structured bindings are copied into captures of their own: C++17 does not allow a lambda
    // to capture them directly, and they end with the loop while the click comes later.
    connect(b, &QPushButton::clicked, this, [this, insert = insert, del = del] {
      if (!FDM)
        return;
      if (!del) {
        EditDetail(FDM->uds_PCIM(), QStringLiteral("Tfrm_PARTNERCIMMOD"), insert);
      } else if (!FDM->uds_PCIM()->IsEmpty() && AskYesNo(QStringLiteral("Valóban törölni akarja?"))) {
        FDM->uds_PCIM()->Delete();
      }
    });
  }
  AddPage(cimek, QStringLiteral("További címek"));

  QWidget *bank = BuildListPage(gr_BANKSZAMLA, FDM ? FDM->ds_BANKSZAMLA : none,
                                {{"D_EFAULT", QStringLiteral("A")}, {"MEGNEVEZES", QStringLiteral("Megnevezés")},
                                 {"BANKSZAMLASZAM", QStringLiteral("Bankszámlaszám")}, {"BANK", QStringLiteral("Bank neve")}});
  auto *bankButtons = bank->findChild<QHBoxLayout *>(QStringLiteral("buttons"));
  const std::pair<const char *, QString> bankActions[] = {{"btn_PB_INSERT", QStringLiteral("Új")},
                                                          {"btn_PB_EDIT", QStringLiteral("Módosít")},
                                                          {"btn_PB_DELETE", QStringLiteral("Töröl")},
                                                          {"btn_PB_DEFAULT", QStringLiteral("Alapértelm.")}};
  for (const auto &[name, text] : bankActions) {
    QPushButton *b = button(name, text);
    b->setEnabled(!view);
    bankButtons->insertWidget(bankButtons->count() - 1, b);
    // The click handler tells the buttons apart by the end of this name, so the suffixes INSERT,
    // EDIT and DELETE in the table above are part of the logic. Whatever matches none of them is
    // treated as the button that sets the default account.
    const QString n = QString::fromLatin1(name);
    connect(b, &QPushButton::clicked, this, [this, n] {
      if (!FDM)
        return;
      TzefFiredacQuery *ds = FDM->uds_BANKSZAMLA();
      if (n.endsWith(QLatin1String("INSERT")) || n.endsWith(QLatin1String("EDIT")))
        EditDetail(ds, QStringLiteral("Tfrm_PBANKSZAMLAMOD"), n.endsWith(QLatin1String("INSERT")));
      else if (n.endsWith(QLatin1String("DELETE"))) {
        if (!ds->IsEmpty() && AskYesNo(QStringLiteral("Valóban törölni akarja?")))
          ds->Delete();
      } else if (!ds->IsEmpty() && AskYesNo(QStringLiteral("Alapértelmezettet vált?"))) {
        FDM->SetDefault();
      }
    });
  }
  // Four buttons and the closing stretch make five items, so count - 2 is item 3, the default
  // button. A button added after it in the table would get this hint instead.
  bankButtons->itemAt(bankButtons->count() - 2)->widget()->setToolTip(QStringLiteral("Alapértelemezett bankszámla kijelőlése"));
  AddPage(bank, QStringLiteral("Bankszámlák"));

  QWidget *imp = BuildListPage(gr_BANKIMPAZON, FDM ? FDM->ds_BANKIMPAZON : none,
                               {{"BANKIMPAZON", QStringLiteral("Azonosító név")}, {"KOZLEMENY", QStringLiteral("Közlemény töredék")}});
  auto *impButtons = imp->findChild<QHBoxLayout *>(QStringLiteral("buttons"));
  const std::pair<const char *, QString> impActions[] = {{"btn_IMPA_INSERT", QStringLiteral("Új")},
                                                         {"btn_IMPA_EDIT", QStringLiteral("Módosít")},
                                                         {"btn_IMPA_DELETE", QStringLiteral("Töröl")}};
  for (const auto &[name, text] : impActions) {
    QPushButton *b = button(name, text);
    b->setEnabled(!view);
    impButtons->insertWidget(impButtons->count() - 1, b);
    const QString n = QString::fromLatin1(name);
    connect(b, &QPushButton::clicked, this, [this, n] {
      if (!FDM)
        return;
      if (n.endsWith(QLatin1String("DELETE"))) {
        TzefFiredacQuery *ds = FDM->uds_BankImpAzon();
        if (!ds->IsEmpty() && AskYesNo(QStringLiteral("Valóban törölni akarja?")))
          ds->Delete();
      } else {
        // These rows do not go through EditDetail: their form is put together by BankImpAzonForm
        // and is not opened by a dialog class name.
        EditBankImpAzon(n.endsWith(QLatin1String("INSERT")));
      }
    });
  }
  AddPage(imp, QStringLiteral("Bank import"));

  QWidget *disc = BuildListPage(gr_KEDVEZMENYEK, FDM ? FDM->ds_KEDVEZMENYEK : none,
                                {{"MEGNEVEZES", QStringLiteral("Megnevezés")}, {"MERTEKE", QStringLiteral("Mértéke")},
                                 {"VALASZTOTT", QStringLiteral("V")}});
  lbl_DISZKONT = new QLabel(disc);
  lbl_DISZKONT->setObjectName(QStringLiteral("lbl_DISZKONT"));
  disc->layout()->addWidget(lbl_DISZKONT);
  AddPage(disc, QStringLiteral("Kedvezmények"));
  AddPage(RegisterScrolledPage(BuildFinance()), QStringLiteral("Pénzügy"));

  auto *remark = new QWidget;
  auto *rl = new QVBoxLayout(remark);
  auto *memo = new TRegisterDBMemo(remark);
  memo->setObjectName(QStringLiteral("mm_MEGJEGYZES"));
  if (FDM)
    memo->Bind(FDM->ds_PARTNER, QStringLiteral("MEGJEGYZES"));
  rl->addWidget(memo);
  AddPage(remark, QStringLiteral("Megjegyzés"));
  AddPage(RegisterScrolledPage(BuildOnline()), QStringLiteral("Online kapcsolat"));

  if (FDM) {
    p->AddDataSet(FDM->uds_Partner());
    p->AddDataSet(FDM->uds_KZPCIM());
    // The detail lists of the pages (the list window may have opened them already).
    for (TzefFiredacQuery *q : {FDM->uds_PCIM(), FDM->uds_BANKSZAMLA(), FDM->uds_BankImpAzon(), FDM->uds_KEDVEZMENYEK()})
      if (!q->Active())
        q->Open();
    // A new partner gets its central address row at once (also when the list adds its
    // data set later).
    FDM->InsertCentralAddress();
    p->OnAfterAddDataSets = [this](Tzefui_frm_BASE *) { FDM->InsertCentralAddress(); };
    // The secret editors are not bound to the data set, so their content has to reach the fields
    // while the partner row is still open for editing, just before its post. Other data sets pass
    // through untouched.
    p->OnBeforePost = [this](Tzefui_frm_BASE *, TzefDataSet *ADS) {
      if (ADS == FDM->uds_Partner())
        StoreSecrets();
    };
    // AfterPartnerPost returns false when the user wants to correct the data. The exception with
    // an empty text then breaks off the rest of the posting, and PostData catches it and keeps the
    // dialog open.
    p->OnAfterPost = [this](Tzefui_frm_BASE *, TzefDataSet *ADS) {
      if (ADS == FDM->uds_Partner() && !AfterPartnerPost())
        ZEF_RAISE(EAbort, QString());
    };
    // After a rollback the lists may still show rows that no longer exist in the database, so they
    // are read again. A closed list, or one with a row in edit, is passed over.
    p->OnAfterRollback = [this](Tzefui_frm_BASE *) {
      for (TzefFiredacQuery *q : {FDM->uds_PCIM(), FDM->uds_BANKSZAMLA(), FDM->uds_KEDVEZMENYEK()})
        if (q->Active() && !q->IsEditing())
          q->Refresh();
    };
    // The duplicate check runs only for an accepting close (1 is QDialog::Accepted) that is still
    // permitted. A cancelled dialog asks nothing, and an earlier refusal is not turned back into a
    // permission.
    p->OnCanCloseDialog = [this](Tzefui_frm_BASE *, int AResult, bool &ACanClose) {
      if (AResult == 1 && ACanClose)
        ACanClose = ConfirmTaxNumber();
    };
    // A new partner is posted before its discounts are chosen.
    connect(pc_DBDIALOG, &QTabWidget::currentChanged, this, [this, view](int AIndex) {
      // The page is recognised by its caption, so the text here and the one given to AddPage must
      // change together. An existing partner, or one already posted, is in the edit state and
      // falls out at the last condition.
      if (view || pc_DBDIALOG->tabText(AIndex) != QLatin1String("Kedvezmények") ||
          FDM->uds_Partner()->State() != TDataSetState::dsInsert)
        return;
      // The post stores the partner, and the following Edit opens the row again so that the bound
      // editors can go on writing to it.
      try {
        FDM->uds_Partner()->Post();
        FDM->uds_Partner()->Edit();
      } catch (const zef::Exception &e) {
        ShowMessageOK(zef::UserTextOf(e), TzefDialogKind::dkError);
      }
      // Still in the insert state means that the post failed; after the message the user is taken
      // back to the first page. That switch raises this signal once more, but the caption of page
      // 0 does not match, so it ends there.
      if (FDM->uds_Partner()->State() == TDataSetState::dsInsert)
        pc_DBDIALOG->setCurrentIndex(0);
    });
    if (FDM->uds_KEDVEZMENYEK()->Active())
      UpdateDiscountFooter();
  }
  if (view) {
    frame_KZPCIM->SetReadOnly(true);
    frame_PKCIM->SetReadOnly(true);
  }
  p->DockableControl = pc_DBDIALOG;
  // Wide enough for the tab captions plus 40 pixels, and at least 900. A tab bar of 1000 pixels
  // gives a width of 1040, one of 700 gives 900.
  resize(std::max(900, pc_DBDIALOG->tabBar()->sizeHint().width() + 40), 680);
  // Sets the labels, the mandatory tax number and the state of the representative for the record
  // as it was opened. It dereferences widgets from BuildMain, so it cannot move above the building
  // of the pages.
  KindChanged(false);
  // Focus: a new partner with manual codes starts in the code, an existing one in the roles.
  if (FDM && FDM->uds_Partner()->State() == TDataSetState::dsInsert && !TFirmConfig::Instance().AutoCustomerCode)
    p->ActiveControl = Edit(QStringLiteral("PARTNERKOD"));
  else if (FDM && FDM->uds_Partner()->State() == TDataSetState::dsEdit)
    p->ActiveControl = findChild<QWidget *>(QStringLiteral("cb_PTYPE_1"));
  else
    p->ActiveControl = Edit(QStringLiteral("ADOSZAM"));
}

// Turns the EAbort raised in the after-post hook into a plain "not posted" result. Other
// exceptions are not caught here and go on to the caller.
bool Tfrm_PARTNERMOD::PostData()
{
  try {
    return Tfrm_EBASEDBPAGECONTROLDIALOG::PostData();
  } catch (const EAbort &) {
    // The user chose to correct the data: the dialog stays open on the posted row.
    if (FDM && !FDM->uds_Partner()->IsEditing())
      FDM->uds_Partner()->Edit();
    return false;
  }
}

// KindChanged sets Required on a field that belongs to the data module and not to the dialog.
// Without this reset the tax number would stay mandatory on that data set after the dialog has
// gone.
Tfrm_PARTNERMOD::~Tfrm_PARTNERMOD()
{
  if (FDM && FDM->uds_Partner()->Active())
    if (TzefField *f = FDM->uds_Partner()->FindField(QStringLiteral("ADOSZAM")))
      f->Required = false;
}

void Tfrm_PARTNERMOD::AddPage(QWidget *APage, const QString &ACaption) { pc_DBDIALOG->addTab(APage, ACaption); }

int Tfrm_PARTNERMOD::PageCount() const { return pc_DBDIALOG->count(); }

// Finds an editor made by AddEdit, or gives null. The editors of the central address and of the
// secrets are created by other means and cannot be reached here, and several callers use the
// result untested, so the fields they name must keep their AddEdit call.
TzefDBEdit *Tfrm_PARTNERMOD::Edit(const QString &AField) const
{
  const auto it = FEdits.find(AField);
  return it == FEdits.end() ? nullptr : it->second;
}

// Gives null when there is no data module or the partner data set is closed, so callers may read a
// value before they have tested FDM. The value comes from the field, not from the text in the
// editor.
Variant Tfrm_PARTNERMOD::Value(const char *AField) const
{
  if (!FDM || !FDM->uds_Partner()->Active())
    return Variant::Null();
  return FDM->uds_Partner()->FieldByName(QString::fromLatin1(AField)).Value();
}

// Creates an editor bound to a partner field and registers it under the field name for Edit. AMax
// of 0 or less sets no length limit. With a null form the editor is not placed, and the caller has
// to put it into a row itself, as is done for editors with buttons beside them. A second call for
// the same field would replace the first editor in the register.
TzefDBEdit *Tfrm_PARTNERMOD::AddEdit(QFormLayout *AForm, const QString &ALabel, const char *AField, int AMax)
{
  auto *ed = new TzefDBEdit;
  const QString field = QString::fromLatin1(AField);
  ed->setObjectName(QStringLiteral("ed_") + field);
  if (AMax > 0)
    ed->setMaxLength(AMax);
  if (FDM)
    ed->Bind(FDM->ds_PARTNER, field);
  if (AForm)
    AForm->addRow(ALabel, ed);
  FEdits[field] = ed;
  return ed;
}

// Builds the first page in two columns of equal width: identity and contact data on the left,
// central address, roles, codes and kind on the right. It also fills the members that KindChanged,
// RepresentativeLogic and LookupTaxNumber rely on later.
QWidget *Tfrm_PARTNERMOD::BuildMain()
{
  auto *content = new QWidget;
  auto *cols = new QHBoxLayout(content);
  auto *left = new QWidget;
  auto *right = new QWidget;
  cols->addWidget(left, 1);
  cols->addWidget(right, 1);
  QFormLayout *f = RegisterPageForm(left);
  TzefDatabaseController *c = FDM ? FDM->uds_Partner()->Controller() : nullptr;
  TzefDataSource *src = FDM ? FDM->ds_PARTNER : nullptr;

  // Passed without a form because it shares its row with two buttons; the label is given at the
  // addRow below.
  TzefDBEdit *tax = AddEdit(nullptr, QString(), "ADOSZAM", 13);
  btn_NAVLOOKUP = button("btn_NAVLOOKUP", QStringLiteral("NAV"), QStringLiteral("Partner adatok lekérése a NAV adatbázisból"));
  btn_NAVLOOKUP->setShortcut(QKeySequence(Qt::Key_F2));
  btn_EUKEPZES = button("btn_EUKEPZES", QStringLiteral("EU"), QStringLiteral("EU adószám képzés"));
  btn_EUKEPZES->setShortcut(QKeySequence(Qt::Key_F3));
  f->addRow(QStringLiteral("Adószám:"), withButtons(tax, {btn_NAVLOOKUP, btn_EUKEPZES}));
  connect(btn_NAVLOOKUP, &QPushButton::clicked, this, &Tfrm_PARTNERMOD::LookupTaxNumber);
  connect(btn_EUKEPZES, &QPushButton::clicked, this, &Tfrm_PARTNERMOD::BuildEUAdoszam);

  TzefDBEdit *name = AddEdit(nullptr, QString(), "NEV", 100);
  auto *wizard = button("btn_TEXTWIZARD", QStringLiteral("Aa"), QStringLiteral("Nagy kezdőbetűk"));
  connect(wizard, &QPushButton::clicked, this, &Tfrm_PARTNERMOD::TextWizard);
  lbl_NEV = new QLabel(QStringLiteral("Megnevezés:"));
  lbl_NEV->setObjectName(QStringLiteral("lbl_NEV"));
  f->addRow(lbl_NEV, withButtons(name, {wizard}));
  connect(name, &QLineEdit::textEdited, this, [this](const QString &AText) {
    // A private person's name is also the representative's until one is typed.
    const Variant kind = Value("JELLEG");
    if (!kind.IsNull() && (kind.AsInteger() == 1 || kind.AsInteger() == 2) &&
        Value("KEPVISELO").AsString().trimmed().isEmpty() && FDM->uds_Partner()->IsEditing())
      FDM->uds_Partner()->FieldByName(QStringLiteral("KEPVISELO")).SetAsString(AText.left(70));
  });
  TzefDBEdit *shortName = AddEdit(f, QStringLiteral("Rövid név:"), "ROVIDNEV", 15);
  TzefDBLookupCombobox *ptipus = TRegisterLookupOffer::Create(src, c, TRegisterLookupOffer::PartnerTipusok());
  f->addRow(QStringLiteral("Partner típus:"), ptipus);
  TzefDBEdit *eu = AddEdit(nullptr, QString(), "EUADOSZAM", 15);
  btn_EUCHECK = button("btn_EUCHECK", QStringLiteral("Ellenőrzés"), QStringLiteral("EU adószám ellenőrzése"));
  f->addRow(QStringLiteral("EU adószám:"), withButtons(eu, {btn_EUCHECK}));
  connect(btn_EUCHECK, &QPushButton::clicked, this, &Tfrm_PARTNERMOD::CheckEUAdoszam);
  TPasteEditFilter::UpperCaseAsTyped(eu);
  AddEdit(f, QStringLiteral("E-mail:"), "EMAIL", 200);
  AddEdit(f, QStringLiteral("Web:"), "WEB", 200);
  for (const char *phone : {"TELEFON1", "TELEFON2", "TELEFON3", "TELEFAX1", "TELEFAX2", "TELEFAX3"}) {
    const QString n = QString::fromLatin1(phone);
    // The last character of the field name becomes the number in the label: TELEFON2 gives
    // "Telefon (2):" and TELEFAX1 gives "Telefax (1):". A field without a closing digit would not
    // fit this loop.
    TzefDBEdit *e = AddEdit(f, (n.startsWith(QLatin1String("TELEFON")) ? QStringLiteral("Telefon (%1):")
                                                                       : QStringLiteral("Telefax (%1):"))
                                  .arg(n.right(1)),
                            phone, 50);
    // The phone format is checked only when the firm's settings ask for a fixed one; otherwise any
    // text up to 50 characters is accepted.
    if (TFirmConfig::Instance().TelFixFormat)
      EditValidator().Add(e, TValidatorType::vtTEL);
  }

  QFormLayout *r = RegisterPageForm(right);
  auto *cim = new QGroupBox(QStringLiteral("Központi cím"));
  auto *cl = new QVBoxLayout(cim);
  frame_KZPCIM = new Tframe_CIM(cim);
  frame_KZPCIM->setObjectName(QStringLiteral("frame_KZPCIM"));
  frame_KZPCIM->UseOwnLists(c);
  if (FDM)
    frame_KZPCIM->SetDataSource(FDM->ds_KZPCIM);
  cl->addWidget(frame_KZPCIM);
  auto *cf = new QFormLayout;
  cl->addLayout(cf);
  for (const auto &[field, label, max] : {std::tuple{"EDIKOD", "EDI kód:", 20}, {"MINRENDELESERTEK", "Min. rendelés:", 0}}) {
    // Not made by AddEdit, since that binds to the partner row and these two belong to the address
    // row. The ed_KZP_ prefix keeps their object names apart from the partner's editors. A maximum
    // of 0 means no limit.
    auto *e = new TzefDBEdit;
    e->setObjectName(QStringLiteral("ed_KZP_") + QString::fromLatin1(field));
    if (max)
      e->setMaxLength(max);
    if (FDM)
      e->Bind(FDM->ds_KZPCIM, QString::fromLatin1(field));
    cf->addRow(QString::fromUtf8(label), e);
  }
  auto *hours = new TRegisterDBMemo;
  hours->setObjectName(QStringLiteral("mm_KZP_NYITVATARTAS"));
  hours->setMaximumHeight(60);
  if (FDM)
    hours->Bind(FDM->ds_KZPCIM, QStringLiteral("NYITVATARTAS"));
  cf->addRow(QStringLiteral("Nyitvatartás:"), hours);
  r->addRow(cim);
  // Leaving the central address restores the TAB stops skipped while it was typed.
  connect(qApp, &QApplication::focusChanged, this, [this, ptipus, eu, shortName](QWidget *AOld, QWidget *ANew) {
    // Acts once, on the first move of the focus from inside the address frame to somewhere outside
    // it. Moves within the frame are ignored, and a null new widget, as when the focus leaves the
    // application, counts as leaving.
    if (FDefaultTABOrder || !AOld || !frame_KZPCIM->isAncestorOf(AOld) || (ANew && frame_KZPCIM->isAncestorOf(ANew)))
      return;
    FDefaultTABOrder = true;
    for (QWidget *w : {static_cast<QWidget *>(ptipus), static_cast<QWidget *>(eu), static_cast<QWidget *>(shortName)})
      w->setFocusPolicy(Qt::StrongFocus);
  });
  // ClickFocus takes these three editors out of the TAB order while the mouse still reaches them.
  // It applies to a new partner and lasts until the handler above restores them.
  if (!FDefaultTABOrder)
    for (QWidget *w : {static_cast<QWidget *>(ptipus), static_cast<QWidget *>(eu), static_cast<QWidget *>(shortName)})
      w->setFocusPolicy(Qt::ClickFocus);

  auto *roles = new QWidget;
  auto *rh = new QHBoxLayout(roles);
  rh->setContentsMargins(0, 0, 0, 0);
  const std::pair<int, QString> roleTexts[] = {{PartnerPType::Vevo, QStringLiteral("Vevő")},
                                               {PartnerPType::Szallito, QStringLiteral("Szállító")},
                                               {PartnerPType::Fuvarozo, QStringLiteral("Fuvarozó")},
                                               {PartnerPType::Kivitelezo, QStringLiteral("Kivitelező")}};
  for (const auto &[bit, text] : roleTexts) {
    // The check boxes are bound to the same PTYPE field, each with a bit of its own, so a partner
    // can hold several roles at once. The bit also goes into the object name, which the
    // constructor uses to find the box that gets the focus.
    auto *cb = new TRegisterDBCheckBox(text, roles, bit);
    cb->setObjectName(QStringLiteral("cb_PTYPE_%1").arg(bit));
    if (FDM)
      cb->Bind(src, QStringLiteral("PTYPE"));
    rh->addWidget(cb);
  }
  rh->addStretch(1);
  r->addRow(QStringLiteral("Partner:"), roles);
  r->addRow(QStringLiteral("Üzletlác:"), TRegisterLookupOffer::Create(src, c, TRegisterLookupOffer::Uzletlancok()));
  TzefDBEdit *code = AddEdit(r, QStringLiteral("Partnerkód:"), "PARTNERKOD", 20);
  // Automatic codes are not typed by the user, so the editor is read-only and left out of the TAB
  // order. With manual codes it turns input to upper case and, if the firm has set a format,
  // checks the code against it.
  if (TFirmConfig::Instance().AutoCustomerCode) {
    code->setReadOnly(true);
    code->setFocusPolicy(Qt::NoFocus);
  } else {
    TPasteEditFilter::UpperCaseAsTyped(code);
    if (!TFirmConfig::Instance().CustomerCodeFormat.isEmpty())
      EditValidator().Add(code, TFirmConfig::Instance().CustomerCodeFormat, {}, QStringLiteral("Hibás partnerkód: %s"));
  }
  AddEdit(r, QStringLiteral("Szállítókód:"), "SZALLITOKOD", 20);
  QStringList kinds;
  // The position in this list is the number of the kind: KindChanged and RepresentativeLogic
  // compare the JELLEG field with the same numbers, so the order must not be changed here alone.
  for (int i = 0; i < PartnerJelleg::Count; ++i)
    kinds << PartnerJelleg::Nev(i);
  cb_JELLEG = new TRegisterDBComboBox;
  cb_JELLEG->setObjectName(QStringLiteral("cb_JELLEG"));
  cb_JELLEG->SetItems(TRegisterDBComboBox::ItemsOfIndex(kinds), true);
  if (FDM)
    cb_JELLEG->Bind(src, QStringLiteral("JELLEG"));
  r->addRow(QStringLiteral("Jelleg:"), cb_JELLEG);
  lbl_JELLEGHINT = new QLabel;
  lbl_JELLEGHINT->setObjectName(QStringLiteral("lbl_JELLEGHINT"));
  lbl_JELLEGHINT->setWordWrap(true);
  r->addRow(QString(), lbl_JELLEGHINT);
  // QComboBox emits activated when the user picks an item, not when the program changes it. Code
  // that sets JELLEG itself, such as LookupTaxNumber, therefore has to call KindChanged on its
  // own.
  connect(cb_JELLEG, QOverload<int>::of(&QComboBox::activated), this, [this](int) { KindChanged(true); });
  TzefDBEdit *rep = AddEdit(nullptr, QString(), "KEPVISELO", 70);
  btn_KEPVISELOCOPY = button("btn_KEPVISELOCOPY", QStringLiteral("Név"),
                             QStringLiteral("Név másolása ide, ha adószámos magánszemély vagy egyéni vállalkozó"));
  connect(btn_KEPVISELOCOPY, &QPushButton::clicked, this, [this] {
    // Cut to 70 characters, the limit of the representative's editor; the name may be up to 100
    // long. Outside editing the click does nothing.
    if (FDM && FDM->uds_Partner()->IsEditing())
      FDM->uds_Partner()->FieldByName(QStringLiteral("KEPVISELO")).SetAsString(Value("NEV").AsString().left(70));
  });
  r->addRow(QStringLiteral("Képviselő:"), withButtons(rep, {btn_KEPVISELOCOPY}));
  auto *news = new TRegisterDBCheckBox(QStringLiteral("Hírlevél"), right);
  news->setObjectName(QStringLiteral("cb_HIRLEVEL"));
  if (FDM)
    news->Bind(src, QStringLiteral("HIRLEVEL"));
  r->addRow(QString(), news);

  // Added at the end because the e-mail editor is looked up by its field name, which works only
  // after its AddEdit call.
  EditValidator().Add(tax, TValidatorType::vtADOSZAM);
  EditValidator().Add(eu, TValidatorType::vtADOSZAM_EU);
  EditValidator().Add(Edit(QStringLiteral("EMAIL")), TValidatorType::vtEMAIL_LIST);
  TPasteEditFilter::Install(tax, TPasteEditFilter::TKind::TaxNumber);
  return content;
}

// Builds the page of the further identifiers. The sole trader's register number and the foreign
// tax number get no format check here; the other four do.
QWidget *Tfrm_PARTNERMOD::BuildIds()
{
  auto *w = new QWidget;
  QFormLayout *f = RegisterPageForm(w);
  TzefDBEdit *reg = AddEdit(f, QStringLiteral("Cégjegyzékszám:"), "CEGJEGYZEKSZAM", 12);
  TzefDBEdit *vall = AddEdit(f, QStringLiteral("Egyéni váll. nyilv. szám:"), "VALLIGSZAM", 15);
  vall->setToolTip(QStringLiteral("Egyéni vállalkozó nyilvántartási száma"));
  TzefDBEdit *vpid = AddEdit(f, QStringLiteral("VPID azonosító:"), "VPID_SZAM", 12);
  AddEdit(f, QStringLiteral("Adószám (nem magyar):"), "ADOSZAM_IDEGEN", 20);
  TzefDBEdit *group = AddEdit(f, QStringLiteral("Csoportos adószám:"), "CSOPADOSZAM", 13);
  TzefDBEdit *taxId = AddEdit(f, QStringLiteral("Adóazonosító jel:"), "ADOAZONOSITO", 10);
  EditValidator().Add(reg, TValidatorType::vtCEGJEGYZEKSZAM);
  EditValidator().Add(vpid, TValidatorType::vtVPIDSZAM);
  EditValidator().Add(group, TValidatorType::vtADOSZAM_CSOP);
  EditValidator().Add(taxId, TValidatorType::vtADOAZONOSITO);
  TPasteEditFilter::Install(reg, TPasteEditFilter::TKind::RegNumber);
  TPasteEditFilter::Install(group, TPasteEditFilter::TKind::TaxNumber);
  return w;
}

// Builds a page with a grid and a row for buttons, and hands the grid back through AGrid, so the
// caller's member is set as a side effect. The caller adds its own buttons before the stretch. A
// null source leaves the grid with its columns but without data.
QWidget *Tfrm_PARTNERMOD::BuildListPage(TzefGrid *&AGrid, TzefDataSource *ASource,
                                        const std::vector<std::pair<const char *, QString>> &AColumns)
{
  auto *page = new QWidget;
  auto *l = new QVBoxLayout(page);
  AGrid = new TzefGrid(page);
  // Drops the first three characters of the source's name: a source called ds_PCIM gives gr_PCIM.
  // Without a source just "gr_" remains.
  AGrid->setObjectName(QStringLiteral("gr_") + (ASource ? ASource->objectName().mid(3) : QString()));
  for (const auto &[field, caption] : AColumns)
    AGrid->AddColumn(QString::fromLatin1(field), caption).Width =
        std::max(60, AGrid->fontMetrics().horizontalAdvance(caption) + 30);
  // The widths are set after AddColumn has returned, so the grid is told once, when the columns
  // are complete.
  AGrid->ColumnsChanged();
  if (ASource)
    AGrid->SetDataSet(ASource->DataSet());
  l->addWidget(AGrid, 1);
  auto *buttons = new QHBoxLayout;
  buttons->setObjectName(QStringLiteral("buttons"));
  buttons->addStretch(1);
  l->addLayout(buttons);
  return page;
}

QWidget *Tfrm_PARTNERMOD::BuildFinance()
{
  auto *w = new QWidget;
  QFormLayout *f = RegisterPageForm(w);
  TzefDatabaseController *c = FDM ? FDM->uds_Partner()->Controller() : nullptr;
  TzefDataSource *src = FDM ? FDM->ds_PARTNER : nullptr;
  const std::pair<const char *, QString> accounts[] = {{"FKVSZ_VEVO", QStringLiteral("Vevő főkönyvi szám:")},
                                                       {"FKVSZ_SZALLITO", QStringLiteral("Szállító főkönyvi szám:")},
                                                       {"FKVSZ_KOLTSEG", QStringLiteral("Költség főkönyvi szám:")},
                                                       {"FKVSZ_ARBEVETEL", QStringLiteral("Árbevétel főkönyvi szám:")}};
  for (const auto &[field, label] : accounts) {
    TzefDBEdit *e = AddEdit(f, label, field, 20);
    // Accepts digits only, and also an empty text, so an account number can be cleared. The editor
    // owns the validator and deletes it.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
  }
  f->addRow(QStringLiteral("Adózás módja:"),
            RegisterLookup(nullptr, src, "ADOZASIFORMA_ID", c,
                           QStringLiteral("select ADOZASIFORMA_ID, MEGNEVEZES from ADOZASIFORMAK order by MEGNEVEZES"),
                           QStringLiteral("MEGNEVEZES")));
  auto *cash = new TRegisterDBCheckBox(QStringLiteral("Pénzforgalmi adózás"), w);
  cash->setObjectName(QStringLiteral("cb_PENZFORGALMI"));
  if (FDM)
    cash->Bind(src, QStringLiteral("PENZFORGALMI"));
  f->addRow(QString(), cash);
  auto *fiscal = new QGroupBox(QStringLiteral("Pénzügyi képviselő"));
  QFormLayout *ff = RegisterPageForm(fiscal);
  AddEdit(ff, QStringLiteral("Név:"), "PK_NEV", 100);
  AddEdit(ff, QStringLiteral("Adószám:"), "PK_ADOSZAM", 13);
  // Unlike the central address, which has a data set of its own, this address is stored in the
  // partner row, in fields that start with PK_.
  frame_PKCIM = new Tframe_CIM(fiscal);
  frame_PKCIM->setObjectName(QStringLiteral("frame_PKCIM"));
  frame_PKCIM->UseOwnLists(c);
  if (FDM)
    frame_PKCIM->SetDataSource(FDM->ds_PARTNER, QStringLiteral("PK_"));
  ff->addRow(frame_PKCIM);
  f->addRow(fiscal);
  f->addRow(QStringLiteral("Pénznem:"), RegisterLookup(nullptr, src, "PENZNEM_ID", c,
                                                       QStringLiteral("select PENZNEM_ID, DEVIZANEM from PENZNEMEK order by DEVIZANEM"),
                                                       QStringLiteral("DEVIZANEM")));
  AddEdit(f, QStringLiteral("Hitelkeret:"), "HITELKERET");
  auto *akcio = new TRegisterDBCheckBox(QStringLiteral("Akció látható a bizonylatokon"), w);
  akcio->setObjectName(QStringLiteral("cb_AKCIO_VISIBLE"));
  if (FDM)
    akcio->Bind(src, QStringLiteral("AKCIO_VISIBLE"));
  f->addRow(QString(), akcio);
  f->addRow(QStringLiteral("Fizetési mód:"),
            RegisterLookup(nullptr, src, "FIZETESIMOD_ID", c,
                           QStringLiteral("select FIZETESIMOD_ID, MEGNEVEZES from FIZETESIMODOK order by MEGNEVEZES"),
                           QStringLiteral("MEGNEVEZES")));
  return w;
}

QWidget *Tfrm_PARTNERMOD::BuildOnline()
{
  auto *w = new QWidget;
  QFormLayout *f = RegisterPageForm(w);
  AddEdit(f, QStringLiteral("Technikai felhasználó:"), "NAVUSERLOGIN", 30);
  const TFirmSecretCipher cipher;
  // Builds an editor for a secret that is deliberately left unbound, so the stored value does not
  // appear in it. The placeholder "(tárolva)" tells that there is one. Whether the user typed
  // anything is read later from isModified, which is false for an untouched editor and is also
  // reset by setText; filling the editor from code would therefore not count as a change.
  auto secret = [&](const QString &ALabel, const char *AField) {
    auto *ed = new QLineEdit;
    ed->setObjectName(QStringLiteral("ed_") + QString::fromLatin1(AField));
    ed->setEchoMode(QLineEdit::Password);
    ed->setPlaceholderText(Value(AField).AsString().isEmpty() ? QString() : QStringLiteral("(tárolva)"));
    auto *show = button("btn_SHOW", QStringLiteral("👁"), QStringLiteral("Érték megjelenítése"));
    show->setCheckable(true);
    // Reveals what has been typed since the dialog opened; for an untouched editor there is
    // nothing to show. With the editor as context object the connection ends when the editor is
    // destroyed.
    connect(show, &QPushButton::toggled, ed, [ed](bool AOn) { ed->setEchoMode(AOn ? QLineEdit::Normal : QLineEdit::Password); });
    f->addRow(ALabel, withButtons(ed, {show}));
    return ed;
  };
  ed_NAVPASSWORD = secret(QStringLiteral("Jelszó:"), "NAVUSERPASSWORD");
  ed_NAVSIGNKEY = secret(QStringLiteral("Aláíró kulcs:"), "NAVUSERSIGNPASS");
  ed_NAVEXCHANGEKEY = secret(QStringLiteral("Csere kulcs:"), "NAVUSEREXCHANGEPASS");
  AddEdit(f, QStringLiteral("Regisztrált adószám:"), "NAVADOSZAM", 13);
  auto *all = new TRegisterDBCheckBox(QStringLiteral("100.000 Ft alatti ÁFA tartalmú számlák küldése"), w);
  all->setObjectName(QStringLiteral("cb_NAVALLINVOICESEND"));
  if (FDM)
    all->Bind(FDM->ds_PARTNER, QStringLiteral("NAVALLINVOICESEND"));
  f->addRow(QString(), all);
  auto *open = button("btn_NavRegRedirect", QStringLiteral("NAV Online Számla oldal megnyitása"));
  connect(open, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(QStringLiteral("https://onlineszamla.nav.gov.hu/"))); });
  auto *test = button("btn_NOSTeszt", QStringLiteral("Kapcsolat tesztelése"));
  connect(test, &QPushButton::clicked, this, &Tfrm_PARTNERMOD::TestConnection);
  auto *row = new QWidget;
  auto *h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(open);
  h->addWidget(test);
  h->addStretch(1);
  f->addRow(QString(), row);
  auto *note = new QLabel(QStringLiteral("Ezekre az adatokra csak akkor van szükség, ha a partner nevében önszámlázással "
                                         "állítunk ki számlát."));
  note->setWordWrap(true);
  f->addRow(note);
  return w;
}

// Adapts the page to the partner's kind: the caption of the name, the hint, whether the tax number
// is mandatory, and the representative. It reads the kind from the field, so the field has to be
// set before the call.
void Tfrm_PARTNERMOD::KindChanged(bool AByUser)
{
  const Variant kind = Value("JELLEG");
  // -1 stands for "no kind chosen", which keeps it apart from kind 0.
  const int k = kind.IsNull() || kind.IsEmpty() ? -1 : kind.AsInteger();
  lbl_NEV->setText(PartnerJelleg::NevCimke(k));
  lbl_JELLEGHINT->setText(k < 0 ? QString() : PartnerJelleg::Leiras(k));
  // Kinds 1 to 3 need a tax number; with 0, 4 or no kind it may stay empty. In view mode the field
  // is left alone, as nothing is posted there. The destructor takes the setting back.
  if (FDM && DBProperties()->DialogMode() != TzefuiDialogMode::dmView && FDM->uds_Partner()->Active())
    if (TzefField *f = FDM->uds_Partner()->FindField(QStringLiteral("ADOSZAM")))
      f->Required = k >= 1 && k <= 3;
  (void)AByUser; // the representative follows the kind either way
  RepresentativeLogic();
}

// Allows a representative for kinds 1 to 4 and offers the copy button for 1 and 2. With kind 4 the
// editor is enabled but the button hidden; with kind 0 or none both are off and the stored
// representative is removed.
void Tfrm_PARTNERMOD::RepresentativeLogic()
{
  const Variant kind = Value("JELLEG");
  const int k = kind.IsNull() || kind.IsEmpty() ? -1 : kind.AsInteger();
  TzefDBEdit *rep = Edit(QStringLiteral("KEPVISELO"));
  const bool enabled = k >= 1 && k <= 4;
  // Clears the field only during editing and only if it holds something, so a row without a
  // representative is not written to. This also runs when the dialog opens, not just after a
  // change of kind.
  if (!enabled && FDM && FDM->uds_Partner()->IsEditing() && !Value("KEPVISELO").IsNull())
    FDM->uds_Partner()->FieldByName(QStringLiteral("KEPVISELO")).SetValue(Variant::Null());
  rep->setEnabled(enabled);
  btn_KEPVISELOCOPY->setVisible(k == 1 || k == 2);
}

// Forms the EU number from "HU" and the first eight characters of the tax number: 12345678-2-42
// gives HU12345678. An EU number that is already there is kept, and an empty tax number yields
// nothing.
void Tfrm_PARTNERMOD::BuildEUAdoszam()
{
  if (!FDM || !FDM->uds_Partner()->IsEditing())
    return;
  const QString tax = Value("ADOSZAM").AsString().trimmed();
  if (Value("EUADOSZAM").AsString().trimmed().isEmpty() && !tax.isEmpty())
    FDM->uds_Partner()->FieldByName(QStringLiteral("EUADOSZAM")).SetAsString(QStringLiteral("HU") + tax.left(8));
}

void Tfrm_PARTNERMOD::CheckEUAdoszam()
{
  // Takes the text of the editor and not the field, so a number just being typed can be checked
  // before it is stored.
  ShowEUVatCheck(Edit(QStringLiteral("EUADOSZAM"))->text());
}

// Fills the partner from the looked-up data. The hook gets the number as typed, and nothing is
// written until it has succeeded. The result stays in the open rows, so the user can still change
// or cancel it.
void Tfrm_PARTNERMOD::LookupTaxNumber()
{
  const QString typed = Edit(QStringLiteral("ADOSZAM"))->text().trimmed();
  // Fewer than eight characters cannot hold the base number of a Hungarian tax number, so the
  // command ends without a message.
  if (typed.size() <= 7 || !FDM)
    return;
  if (!TaxNumberLookup) {
    ShowMessageOK(kNotSetUp, TzefDialogKind::dkWarning);
    return;
  }
  TPartnerTaxInfo info;
  QString error;
  if (!TaxNumberLookup(typed, info, error)) {
    ShowMessageOK(error.isEmpty() ? QStringLiteral("Nem sikerült az adószámot lekérdezni!") : error, TzefDialogKind::dkError);
    return;
  }
  TzefFiredacQuery *p = FDM->uds_Partner();
  // Assigning to a field needs a row in edit or insert state; one that is already open is left as
  // it is.
  if (!p->IsEditing())
    p->Edit();
  // The kind changes for these two forms of incorporation only; for any other result the kind
  // chosen earlier stays.
  if (info.Incorporation == TPartnerTaxInfo::TIncorporation::TaxablePerson)
    p->FieldByName(QStringLiteral("JELLEG")).SetValue(Variant(int16_t(1)));
  else if (info.Incorporation == TPartnerTaxInfo::TIncorporation::SelfEmployed)
    p->FieldByName(QStringLiteral("JELLEG")).SetValue(Variant(int16_t(2)));
  p->FieldByName(QStringLiteral("NEV")).SetAsString(info.Name);
  // An empty group number is stored as null, which also removes a number left from an earlier
  // lookup.
  p->FieldByName(QStringLiteral("CSOPADOSZAM"))
      .SetValue(info.GroupMemberNumber.isEmpty() ? Variant::Null() : Variant(info.GroupMemberNumber));
  if (info.HasHeadOffice) {
    TzefFiredacQuery *a = FDM->uds_KZPCIM();
    if (!a->IsEditing())
      a->Edit();
    // Parts missing from the answer are set to null, so nothing of the old address mixes with the
    // new one. Town and street are put into proper case, for example "BUDAPEST" to "Budapest"; the
    // other parts are taken over unchanged.
    const std::pair<const char *, QString> parts[] = {
        {"IRSZAM", info.Irszam},   {"HELYSEG", properCase(info.Helyseg)}, {"UTCA", properCase(info.Utca)},
        {"HAZSZAM", info.Hazszam}, {"EPULET", info.Epulet},               {"LEPCSOHAZ", info.Lepcsohaz},
        {"EMELET", info.Emelet},   {"AJTO", info.Ajto}};
    for (const auto &[field, value] : parts)
      a->FieldByName(QString::fromLatin1(field)).SetValue(value.isEmpty() ? Variant::Null() : Variant(value));
    // The public-space type goes through the list, so an unknown one is added.
    const QString kind = info.Kozterjelleg.toLower();
    // MatchFixedString compares the whole text without regard to case, so "utca" finds "Utca". A
    // hit is selected, an unknown name is added to the list, and a blank one clears the reference.
    const int row = frame_KZPCIM->lcb_KOZTERULET->findText(kind, Qt::MatchFixedString);
    if (row >= 0)
      frame_KZPCIM->lcb_KOZTERULET->SelectListRow(row);
    else if (!kind.trimmed().isEmpty())
      frame_KZPCIM->AddKozterjelleg(kind);
    else
      a->FieldByName(QStringLiteral("KOZTERJELLEG_ID")).SetValue(Variant::Null());
  }
  // Needed because setting the field from code does not raise the combo box's activated signal;
  // the labels, the mandatory tax number and the representative would keep the state of the former
  // kind.
  KindChanged(true);
}

// Puts the selected part of the name into proper case, or the whole name if nothing is selected.
// With "ALFA" selected in "ALFA BÉTA KFT" the result is "Alfa BÉTA KFT"; without a selection it is
// "Alfa Béta Kft".
void Tfrm_PARTNERMOD::TextWizard()
{
  TzefDBEdit *name = Edit(QStringLiteral("NEV"));
  if (!FDM || !FDM->uds_Partner()->IsEditing())
    return;
  if (!name->hasSelectedText())
    name->selectAll();
  const int start = name->selectionStart();
  const QString sel = name->selectedText();
  QString text = name->text();
  text.replace(start, sel.size(), properCase(sel));
  // Written to the field and not to the editor, so the new name is part of the record and the
  // bound editor follows from there.
  FDM->uds_Partner()->FieldByName(QStringLiteral("NEV")).SetAsString(text);
}

// Tries the connection with what the dialog holds at the moment, so nothing has to be posted
// first. Incomplete parameters are reported before the hook is looked at, and the log is shown
// only when the test fails.
void Tfrm_PARTNERMOD::TestConnection()
{
  TOnlineServiceParams params;
  params.Login = Edit(QStringLiteral("NAVUSERLOGIN"))->text().trimmed();
  const TFirmSecretCipher cipher;
  // A secret typed in this session is taken as it stands; an untouched editor is empty, so the
  // stored value is decrypted instead. An editor the user has emptied counts as typed and gives an
  // empty value.
  auto secret = [&](QLineEdit *AEdit, const char *AField) {
    return AEdit->isModified() ? AEdit->text()
                               : cipher.Decrypt(Value(AField).AsString(), TFirmSecretLegacyForm::lfPlain);
  };
  params.Password = secret(ed_NAVPASSWORD, "NAVUSERPASSWORD");
  params.SignKey = secret(ed_NAVSIGNKEY, "NAVUSERSIGNPASS");
  params.ExchangeKey = secret(ed_NAVEXCHANGEKEY, "NAVUSEREXCHANGEPASS");
  params.AdoSzam = Edit(QStringLiteral("NAVADOSZAM"))->text().trimmed();
  if (!params.Complete()) {
    ShowMessageOK(QStringLiteral("Nem töltött ki minden paramétert!"), TzefDialogKind::dkError);
    return;
  }
  if (!ConnectionTest) {
    ShowMessageOK(kNotSetUp, TzefDialogKind::dkWarning);
    return;
  }
  QString log;
  if (ConnectionTest(params, log))
    ShowMessageOK(QStringLiteral("Sikeres teszt!"), TzefDialogKind::dkInformation);
  else
    ShowMessageOK(QStringLiteral("Sikertelen teszt!\r\n") + log, TzefDialogKind::dkError);
}

// Runs from the before-post hook, which is set only when there is a data module, so FDM is used
// without a test. It relies on the partner row being open for editing.
void Tfrm_PARTNERMOD::StoreSecrets()
{
  // Only what the user typed replaces a stored secret, encrypted at rest.
  const TFirmSecretCipher cipher;
  const std::pair<QLineEdit *, const char *> secrets[] = {{ed_NAVPASSWORD, "NAVUSERPASSWORD"},
                                                          {ed_NAVSIGNKEY, "NAVUSERSIGNPASS"},
                                                          {ed_NAVEXCHANGEKEY, "NAVUSEREXCHANGEPASS"}};
  for (const auto &[edit, field] : secrets)
    if (edit->isModified()) {
      // A secret that the user has deleted is stored as null and not as an encrypted empty text,
      // so the "(tárolva)" placeholder does not appear for it next time.
      const QString stored = edit->text().isEmpty() ? QString() : cipher.Encrypt(edit->text());
      FDM->uds_Partner()->FieldByName(QString::fromLatin1(field))
          .SetValue(stored.isEmpty() ? Variant::Null() : Variant(stored));
      // The dialog can stay open after this post. Without the reset the next post would encrypt
      // and write the same secret again, and TestConnection would go on treating it as newly
      // typed.
      edit->setModified(false);
    }
}

// Sums up the chosen discounts under the list. Rows with VALASZTOTT of 1 count, and without an
// open list the combined value of no discounts is shown.
void Tfrm_PARTNERMOD::UpdateDiscountFooter()
{
  // The total is kept in static members of TDiscountPercent, so the percentages added for an
  // earlier display would otherwise be counted again.
  TDiscountPercent::Clear();
  TzefFiredacQuery *q = FDM ? FDM->uds_KEDVEZMENYEK() : nullptr;
  if (q && q->Active())
    for (int r = 0; r < q->RecordCount(); ++r)
      if (q->ViewValue(r, q->FieldByName(QStringLiteral("VALASZTOTT")).Index()).AsInteger() == 1)
        TDiscountPercent::Add(float(q->ViewValue(r, q->FieldByName(QStringLiteral("MERTEKE")).Index()).AsDouble()));
  lbl_DISZKONT->setText(QStringLiteral("Diszkont kedvezmény: ") +
                        QString::number(double(TDiscountPercent::CombinedPercent), 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))) +
                        u'%');
}

// Opens a row of a detail list in its own dialog and posts or cancels it according to the answer.
// An error at any step cancels the open detail row and is shown as a message, so the list is not
// left in the middle of an edit.
void Tfrm_PARTNERMOD::EditDetail(TzefFiredacQuery *ADataSet, const QString &ADialogClass, bool AInsert)
{
  if (!ADataSet || !FDM)
    return;
  try {
    // A detail row belongs to a partner, so a new partner is posted first and then reopened for
    // further editing. If that post fails, the detail row has not been started and only the
    // message appears.
    if (FDM->uds_Partner()->State() == TDataSetState::dsInsert) {
      FDM->uds_Partner()->Post();
      FDM->uds_Partner()->Edit();
    }
    // The condition is read as (AInsert || IsEmpty()), since || binds tighter than ?:. Asking to
    // modify in an empty list therefore starts a new row, as there is none to edit.
    AInsert || ADataSet->IsEmpty() ? ADataSet->Append() : ADataSet->Edit();
    if (!RunCegSubDialog(ADialogClass, FDM, this)) {
      // The state is tested in both branches because the row may no longer be open once the
      // sub-dialog has returned; Cancel and Post are meant for an open row only.
      if (ADataSet->IsEditing())
        ADataSet->Cancel();
    } else if (ADataSet->IsEditing()) {
      ADataSet->Post();
    }
  } catch (const zef::Exception &e) {
    if (ADataSet->IsEditing())
      ADataSet->Cancel();
    ShowMessageOK(zef::UserTextOf(e), TzefDialogKind::dkError);
  }
}

// Follows the same steps as EditDetail with a form built at run time. It does not test FDM itself;
// the button handler does so before the call.
void Tfrm_PARTNERMOD::EditBankImpAzon(bool AInsert)
{
  TzefFiredacQuery *ds = FDM->uds_BankImpAzon();
  try {
    if (FDM->uds_Partner()->State() == TDataSetState::dsInsert) {
      FDM->uds_Partner()->Post();
      FDM->uds_Partner()->Edit();
    }
    // Worked out before the row is opened, because after Append the list is no longer empty and
    // the window title below could not tell a new row from a changed one.
    const bool append = AInsert || ds->IsEmpty();
    append ? ds->Append() : ds->Edit();
    std::unique_ptr<QDialog> d = BankImpAzonForm::Create(FDM->ds_BANKIMPAZON, width() * 8 / 10, BankImpAzonForm::TMode::Both);
    // The form was created without this dialog as its parent. The flags have to be passed along,
    // since setParent with a parent alone would clear the window flag and turn the form into an
    // embedded child widget.
    d->setParent(this, d->windowFlags() | Qt::Dialog);
    d->setWindowTitle(append ? QStringLiteral("Új adat") : QStringLiteral("Módosítás"));
    if (d->exec() == QDialog::Accepted)
      ds->Post();
    else
      ds->Cancel();
  } catch (const zef::Exception &e) {
    if (ds->IsEditing())
      ds->Cancel();
    ShowMessageOK(zef::UserTextOf(e), TzefDialogKind::dkError);
  }
}

// Makes the text of the duplicate question from rows of deleted flag, partner code and name.
// {true, "V12", "Alfa Kft."} gives the line "- Törölt (V12) Alfa Kft.", and an empty code is shown
// as "<nincs megadva>".
QString Tfrm_PARTNERMOD::DuplicateTaxNumberText(const std::vector<std::tuple<bool, QString, QString>> &ARows)
{
  QString s = QStringLiteral("Adószám már rögzítve van!\r\nÁllapot (Partnerkód) Partner neve\r\n");
  for (const auto &[deleted, code, name] : ARows)
    s += QStringLiteral("\r\n- ") + (deleted ? QStringLiteral("Törölt") : QStringLiteral("Létező")) + QStringLiteral(" (") +
         (code.isEmpty() ? QStringLiteral("<nincs megadva>") : code) + QStringLiteral(") ") + name;
  s += QStringLiteral("\r\n\r\nFolytatja a\u00A0 rögzítést?");
  return s;
}

// Asks before a tax number that is already on record is stored once more. It returns true when the
// dialog may close: no data module, no tax number, the check switched off in the firm's settings,
// no match, or a yes from the user.
bool Tfrm_PARTNERMOD::ConfirmTaxNumber()
{
  const QString tax = Value("ADOSZAM").AsString().trimmed();
  if (!FDM || tax.isEmpty() || !TFirmConfig::Instance().Customer_VATNumberExistCheck)
    return true;
  // The partner's own ID is passed along with the tax number, and the query is given the partner
  // transaction.
  std::unique_ptr<TzefDataSet> rows = ShellSQLStore().ExecSQLResult(
      QStringLiteral("Partner\\check_adoszam"), false, {QStringLiteral("ADOSZAM"), QStringLiteral("PARTNER_ID")},
      {Variant(tax), Value("PARTNER_ID")}, static_cast<QObject *>(FDM->tr_PARTNER()));
  std::vector<std::tuple<bool, QString, QString>> found;
  for (rows->First(); !rows->Eof(); rows->Next())
    found.emplace_back(rows->FieldByName(QStringLiteral("TOROLT")).Value().AsInteger() == 1,
                       rows->FieldByName(QStringLiteral("PARTNERKOD")).AsString().trimmed(),
                       rows->FieldByName(QStringLiteral("NEV")).AsString());
  if (found.empty())
    return true;
  if (!AskYesNo(DuplicateTaxNumberText(found)))
    return false;
  // The answer replaces the ordinary post question for this closing.
  TzefuiDBOptions db = DBProperties()->DBOptions();
  // The user has just agreed to store the data, so the usual question would come as a second one.
  // The flag set below makes AfterPartnerPost switch the question on again.
  db.Exclude(TzefuiDBOption::dudQuestionOnPost);
  DBProperties()->SetDBOptions(db);
  FSkipPostQuestion = true;
  return true;
}

// Checks the partner just posted and returns whether the closing may go on. It validates what the
// editors show, the address included, and the row is already posted by then, so a refusal has to
// reopen it, which PostData does.
bool Tfrm_PARTNERMOD::AfterPartnerPost()
{
  // Done before the validation, so the post question is back for the next attempt whichever way
  // the check ends.
  if (FSkipPostQuestion) {
    TzefuiDBOptions db = DBProperties()->DBOptions();
    db.Include(TzefuiDBOption::dudQuestionOnPost);
    DBProperties()->SetDBOptions(db);
    FSkipPostQuestion = false;
  }
  TPartnerValidator v;
  auto text = [this](const char *AField) {
    TzefDBEdit *e = Edit(QString::fromLatin1(AField));
    return e ? e->text() : QString();
  };
  v.Kepviselo = text("KEPVISELO");
  v.Adoszam = text("ADOSZAM");
  v.EUAdoszam = text("EUADOSZAM");
  v.CsoportAdoszam = text("CSOPADOSZAM");
  v.IdegenAdoszam = text("ADOSZAM_IDEGEN");
  v.EVallRegSzam = text("VALLIGSZAM");
  // The country comes from the field as an ID, not from the displayed text; with the address data
  // set closed it is passed as null.
  v.OrszagID = FDM->uds_KZPCIM()->Active() ? FDM->uds_KZPCIM()->FieldByName(QStringLiteral("ORSZAG_ID")).Value() : Variant::Null();
  v.Irsz = frame_KZPCIM->ed_IRSZAM->text();
  v.Helyseg = frame_KZPCIM->ed_HELYSEG->text();
  v.Utca = frame_KZPCIM->ed_UTCA->text();
  v.SetKozterJelleg(frame_KZPCIM->lcb_KOZTERULET->currentText());
  v.Hazszam = frame_KZPCIM->ed_HAZSZAM->text();
  v.Epulet = frame_KZPCIM->ed_EPULET->text();
  v.Lepcsohaz = frame_KZPCIM->ed_LEPCSOHAZ->text();
  v.Emelet = frame_KZPCIM->ed_EMELET->text();
  v.Ajto = frame_KZPCIM->ed_AJTO->text();
  const Variant kind = Value("JELLEG");
  QString message;
  // A missing kind is passed as -1, the same value that KindChanged uses. When the validation
  // finds nothing, the user is not asked.
  if (v.Validate(kind.IsNull() ? -1 : kind.AsInteger(), false, message, false))
    return true;
  // The question is whether to modify the data, so the answer is inverted: yes gives false and
  // keeps the dialog open, no gives true and the partner is stored despite the listed problems.
  return !AskYesNo(QStringLiteral("Az adatok ellenőrzése során a következő problémák merültek fel!\r\n"
                                  "Az első számla kiállítása előtt kérem, hogy korrigálja ezeket az adatok, hogy a számla "
                                  "megfelelően készüljön el!\r\n\r\n") +
                   message + QStringLiteral("\r\n\r\nMódosítja az adatokat?"));
}
