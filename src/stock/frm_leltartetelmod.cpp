/*
 * Lets the user enter counted quantities and settlement prices on the lines of one inventory
 * count. SetModule attaches the data module and has to run before any editing. The current record
 * of the module's line dataset is the state everything shares: the search and the Enter key move
 * it, Frissit refills the edit fields from it and Rogzit posts the fields back to it. The tick box
 * chooses between replacing and adding a quantity, and that choice is handed to the module, which
 * applies it when the line is posted.
 */
#include "frm_leltartetelmod.h"

#include "dm_leltarak.h"
#include "keszletdialoghelpers.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/common/exceptiontext.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <tuple>

using zef::Currency;
using zef::Variant;

namespace {
// A null amount becomes empty text rather than 0, and the decimal sign is a comma, which Rogzit
// turns back into a point before parsing.
QString szoveg(const zef::TzefField &AField) { return AField.IsNull() ? QString() : AField.AsCurrency().ToString(QChar(u',')); }
} // namespace

Tfrm_LELTARTETELMOD::Tfrm_LELTARTETELMOD(QWidget *AOwner) : Tfrm_EBASEBUTTONDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_LELTARTETELMOD"));
  setWindowTitle(QStringLiteral("Fellelt készletek megadása"));
  auto *l = new QVBoxLayout(pnl_DIALOG);
  chk_LELTARIVLELTAR = new QCheckBox(QStringLiteral("Leltárív szerinti soros rögzítés"), pnl_DIALOG);
  chk_LELTARIVLELTAR->setObjectName(QStringLiteral("chk_LELTARIVLELTAR"));
  chk_LELTARIVLELTAR->setChecked(true);
  lbl_FIGYELEM = new QLabel(QStringLiteral("FIGYELEM! Ebben az esetben a megadott mennyiség mindíg hozzáadódik az eddigi "
                                           "fellelt mennyiséghez!"),
                            pnl_DIALOG);
  lbl_FIGYELEM->setObjectName(QStringLiteral("lbl_FIGYELEM"));
  lbl_FIGYELEM->setStyleSheet(QStringLiteral("color: red;"));
  lbl_FIGYELEM->setWordWrap(true);
  lbl_FIGYELEM->hide();
  tv_TETELEK = new zef::TzefGrid(pnl_DIALOG);
  tv_TETELEK->setObjectName(QStringLiteral("tv_TETELEK"));
  tv_TETELEK->KeyFieldNames = QStringLiteral("LELTARTETEL_ID");
  TetelOszlopok(*tv_TETELEK);
  ed_KERES = new QLineEdit(pnl_DIALOG);
  ed_KERES->setObjectName(QStringLiteral("ed_KERES"));
  ed_KERES->setPlaceholderText(QStringLiteral("Termék keresése"));
  ed_ADD_MENNYISEG = new QLineEdit(pnl_DIALOG);
  ed_ADD_MENNYISEG->setObjectName(QStringLiteral("ed_ADD_MENNYISEG"));
  ed_ELSZAMOLOAR = new QLineEdit(pnl_DIALOG);
  ed_ELSZAMOLOAR->setObjectName(QStringLiteral("ed_ELSZAMOLOAR"));
  auto *f = new QFormLayout;
  f->addRow(QStringLiteral("Termék:"), ed_KERES);
  f->addRow(QStringLiteral("Mennyiség:"), ed_ADD_MENNYISEG);
  f->addRow(QStringLiteral("Elszámoló ár:"), ed_ELSZAMOLOAR);
  l->addWidget(chk_LELTARIVLELTAR);
  l->addWidget(lbl_FIGYELEM);
  l->addWidget(tv_TETELEK, 1);
  l->addLayout(f);
  // Enter typed in these fields has to reach eventFilter first; otherwise the dialog could take it
  // as a press of its default button.
  for (QLineEdit *e : {ed_KERES, ed_ADD_MENNYISEG, ed_ELSZAMOLOAR})
    e->installEventFilter(this);
  // The box was ticked before this connection existed, so the starting mode is not announced here;
  // SetModule calls SetSoros for it.
  connect(chk_LELTARIVLELTAR, &QCheckBox::toggled, this, [this](bool AOn) { SetSoros(AOn); });
  // textEdited reacts to the user's typing only, so text set by the program starts no search.
  connect(ed_KERES, &QLineEdit::textEdited, this, [this](const QString &AText) { Keres(AText); });
  btn_OK->setText(QStringLiteral("Rögzít"));
  // Without this an earlier handler could close the dialog even though Rogzit refused the input.
  btn_OK->disconnect();
  connect(btn_OK, &QPushButton::clicked, this, [this] {
    if (Rogzit())
      done(1);
  });
  resize(820, 560);
}

void Tfrm_LELTARTETELMOD::TetelOszlopok(zef::TzefGrid &AGrid)
{
  const QString mennyiseg = QStringLiteral("0,.00"), ar = keszletdialog::OsszegFormatum(0);
  // The third member points at one of the two local format strings, which outlive the loop;
  // nullptr leaves the column's format untouched.
  for (const auto &[f, c, formatum] : std::initializer_list<std::tuple<const char *, const char *, const QString *>>{
           {"CIKKSZAM", "Cikkszám", nullptr},
           {"TERMEK_MEGNEV", "Termék", nullptr},
           {"KESZLET", "Raktár készlet", &mennyiseg},
           {"MEEGYS_ROVID", "Menny.egys.", nullptr},
           {"LELTARKESZLET", "Fellelt készlet", &mennyiseg},
           {"ELSZAMOLOAR", "Elszámoló ár", &ar}}) {
    zef::TzefGridColumn &col = AGrid.AddColumn(QString::fromLatin1(f), QString::fromUtf8(c));
    if (formatum)
      col.DisplayFormat = *formatum;
  }
  AGrid.ColumnsChanged();
}

// The order matters: the dataset is attached first, then FLezart is read, because SetSoros uses it
// to decide on the warning label. A null module leaves the dialog inactive.
void Tfrm_LELTARTETELMOD::SetModule(Tdm_LELTARAK *ADm)
{
  FDm = ADm;
  if (!FDm)
    return;
  tv_TETELEK->DatabaseController = FDm->Controller();
  tv_TETELEK->SetDataSet(FDm->uds_LELTARTETELEK());
  FLezart = FDm->Lezart();
  // Connected after the dataset is attached, since a Qt view gets a new selection model whenever
  // its model is set and a connection to the earlier one would no longer fire.
  connect(tv_TETELEK->View()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { Frissit(); });
  if (FLezart) {
    // A closed count is only looked at.
    btn_OK->hide();
    chk_LELTARIVLELTAR->hide();
    ed_ADD_MENNYISEG->setReadOnly(true);
    ed_ELSZAMOLOAR->setReadOnly(true);
  }
  // Called by hand so that the module and the search field take the box's present state, for which
  // no toggled signal arrives.
  SetSoros(chk_LELTARIVLELTAR->isChecked());
  FDm->uds_LELTARTETELEK()->First();
  Frissit();
  ed_ADD_MENNYISEG->setFocus();
}

// The module's flag is the inverse of the box: sheet order on means additive off. On a closed
// count the warning stays hidden in both modes.
void Tfrm_LELTARTETELMOD::SetSoros(bool AValue)
{
  if (FDm)
    FDm->SetAdditive(!AValue);
  lbl_FIGYELEM->setVisible(!AValue && !FLezart);
  ed_KERES->setEnabled(!AValue);
  ed_KERES->setFocusPolicy(AValue ? Qt::NoFocus : Qt::StrongFocus);
}

// The quantity is cleared because it is new input for the line, not the stored count, while the
// price is preloaded so that Rogzit can tell whether it was changed. With no lines the fields keep
// their text.
void Tfrm_LELTARTETELMOD::Frissit()
{
  if (!FDm || !FDm->uds_LELTARTETELEK()->Active() || FDm->uds_LELTARTETELEK()->IsEmpty())
    return;
  zef::TzefDataSet &t = *FDm->uds_LELTARTETELEK();
  ed_ADD_MENNYISEG->clear();
  ed_ELSZAMOLOAR->setText(szoveg(t.FieldByName(QStringLiteral("ELSZAMOLOAR"))));
}

// Scans the rows by view index without moving the current record, so a search that finds nothing
// leaves the user on the same line. Letter case is ignored and the first match in the grid's order
// wins.
bool Tfrm_LELTARTETELMOD::Keres(const QString &AText)
{
  if (!FDm || AText.isEmpty())
    return false;
  zef::TzefDataSet &t = *FDm->uds_LELTARTETELEK();
  const int idx = t.FieldByName(QStringLiteral("TERMEK_MEGNEV")).Index();
  for (int i = 0; i < t.RecordCount(); ++i)
    if (t.ViewValue(i, idx).AsString().startsWith(AText, Qt::CaseInsensitive)) {
      // Record numbers start at 1 and the scan at 0: a hit at i = 4 is record 5.
      t.SetRecNo(i + 1);
      Frissit();
      return true;
    }
  return false;
}

// True means that the caller may go on, so it is also returned when there is no line or nothing
// was changed. False comes from a closed count, an unreadable number or a failed post.
bool Tfrm_LELTARTETELMOD::Rogzit()
{
  if (!FDm || FLezart || !FDm->uds_LELTARTETELEK()->Active() || FDm->uds_LELTARTETELEK()->IsEmpty())
    return !FLezart;
  zef::TzefDataSet &t = *FDm->uds_LELTARTETELEK();
  const QString mennyiseg = ed_ADD_MENNYISEG->text().trimmed().replace(u',', u'.');
  // "1 250,50" becomes "1250.50" here; the quantity gets the same comma change but keeps inner
  // spaces.
  const QString ar = ed_ELSZAMOLOAR->text().trimmed().replace(QStringLiteral(" "), QString()).replace(u',', u'.');
  const std::optional<Currency> m = mennyiseg.isEmpty() ? std::optional<Currency>() : Currency::Parse(mennyiseg);
  const std::optional<Currency> a = ar.isEmpty() ? std::optional<Currency>() : Currency::Parse(ar);
  // An empty field is no error; only text that was typed but could not be parsed is refused.
  if ((!mennyiseg.isEmpty() && !m) || (!ar.isEmpty() && !a)) {
    FDm->Dialogs.Message(QStringLiteral("Hibás szám!"));
    return false;
  }
  const zef::TzefField &arMezo = t.FieldByName(QStringLiteral("ELSZAMOLOAR"));
  // Amounts are compared, not texts: with 100 stored, a typed "100,00" is no change. A price typed
  // over a null one counts as a change, even 0, and an emptied price field leaves the stored price
  // alone.
  const bool arValtozott = a && (arMezo.IsNull() || arMezo.AsCurrency() != *a);
  if (!m && !arValtozott)
    return true; // nothing typed
  try {
    t.Edit();
    // No quantity typed: the count stays as it is, whatever the mode.
    t.FieldByName(QStringLiteral("ADD_MENNYISEG")).SetValue(m ? Variant(*m) : Variant::Null());
    if (a)
      t.FieldByName(QStringLiteral("ELSZAMOLOAR")).SetAsCurrency(*a);
    FDm->PostTetel();
  } catch (const zef::Exception &e) {
    // A failed post can leave the record in edit state; cancelling restores the line's stored
    // values, while the typed text stays in the fields for correction.
    if (t.IsEditing())
      t.Cancel();
    FDm->Dialogs.Message(zef::UserTextOf(e));
    return false;
  }
  return true;
}

bool Tfrm_LELTARTETELMOD::eventFilter(QObject *AObject, QEvent *AEvent)
{
  if (AEvent->type() == QEvent::KeyPress && FDm) {
    const auto *k = static_cast<QKeyEvent *>(AEvent);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      if (AObject == ed_KERES) {
        ed_ADD_MENNYISEG->setFocus();
        return true;
      }
      if (AObject == ed_ADD_MENNYISEG || AObject == ed_ELSZAMOLOAR) {
        // Enter saves the line and goes on: the next line of the sheet, or the search.
        if (Rogzit()) {
          const int row = FDm->uds_LELTARTETELEK()->RecNo();
          if (chk_LELTARIVLELTAR->isChecked()) {
            // On the last line the record stays where it is; the explicit Frissit below still
            // clears the quantity just saved.
            if (row < FDm->uds_LELTARTETELEK()->RecordCount())
              FDm->uds_LELTARTETELEK()->SetRecNo(row + 1);
            Frissit();
            ed_ADD_MENNYISEG->setFocus();
          } else {
            Frissit();
            ed_KERES->selectAll();
            ed_KERES->setFocus();
          }
        }
        // The key is swallowed even when the save failed, so that it does not travel on to the
        // dialog.
        return true;
      }
    }
  }
  return Tfrm_EBASEBUTTONDIALOG::eventFilter(AObject, AEvent);
}
