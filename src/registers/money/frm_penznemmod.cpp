/*
 * Builds the edit dialog of a currency and guards changes to it. Choosing a change unit writes the
 * ledger decimals into the same row, so the read-only field for them is never typed into. DoShow
 * decides at each showing which fields are locked, because that depends on the row and on whether
 * it is being edited. When an edit is closed with OK, the close handler asks for confirmation
 * before the dialog may go.
 */
#include "frm_penznemmod.h"

#include "dm_penznem.h"
#include "registers/registerdbcontrols.h"
#include "registers/registerwindowsetup.h"

#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

#include <QFormLayout>
#include <QLabel>

using zef::Variant;

Tfrm_PENZNEMMOD::Tfrm_PENZNEMMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_PENZNEMMOD"));
  setWindowTitle(QStringLiteral("Pénznem adatainak megadása"));
  auto *dm = qobject_cast<Tdm_PENZNEM *>(DBProperties()->DataModule());
  zef::TzefDataSource *src = dm ? dm->ds_PENZNEM : nullptr;
  QWidget *panel = pnl_DBDIALOG;
  ed_DEVIZANEM = RegisterTextEdit(panel, src, "DEVIZANEM", 3);
  ed_PENZEGYSEG_NEVE = RegisterTextEdit(panel, src, "PENZEGYSEG_NEVE", 15);
  ed_PENZEGYSEG_ROVID = RegisterTextEdit(panel, src, "PENZEGYSEG_ROVID", 15);
  ed_VALTOEGYSEG_NEVE = RegisterTextEdit(panel, src, "VALTOEGYSEG_NEVE", 15);
  // The order of the items carries meaning: each index is the power of ten its text shows, so
  // "100" stands at index 2. An item put in between would shift the decimals of those after it.
  cb_VALTOEGYSEG = new TRegisterDBComboBox({Tdm_PENZNEM::ValtoegysegText(0), QStringLiteral("10"), QStringLiteral("100"),
                                            QStringLiteral("1000"), QStringLiteral("10000")},
                                           panel);
  cb_VALTOEGYSEG->setObjectName(QStringLiteral("cb_VALTOEGYSEG"));
  se_TETELTIZEDES = new TRegisterDBSpinEdit(0, 5, panel);
  se_TETELTIZEDES->setObjectName(QStringLiteral("se_TETELTIZEDES"));
  se_TORZSTIZEDES = new TRegisterDBSpinEdit(0, 5, panel);
  se_TORZSTIZEDES->setObjectName(QStringLiteral("se_TORZSTIZEDES"));
  ed_FOKONYVTIZEDES = RegisterTextEdit(panel, src, "FOKONYVTIZEDES", 0);
  // The user cannot type here, and NoFocus also takes the field out of the tab order. Its value
  // comes from the choice of change unit.
  ed_FOKONYVTIZEDES->setReadOnly(true);
  ed_FOKONYVTIZEDES->setFocusPolicy(Qt::NoFocus);
  if (src) {
    cb_VALTOEGYSEG->Bind(src, QStringLiteral("VALTOEGYSEG"));
    se_TETELTIZEDES->Bind(src, QStringLiteral("TETELTIZEDES"));
    se_TORZSTIZEDES->Bind(src, QStringLiteral("TORZSTIZEDES"));
  }
  // The ledger decimals follow the change unit as soon as it is chosen.
  cb_VALTOEGYSEG->OnChosen = [this, src](int AIndex) {
    // The data set is looked up at each choice, so one that is missing or has no such field just
    // leaves nothing to write.
    zef::TzefDataSet *ds = src ? src->DataSet() : nullptr;
    // Index and decimals are the same number: choosing "1000" writes 3 and "Nincs" writes 0. An
    // index of -1, meaning no choice, also writes 0.
    if (zef::TzefField *f = ds ? ds->FindField(QStringLiteral("FOKONYVTIZEDES")) : nullptr)
      f->SetValue(Variant(int16_t(AIndex < 0 ? 0 : AIndex)));
  };
  auto *check = new QLabel(QStringLiteral("Kérjük ellenőrizzék!"), pnl_DBDIALOG);
  check->setObjectName(QStringLiteral("lb_ELLENORIZZEK"));
  // The font is copied, changed and set again, since a widget's own font can only be read through
  // font().
  QFont bold = check->font();
  bold.setBold(true);
  check->setFont(bold);
  auto *note = new QLabel(QStringLiteral("A beállítások hatással vannak minden olyan cégre, amelyek nem rendelkeznek "
                                         "egyedi pénznemmel. Cégek karbantartása/Pénzügy fülön lehetőség van "
                                         "beállítani a cégben egyedileg használt pénznemek tizedes értékeket."),
                          pnl_DBDIALOG);
  note->setObjectName(QStringLiteral("lb_FIGYELMEZTETES"));
  // Without wrapping, the long notice would be laid out as a single line and force the dialog very
  // wide.
  note->setWordWrap(true);
  // The notice is one of the rows, so that the dialog is made tall enough for it too.
  SetupRegisterDialog(
      *this, {{QStringLiteral("Deviza:"), ed_DEVIZANEM, QStringLiteral("A pénznem háromjegyű kódja, például EUR")},
              {QStringLiteral("Pénzegység:"), ed_PENZEGYSEG_NEVE, QStringLiteral("A pénzegység neve, például euró")},
              {QStringLiteral("Rövidítés, jel:"), ed_PENZEGYSEG_ROVID, QStringLiteral("Rövid név vagy jel, például Ft")},
              {QStringLiteral("Váltóegység:"), ed_VALTOEGYSEG_NEVE, QStringLiteral("A váltópénz neve, például cent")},
              {QStringLiteral("Váltóérték: "), cb_VALTOEGYSEG,
               QStringLiteral("Hány váltóegység tesz ki egy pénzegységet (ennyi tizedessel könyvel)")},
              {QStringLiteral("Számla tizedes:"), se_TETELTIZEDES, QStringLiteral("A számlatételek tizedesjegyei (0–5)")},
              {QStringLiteral("Termék tizedes:"), se_TORZSTIZEDES,
               QStringLiteral("A törzsadatok, például a termékárak tizedesjegyei (0–5)")},
              {QStringLiteral("Váltó (főkönyv) tizedes:"), ed_FOKONYVTIZEDES,
               QStringLiteral("A váltóértékből számolt főkönyvi tizedesek")},
              {QString(), check, QString()},
              {QString(), note, QString()}});

  // OK asks whether the change is meant for every firm without currencies of its own; the
  // answer stands in for the dialog's own save question.
  DBProperties()->OnCanCloseDialog = [this](zef::Tzefui_frm_BASE *, int AModalResult, bool &ACanClose) {
    // Modal result 1 is OK. Cancelling, or closing a new row, leaves ACanClose as it came and asks
    // nothing here.
    if (AModalResult != 1 || DBProperties()->DialogMode() != zef::TzefuiDialogMode::dmEdit)
      return;
    // The options are read, changed and set back as a whole, so the other flags are kept. This
    // happens before the question is shown, so the user is not asked twice about one save.
    zef::TzefuiDBOptions options = DBProperties()->DBOptions();
    options.Exclude(zef::TzefuiDBOption::dudQuestionOnPost);
    DBProperties()->SetDBOptions(options);
    // A "no" sets ACanClose to false, which keeps the dialog open with the entries still in it.
    ACanClose = zef::AskYesNo(QString::fromUtf8(SQuestion));
  };
}

// The base class shows the dialog first; the state and the code of the current row are read after
// that.
void Tfrm_PENZNEMMOD::DoShow()
{
  Tfrm_EBASEDBPANELDIALOG::DoShow();
  const zef::TzefDataSet *ds = DBProperties()->MainDataset();
  const bool editing = ds && ds->State() == zef::TDataSetState::dsEdit;
  const zef::TzefField *code = ds ? ds->FindField(QStringLiteral("DEVIZANEM")) : nullptr;
  // Without a data set or code field, the rule gets "not editing" or an empty code. It alone
  // decides about the lock; this method only applies the result.
  const bool locked = Tdm_PENZNEM::HufFieldReadOnly(editing, code ? code->AsString() : QString());
  // The lock covers the names, the code and the change unit below. The invoice and product
  // decimals are left out, so they can still be changed on a locked currency.
  for (zef::TzefDBEdit *ed : {ed_DEVIZANEM, ed_PENZEGYSEG_NEVE, ed_PENZEGYSEG_ROVID, ed_VALTOEGYSEG_NEVE})
    ed->setReadOnly(locked);
  cb_VALTOEGYSEG->setReadOnly(locked);
  // An edit that leaves no change unit chosen starts from "Nincs".
  if (editing && cb_VALTOEGYSEG->currentIndex() < 0)
    cb_VALTOEGYSEG->setCurrentIndex(0);
}
