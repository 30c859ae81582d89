/*
 * Builds the older persons list and its edit dialog by describing them in data, a
 * TRegisterListSpec and a list of editor definitions, and handing these to the shared register
 * setup functions. The dialog then adds two things of its own to the generated form: a bold name
 * line and a title lookup. It reaches its data module through DBProperties and leaves a callback
 * there, which its destructor takes out again. UpdateName joins the name editors into the name
 * line, once on load and again on typing.
 */
#include "frm_szemelyek_old.h"

#include "dm_szemelyek_old.h"
#include "registers/registerwindowsetup.h"

#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zeflookupcombobox.h"
#include "zef/ui/zefuidatasegment.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>

Tfrm_SZEMELYEK_OLD::Tfrm_SZEMELYEK_OLD(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_SZEMELYEK_OLD"));
  setWindowTitle(QStringLiteral("Személyek"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_SZEMELYEK_OLD");
  spec.SegmentName = QStringLiteral("SZEMELYEK_OLD");
  spec.DataSourceName = QStringLiteral("ds_SZEMELYEK_OLD");
  spec.KeyFields = QStringLiteral("SZEMELY_ID");
  spec.Columns = {{"SZEMELYKOD", QStringLiteral("Személy kód"), 90},
                  {"NEV", QStringLiteral("Név"), 240},
                  {"SZEMIGSZAM", QStringLiteral("Személyi igazolvány szám"), 160}};
  spec.RightCode = Tdm_SZEMELYEK_OLD::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_SZEMELYMOD_OLD");
  spec.DisplayFieldOnEdit = QStringLiteral("NEV");
  spec.Events = {QStringLiteral("SZEMELYEK_OLD")};
  spec.SearchFields = {{"NEV", QStringLiteral("Név")}};
  spec.SortField = QStringLiteral("NEV");
  seg_MAIN = SetupRegisterList(*this, spec);
  // Changes only the text shown in the NEV column: "Kiss Anna" appears as "KISS ANNA".
  SetupRegisterColumnText(*gr_DBCLIENT, QStringLiteral("NEV"), [](int, const QString &AShown) { return AShown.toUpper(); });
}

void Tfrm_SZEMELYEK_OLD::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}

Tfrm_SZEMELYMOD_OLD::Tfrm_SZEMELYMOD_OLD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_SZEMELYMOD_OLD"));
  setWindowTitle(QStringLiteral("Személy adatainak megadása"));
  // The cast gives null for any other module; src and the lookup's controller are then null too.
  auto *dm = qobject_cast<Tdm_SZEMELYEK_OLD *>(DBProperties()->DataModule());
  zef::TzefDataSource *src = dm ? dm->ds_SZEMELYEK_OLD : nullptr;
  Editors = SetupRegisterDialog(*this, src,
                                {{"SZEMELYKOD", QStringLiteral("Személy kód:"), 10},
                                 {"CSALADINEV", QStringLiteral("Családi név:"), 40},
                                 {"UTONEV1", QStringLiteral("Utónév (1):"), 40},
                                 {"UTONEV2", QStringLiteral("Utónév (2):"), 40},
                                 {"SZEMIGSZAM", QStringLiteral("Szem.ig.szám:"), 15}});
  lbl_NEV = new QLabel(pnl_DBDIALOG);
  lbl_NEV->setObjectName(QStringLiteral("lbl_NEV"));
  QFont bold = lbl_NEV->font();
  bold.setBold(true);
  lbl_NEV->setFont(bold);
  // The name line takes row 0 and pushes the person code to row 1, so inserting at row 2 puts the
  // title between the code and the family name.
  if (auto *form = pnl_DBDIALOG->findChild<QFormLayout *>()) {
    form->insertRow(0, lbl_NEV);
    auto *title = RegisterLookup(pnl_DBDIALOG, src, "TITULUS_ID", dm ? dm->uds_SZEMELYEK_OLD()->Controller() : nullptr,
                                 QStringLiteral("select TITULUS_ID, MEGNEVEZES from TITULUSOK order by MEGNEVEZES"),
                                 QStringLiteral("MEGNEVEZES"));
    form->insertRow(2, new QLabel(QStringLiteral("Titulus:"), pnl_DBDIALOG), title);
  }
  // Indexes 1 to 3 are the family name and the two given names; 0 is the code and 4 the identity
  // card number. A change in the order of the definitions above must be followed here and in
  // UpdateName.
  for (size_t i = 1; i <= 3 && i < Editors.size(); ++i)
    connect(Editors[i], &QLineEdit::textEdited, this, &Tfrm_SZEMELYMOD_OLD::UpdateName);
  resize(480, 300);
  if (dm)
    dm->OnDuplicateCode = [this] {
      if (!Editors.empty())
        Editors.front()->setFocus();
    };
}

Tfrm_SZEMELYMOD_OLD::~Tfrm_SZEMELYMOD_OLD()
{
  // The callback holds this dialog's pointer, so it must not outlive the dialog in the data
  // module.
  if (auto *dm = qobject_cast<Tdm_SZEMELYEK_OLD *>(DBProperties()->DataModule()))
    dm->OnDuplicateCode = nullptr;
}

void Tfrm_SZEMELYMOD_OLD::Loaded()
{
  Tfrm_EBASEDBPANELDIALOG::Loaded();
  // textEdited reports typing only, so the name of a loaded record has to be put out here.
  UpdateName();
}

void Tfrm_SZEMELYMOD_OLD::UpdateName()
{
  QStringList parts;
  // Blank parts are skipped before joining: "Kiss", "" and "Anna" give "Kiss Anna" with a single
  // space.
  for (size_t i = 1; i <= 3 && i < Editors.size(); ++i)
    if (const QString s = Editors[i]->text().trimmed(); !s.isEmpty())
      parts << s;
  lbl_NEV->setText(parts.join(u' '));
}
