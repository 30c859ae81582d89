/*
 * Edits one value row of an asset, with its currency, amount, rate and book value, in a copy
 * called FRow. The handlers keep FRow and the computed book value in step with the editors, and Ok
 * builds the final row, writes it into the caller's list and has the asset's value recalculated.
 * Derived dialogs add their own form rows, then call FinishLayout, and supply ReadOwn and
 * RateRule. The list and the data module belong to the caller and must outlive the dialog.
 */
#include "frm_befeszkertekmod.h"

#include "befeszkwidgets.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/common/exceptiontext.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using zef::Currency;

namespace {
const char *const kPenznemek = "select PENZNEM_ID, DEVIZANEM from PENZNEMEK order by DEVIZANEM";
}

// Mode 3 gives index -1, meaning a new row. The constructor neither lays out the widgets nor fills
// them from the row; that is left to the derived dialog.
Tfrm_BefeszkErtekMod::Tfrm_BefeszkErtekMod(Tdm_BefeszkEszkoz *ADM, std::vector<TBefeszkErtekSor> *AList, int AMode,
                                           int AIndex, QWidget *AOwner)
    : Tfrm_EBASEDIALOG(AOwner), FDMBefeszkoz(ADM), FList(AList), FIndex(AMode == 3 ? -1 : AIndex)
{
  ShowError = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkError); };
  FForm = new QFormLayout;
  edt_Megnevezes = new QLineEdit(this);
  edt_Megnevezes->setObjectName(QStringLiteral("edt_Megnevezes"));
  edt_Megnevezes->setMaxLength(40);
  mem_Megjegyzes = new QPlainTextEdit(this);
  mem_Megjegyzes->setObjectName(QStringLiteral("mem_Megjegyzes"));
  mem_Megjegyzes->setTabChangesFocus(true);
  mem_Megjegyzes->setFixedHeight(60);
  lcb_Penznem = new QComboBox(this);
  lcb_Penznem->setObjectName(QStringLiteral("lcb_Penznem"));
  lcb_BasePenznem = new QComboBox(this);
  lcb_BasePenznem->setObjectName(QStringLiteral("lcb_BasePenznem"));
  for (QComboBox *c : {lcb_Penznem, lcb_BasePenznem})
    BefeszkFillCombo(c, ADM->Controller(), ADM->tr_Local(), QString::fromLatin1(kPenznemek), {}, {}, false);
  lcb_BasePenznem->setEnabled(false);
  edt_Ertek = new QLineEdit(this);
  edt_Ertek->setObjectName(QStringLiteral("edt_Ertek"));
  edt_Arfolyam = new QLineEdit(this);
  edt_Arfolyam->setObjectName(QStringLiteral("edt_Arfolyam"));
  edt_KonyvErtek = new QLineEdit(this);
  edt_KonyvErtek->setObjectName(QStringLiteral("edt_KonyvErtek"));
  edt_KonyvErtek->setEnabled(false);
  for (QLineEdit *e : {edt_Ertek, edt_Arfolyam, edt_KonyvErtek})
    e->setAlignment(Qt::AlignRight);
  // The decimals are asked for through a function because FErtekTizedes changes with the chosen
  // currency.
  BefeszkAmountEditor(edt_Ertek, [this] { return FErtekTizedes; });
  lb_Deviza = new QLabel(QStringLiteral("(HUF/HUF)"), this);
  lb_Deviza->setObjectName(QStringLiteral("lb_Deviza"));
  btn_Arfolyam = new QToolButton(this);
  btn_Arfolyam->setObjectName(QStringLiteral("btn_Arfolyam"));
  btn_Arfolyam->setText(QStringLiteral("..."));
  btn_Arfolyam->setToolTip(QStringLiteral("Árfolyam"));
  btn_OK = new QPushButton(QStringLiteral("Rögzít"), this);
  btn_OK->setObjectName(QStringLiteral("btn_OK"));
  btn_CANCEL = new QPushButton(QStringLiteral("Mégsem"), this);
  btn_CANCEL->setObjectName(QStringLiteral("btn_CANCEL"));

  // An index outside the list is treated as a new row too: FRow keeps its defaults and Ok will
  // append it. With three rows, index 2 edits the last one and index 3 becomes -1.
  if (FIndex >= 0 && FIndex < int(AList->size()))
    FRow = (*AList)[size_t(FIndex)];
  else
    FIndex = -1;

  connect(btn_OK, &QPushButton::clicked, this, [this] {
    if (Ok())
      accept();
  });
  connect(btn_CANCEL, &QPushButton::clicked, this, &QDialog::reject);
  // The order matters: RateRule and CurrencyRule work from FRow.PenznemID, so that is set first,
  // and ShowRow comes last because it formats with the decimals CurrencyRule has just looked up.
  connect(lcb_Penznem, &QComboBox::currentIndexChanged, this, [this] {
    FRow.PenznemID = BefeszkComboValue(lcb_Penznem);
    RateRule();
    CurrencyRule(true, false);
    ShowRow();
  });
  connect(btn_Arfolyam, &QToolButton::clicked, this, [this] {
    if (!FDMBefeszkoz->Dialogs.PickArfolyam)
      return;
    // No value means that no rate was picked; the row then stays as it was.
    if (const auto rate = FDMBefeszkoz->Dialogs.PickArfolyam(FRow.PenznemID, FRow.Datum)) {
      FRow.Arfolyam = *rate;
      BefeszkRecalcKonyvErtek(FRow, FDMBefeszkoz->Eszkoz.Ertek.BaseTizedes);
      ShowRow();
    }
  });
  // The book value follows the amount as soon as the editor is left. Text that cannot be read as
  // an amount leaves FRow untouched here, and Ok refuses it later.
  connect(edt_Ertek, &QLineEdit::editingFinished, this, [this] {
    if (const auto v = BefeszkParseMoney(edt_Ertek->text())) {
      FRow.Ertek = *v;
      BefeszkRecalcKonyvErtek(FRow, FDMBefeszkoz->Eszkoz.Ertek.BaseTizedes);
      edt_KonyvErtek->setText(BefeszkMoneyText(FRow.KonyvErtek, FBaseTizedes));
    }
  });
  connect(edt_Arfolyam, &QLineEdit::editingFinished, this, [this] {
    if (const auto v = BefeszkParseMoney(edt_Arfolyam->text())) {
      FRow.Arfolyam = *v;
      BefeszkRecalcKonyvErtek(FRow, FDMBefeszkoz->Eszkoz.Ertek.BaseTizedes);
      edt_KonyvErtek->setText(BefeszkMoneyText(FRow.KonyvErtek, FBaseTizedes));
    }
  });
}

// Call it once, after the derived dialog has added its rows to Form(). The name and note editors
// are not placed here, so the derived dialog has to place them.
void Tfrm_BefeszkErtekMod::FinishLayout()
{
  auto *deviza = new QHBoxLayout;
  deviza->addWidget(lcb_Penznem);
  deviza->addWidget(lb_Deviza);
  deviza->addStretch();
  FForm->addRow(QStringLiteral("Beszerzési deviza:"), deviza);
  FForm->addRow(QStringLiteral("Beszer. érték:"), edt_Ertek);
  auto *rate = new QHBoxLayout;
  rate->addWidget(edt_Arfolyam);
  rate->addWidget(btn_Arfolyam);
  FForm->addRow(QStringLiteral("Árfolyam:"), rate);
  FForm->addRow(QStringLiteral("Könyvelési deviza:"), lcb_BasePenznem);
  FForm->addRow(QStringLiteral("Könyv. érték:"), edt_KonyvErtek);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btn_OK);
  buttons->addWidget(btn_CANCEL);
  auto *root = new QVBoxLayout(this);
  root->addLayout(FForm);
  root->addLayout(buttons);
  resize(460, sizeHint().height());
}

// Brings the label, the rate editor and the decimals in line with the row's two currencies. The
// label is read from the combos, so they must already show the row's currencies: EUR against HUF
// gives (EUR/HUF).
void Tfrm_BefeszkErtekMod::CurrencyRule(bool AAcq, bool ABase)
{
  lb_Deviza->setText(QStringLiteral("(%1/%2)").arg(lcb_Penznem->currentText(), lcb_BasePenznem->currentText()));
  // With equal currencies there is no rate to enter: the editor becomes read-only, the picker is
  // hidden, and Ok stores a rate of 1.
  const bool same = FRow.PenznemID == FRow.BasePenznemID;
  BefeszkSetReadOnly(edt_Arfolyam, same);
  edt_Arfolyam->setEnabled(true);
  btn_Arfolyam->setVisible(!same);
  const int firm = FDMBefeszkoz->Eszkoz.CegID;
  if (AAcq)
    FErtekTizedes = BefeszkFokonyvTizedes(FDMBefeszkoz->Controller(), FDMBefeszkoz->tr_Local(), firm, FRow.PenznemID);
  if (ABase)
    FBaseTizedes = BefeszkFokonyvTizedes(FDMBefeszkoz->Controller(), FDMBefeszkoz->tr_Local(), firm, FRow.BasePenznemID);
}

void Tfrm_BefeszkErtekMod::ShowRow()
{
  edt_Ertek->setText(BefeszkMoneyText(FRow.Ertek, FErtekTizedes));
  // A zero rate counts as not known yet and shows as an empty editor instead of 0,0000.
  edt_Arfolyam->setText(FRow.Arfolyam == 0 ? QString() : FRow.Arfolyam.ToString(4, u','));
  edt_KonyvErtek->setText(BefeszkMoneyText(FRow.KonyvErtek, FBaseTizedes));
}

bool Tfrm_BefeszkErtekMod::Ok()
{
  try {
    // Everything is gathered in a copy, so a refusal at any later check leaves both FRow and the
    // list unchanged.
    TBefeszkErtekSor r = FRow;
    r.Megnevezes = edt_Megnevezes->text().trimmed();
    r.Megjegyzes = mem_Megjegyzes->toPlainText();
    r.PenznemID = BefeszkComboValue(lcb_Penznem);
    const auto ertek = BefeszkParseMoney(edt_Ertek->text());
    const auto rate = BefeszkParseMoney(edt_Arfolyam->text());
    if (!ertek || !rate)
      ZEF_RAISE(EORVENAException, QStringLiteral("Az érték formátuma hibás."));
    // A false from ReadOwn ends the method without a message from here, so ReadOwn has to show its
    // own reason.
    if (!ReadOwn(r))
      return false;
    if (r.Megnevezes.isEmpty())
      ZEF_RAISE(EORVENAException, QStringLiteral("A(z) \"Megnevezés\" mező megadása kötelező!"));
    if (!r.PenznemID)
      ZEF_RAISE(EORVENAException, QStringLiteral("A(z) \"Beszerzési deviza\" mező megadása kötelező!"));
    // Stored as many decimals as the currency has, halves away from zero.
    r.Ertek = BefeszkRound(*ertek, FErtekTizedes);
    r.Arfolyam = r.PenznemID == r.BasePenznemID ? Currency(1) : *rate;
    // Comes after the rounding of the amount and the choice of the rate, since the book value is
    // derived from both.
    BefeszkRecalcKonyvErtek(r, FDMBefeszkoz->Eszkoz.Ertek.BaseTizedes);
    // After appending, FIndex points at the new row, so another Ok on the same dialog would
    // replace that row instead of adding a second one.
    if (FIndex < 0) {
      r.RecState = 1;
      FList->push_back(r);
      FIndex = int(FList->size()) - 1;
    } else {
      // Only an unchanged row (0) becomes modified (2). A row added earlier in the same edit keeps
      // 1, so it is still known as new when the asset is saved.
      if (r.RecState == 0)
        r.RecState = 2;
      (*FList)[size_t(FIndex)] = r;
    }
    FRow = r;
    // The asset's value is recalculated from the list, so the row has to be in it by now.
    FDMBefeszkoz->RecalcEszkozErtek();
    return true;
  } catch (const zef::Exception &e) {
    ShowError(zef::UserTextOf(e));
    return false;
  }
}
