/*
 * Builds the employee dialog, whose editors are divided between two data sources: the person's own
 * row and the row of the version valid in the chosen period. The period box mirrors the version
 * query by position, so FillPeriods selects the item of the current row and PeriodChosen moves the
 * query to the row of the chosen item. FFilling keeps a refill of the box from being taken for a
 * user's choice. On load the initial version has to be in place before the periods and the name
 * are read from the query. Adding or deleting a period ends with the same refresh of box and name.
 */
#include "frm_szemelymod.h"

#include "registers/partners/contactphotoedit.h"
#include "dm_szemelyek.h"
#include "registers/partners/frame_cim.h"
#include "registers/registerdbcontrols.h"
#include "registers/registerwindowsetup.h"

#include "common/editvalidator.h"
#include "common/firmconfig.h"

#include "zef/common/datetime.h"
#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zeflookupcombobox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace zef;

// Returns a reference to a function-local static, so assigning to the result replaces the question
// for the whole process, and the replacement stays until another is assigned. ADate works both
// ways: it brings the day offered at first and takes back the day chosen.
std::function<bool(QDate &)> &Tfrm_SZEMELYMOD::AskPeriodStart()
{
  static std::function<bool(QDate &)> ask = [](QDate &ADate) {
    // The dialog lives on the stack and its widgets are its children, so all of them go when the
    // function returns; the date must be read before that.
    QDialog d;
    d.setWindowTitle(QStringLiteral("HATÁLYOSSÁG"));
    auto *l = new QVBoxLayout(&d);
    auto *row = new QHBoxLayout;
    auto *icon = new QLabel(&d);
    icon->setPixmap(d.style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    row->addWidget(icon);
    row->addWidget(new QLabel(QStringLiteral("Kérem a hatályossági időszak első napját"), &d), 1);
    l->addLayout(row);
    auto *date = new QDateEdit(ADate, &d);
    date->setObjectName(QStringLiteral("de_ERV_TOL"));
    date->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
    date->setCalendarPopup(true);
    l->addWidget(date);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    l->addWidget(buttons);
    // Cancelling leaves ADate as it was, and the false result makes AddPeriod stop before it
    // touches any data.
    if (d.exec() != QDialog::Accepted)
      return false;
    ADate = date->date();
    return true;
  };
  return ask;
}

namespace {
// Countries whose citizenship text is null or empty are left out, because that text is what the
// lookups display.
const char *const kCitizenship =
    "select ORSZAG_ID, ALLAMPOLGARSAG from ORSZAGOK where ALLAMPOLGARSAG is not null and ALLAMPOLGARSAG <> '' order by ALLAMPOLGARSAG";
}

Tfrm_SZEMELYMOD::Tfrm_SZEMELYMOD(QWidget *AOwner) : Tfrm_EBASEDBPAGECONTROLDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_SZEMELYMOD"));
  setWindowTitle(QStringLiteral("Munkavállaló adatainak megadása"));
  // With another kind of data module FDM is null, and so are the two sources and the controller
  // taken from it. The widgets are still created, which is why the bindings and later methods test
  // for null.
  FDM = qobject_cast<Tdm_SZEMELYEK *>(DBProperties()->DataModule());
  // Editors on p show data the person has only once, such as the tax number or date of birth.
  // Editors on v show data that may differ from period to period, such as the name, title and
  // addresses. The source given to an editor therefore decides whether a change applies to one
  // period or to all of them.
  TzefDataSource *p = FDM ? FDM->ds_SZEMELYEK : nullptr;
  TzefDataSource *v = FDM ? FDM->ds_SZEMELYVER : nullptr;
  TzefDatabaseController *c = FDM ? FDM->uds_SZEMELYEK()->Controller() : nullptr;

  // The header: the person's name and the period selector above the pages.
  auto *header = new QWidget(this);
  header->setObjectName(QStringLiteral("pnl_HEADER"));
  auto *hl = new QHBoxLayout(header);
  auto *caption = new QLabel(QStringLiteral("Munkavállaló"), header);
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  hl->addWidget(caption);
  lbl_NEV = new QLabel(header);
  lbl_NEV->setObjectName(QStringLiteral("lbl_NEV"));
  lbl_NEV->setFont(bold);
  hl->addWidget(lbl_NEV, 1);
  hl->addWidget(new QLabel(QStringLiteral("Adatok hatályosak:"), header));
  cb_IDOSZAK = new QComboBox(header);
  cb_IDOSZAK->setObjectName(QStringLiteral("cb_IDOSZAK"));
  cb_IDOSZAK->setMinimumWidth(150);
  hl->addWidget(cb_IDOSZAK);
  btn_ADDPERIOD = new QToolButton(header);
  btn_ADDPERIOD->setObjectName(QStringLiteral("btn_ADDPERIOD"));
  btn_ADDPERIOD->setText(QStringLiteral("+"));
  btn_DELPERIOD = new QToolButton(header);
  btn_DELPERIOD->setObjectName(QStringLiteral("btn_DELPERIOD"));
  btn_DELPERIOD->setText(QStringLiteral("-"));
  hl->addWidget(btn_ADDPERIOD);
  hl->addWidget(btn_DELPERIOD);
  // Inserting at the index of the page control puts the header directly above it. This works only
  // where the parent is laid out by a box layout, hence the cast.
  if (auto *outer = qobject_cast<QBoxLayout *>(pc_DBDIALOG->parentWidget()->layout()))
    outer->insertWidget(outer->indexOf(pc_DBDIALOG), header);
  // This signal also comes when the program changes the box, not only the user; PeriodChosen
  // relies on FFilling to tell the two apart.
  connect(cb_IDOSZAK, &QComboBox::currentIndexChanged, this, &Tfrm_SZEMELYMOD::PeriodChosen);
  connect(btn_ADDPERIOD, &QToolButton::clicked, this, &Tfrm_SZEMELYMOD::AddPeriod);
  connect(btn_DELPERIOD, &QToolButton::clicked, this, &Tfrm_SZEMELYMOD::DeletePeriod);

  // "Személyes"
  auto *personal = new QWidget;
  auto *pl = new QHBoxLayout(personal);
  auto *photo = new TContactPhotoEdit(personal);
  photo->setObjectName(QStringLiteral("im_FENYKEP"));
  photo->setFixedSize(120, 160);
  if (p)
    photo->Bind(p, QStringLiteral("FENYKEP"));
  pl->addWidget(photo, 0, Qt::AlignTop);
  auto *cols = new QVBoxLayout;
  pl->addLayout(cols, 1);
  auto *gSzem = new QGroupBox(QStringLiteral("Személyes"), personal);
  auto *fs = new QFormLayout(gSzem);
  fs->addRow(QStringLiteral("Személy kód:"), RegisterTextEdit(gSzem, p, "SZEMELYKOD", 10));
  fs->addRow(QStringLiteral("Titulus:"), RegisterLookup(gSzem, v, "TITULUS_ID", c,
                                                        QStringLiteral("select TITULUS_ID, MEGNEVEZES from TITULUSOK order by MEGNEVEZES"),
                                                        QStringLiteral("MEGNEVEZES")));
  for (const auto &[field, label] : {std::pair{"CSALADINEV", "Családi név:"}, std::pair{"UTONEV1", "Utónév (1):"},
                                     std::pair{"UTONEV2", "Utónév (2):"}}) {
    TzefDBEdit *e = RegisterTextEdit(gSzem, v, field, 40);
    fs->addRow(QString::fromUtf8(label), e);
    // textEdited covers typing only; a name changed by moving to another period is refreshed by
    // PeriodChosen.
    connect(e, &QLineEdit::textEdited, this, &Tfrm_SZEMELYMOD::UpdateName);
  }
  fs->addRow(QStringLiteral("Állampolgárság:"), RegisterLookup(gSzem, v, "ALLAMPOLGARSAG_ID", c, QString::fromUtf8(kCitizenship),
                                                               QStringLiteral("ALLAMPOLGARSAG")));
  auto *neme = new TRegisterDBComboBox(gSzem);
  neme->setObjectName(QStringLiteral("cb_NEME"));
  // The item values are 16-bit integers, 0 for "Férfi" and 1 for "Nő"; these are the values that
  // belong to the NEME field, so the order of the items may change but not their numbers.
  neme->SetItems({{Variant(int16_t(0)), QStringLiteral("Férfi")}, {Variant(int16_t(1)), QStringLiteral("Nő")}}, true);
  if (p)
    neme->Bind(p, QStringLiteral("NEME"));
  fs->addRow(QStringLiteral("Neme:"), neme);
  fs->addRow(QStringLiteral("Anyja családi neve:"), RegisterTextEdit(gSzem, p, "ANY_CSALADINEV", 40));
  fs->addRow(QStringLiteral("Anyja utónév (1):"), RegisterTextEdit(gSzem, p, "ANY_UTONEV1", 40));
  fs->addRow(QStringLiteral("Anyja utónév (2):"), RegisterTextEdit(gSzem, p, "ANY_UTONEV2", 40));
  cols->addWidget(gSzem);
  auto *gAzon = new QGroupBox(QStringLiteral("Azonosítás"), personal);
  auto *fa = new QFormLayout(gAzon);
  fa->addRow(QStringLiteral("Adóazonosító:"), RegisterTextEdit(gAzon, p, "ADOAZONOSITO", 10));
  fa->addRow(QStringLiteral("Adószám:"), RegisterTextEdit(gAzon, p, "ADOSZAM", 13));
  fa->addRow(QStringLiteral("TAJ szám:"), RegisterTextEdit(gAzon, p, "TAJSZAM", 11));
  fa->addRow(QStringLiteral("Őstermelői igazolvány szám:"), RegisterTextEdit(gAzon, v, "OSTERMELOIGAZOLVANY", 7));
  fa->addRow(QStringLiteral("Családi gazd. nyilvántartási szám:"), RegisterTextEdit(gAzon, v, "CSALADIGAZDNYILVSZAM", 10));
  fa->addRow(QStringLiteral("Tulajdonos társak adószám:"), RegisterTextEdit(gAzon, v, "TULTARSAK_ADOSZ", 13));
  cols->addWidget(gAzon);
  auto *gLak = new QGroupBox(QStringLiteral("Lakcím"), personal);
  auto *ll = new QVBoxLayout(gLak);
  frame_LAKCIM = new Tframe_CIM(gLak);
  frame_LAKCIM->setObjectName(QStringLiteral("frame_LAKCIM"));
  if (c)
    frame_LAKCIM->UseOwnLists(c);
  if (v)
    frame_LAKCIM->SetDataSource(v);
  ll->addWidget(frame_LAKCIM);
  cols->addWidget(gLak);
  auto *gMegj = new QGroupBox(QStringLiteral("Megjegyzés"), personal);
  auto *ml = new QVBoxLayout(gMegj);
  auto *memo = new TRegisterDBMemo(gMegj);
  memo->setObjectName(QStringLiteral("mm_MEGJEGYZES"));
  memo->setMaximumHeight(70);
  if (p)
    memo->Bind(p, QStringLiteral("MEGJEGYZES"));
  ml->addWidget(memo);
  cols->addWidget(gMegj);
  pc_DBDIALOG->addTab(RegisterScrolledPage(personal), QStringLiteral("Személyes"));

  // "Kapcsolat"
  auto *contact = new QWidget;
  auto *kl = new QVBoxLayout(contact);
  auto *gLev = new QGroupBox(QStringLiteral("Levelezési cím"), contact);
  auto *lvl = new QVBoxLayout(gLev);
  frame_LEVCIM = new Tframe_CIM(gLev);
  frame_LEVCIM->setObjectName(QStringLiteral("frame_LEVCIM"));
  if (c)
    frame_LEVCIM->UseOwnLists(c);
  // Both address frames work on the same version row; the "L_" argument sets the mailing address
  // apart from the home address bound without it.
  if (v)
    frame_LEVCIM->SetDataSource(v, QStringLiteral("L_"));
  lvl->addWidget(frame_LEVCIM);
  kl->addWidget(gLev);
  auto *gKap = new QGroupBox(QStringLiteral("Kapcsolat"), contact);
  auto *fk = new QFormLayout(gKap);
  for (const auto &[field, label] : {std::pair{"TELEFON1", "Telefon (1):"}, std::pair{"TELEFON2", "Telefon (2):"},
                                     std::pair{"TELEFON3", "Telefon (3):"}, std::pair{"TELEFAX", "FAX:"}}) {
    TzefDBEdit *e = RegisterTextEdit(gKap, p, field, 50);
    fk->addRow(QString::fromUtf8(label), e);
    PhoneEditors.push_back(e);
    // Phone numbers take any form unless the firm fixes their format.
    if (TFirmConfig::Instance().TelFixFormat)
      EditValidator().Add(e, TValidatorType::vtTEL);
  }
  TzefDBEdit *email = RegisterTextEdit(gKap, p, "EMAIL", 60);
  fk->addRow(QStringLiteral("Email:"), email);
  // Unlike the phone numbers, the email address gets its validator whatever the firm's settings
  // are.
  EditValidator().Add(email, TValidatorType::vtEMAIL);
  ed_EMAIL = email;
  kl->addWidget(gKap);
  kl->addStretch(1);
  pc_DBDIALOG->addTab(contact, QStringLiteral("Kapcsolat"));

  // "Születési adatok"
  auto *birth = new QWidget;
  auto *fb = new QFormLayout(birth);
  fb->addRow(QStringLiteral("Családi név:"), RegisterTextEdit(birth, v, "SZUL_CSALADINEV", 40));
  fb->addRow(QStringLiteral("Utónév (1):"), RegisterTextEdit(birth, v, "SZUL_UTONEV1", 40));
  fb->addRow(QStringLiteral("Utónév (2):"), RegisterTextEdit(birth, v, "SZUL_UTONEV2", 40));
  auto *ido = new TRegisterDBDateEdit(birth);
  ido->setObjectName(QStringLiteral("de_SZUL_IDO"));
  if (p)
    ido->Bind(p, QStringLiteral("SZUL_IDO"));
  fb->addRow(QStringLiteral("Ideje:"), ido);
  fb->addRow(QStringLiteral("Hely:"), RegisterTextEdit(birth, p, "SZUL_HELY", 50));
  fb->addRow(QStringLiteral("Ország:"), RegisterLookup(birth, p, "SZUL_ORSZAG_ID", c, QString::fromUtf8(kCitizenship),
                                                       QStringLiteral("ALLAMPOLGARSAG")));
  pc_DBDIALOG->addTab(birth, QStringLiteral("Születési adatok"));
  // The default page of the base dialog is not used here.
  if (const int i = pc_DBDIALOG->indexOf(ts_DEFAULT); i >= 0)
    pc_DBDIALOG->removeTab(i);

  resize(780, 700);
  if (FDM) {
    DBProperties()->AddDataSet(FDM->uds_SZEMELYEK());
    DBProperties()->AddDataSet(FDM->uds_SZEMELYVER());
    // The version query may already be open with a current row, so only a closed one is opened.
    // Loaded depends on it when it fills the periods and the name.
    if (!FDM->uds_SZEMELYVER()->Active())
      FDM->uds_SZEMELYVER()->Open();
  }
}

// The order matters: InsertInitialVersion comes before the two refreshes, since FillPeriods takes
// the current row from the version query and UpdateName clears the label when that query is empty.
void Tfrm_SZEMELYMOD::Loaded()
{
  Tfrm_EBASEDBPAGECONTROLDIALOG::Loaded();
  if (FDM)
    FDM->InsertInitialVersion();
  FillPeriods();
  UpdateName();
}

// Rebuilds the period box from the data module and sets what the user may do with it. Call it
// after any change in the number or order of the versions, because items and rows are matched by
// position alone.
void Tfrm_SZEMELYMOD::FillPeriods()
{
  // Clearing the box and adding its first item change the current index. Without the flag
  // PeriodChosen would run and could post the row and move the query to the first version.
  FFilling = true;
  cb_IDOSZAK->clear();
  // A new person has only its initial period until it is saved.
  const bool inserting = FDM && FDM->uds_SZEMELYEK()->State() == TDataSetState::dsInsert;
  if (inserting) {
    cb_IDOSZAK->addItem(Tdm_SZEMELYEK::KezdoIdoszak());
  } else if (FDM) {
    cb_IDOSZAK->addItems(FDM->PeriodTexts());
    const TzefFiredacQuery &v = *FDM->uds_SZEMELYVER();
    // Records count from 1 and items from 0, so record 3 selects item 2. A closed query gives -1,
    // no selection.
    cb_IDOSZAK->setCurrentIndex(v.Active() ? v.RecNo() - 1 : -1);
  }
  cb_IDOSZAK->setEnabled(!inserting);
  // In view mode the box itself stays enabled, so the periods of a saved person can be looked
  // through but not added or removed.
  btn_ADDPERIOD->setEnabled(!inserting && DBProperties()->DialogMode() != TzefuiDialogMode::dmView);
  btn_DELPERIOD->setEnabled(!inserting && DBProperties()->DialogMode() != TzefuiDialogMode::dmView);
  // Reset only here, so that the selection made above is ignored by PeriodChosen as well.
  FFilling = false;
}

// Moves the version query to the chosen period; the editors bound to it follow the query. An index
// of -1 means the box has no selection and is ignored.
void Tfrm_SZEMELYMOD::PeriodChosen(int AIndex)
{
  if (FFilling || !FDM || AIndex < 0)
    return;
  TzefFiredacQuery &v = *FDM->uds_SZEMELYVER();
  // Changes under way are posted to the version they were typed for before the query leaves it,
  // and the new row is put into edit mode again so the user can go on. If the query was only being
  // browsed, it stays that way.
  const bool editing = v.IsEditing();
  if (editing)
    v.Post();
  // The reverse of the step in FillPeriods: item 2 is record 3.
  v.SetRecNo(AIndex + 1);
  if (editing)
    v.Edit();
  UpdateName();
}

// Asks for the first day, offering today, and has the data module create the version. A person
// still being inserted is refused, matching the button disabled in FillPeriods.
void Tfrm_SZEMELYMOD::AddPeriod()
{
  if (!FDM || FDM->uds_SZEMELYEK()->State() == TDataSetState::dsInsert)
    return;
  QDate date = QDate::currentDate();
  if (!AskPeriodStart()(date))
    return;
  FDM->SzemelyAddPeriod(FDM->uds_SZEMELYEK()->FieldByName(QStringLiteral("SZEMELY_ID")).Value().AsInteger(), date);
  // Selects the item of the row the data module has left current, so box and editors agree again.
  FillPeriods();
  UpdateName();
}

void Tfrm_SZEMELYMOD::DeletePeriod()
{
  // A false result means no period was removed, and the box and name stay as they are.
  if (FDM && FDM->DeletePeriod()) {
    FillPeriods();
    UpdateName();
  }
}

// Reads the name from the current row of the version query, not from the editors, so it has to be
// called after each move to another row. With no open query or no row the label is emptied rather
// than left with the previous name.
void Tfrm_SZEMELYMOD::UpdateName()
{
  if (!FDM || !FDM->uds_SZEMELYVER()->Active() || FDM->uds_SZEMELYVER()->IsEmpty()) {
    lbl_NEV->clear();
    return;
  }
  const TzefFiredacQuery &v = *FDM->uds_SZEMELYVER();
  QStringList parts;
  // Trimmed parts that are empty are skipped, so a missing second given name leaves no trailing
  // space.
  for (const char *n : {"CSALADINEV", "UTONEV1", "UTONEV2"})
    if (const QString s = v.FieldByName(QString::fromLatin1(n)).Value().AsString().trimmed(); !s.isEmpty())
      parts << s;
  lbl_NEV->setText(parts.join(u' '));
}
