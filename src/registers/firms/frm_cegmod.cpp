/*
 * Runs the tabbed dialog that edits one firm together with its head office, delegates, child lists
 * and service settings, in the transaction of Tdm_CEG. The constructor builds the pages, binds the
 * editors and hooks the post, commit and rollback events; Loaded then sets the row states and
 * fills the controls that are not bound. Typed secrets wait in plain line edits until the firm is
 * posted, when StoreSecrets encrypts them into the row. FPersonUpdating is a shared guard that
 * keeps handlers quiet while the code itself changes the controls. Without a Tdm_CEG the pages are
 * built unbound.
 */
#include "frm_cegmod.h"
#include "registers/templates/frm_settemplate.h"

#include "dm_ceg.h"
#include "cegsubdialog.h"
#include "registers/registerdbcontrols.h"
#include "registers/registerquery.h"
#include "registers/registerwindowsetup.h"

#include "shell/dm_datacommon.h"
#include "shell/dm_main.h"
#include "shell/frm_selectfirm.h"

#include "common/firmconfig.h"
#include "common/editvalidator.h"
#include "common/firmsecretcipher.h"
#include "common/moduleconfig.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefdbimage.h"
#include "zef/ui/zefemailsender.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zeflookupcombobox.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefuimodules.h"
#include "zef/common/exceptiontext.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QKeySequence>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <QUrl>
#include <QVBoxLayout>

using namespace zef;

// These static hooks start empty and are filled from outside the dialog. TestOnlineInvoice looks
// at the chosen one before calling it and shows a message when it is empty. The bool tells
// success, the string brings back text for the message.
std::function<bool(const TOnlineServiceParams &, QString &)> Tfrm_CEGMOD::OnlineInvoiceRegistrationTest;
std::function<bool(const TOnlineServiceParams &, QString &)> Tfrm_CEGMOD::CashRegisterServiceTest;
// Returns the id of the chosen partner; the caller in BuildLists treats zero or a negative number
// as no choice.
std::function<int(QWidget *)> Tfrm_CEGMOD::PickPartner;

// One empty value is enough to stop TestOnlineInvoice before the service is called.
bool TOnlineServiceParams::Complete() const
{
  return !Login.isEmpty() && !Password.isEmpty() && !AdoSzam.isEmpty() && !SignKey.isEmpty() && !ExchangeKey.isEmpty();
}

namespace {

// Text in one of these editors makes the firm a natural person for RefreshPersonMode. The names
// must match those BuildGeneral registers in FEdits, because a name without an editor reads as
// empty there.
const QStringList kPersonal = {QStringLiteral("PS_TITULUS"), QStringLiteral("PS_VEZETEKNEV"),
                               QStringLiteral("PS_KERESZTNEV1"), QStringLiteral("PS_KERESZTNEV2"),
                               QStringLiteral("ADOAZONOSITO")};

// A null, closed or empty data set and an unknown field all give an empty string, so callers can
// pass what they have without checking it first.
QString fieldText(TzefDataSet *ADS, const QString &AField)
{
  if (!ADS || !ADS->Active() || ADS->IsEmpty())
    return QString();
  TzefField *f = ADS->FindField(AField);
  return f ? f->AsString().trimmed() : QString();
}

} // namespace

// The order of the steps matters: the lists are opened before the combos are built on them, the
// pages exist before the validators look for editors, and the tab bar is complete before it is
// measured for the window width.
Tfrm_CEGMOD::Tfrm_CEGMOD(QWidget *AOwner) : Tfrm_EBASEDBPAGECONTROLDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_CEGMOD"));
  setWindowTitle(QStringLiteral("Cég adatainak megadása"));
  // The cast gives null when the dialog runs on another data module. The builders below then pass
  // null sources, so every later use of FDM has to allow for that.
  FDM = qobject_cast<Tdm_CEG *>(DBProperties()->DataModule());
  if (FDM)
    FDM->OpenLists();
  TzefuiDBDialogProperties *p = DBProperties();
  TzefuiDBOptions db = p->DBOptions();
  // db is a local copy, so the added options take effect with SetDBOptions below. Include keeps
  // the options that were already set.
  for (TzefuiDBOption o : {TzefuiDBOption::dudAutoTransaction, TzefuiDBOption::dudQuestionOnPost,
                           TzefuiDBOption::dudQuestionOnCancel, TzefuiDBOption::dudRefreshAfterCommit,
                           TzefuiDBOption::dudRefreshAfterRollback})
    db.Include(o);
  p->SetDBOptions(db);

  pc_DBDIALOG->setTabText(pc_DBDIALOG->indexOf(ts_DEFAULT), QStringLiteral("Általános"));
  // The build order is the tab order: this general page, two from BuildSimplePages, five from
  // BuildLists, the three held back in FLaterPages and two from BuildServices, 13 in total. The
  // general page is already a tab, so it goes into FPages directly instead of through AddPage.
  FPages.push_back(ts_DEFAULT);
  BuildGeneral(ts_DEFAULT);
  BuildSimplePages();
  BuildLists();
  for (const auto &[page, caption] : FLaterPages)
    AddPage(page, caption);
  BuildServices();
  // Has to follow the page builders, because it searches the dialog's children for the editors and
  // would miss one that is not yet placed on a page.
  AddValidators();

  if (FDM) {
    // These three rows are saved by the dialog itself. The rows of the child lists are posted one
    // by one by the buttons of AddListPage.
    for (TzefFiredacQuery *q : {FDM->uds_CEGEK, FDM->uds_KOZPONT, FDM->uds_CEGKEPVISELOK})
      p->AddDataSet(q);
    // The handler is called with the data set being posted, so the comparison keeps the secrets to
    // the firm's own post. They are written just before it and so are saved with the same post.
    p->OnBeforePost = [this](Tzefui_frm_BASE *, TzefDataSet *ADS) {
      if (ADS == FDM->uds_CEGEK)
        StoreSecrets();
    };
    p->OnAfterPost = [this](Tzefui_frm_BASE *, TzefDataSet *ADS) {
      if (ADS == FDM->uds_CEGEK)
        AfterFirmPost();
    };
    // Saving a firm other than the current one leaves the settings loaded in the shell as they
    // are.
    p->OnAfterCommit = [this](Tzefui_frm_BASE *, TzefDataSet *) {
      // The shell reloads the current firm's settings from the committed row.
      if (FDM->uds_CEGEK->FieldByName(QStringLiteral("CEG_ID")).AsInteger() == TFirmConfig::Instance().CurrentFirmID &&
          dm_MAIN)
        Tfrm_SELECTFIRM::RealoadFirmData();
    };
    p->OnBeforeRollback = [this](Tzefui_frm_BASE *) {
      for (TzefFiredacQuery *q : {FDM->uds_CEGBANKSZAMLAK, FDM->qry_RAKTARAK, FDM->uds_PENZNEMKEREKITESEK,
                                  FDM->uds_CEGUGYINTEZOK, FDM->uds_PENZTARAK})
        if (q->Active() && !q->IsEditing())
          q->Refresh();
    };
  }
  p->DockableControl = pc_DBDIALOG;
  // Wide enough for all thirteen page tabs side by side.
  resize(std::max(1020, pc_DBDIALOG->tabBar()->sizeHint().width() + 40), 620);
  // The delegates page is recognised by its tab text, so a new caption in BuildSimplePages must be
  // repeated here. Returning to the first page checks the warehouse combo again, because sites may
  // have been added or deleted on their own page in the meantime.
  connect(pc_DBDIALOG, &QTabWidget::currentChanged, this, [this](int AIndex) {
    if (!FDM)
      return;
    if (pc_DBDIALOG->tabText(AIndex) == QLatin1String("Képviselők")) {
      // Entering the page shows the financial delegate, a new one when there is none.
      if (tb_KEPVISELOK->currentIndex() != 0)
        tb_KEPVISELOK->setCurrentIndex(0);
      if (FDM->uds_CEGKEPVISELOK->IsEmpty() && FDM->uds_CEGEK->IsEditing())
        FDM->uds_CEGKEPVISELOK->Append();
    } else if (AIndex == 0) {
      cb_RAKTAR->setEnabled(FDM->uds_CEGEK->State() == TDataSetState::dsEdit && !FDM->HasSites());
    }
  });
}

// Each rule names a data source, a field and a check. BoundEdit finds the editor that belongs to
// it, and a rule without an editor is passed over silently, so a renamed field loses its check
// without any error.
void Tfrm_CEGMOD::AddValidators()
{
  if (!FDM)
    return;
  using V = TValidatorType;
  // The source is part of the rule because ADOSZAM and ADOAZONOSITO occur both on the firm and on
  // the delegate; the field name alone would not tell the two editors apart.
  struct TRule
  {
    TzefDataSource *Source;
    const char *Field;
    V Type;
  };
  std::vector<TRule> rules = {
    {FDM->ds_CEGEK, "ADOSZAM", V::vtADOSZAM},
    {FDM->ds_CEGEK, "EUADOSZAM", V::vtADOSZAM_EU},
    {FDM->ds_CEGEK, "ADOAZONOSITO", V::vtADOAZONOSITO},
    {FDM->ds_CEGEK, "CSOPADOSZAM", V::vtADOSZAM_CSOP},
    {FDM->ds_KOZPONT, "EMAIL", V::vtEMAIL},
    {FDM->ds_CEGEK, "SMTP_SENDEREMAIL", V::vtEMAIL},
    {FDM->ds_CEGEK, "EMAIL_BCCADDRESSES", V::vtEMAIL_LIST},
    {FDM->ds_CEGKEPVISELOK, "ADOSZAM", V::vtADOSZAM},
    {FDM->ds_CEGKEPVISELOK, "ADOAZONOSITO", V::vtADOAZONOSITO},
    {FDM->ds_CEGKEPVISELOK, "NYILVANTARTASI_SZAM", V::vtKV_NYILVSZAM},
    {FDM->ds_CEGKEPVISELOK, "KAMARA_REGSZAM", V::vtKV_KAMARAIREG},
    {FDM->ds_CEGEK, "CEGJEGYZEKSZAM", V::vtCEGJEGYZEKSZAM},
    {FDM->ds_CEGEK, "JOVEDEKI_ENGSZAM", V::vtJOVEDSZAM},
    {FDM->ds_CEGEK, "VPID_SZAM", V::vtVPIDSZAM},
    {FDM->ds_CEGEK, "STATISZTIKAI_SZAMJEL", V::vtKSHSZAM},
  };
  // A firm may keep free-form phone numbers.
  if (TFirmConfig::Instance().TelFixFormat) {
    rules.push_back({FDM->ds_KOZPONT, "TELEFON", V::vtTEL});
    rules.push_back({FDM->ds_KOZPONT, "TELEFAX", V::vtTEL});
  }
  for (const TRule &r : rules)
    if (TzefDBEdit *e = BoundEdit(r.Source, QString::fromLatin1(r.Field)))
      EditValidator().Add(e, r.Type);
  EditValidator().GuardDialog(*DBProperties(), this);
}

// Compares the live bindings of the dialog's editors, so it also finds those of the head office
// and the delegates, which Edit does not know. Returns null when no editor is bound to that pair.
TzefDBEdit *Tfrm_CEGMOD::BoundEdit(TzefDataSource *ASource, const QString &AField) const
{
  for (TzefDBEdit *e : findChildren<TzefDBEdit *>())
    if (e->DataBinding()->DataSource() == ASource && e->DataBinding()->DataField() == AField)
      return e;
  return nullptr;
}

// Adds the page to the tabs and to FPages together, which keeps the two in the same order.
void Tfrm_CEGMOD::AddPage(QWidget *APage, const QString &ACaption)
{
  pc_DBDIALOG->addTab(APage, ACaption);
  FPages.push_back(APage);
}

QWidget *Tfrm_CEGMOD::Page(int AIndex) const
{
  return pc_DBDIALOG->widget(AIndex);
}

int Tfrm_CEGMOD::PageCount() const
{
  return pc_DBDIALOG->count();
}

// Looks in FEdits, which holds editors of the firm row. ADOSZAM therefore means the firm's number
// here and never the delegate's. Callers must expect null, for example when the dialog has no
// Tdm_CEG.
TzefDBEdit *Tfrm_CEGMOD::Edit(const QString &AField) const
{
  for (const auto &[name, edit] : FEdits)
    if (name == AField)
      return edit;
  return nullptr;
}

// A length of zero or less sets no limit, and a null source leaves the editor unbound. Only
// editors of the firm row are entered in FEdits, so head office and delegate fields with the same
// names cannot shadow them in Edit.
TzefDBEdit *Tfrm_CEGMOD::AddEdit(QFormLayout *AForm, const QString &ALabel, TzefDataSource *ASource, const char *AField,
                                 int AMaxLength)
{
  auto *ed = new TzefDBEdit;
  ed->setObjectName(QStringLiteral("ed_") + QString::fromLatin1(AField));
  if (AMaxLength > 0)
    ed->setMaxLength(AMaxLength);
  if (ASource)
    ed->Bind(ASource, QString::fromLatin1(AField));
  AForm->addRow(ALabel, ed);
  if (FDM && ASource == FDM->ds_CEGEK)
    FEdits.emplace_back(QString::fromLatin1(AField), ed);
  return ed;
}

// The key ID and the text MEGNEVEZES suit most lists used here; a caller whose list has another
// key changes it afterwards, as BuildGeneral does for the warehouses. The combo is not entered in
// FEdits, so Edit cannot return it.
TzefDBLookupCombobox *Tfrm_CEGMOD::AddCombo(QFormLayout *AForm, const QString &ALabel, TzefDataSource *ASource,
                                            const char *AField, TzefDataSource *AList)
{
  auto *cb = new TzefDBLookupCombobox;
  cb->setObjectName(QStringLiteral("cb_") + QString::fromLatin1(AField));
  if (AList) {
    cb->Properties()->SetKeyFieldNames(QStringLiteral("ID"));
    cb->Properties()->SetListFieldNames(QStringLiteral("MEGNEVEZES"));
    cb->Properties()->SetListSource(AList);
  }
  if (ASource)
    cb->Bind(ASource, QString::fromLatin1(AField));
  AForm->addRow(ALabel, cb);
  return cb;
}

// The editor is left unbound on purpose of its use: the field holds an encrypted value that must
// not appear as text. Whether the user typed something is read from the modified flag of
// QLineEdit, on which SecretValue and StoreSecrets rely.
QLineEdit *Tfrm_CEGMOD::AddSecret(QFormLayout *AForm, const QString &ALabel, int AMaxLength)
{
  auto *ed = new QLineEdit;
  ed->setEchoMode(QLineEdit::Password);
  ed->setMaxLength(AMaxLength);
  AForm->addRow(ALabel, ed);
  return ed;
}

// The left column holds the firm's own fields, the right one the natural person's data and the
// billing address. The handlers connected here make the firm name and the person group exclude
// each other: typing a name disables the group, typing a person composes the name.
void Tfrm_CEGMOD::BuildGeneral(QWidget *APage)
{
  auto *content = new QWidget;
  auto *outer = new QVBoxLayout(APage);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(RegisterScrolledPage(content));
  auto *cols = new QHBoxLayout(content);
  auto *left = new QWidget;
  auto *right = new QWidget;
  cols->addWidget(left, 1);
  cols->addWidget(right, 1);
  QFormLayout *f = RegisterPageForm(left);
  TzefDataSource *c = FDM ? FDM->ds_CEGEK : nullptr;
  TzefDataSource *k = FDM ? FDM->ds_KOZPONT : nullptr;
  TzefDBEdit *name = AddEdit(f, QStringLiteral("Cég megnevezése:"), c, "CEGNEV", 70);
  TzefDBEdit *tax = AddEdit(f, QStringLiteral("Adószám:"), c, "ADOSZAM", 13);
  tax->setPlaceholderText(QStringLiteral("12345678-1-12"));
  auto *eu = new QWidget;
  auto *euRow = new QHBoxLayout(eu);
  euRow->setContentsMargins(0, 0, 0, 0);
  // This editor shares its row with the check button, so it cannot come from AddEdit, which would
  // give it a row of its own. It is therefore bound and entered in FEdits by hand.
  auto *euEdit = new TzefDBEdit;
  euEdit->setObjectName(QStringLiteral("ed_EUADOSZAM"));
  euEdit->setMaxLength(15);
  if (c)
    euEdit->Bind(c, QStringLiteral("EUADOSZAM"));
  FEdits.emplace_back(QStringLiteral("EUADOSZAM"), euEdit);
  auto *vies = new QPushButton(QStringLiteral("Ellenőrzés"));
  vies->setObjectName(QStringLiteral("btn_VIES"));
  vies->setToolTip(QStringLiteral("EU adószám ellenőrzése (VIES)"));
  euRow->addWidget(euEdit, 1);
  euRow->addWidget(vies);
  f->addRow(QStringLiteral("EU adószám:"), eu);
  // The check takes the text on the screen, whether or not it has been posted.
  connect(vies, &QPushButton::clicked, this, [euEdit] {
    ShowEUVatCheck(euEdit->text());
  });
  AddEdit(f, QStringLiteral("Egyéni váll. nyilv. szám:"), c, "VALLIGSZAM", 15);
  cb_RAKTAR = AddCombo(f, QStringLiteral("Alap raktár:"), c, "RAKTAR_ID", FDM ? FDM->ds_RAKTARAK : nullptr);
  if (FDM) {
    // Replaces the key ID set by AddCombo, as this list is keyed by RAKTAR_ID; the displayed
    // column stays MEGNEVEZES.
    cb_RAKTAR->Properties()->SetKeyFieldNames(QStringLiteral("RAKTAR_ID"));
  }
  // Read by the database at every stock movement: on, a movement that would leave the free
  // stock below zero is refused; off, the documents only warn.
  chk_NEGATIVKESZLET_TILTVA = new TRegisterDBCheckBox(QStringLiteral("Negatív készlet tiltása"), left);
  chk_NEGATIVKESZLET_TILTVA->setObjectName(QStringLiteral("chk_NEGATIVKESZLET_TILTVA"));
  if (c)
    chk_NEGATIVKESZLET_TILTVA->Bind(c, QStringLiteral("NEGATIVKESZLET_TILTVA"));
  f->addRow(QString(), chk_NEGATIVKESZLET_TILTVA);
  AddCombo(f, QStringLiteral("Áfa fizetési mód:"), c, "AFAFIZETESIMOD_ID", FDM ? FDM->ds_AFAFIZETESIMODOK : nullptr);
  AddCombo(f, QStringLiteral("Könyvelési forma:"), c, "KONYVELESIFORMA_ID", FDM ? FDM->ds_KONYVELESIFORMAK : nullptr);
  AddCombo(f, QStringLiteral("Adózás módja:"), c, "ADOZASIFORMA_ID", FDM ? FDM->ds_ADOZASIFORMAK : nullptr);
  AddCombo(f, QStringLiteral("Pénzforgalmi adózás:"), c, "PENZFORGALMI", FDM ? FDM->ds_IGENNEM : nullptr);
  AddEdit(f, QStringLiteral("Alapítás dátuma:"), c, "ALAPITAS");
  AddCombo(f, QStringLiteral("Jelleg:"), c, "JELLEG", FDM ? FDM->ds_JELLEG : nullptr);
  AddEdit(f, QStringLiteral("Különbözeti adózás:"), c, "KULONBOZETI_ADOZAS");
  TzefDBEdit *csop = AddEdit(f, QStringLiteral("Csoportos adószám:"), c, "CSOPADOSZAM", 13);
  csop->setPlaceholderText(QStringLiteral("12345678-5-12"));

  QFormLayout *r = RegisterPageForm(right);
  gb_PERSON = new QGroupBox(QStringLiteral(" Természetes személy esetén "));
  gb_PERSON->setObjectName(QStringLiteral("gb_PERSON"));
  QFormLayout *pf = RegisterPageForm(gb_PERSON);
  const std::pair<const char *, QString> personal[] = {{"PS_TITULUS", QStringLiteral("Titulus:")},
                                                       {"PS_VEZETEKNEV", QStringLiteral("Vezetéknév:")},
                                                       {"PS_KERESZTNEV1", QStringLiteral("Keresztnév:")},
                                                       {"PS_KERESZTNEV2", QStringLiteral("Keresztnév 2:")},
                                                       {"ADOAZONOSITO", QStringLiteral("Adóazonosító jel:")}};
  // Runs parallel to personal, so a new field needs a width at the same position. The four name
  // parts take at most 5 + 34 + 14 + 14 = 67 characters, which leaves 3 for separators within the
  // 70 of CEGNEV.
  const int widths[] = {5, 34, 14, 14, 10};
  for (size_t i = 0; i < std::size(personal); ++i) {
    TzefDBEdit *e = AddEdit(pf, personal[i].second, c, personal[i].first, widths[i]);
    // Positions 1 to 3 are the family name and the two given names; the title and the tax
    // identifier stay as typed. The captured pointer refers to a string literal, so it remains
    // valid after this function has returned.
    if (i == 1 || i == 2 || i == 3)
      connect(e, &QLineEdit::textEdited, this, [this, field = personal[i].first](const QString &AText) {
        // The first letter of a name is upper-cased as it is typed (into an empty or a
        // wholly selected field: either way one character is left).
        if (FDM && AText.size() == 1 && AText.at(0).isLower() && FDM->uds_CEGEK->IsEditing())
          FDM->uds_CEGEK->FieldByName(QString::fromLatin1(field)).SetAsString(AText.toUpper());
      });
    // Connected after the handler above, and Qt runs slots in the order of connection, so the firm
    // name is composed once the capital letter has been written.
    connect(e, &QLineEdit::textEdited, this, [this] { RefreshPersonMode(true); });
  }
  r->addRow(gb_PERSON);
  // The tax number changes which fields are required but is no part of the name, hence false: the
  // name must not be rewritten here.
  connect(tax, &QLineEdit::textEdited, this, [this] { RefreshPersonMode(false); });
  // textEdited is sent for typing and not for text set by the program, so a name composed from the
  // person's data does not disable the group it came from. Clearing the name by hand opens the
  // group again.
  connect(name, &QLineEdit::textEdited, this, [this](const QString &AText) {
    if (!FPersonUpdating)
      gb_PERSON->setEnabled(AText.trimmed().isEmpty());
  });

  auto *addr = new QGroupBox(QStringLiteral("Számlázási cím:"));
  QFormLayout *af = RegisterPageForm(addr);
  // This address is on the head office row, not on the firm, so these editors are saved with
  // uds_KOZPONT.
  AddCombo(af, QStringLiteral("Ország:"), k, "ORSZAG_ID", FDM ? FDM->ds_ORSZAGOK : nullptr);
  AddEdit(af, QStringLiteral("Irányítószám:"), k, "IRSZAM", 10);
  AddEdit(af, QStringLiteral("Helység:"), k, "HELYSEG", 50);
  AddEdit(af, QStringLiteral("Közterület neve:"), k, "UTCA", 50);
  AddCombo(af, QStringLiteral("Közterület jellege:"), k, "KOZTERJELLEG_ID", FDM ? FDM->ds_KOZTERJELLEGEK : nullptr);
  AddEdit(af, QStringLiteral("Házszám:"), k, "HAZSZAM", 10);
  AddEdit(af, QStringLiteral("Épület / lépcsőház:"), k, "EPULET", 10);
  AddEdit(af, QStringLiteral("Emelet / ajtó:"), k, "EMELET", 10);
  r->addRow(addr);
}

// Builds five pages but adds just the remark and the seat page to the tabs. The delegates, the
// identifiers and the logo are put into FLaterPages, which the constructor adds after the list
// pages.
void Tfrm_CEGMOD::BuildSimplePages()
{
  TzefDataSource *c = FDM ? FDM->ds_CEGEK : nullptr;
  TzefDataSource *k = FDM ? FDM->ds_KOZPONT : nullptr;
  // "Megjegyzés": a memo kept in step with the field while the row is edited.
  auto *remark = new QWidget;
  auto *rl = new QVBoxLayout(remark);
  mm_MEGJEGYZES = new QPlainTextEdit;
  mm_MEGJEGYZES->setObjectName(QStringLiteral("mm_MEGJEGYZES"));
  rl->addWidget(new QLabel(QStringLiteral("Megjegyzés:")));
  rl->addWidget(mm_MEGJEGYZES);
  // The memo is not bound, so its text is copied into the field at every change. Loaded raises
  // FPersonUpdating while it fills the memo; without that check, loading would write the same text
  // back into the row.
  connect(mm_MEGJEGYZES, &QPlainTextEdit::textChanged, this, [this] {
    if (FDM && FDM->uds_CEGEK->IsEditing() && !FPersonUpdating)
      FDM->uds_CEGEK->FieldByName(QStringLiteral("MEGJEGYZES")).SetValue(Variant(mm_MEGJEGYZES->toPlainText()));
  });
  AddPage(remark, QStringLiteral("Megjegyzés"));

  auto *seat = new QWidget;
  QFormLayout *sf = RegisterPageForm(seat);
  AddEdit(sf, QStringLiteral("E-mail:"), k, "EMAIL", 60);
  AddEdit(sf, QStringLiteral("Web:"), k, "WEB", 80);
  AddEdit(sf, QStringLiteral("Telefon:"), k, "TELEFON", 50);
  AddEdit(sf, QStringLiteral("Fax:"), k, "TELEFAX", 50);
  // Both addresses have the same five fields under different prefixes: TH_ and IRSZAM give
  // TH_IRSZAM, LEV_ and IRSZAM give LEV_IRSZAM.
  for (const auto &[prefix, caption] : {std::pair{"TH_", QStringLiteral("Székhely címe:")},
                                        std::pair{"LEV_", QStringLiteral("Levelezési cím:")}}) {
    auto *g = new QGroupBox(caption);
    QFormLayout *gf = RegisterPageForm(g);
    const QString p = QString::fromLatin1(prefix);
    const auto field = [&](const char *AName) { return (p + QString::fromLatin1(AName)).toLatin1(); };
    // The byte arrays own the characters handed over by constData. AddEdit and AddCombo turn them
    // into a QString before returning, so the arrays need to live no longer than this pass of the
    // loop.
    const QByteArray irszam = field("IRSZAM"), helyseg = field("HELYSEG"), utca = field("UTCA"), jelleg = field("KOZTERJELLEG_ID"),
                     hazszam = field("HAZSZAM");
    AddEdit(gf, QStringLiteral("Irányítószám:"), k, irszam.constData(), 10);
    AddEdit(gf, QStringLiteral("Helység:"), k, helyseg.constData(), 50);
    AddEdit(gf, QStringLiteral("Közterület neve:"), k, utca.constData(), 50);
    AddCombo(gf, QStringLiteral("Közterület jellege:"), k, jelleg.constData(), FDM ? FDM->ds_KOZTERJELLEGEK : nullptr);
    AddEdit(gf, QStringLiteral("Házszám:"), k, hazszam.constData(), 10);
    sf->addRow(g);
  }
  AddPage(RegisterScrolledPage(seat), QStringLiteral("Székhely"));

  // "Képviselők": one set of editors, the delegate type chosen by the sub-page's tab.
  auto *deleg = new QWidget;
  auto *dl = new QVBoxLayout(deleg);
  auto *dbox = new QGroupBox(QStringLiteral(" ABEV adatszolgáltatásokhoz szükséges adatok megadása "));
  auto *dbl = new QVBoxLayout(dbox);
  tb_KEPVISELOK = new QTabBar;
  tb_KEPVISELOK->setObjectName(QStringLiteral("tb_KEPVISELOK"));
  // The position of a tab is passed to SetCegKepviselo_TIPUS as the delegate type, from 0 for the
  // first to 4 for the last. Reordering the tabs would show and save delegates under another type.
  for (const QString &t : {QStringLiteral("Pénzügyi képviselő"), QStringLiteral("Könyvvizsgáló"),
                           QStringLiteral("Vezető tisztségviselő"), QStringLiteral("Állandó meghatalmazott"),
                           QStringLiteral("Ügyvéd")})
    tb_KEPVISELOK->addTab(t);
  dbl->addWidget(tb_KEPVISELOK);
  auto *dfw = new QWidget;
  QFormLayout *df = RegisterPageForm(dfw);
  TzefDataSource *kep = FDM ? FDM->ds_CEGKEPVISELOK : nullptr;
  AddEdit(df, QStringLiteral("Cégnév:"), kep, "CEGNEV", 70);
  AddEdit(df, QStringLiteral("Név:"), kep, "NEV", 70);
  AddEdit(df, QStringLiteral("Adószám:"), kep, "ADOSZAM", 13);
  AddEdit(df, QStringLiteral("Adóazonosító jel:"), kep, "ADOAZONOSITO", 10);
  AddEdit(df, QStringLiteral("Személyi ig. szám:"), kep, "IGSZAM", 15);
  AddEdit(df, QStringLiteral("Nyilvántartási szám:"), kep, "NYILVANTARTASI_SZAM", 6);
  AddEdit(df, QStringLiteral("Kamarai tagsági szám:"), kep, "KAMARA_REGSZAM", 8);
  AddEdit(df, QStringLiteral("Irányítószám:"), kep, "IRSZAM", 10);
  AddEdit(df, QStringLiteral("Helység:"), kep, "HELYSEG", 50);
  AddEdit(df, QStringLiteral("Közterület neve:"), kep, "UTCA", 50);
  AddEdit(df, QStringLiteral("Házszám:"), kep, "HAZSZAM", 10);
  dbl->addWidget(dfw);
  dl->addWidget(dbox);
  // Connected after the tabs are added, because the first addTab makes tab 0 current and would run
  // this while the page is still being built. The type is set before KepviselokOpen so that the
  // rows of the new type are opened. An existing row goes into edit; a missing one is appended
  // only while the firm itself is being edited.
  connect(tb_KEPVISELOK, &QTabBar::currentChanged, this, [this](int AIndex) {
    if (!FDM || AIndex < 0)
      return;
    FDM->SetCegKepviselo_TIPUS(AIndex);
    FDM->KepviselokOpen();
    if (FDM->uds_CEGKEPVISELOK->IsEmpty() && FDM->uds_CEGEK->IsEditing())
      FDM->uds_CEGKEPVISELOK->Append();
    else if (!FDM->uds_CEGKEPVISELOK->IsEmpty())
      FDM->uds_CEGKEPVISELOK->Edit();
  });

  auto *ids = new QWidget;
  QFormLayout *idf = RegisterPageForm(ids);
  AddEdit(idf, QStringLiteral("Cégjegyzékszám:"), c, "CEGJEGYZEKSZAM", 12);
  AddEdit(idf, QStringLiteral("Statisztikai számjel:"), c, "STATISZTIKAI_SZAMJEL", 20);
  AddEdit(idf, QStringLiteral("Jövedéki engedélyszám:"), c, "JOVEDEKI_ENGSZAM", 8);
  AddEdit(idf, QStringLiteral("VPID szám:"), c, "VPID_SZAM", 12);
  // This number, the IPA number and the tax account number belong to the head office row, while
  // the other editors on the page are bound to the firm.
  AddEdit(idf, QStringLiteral("TEÁOR (székhely):"), k, "TEAOR_SZAM", 4);
  AddEdit(idf, QStringLiteral("Kamarai azonosító:"), c, "KAMARA_REGSZAM", 10);
  AddEdit(idf, QStringLiteral("EORI szám:"), c, "EORI_SZAM", 17);
  AddEdit(idf, QStringLiteral("EKÁER szám:"), c, "EKAER_SZAM", 15);
  AddEdit(idf, QStringLiteral("NETA szám:"), c, "NETA_SZAM", 10);
  AddEdit(idf, QStringLiteral("NÉBIH szám:"), c, "NEBIH_SZAM", 8);
  AddEdit(idf, QStringLiteral("MVH regisztrációs szám:"), c, "MVH_REGSZAM", 10);
  AddEdit(idf, QStringLiteral("FELIR szám:"), c, "FELIR_SZAM", 10);
  AddEdit(idf, QStringLiteral("IPA szám (székhely):"), k, "IPA_SZAM", 10);
  AddEdit(idf, QStringLiteral("Adó folyószámla azonosító (székhely):"), k, "ADOFSZ_SZAM", 9);

  auto *logo = new QWidget;
  auto *ll = new QVBoxLayout(logo);
  auto *img = new TzefDBImage;
  img->setObjectName(QStringLiteral("im_LOGO"));
  if (c)
    img->Bind(c, QStringLiteral("LOGO"));
  ll->addWidget(img);

  // These follow the list pages.
  FLaterPages = {{RegisterScrolledPage(deleg), QStringLiteral("Képviselők")},
                 {RegisterScrolledPage(ids), QStringLiteral("Azonosítók")},
                 {logo, QStringLiteral("Cég logó")}};
}

// Builds a titled box with a grid above a row of buttons and returns it for the caller to place.
// The buttons work directly on the data set of ASource. With an empty ADialogClass there is no new
// or modify button, just delete, and the caller can add its own way of inserting.
QWidget *Tfrm_CEGMOD::AddListPage(const QString &ACaption, TzefDataSource *ASource,
                                  const std::vector<std::pair<const char *, QString>> &AColumns, const QString &ADialogClass,
                                  QWidget *AParent)
{
  auto *box = new QGroupBox(ACaption, AParent);
  auto *l = new QVBoxLayout(box);
  auto *grid = new TzefGrid;
  // mid(3) drops the three-character prefix of the source's name: a source named ds_CEGTAGOK gives
  // gr_CEGTAGOK. The button names below are derived from this one in the same way.
  grid->setObjectName(QStringLiteral("gr_") + (ASource ? ASource->objectName().mid(3) : QString()));
  // A caption 50 pixels wide gets the minimum of 100, one of 90 pixels gets 120.
  for (const auto &[field, caption] : AColumns)
    // Wide enough for the whole caption.
    grid->AddColumn(QString::fromLatin1(field), caption).Width = std::max(100, grid->fontMetrics().horizontalAdvance(caption) + 30);
  grid->ColumnsChanged();
  if (ASource)
    grid->SetDataSet(ASource->DataSet());
  l->addWidget(grid, 1);
  auto *buttons = new QHBoxLayout;
  l->addLayout(buttons);
  // The cast is unchecked, so a source passed here must stand over a TzefFiredacQuery. The pointer
  // is copied into the button handlers, which run long after this function has ended.
  auto *ds = ASource ? static_cast<TzefFiredacQuery *>(ASource->DataSet()) : nullptr;
  // Shared by the new and the modify button. Modifying an empty list does nothing, since there is
  // no row to edit.
  const auto open = [this, ds, ADialogClass](bool AInsert) {
    if (!ds || !FDM)
      return;
    if (!AInsert && ds->IsEmpty())
      return;
    try {
      // The row enters insert or edit state before the dialog opens, as the dialog's editors work
      // on the current row. A refused dialog cancels the row. An accepted one is posted here if it
      // is still in edit, so a row the dialog has already posted is not posted twice.
      AInsert ? ds->Append() : ds->Edit();
      if (!ADialogClass.isEmpty() && !RunCegSubDialog(ADialogClass, FDM, this))
        ds->Cancel();
      else if (ds->IsEditing())
        ds->Post();
    } catch (const zef::Exception &e) {
      // The failure may come from Append, from the dialog or from Post. Cancelling the pending row
      // first returns the list to browsing, so the next button press starts from a clean state.
      if (ds->IsEditing())
        ds->Cancel();
      ShowMessageOK(zef::UserTextOf(e), TzefDialogKind::dkError);
    }
  };
  const auto button = [&](const QString &AText, std::function<void()> AAction) {
    auto *b = new QPushButton(AText);
    // The name takes the first three letters of the caption: the modify button of gr_CEGTAGOK
    // becomes btn_CEGTAGOK_Mód. Changing a caption can therefore change the object name.
    b->setObjectName(QStringLiteral("btn_") + grid->objectName().mid(3) + u'_' + AText.left(3));
    connect(b, &QPushButton::clicked, this, std::move(AAction));
    buttons->addWidget(b);
    return b;
  };
  if (!ADialogClass.isEmpty()) {
    button(QStringLiteral("Új"), [open] { open(true); });
    button(QStringLiteral("Módosít"), [open] { open(false); });
  }
  // The sites are reopened after a delete in whichever list this is. FDM is used without a check
  // because the lists get their source from it, so a data set here means that FDM exists.
  button(QStringLiteral("Töröl"), [this, ds] {
    if (!ds || ds->IsEmpty() || !AskYesNo(QStringLiteral("Valóban törölni akarja?")))
      return;
    try {
      ds->Delete();
      FDM->TELEPHELYEK_ReOpen();
    } catch (const zef::Exception &e) {
      ShowMessageOK(zef::UserTextOf(e), TzefDialogKind::dkError);
    }
  });
  // Bank accounts and cash desks have a default row, so they get one more button. The type is
  // settled while the page is built and copied into the handler, which asks before it calls
  // SetDefault.
  if (FDM && (ASource == FDM->ds_CEGBANKSZAMLAK || ASource == FDM->ds_PENZTARAK)) {
    const TFundsTypes type = ASource == FDM->ds_CEGBANKSZAMLAK ? TFundsTypes::ftBankAccount : TFundsTypes::ftCashRegister;
    button(QStringLiteral("Alapértelmezett"), [this, type] {
      if (AskYesNo(QStringLiteral("Alapértelmezettet vált?")))
        FDM->SetDefault(type);
    });
  }
  buttons->addStretch(1);
  return box;
}

// Adds five pages in tab order. Each list is described by its columns and by the class name of the
// sub-dialog that edits a row, which AddListPage passes on to RunCegSubDialog.
void Tfrm_CEGMOD::BuildLists()
{
  // Takes a pointer to a data source member, so the source is read from FDM when there is one and
  // is null otherwise; the lists are then built without data.
  const auto ds = [this](TzefDataSource *Tdm_CEG::*AMember) { return FDM ? FDM->*AMember : nullptr; };
  auto *sites = new QWidget;
  (new QVBoxLayout(sites))
      ->addWidget(AddListPage(QStringLiteral(" Telephelyek "), ds(&Tdm_CEG::ds_TELEPHELYEK),
                              {{"MEGNEVEZES", QStringLiteral("Megnevezés")}, {"HELYSEG", QStringLiteral("Helység")},
                               {"UTCA", QStringLiteral("Közterület")}, {"HAZSZAM", QStringLiteral("Házszám")}},
                              QStringLiteral("Tfrm_CEGTELEPHELYMOD")));
  AddPage(sites, QStringLiteral("Telephelyek"));

  auto *funds = new QWidget;
  auto *fl = new QVBoxLayout(funds);
  fl->addWidget(AddListPage(QStringLiteral(" Bankszámlák "), ds(&Tdm_CEG::ds_CEGBANKSZAMLAK),
                            {{"D_EFAULT", QStringLiteral("A")}, {"MEGNEVEZES", QStringLiteral("Megnevezés")},
                             {"BANKSZAMLASZAM_GIRO", QStringLiteral("Bankszámlaszám")}, {"DEVIZANEM", QStringLiteral("Dev.")}},
                            QStringLiteral("Tfrm_CEGBANKSZAMLAMOD")));
  fl->addWidget(AddListPage(QStringLiteral(" Pénztárak "), ds(&Tdm_CEG::ds_PENZTARAK),
                            {{"D_EFAULT", QStringLiteral("A")}, {"PENZTARKOD", QStringLiteral("Kód")},
                             {"MEGNEVEZES", QStringLiteral("Megnevezés")}, {"DEVIZANEM", QStringLiteral("Dev.")}},
                            QStringLiteral("Tfrm_CEGPENZTARMOD")));
  AddPage(funds, QStringLiteral("Pénzeszközök"));

  auto *money = new QWidget;
  auto *ml = new QVBoxLayout(money);
  auto *mf = new QWidget;
  QFormLayout *f = RegisterPageForm(mf);
  TzefDataSource *c = ds(&Tdm_CEG::ds_CEGEK);
  AddCombo(f, QStringLiteral("Elsődleges pénznem:"), c, "PENZNEM_ID", ds(&Tdm_CEG::ds_PENZNEMEK));
  AddCombo(f, QStringLiteral("Másodlagos pénznem:"), c, "PENZNEM_2_ID", ds(&Tdm_CEG::ds_PENZNEMEK));
  AddEdit(f, QStringLiteral("Árfolyam:"), c, "DEVKER_ID");
  AddCombo(f, QStringLiteral("Tizedes használata \"Nem folyószámlás\" jellegű könyveléstételek esetében (HUF):"), c,
           "NEMFOLYOSZAMLASTIZEDES", ds(&Tdm_CEG::ds_IGENNEM));
  ml->addWidget(mf);
  ml->addWidget(AddListPage(QStringLiteral("Egyedi pénznem kerekítések megadás"), ds(&Tdm_CEG::ds_PENZNEMKEREKITESEK),
                            {{"DEVIZANEM", QStringLiteral("Pénznem")}, {"TETELTIZEDES", QStringLiteral("Számla tizedes")},
                             {"TORZSTIZEDES", QStringLiteral("Termék tizedes")}},
                            QStringLiteral("Tfrm_CEGDEVKERMOD")),
                1);
  AddPage(money, QStringLiteral("Pénzügy"));

  auto *members = new QWidget;
  auto *tl = new QVBoxLayout(members);
  tl->addWidget(AddListPage(QStringLiteral(" Tagok "), ds(&Tdm_CEG::ds_CEGTAGOK),
                            {{"MEGNEVEZES", QStringLiteral("Név")}, {"ADOAZONOSITO", QStringLiteral("Adóazonosító")},
                             {"ADOSZAM", QStringLiteral("Adószám")}, {"CEGJEGYZEKSZAM", QStringLiteral("Cégjegyzékszám")},
                             {"TULAJDONI_HANYAD", QStringLiteral("Tulajdoni hányad")}},
                            QStringLiteral("Tfrm_CEGTAGMOD")));
  // The empty class name leaves out the new and modify buttons. Rows come from the partner picker
  // behind the add button below, so a related firm is chosen and not typed in.
  QWidget *related = AddListPage(QStringLiteral(" Kapcsolt vállalkozások "), ds(&Tdm_CEG::ds_KAPCSOLT_VALLALKOZASOK),
                                 {{"ADOSZAM", QStringLiteral("Adószám")}, {"NEV", QStringLiteral("Név")}}, QString());
  auto *add = new QPushButton(QStringLiteral("Hozzáad"));
  add->setObjectName(QStringLiteral("btn_KAPCSOLT_Hozzaad"));
  // Relies on the layout made by AddListPage: item 0 is the grid, item 1 the row of buttons.
  // Position 0 puts the add button in front of delete.
  static_cast<QBoxLayout *>(related->layout()->itemAt(1)->layout())->insertWidget(0, add);
  connect(add, &QPushButton::clicked, this, [this] {
    if (!FDM)
      return;
    // The partner picker belongs to the partner register; until it is there, say so.
    if (!PickPartner) {
      ShowMessageOK(QStringLiteral("A partner választó ebben a változatban még nem érhető el."), TzefDialogKind::dkInformation);
      return;
    }
    // Zero or a negative id means that nothing was picked, and the list stays unchanged.
    const int id = PickPartner(this);
    if (id > 0) {
      try {
        FDM->AddKapcsoltVallalkozas(id);
      } catch (const zef::Exception &e) {
        ShowMessageOK(zef::UserTextOf(e), TzefDialogKind::dkError);
      }
    }
  });
  tl->addWidget(related);
  AddPage(members, QStringLiteral("Tagok"));

  auto *clerks = new QWidget;
  (new QVBoxLayout(clerks))
      ->addWidget(AddListPage(QStringLiteral(" Ügyintézők "), ds(&Tdm_CEG::ds_CEGUGYINTEZOK),
                              {{"NEV", QStringLiteral("Név")}, {"UGYINTEZO_TIPUS", QStringLiteral("Típus")},
                               {"TELEFON", QStringLiteral("Telefon")}, {"EMAIL", QStringLiteral("E-mail")}},
                              QStringLiteral("Tfrm_CEGUGYINTEZOMOD")));
  AddPage(clerks, QStringLiteral("Ügyintézők"));
}

// Builds the online invoice and the e-mail page. The four secret editors created here are used by
// Loaded, StoreSecrets and AfterFirmPost without a null check, so the constructor has to call this
// in every case, even without a Tdm_CEG.
void Tfrm_CEGMOD::BuildServices()
{
  TzefDataSource *c = FDM ? FDM->ds_CEGEK : nullptr;
  auto *online = new QWidget;
  auto *ol = new QVBoxLayout(online);
  auto *of = new QWidget;
  QFormLayout *f = RegisterPageForm(of);
  AddEdit(f, QStringLiteral("Technikai felhasználó:"), c, "NAVUSERLOGIN", 60);
  ed_NAVPASSWORD = AddSecret(f, QStringLiteral("Jelszó:"), 60);
  ed_NAVSIGNKEY = AddSecret(f, QStringLiteral("Aláíró kulcs:"), 60);
  ed_NAVEXCHANGEKEY = AddSecret(f, QStringLiteral("Csere kulcs:"), 60);
  AddCombo(f, QStringLiteral("Minden belföldi számla küldése:"), c, "NAVALLINVOICESEND", FDM ? FDM->ds_IGENNEM : nullptr);
  AddEdit(f, QStringLiteral("Regisztrált adószám:"), c, "NAVADOSZAM", 13);
  ol->addWidget(of);
  auto *ob = new QHBoxLayout;
  for (const auto &[name, text] : {std::pair{"btn_OSA", QStringLiteral("OSA kapcsolat tesztelése")},
                                   std::pair{"btn_NAVPAGE", QStringLiteral("NAV Online Számla oldal megnyitása")},
                                   std::pair{"btn_OPG", QStringLiteral("OPG kapcsolat tesztelése")}}) {
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    ob->addWidget(b);
    // The handler outlives the loop, so it keeps its own copy of the name. btn_NAVPAGE opens the
    // web page; btn_OSA calls the test with false and btn_OPG with true.
    const QString n = QString::fromLatin1(name);
    connect(b, &QPushButton::clicked, this, [this, n] {
      if (n == QLatin1String("btn_NAVPAGE"))
        QDesktopServices::openUrl(QUrl(QStringLiteral("https://onlineszamla.nav.gov.hu/")));
      else
        TestOnlineInvoice(n == QLatin1String("btn_OPG"));
    });
  }
  ol->addLayout(ob);
  auto *note = new QLabel(QStringLiteral(
      "Pénztárgép naplóállományokat lekérdező interfészt a felhasználók az Online Számla rendszerben létrehozott "
      "technikai felhasználó „OPG-napló-lekérdezés” jogosultság beállítása után tudják használni!"));
  note->setWordWrap(true);
  ol->addWidget(note);
  ol->addStretch(1);
  AddPage(online, QStringLiteral("Online számla"));

  auto *mail = new QWidget;
  auto *el = new QVBoxLayout(mail);
  auto *ef = new QWidget;
  QFormLayout *m = RegisterPageForm(ef);
  auto *server = new QWidget;
  auto *sl = new QHBoxLayout(server);
  sl->setContentsMargins(0, 0, 0, 0);
  // Server and port share one row and so are built without AddEdit. They must be entered in FEdits
  // by hand, because TestEmail reads both through Edit.
  auto *host = new TzefDBEdit;
  host->setObjectName(QStringLiteral("ed_SMTP_SERVER"));
  host->setMaxLength(60);
  auto *port = new TzefDBEdit;
  port->setObjectName(QStringLiteral("ed_SMTP_PORT"));
  // 65535 is the highest port number TCP allows.
  port->setValidator(new QIntValidator(0, 65535, port));
  port->setMaximumWidth(80);
  if (c) {
    host->Bind(c, QStringLiteral("SMTP_SERVER"));
    port->Bind(c, QStringLiteral("SMTP_PORT"));
  }
  FEdits.emplace_back(QStringLiteral("SMTP_SERVER"), host);
  FEdits.emplace_back(QStringLiteral("SMTP_PORT"), port);
  sl->addWidget(host, 1);
  sl->addWidget(port);
  m->addRow(QStringLiteral("SMTP server / Port:"), server);
  AddEdit(m, QStringLiteral("SMTP felhasználó:"), c, "SMTP_USER", 70);
  ed_SMTPPASSWORD = AddSecret(m, QStringLiteral("SMTP jelszó:"), 40);
  AddCombo(m, QStringLiteral("SMTP titkosítás:"), c, "SMTP_SECURITY", FDM ? FDM->ds_SMTPSECURITY : nullptr);
  AddEdit(m, QStringLiteral("Küldő e-mail címe:"), c, "SMTP_SENDEREMAIL", 60)
      ->setToolTip(QStringLiteral("E-mail küldés esetén erről az e-mail címről kerülnek elküldésre a levelek."));
  AddEdit(m, QStringLiteral("Küldő neve:"), c, "SMTP_SENDERNAME", 70)
      ->setToolTip(QStringLiteral("E-mail küldés esetén ez a név fog megjelenni, mint küldő"));
  AddEdit(m, QStringLiteral("E-mail titkos másolat:"), c, "EMAIL_BCCADDRESSES", 200)
      ->setToolTip(QStringLiteral("E-mail küldés esetén erre az e-mail címre kérem titkos másolatban is a leveleket"));
  AddEdit(m, QStringLiteral("E-mail aláírás:"), c, "EMAIL_SIGNING", 60)->setToolTip(QStringLiteral("Az e-mail sablon ügyintéző adata"));
  // The firm's own e-mail templates, one kind at a time.
  auto *tpl = new QWidget;
  auto *tl = new QHBoxLayout(tpl);
  tl->setContentsMargins(0, 0, 0, 0);
  cb_TEMPLATE = new QComboBox;
  cb_TEMPLATE->setObjectName(QStringLiteral("cb_TEMPLATE"));
  {
    // The two lists run parallel, a text and its kind at the same index. The kind is stored as
    // item data and read back by EditTemplate, so the order of the entries carries no meaning.
    QStringList texts;
    QList<int> kinds;
    FillTemplateTypeList(texts, kinds);
    for (qsizetype i = 0; i < texts.size(); ++i)
      cb_TEMPLATE->addItem(texts[i], kinds[i]);
  }
  cb_TEMPLATE->setCurrentIndex(0);
  auto *edit = new QPushButton(QStringLiteral("E-mail sablon megtekintése / szerkesztése"));
  edit->setObjectName(QStringLiteral("btn_TEMPLATE"));
  edit->setShortcut(QKeySequence(Qt::Key_F2));
  connect(edit, &QPushButton::clicked, this, [this] { EditTemplate(); });
  tl->addWidget(cb_TEMPLATE, 1);
  tl->addWidget(edit);
  m->addRow(QStringLiteral("E-mail sablon:"), tpl);
  el->addWidget(ef);
  auto *test = new QPushButton(QStringLiteral("E-mail beállítások tesztelése"));
  test->setObjectName(QStringLiteral("btn_EMAILTEST"));
  connect(test, &QPushButton::clicked, this, [this] { TestEmail(); });
  el->addWidget(test, 0, Qt::AlignLeft);
  el->addStretch(1);
  AddPage(mail, QStringLiteral("E-mail"));
}

// Prepares the dialog for the row it was opened on. Bound editors follow the data by themselves;
// the memo, the secret editors, the person rules, the warehouse combo and the first focus are set
// here. With no open firm row only the first page is selected.
void Tfrm_CEGMOD::Loaded()
{
  Tfrm_EBASEDBPAGECONTROLDIALOG::Loaded();
  pc_DBDIALOG->setCurrentIndex(0);
  if (!FDM || !FDM->uds_CEGEK->Active())
    return;
  TzefFiredacQuery *c = FDM->uds_CEGEK;
  // A new firm gets its head office and its first delegate row with it.
  if (c->State() == TDataSetState::dsInsert) {
    // The rows are added beside the new firm, not after posting it: the firm is posted by
    // the save, with its checks, before them.
    for (TzefFiredacQuery *q : {FDM->uds_KOZPONT, FDM->uds_CEGKEPVISELOK})
      if (q->IsEmpty())
        AppendDetailBeforeMasterPost(*q);
  } else {
    // An existing firm has its head office and delegate row put into edit, so that typing on those
    // pages is accepted. A missing delegate is not added here; the page change handler does that
    // when the page is entered.
    if (!FDM->uds_KOZPONT->IsEmpty() && !FDM->uds_KOZPONT->IsEditing())
      FDM->uds_KOZPONT->Edit();
    if (!FDM->uds_CEGKEPVISELOK->IsEmpty() && !FDM->uds_CEGKEPVISELOK->IsEditing())
      FDM->uds_CEGKEPVISELOK->Edit();
  }
  // Keeps the memo's textChanged handler from writing the loaded text back into the row.
  FPersonUpdating = true;
  mm_MEGJEGYZES->setPlainText(fieldText(c, QStringLiteral("MEGJEGYZES")));
  FPersonUpdating = false;
  const QString adoszam = fieldText(c, QStringLiteral("ADOSZAM"));
  // Remembers the group tax number state the firm was opened with. AfterFirmPost compares the
  // saved numbers against it.
  FWarningFlags = Tdm_CEG::GroupVatFlags(adoszam, fieldText(c, QStringLiteral("CSOPADOSZAM")));
  for (QLineEdit *e : {ed_NAVPASSWORD, ed_NAVSIGNKEY, ed_NAVEXCHANGEKEY, ed_SMTPPASSWORD})
    e->clear();
  // The editors stay empty and the grey hint just tells that a value is stored; the value itself
  // is not shown. The same pairs of editor and field stand in StoreSecrets, so a new secret has to
  // be added to both.
  const std::pair<QLineEdit *, const char *> secrets[] = {{ed_NAVPASSWORD, "NAVUSERPASSWORD"}, {ed_NAVSIGNKEY, "NAVUSERSIGNPASS"},
                                                          {ed_NAVEXCHANGEKEY, "NAVUSEREXCHANGEPASS"},
                                                          {ed_SMTPPASSWORD, "SMTP_PASSWORD"}};
  for (const auto &[edit, field] : secrets) {
    edit->setPlaceholderText(fieldText(c, QString::fromLatin1(field)).isEmpty()
                                 ? QString()
                                 : QStringLiteral("(tárolva – a változtatáshoz írja be az újat)"));
    // Must come after the clearing above. A flag left set would make StoreSecrets replace the
    // stored value with the empty text.
    edit->setModified(false);
  }
  // The warehouse is chosen at the firm only while it has no sites.
  cb_RAKTAR->setEnabled(c->State() == TDataSetState::dsEdit && !FDM->HasSites());
  // False because opening a firm sets the required fields but must not compose its name anew.
  RefreshPersonMode(false);
  // A family name marks a natural person. The group is open for such a firm and for one with no
  // name yet; a firm with just CEGNEV filled has it disabled.
  const bool person = !fieldText(c, QStringLiteral("PS_VEZETEKNEV")).isEmpty();
  gb_PERSON->setEnabled(person || fieldText(c, QStringLiteral("CEGNEV")).isEmpty());
  // A person starts on the family name, a named firm on its name, and a firm with neither on
  // ALAPITAS.
  if (TzefDBEdit *focus = Edit(person ? QStringLiteral("PS_VEZETEKNEV")
                                      : fieldText(c, QStringLiteral("CEGNEV")).isEmpty() ? QStringLiteral("ALAPITAS")
                                                                                         : QStringLiteral("CEGNEV")))
    DBProperties()->ActiveControl = focus;
}

// Reads the editors rather than the fields, so the rules follow what is on the screen before it
// reaches the row. PersonRules turns this into required flags and a read-only name.
// FPersonUpdating stops a nested call when a field written here reports back to the dialog.
void Tfrm_CEGMOD::RefreshPersonMode(bool ASetName)
{
  if (!FDM || !FDM->uds_CEGEK->Active() || FPersonUpdating)
    return;
  TzefFiredacQuery *c = FDM->uds_CEGEK;
  FPersonUpdating = true;
  const auto text = [this](const QString &AField) {
    TzefDBEdit *e = Edit(AField);
    return e ? e->text().trimmed() : QString();
  };
  // A single filled field is enough, the tax identifier included, although that one is not a part
  // of the composed name.
  bool any = false;
  for (const QString &f : kPersonal)
    any = any || !text(f).isEmpty();
  const Tdm_CEG::TPersonRules r =
      Tdm_CEG::PersonRules(any, text(QStringLiteral("ADOSZAM")).isEmpty(), text(QStringLiteral("ADOAZONOSITO")).isEmpty());
  // The flags are set on the fields of the data set, not on the editors, and stay there until the
  // next call changes them.
  const auto require = [c](const char *AField, bool ARequired) { c->FieldByName(QString::fromLatin1(AField)).Required = ARequired; };
  require("CEGNEV", r.NameRequired);
  require("ADOSZAM", r.AdoszamRequired);
  require("ADOAZONOSITO", r.AdoazonositoRequired);
  require("PS_VEZETEKNEV", r.PersonNamesRequired);
  require("PS_KERESZTNEV1", r.PersonNamesRequired);
  if (TzefDBEdit *name = Edit(QStringLiteral("CEGNEV")))
    name->setReadOnly(r.NameReadOnly);
  // Written when the user edits the person's data and the row can take it. If the four name parts
  // have all been cleared and PersonName returns an empty text, CEGNEV becomes null rather than an
  // empty string.
  if (ASetName && c->IsEditing()) {
    const QString name = Tdm_CEG::PersonName({text(QStringLiteral("PS_TITULUS")), text(QStringLiteral("PS_VEZETEKNEV")),
                                              text(QStringLiteral("PS_KERESZTNEV1")), text(QStringLiteral("PS_KERESZTNEV2"))});
    c->FieldByName(QStringLiteral("CEGNEV")).SetValue(name.isEmpty() ? Variant::Null() : Variant(name));
  }
  FPersonUpdating = false;
}

// An editor the user has changed counts as it stands, even when emptied; otherwise the stored
// value is decrypted. This lets the tests run with settings that are not saved yet. AScrambled
// tells the cipher which older form an unencrypted value may have: the SMTP password uses the
// scrambled one, the three online invoice secrets the plain one.
QString Tfrm_CEGMOD::SecretValue(QLineEdit *AEdit, const char *AField, bool AScrambled) const
{
  if (AEdit->isModified())
    return AEdit->text();
  return TFirmSecretCipher().Decrypt(fieldText(FDM ? FDM->uds_CEGEK : nullptr, QString::fromLatin1(AField)),
                                     AScrambled ? TFirmSecretLegacyForm::lfScrambledHex : TFirmSecretLegacyForm::lfPlain);
}

// Called from OnBeforePost, while the firm row can still be written, so the values go out with
// that post. FDM is not checked because the event is hooked only when it exists.
void Tfrm_CEGMOD::StoreSecrets()
{
  // Only what the user typed replaces a stored secret, encrypted; the rest stays as stored.
  const TFirmSecretCipher cipher;
  const std::pair<QLineEdit *, const char *> secrets[] = {{ed_NAVPASSWORD, "NAVUSERPASSWORD"}, {ed_NAVSIGNKEY, "NAVUSERSIGNPASS"},
                                                          {ed_NAVEXCHANGEKEY, "NAVUSEREXCHANGEPASS"},
                                                          {ed_SMTPPASSWORD, "SMTP_PASSWORD"}};
  for (const auto &[edit, field] : secrets)
    if (edit->isModified()) {
      // An empty result is stored as null. Loaded then finds no text in the field and shows no
      // hint of a stored value.
      const QString stored = cipher.Encrypt(edit->text());
      FDM->uds_CEGEK->FieldByName(QString::fromLatin1(field)).SetValue(stored.isEmpty() ? Variant::Null() : Variant(stored));
    }
}

// Runs after each post of the firm row. Clearing the modified flags marks the secrets as stored,
// so a second post does not encrypt them again and the tests read them from the row. The warehouse
// list is reopened if it was open.
void Tfrm_CEGMOD::AfterFirmPost()
{
  for (QLineEdit *e : {ed_NAVPASSWORD, ed_NAVSIGNKEY, ed_NAVEXCHANGEKEY, ed_SMTPPASSWORD})
    e->setModified(false);
  if (FDM->qry_RAKTARAK->Active())
    FDM->qry_RAKTARAK->ReOpen();
  TzefFiredacQuery *c = FDM->uds_CEGEK;
  // Has to be computed before FWarningFlags is replaced below, as it needs the state from before
  // this post. The new flags then become the base for the next post, so later changes are measured
  // from the saved numbers.
  FLastWarnings = Tdm_CEG::GroupVatWarnings(FWarningFlags, fieldText(c, QStringLiteral("ADOSZAM")),
                                            fieldText(c, QStringLiteral("CSOPADOSZAM")));
  FWarningFlags = Tdm_CEG::GroupVatFlags(fieldText(c, QStringLiteral("ADOSZAM")), fieldText(c, QStringLiteral("CSOPADOSZAM")));
  if (!FLastWarnings.isEmpty())
    ShowMessageOK(QStringLiteral("FIGYELEM!") + u'\n' + FLastWarnings.join(u'\n'), TzefDialogKind::dkWarning);
}

// Collects the login data from the editors and runs the hook for the invoice or the cash register
// service. The message shown to the user is also returned. kind starts as an error, so the early
// failures need not set it.
QString Tfrm_CEGMOD::TestOnlineInvoice(bool ACashRegister)
{
  QString message;
  TzefDialogKind kind = TzefDialogKind::dkError;
  try {
    TOnlineServiceParams p;
    TzefDBEdit *login = Edit(QStringLiteral("NAVUSERLOGIN"));
    TzefDBEdit *tax = Edit(QStringLiteral("NAVADOSZAM"));
    p.Login = login ? login->text().trimmed() : QString();
    p.AdoSzam = tax ? tax->text().trimmed() : QString();
    p.Password = SecretValue(ed_NAVPASSWORD, "NAVUSERPASSWORD", false);
    p.SignKey = SecretValue(ed_NAVSIGNKEY, "NAVUSERSIGNPASS", false);
    p.ExchangeKey = SecretValue(ed_NAVEXCHANGEKEY, "NAVUSEREXCHANGEPASS", false);
    const auto &test = ACashRegister ? CashRegisterServiceTest : OnlineInvoiceRegistrationTest;
    // The data is checked before the hook, so a user with missing fields is told about those
    // first, and a missing hook is reported for complete data only.
    if (!p.Complete()) {
      message = QStringLiteral("Nem töltött ki minden paramétert!");
    } else if (!test) {
      message = ACashRegister ? QStringLiteral("A pénztárgép adatszolgáltatás nincs beállítva ebben a programban.")
                              : QStringLiteral("Az online számla adatszolgáltatás nincs beállítva ebben a programban.");
      kind = TzefDialogKind::dkWarning;
    } else {
      QString text;
      const bool ok = test(p, text);
      // The cash register test shows the returned text in both cases. The invoice test adds it to
      // the failure message alone, because + binds tighter than the conditional operator.
      if (ACashRegister)
        message = (ok ? QStringLiteral("Sikeres OPG kapcsolat teszt.") : QStringLiteral("Sikertelen OPG kapcsolat teszt!")) +
                  u'\n' + text;
      else
        message = ok ? QStringLiteral("Sikeres OSA kapcsolat teszt.") : QStringLiteral("Sikertelen OSA kapcsolat teszt!") + u'\n' + text;
      kind = ok ? TzefDialogKind::dkInformation : TzefDialogKind::dkError;
    }
  } catch (const zef::Exception &e) {
    // An exception from decrypting or from the hook arrives before kind is changed to success, so
    // it is shown as an error.
    message = e.Message();
  }
  ShowMessageOK(message, kind);
  return message;
}

// Needs a firm id, so it does nothing for a new firm whose CEG_ID is still empty. The kind comes
// from the item data that BuildServices stored with the entry.
void Tfrm_CEGMOD::EditTemplate()
{
  if (!FDM || cb_TEMPLATE->currentIndex() < 0)
    return;
  // The template editor works for this firm, on the chosen kind, in the firm's transaction:
  // what it stores is committed or rolled back with the firm.
  const Variant ceg = FDM->uds_CEGEK->FieldByName(QStringLiteral("CEG_ID")).Value();
  if (ceg.IsNull() || ceg.IsEmpty())
    return;
  Tfrm_SETTEMPLATE::Execute(ceg.AsInteger(), TTemplate::FromKind(cb_TEMPLATE->currentData().toInt()), FDM->tr_CEG(),
                            Variant::Null(), FDM->Controller());
}

// Tries the mail server with the values on the screen, so settings can be tested before they are
// saved. The returned text is the message that was shown.
QString Tfrm_CEGMOD::TestEmail()
{
  QString message;
  bool ok = false;
  try {
    const auto text = [this](const char *AField) {
      TzefDBEdit *e = Edit(QString::fromLatin1(AField));
      return e ? e->text().trimmed() : QString();
    };
    // The encryption mode is chosen in a combo, which is not in FEdits, so it is read from the
    // field instead of through Edit.
    const int security = FDM ? FDM->uds_CEGEK->FieldByName(QStringLiteral("SMTP_SECURITY")).AsInteger() : 0;
    TzefEmailSender sender(text("SMTP_SERVER"), text("SMTP_USER"), SecretValue(ed_SMTPPASSWORD, "SMTP_PASSWORD", true));
    // An empty or unreadable port gives 0, as toUInt returns 0 when it cannot convert the text.
    sender.SetPort(uint32_t(text("SMTP_PORT").toUInt()));
    // The range is checked before the cast, so that a stored number outside 0 to 2, such as 3 or
    // -1, gives esmNone and not an undefined mode.
    sender.SetSecurityMode(security >= 0 && security <= 2 ? zef::TzefEmailSecurityMode(security) : zef::TzefEmailSecurityMode::esmNone);
    QString error;
    ok = sender.TestConnection(error);
    message = ok ? QStringLiteral("Sikeres teszt") : QStringLiteral("Nem sikerült az e-mail szerver tesztelése") + QStringLiteral("\n\n") + error;
  } catch (const zef::Exception &e) {
    // ok is still false here unless the test had already succeeded, so a failure to connect that
    // is thrown looks the same to the user as one that is returned in error.
    message = QStringLiteral("Nem sikerült az e-mail szerver tesztelése") + QStringLiteral("\n\n") + e.Message();
  }
  ShowMessageOK(message, ok ? TzefDialogKind::dkInformation : TzefDialogKind::dkError);
  return message;
}
