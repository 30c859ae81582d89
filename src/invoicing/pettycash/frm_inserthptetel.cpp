/*
 * Runs the modal dialog in which one cash voucher item is entered: economic event, invoice,
 * amount, rates, text and collection codes. Execute fills the form from its arguments, runs it and
 * copies the fields back when it was accepted. Between the two, edits and picker buttons feed
 * BASE_OSSZEG_Szamol, which keeps the book currency amount in step, and Rendben lets the dialog
 * close as accepted once Hibak finds nothing missing. The arithmetic and the checks are static
 * functions working on plain values, while the pickers are replaceable function objects. Currency
 * ID 1 (shown as HUF) is the pivot of the conversions: other currencies' rates are amounts of it
 * per unit.
 */
#include "frm_inserthptetel.h"

#include "penztarsql.h"
#include "penztartypes.h"

#include "registers/firms/dm_gyujtokod.h"
#include "registers/money/dm_penznemcache.h"
#include "registers/money/kerekit.h"
#include "shell/dm_datacommon.h"
#include "shell/frm_main.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using zef::Currency;
using zef::TDateTime;
using zef::Variant;

namespace {
// Reads an ID that may be empty. Callers pass 1 as the default for a currency, so an unset
// currency counts as HUF, and 0 where an unset value must stay recognisable.
int tetInt(const Variant &AValue, int ADefault)
{
  return HPUres(AValue) ? ADefault : AValue.AsInteger();
}
// Brings the result of a long double multiplication or division back to Currency with half-up
// rounding. The conversions below compute in long double and round once here, at the end, so a
// multiply followed by a divide loses nothing in between.
Currency tetKerekit(long double AValue)
{
  return KerekitCurrency(4, kmHalfUp, Currency::FromDouble(AValue));
}
// Rates are refused as minus: the editors take digits, one comma or point.
void tetNoMinus(QLineEdit *AEdit)
{
  // textEdited fires for the user's typing and pasting but not for setText, so the correcting
  // setText does not call this lambda again. A pasted "-12" becomes "12".
  QObject::connect(AEdit, &QLineEdit::textEdited, AEdit, [AEdit](const QString &AText) {
    if (AText.contains(u'-')) {
      QString t = AText;
      AEdit->setText(t.remove(u'-'));
    }
  });
}
} // namespace

// Returns a reference to a static function object, so a caller can assign its own picker and the
// dialogs opened later use it. It starts empty, and SzamlaValasztas tests for that before calling
// it. The three functions below work the same way but start with a default.
std::function<int(QWidget *, const THPSzamlaValasztas &)> &Tfrm_INSERTHPTETEL::SzamlaPicker()
{
  static std::function<int(QWidget *, const THPSzamlaValasztas &)> f;
  return f;
}

// The default picker reports false, the same as a cancelled choice, while dm_DataCommon does not
// exist.
std::function<bool(int, TDateTime, Variant &)> &Tfrm_INSERTHPTETEL::ArfolyamPicker()
{
  static std::function<bool(int, TDateTime, Variant &)> f = [](int APenznemID, TDateTime ADatum, Variant &ARate) {
    return dm_DataCommon && dm_DataCommon->SelectArfolyam(APenznemID, ADatum, ARate);
  };
  return f;
}

// The Variant is both input and output: GyujtokodValasztas passes the current code in and reads
// the chosen one from it.
std::function<bool(Variant &, int)> &Tfrm_INSERTHPTETEL::GyujtokodPicker()
{
  static std::function<bool(Variant &, int)> f = [](Variant &AValue, int ATipus) {
    return Tdm_GYUJTOKOD::SelectFrom_GYUJTOKOD(AValue, ATipus);
  };
  return f;
}

// Decides whether the collection codes may be used. Without a main form the default answers no.
// Note the double call at the places of use: the first pair of brackets fetches the function
// object, the second runs it.
std::function<bool()> &Tfrm_INSERTHPTETEL::BusinessYearActive()
{
  static std::function<bool()> f = [] { return frm_MAIN && frm_MAIN->BusinessYearActive(); };
  return f;
}

// Builds the widgets and connects them, but reads no data; the lists and values come from Execute.
// A dialog made directly therefore has empty boxes until LoadGazdEsemek and LoadGyujtokodok are
// called.
Tfrm_INSERTHPTETEL::Tfrm_INSERTHPTETEL(QWidget *AOwner) : Tfrm_EBASEDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_INSERTHPTETEL"));
  setWindowTitle(QStringLiteral("Összeg megadása"));
  // A starting value for the rate lookups; Execute replaces it with the voucher's date.
  Datum = TDateTime::FromQDate(QDate::currentDate());
  auto *root = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  root->addLayout(form);
  pe_GAZDESEM = new QComboBox(this);
  pe_GAZDESEM->setObjectName(QStringLiteral("pe_GAZDESEM"));
  pe_GAZDESEM->setMinimumWidth(320);
  form->addRow(QStringLiteral("Gazdasági esemény:"), pe_GAZDESEM);
  auto *szamla = new QHBoxLayout;
  be_SZAMLA = new QLineEdit(this);
  be_SZAMLA->setObjectName(QStringLiteral("be_SZAMLA"));
  btn_SZAMLA = new QPushButton(QStringLiteral("..."), this);
  btn_SZAMLA->setObjectName(QStringLiteral("btn_SZAMLA"));
  szamla->addWidget(be_SZAMLA);
  szamla->addWidget(btn_SZAMLA);
  form->addRow(QStringLiteral("Számla:"), szamla);
  ce_OSSZEG = new QLineEdit(this);
  ce_OSSZEG->setObjectName(QStringLiteral("ce_OSSZEG"));
  lcb_PENZNEM = new QLabel(this);
  auto *osszeg = new QHBoxLayout;
  osszeg->addWidget(ce_OSSZEG);
  osszeg->addWidget(lcb_PENZNEM);
  form->addRow(QStringLiteral("Bruttó összeg:"), osszeg);
  ce_ARFOLYAM = new QLineEdit(this);
  ce_ARFOLYAM->setObjectName(QStringLiteral("ce_ARFOLYAM"));
  // Each rate editor has its picker beside it (F2 in the editor clicks it).
  auto withButton = [this](QWidget *AParent, QLineEdit *AEdit, const char *AName) {
    auto *b = new QPushButton(QStringLiteral("..."), AParent);
    b->setObjectName(QString::fromLatin1(AName));
    b->setToolTip(QStringLiteral("Árfolyam választás"));
    // The button takes no focus, so a click leaves the cursor in the editor it belongs to.
    b->setFocusPolicy(Qt::NoFocus);
    auto *row = new QHBoxLayout;
    row->addWidget(AEdit);
    row->addWidget(b);
    return std::pair{b, row};
  };
  // The returned row has no parent yet; addRow takes it over. The button is copied to its member
  // because the structured binding is local to the constructor.
  auto [arfBtn, arfRow] = withButton(this, ce_ARFOLYAM, "btn_ARFOLYAM");
  btn_ARFOLYAM = arfBtn;
  form->addRow(QStringLiteral("Árfolyam:"), arfRow);
  cb_KEREKITES_TETELENKENT = new QCheckBox(QStringLiteral("Kerekítés tételenként"), this);
  form->addRow(QString(), cb_KEREKITES_TETELENKENT);
  te_SZOVEG = new QLineEdit(this);
  te_SZOVEG->setObjectName(QStringLiteral("te_SZOVEG"));
  te_SZOVEG->setMaxLength(60);
  form->addRow(QStringLiteral("Szöveg:"), te_SZOVEG);
  gb_BASE_DEVIZA = new QGroupBox(QStringLiteral(" Könyvvezetés devizanemében megadott adatok "), this);
  auto *base = new QFormLayout(gb_BASE_DEVIZA);
  lcb_BASE_PENZNEM = new QLabel(gb_BASE_DEVIZA);
  base->addRow(QStringLiteral("Deviza:"), lcb_BASE_PENZNEM);
  ce_BASE_ARFOLYAM = new QLineEdit(gb_BASE_DEVIZA);
  ce_BASE_ARFOLYAM->setObjectName(QStringLiteral("ce_BASE_ARFOLYAM"));
  auto [baseArfBtn, baseArfRow] = withButton(gb_BASE_DEVIZA, ce_BASE_ARFOLYAM, "btn_BASE_ARFOLYAM");
  btn_BASE_ARFOLYAM = baseArfBtn;
  base->addRow(QStringLiteral("Árfolyam:"), baseArfRow);
  ce_BASE_OSSZEG = new QLineEdit(gb_BASE_DEVIZA);
  ce_BASE_OSSZEG->setObjectName(QStringLiteral("ce_BASE_OSSZEG"));
  base->addRow(QStringLiteral("Összeg:"), ce_BASE_OSSZEG);
  root->addWidget(gb_BASE_DEVIZA);

  // "Gyűjtőkódok megadása" opens the panel of the three collection codes.
  auto *toggle = new QHBoxLayout;
  img_GYUJTOKOD = new QLabel(this);
  img_GYUJTOKOD->setObjectName(QStringLiteral("img_GYUJTOKOD"));
  lb_GYUJTOKOD = new QLabel(QStringLiteral("Gyűjtőkódok megadása"), this);
  lb_GYUJTOKOD->setObjectName(QStringLiteral("lb_GYUJTOKOD"));
  for (QLabel *l : {img_GYUJTOKOD, lb_GYUJTOKOD}) {
    // Labels have no clicked signal, so eventFilter turns a mouse release on the icon or the text
    // into opening or closing the panel.
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(this);
  }
  toggle->addWidget(img_GYUJTOKOD);
  toggle->addWidget(lb_GYUJTOKOD);
  toggle->addStretch();
  root->addLayout(toggle);
  pnl_GYKOD = new QWidget(this);
  pnl_GYKOD->setObjectName(QStringLiteral("pnl_GYKOD"));
  auto *gy = new QFormLayout(pnl_GYKOD);
  gy->setContentsMargins(0, 0, 0, 0);
  // The first two fields are references to the member pointers, so assigning k.Box and k.Button in
  // the loop sets cb_MUNKASZAM, btn_MUNKASZAM and the rest, although the array itself is const.
  const struct
  {
    QComboBox *&Box;
    QPushButton *&Button;
    const char *Name;
    const char *Label;
  } kodok[] = {{cb_MUNKASZAM, btn_MUNKASZAM, "MUNKASZAM", "Munkaszám:"},
               {cb_KOLTSEGHELY, btn_KOLTSEGHELY, "KOLTSEGHELY", "Költséghely:"},
               {cb_KOLTSEGVISELO, btn_KOLTSEGVISELO, "KOLTSEGVISELO", "Költségviselő:"}};
  // Counts 1, 2, 3 along the array. The order must match GyujtokodBox, otherwise a button would
  // open the picker of one code type and fill the box of another.
  int tipus = 1;
  for (const auto &k : kodok) {
    const QString label = QString::fromUtf8(k.Label);
    k.Box = new QComboBox(pnl_GYKOD);
    k.Box->setObjectName(QStringLiteral("cb_") + QString::fromLatin1(k.Name));
    k.Box->setMinimumWidth(260);
    k.Box->installEventFilter(this);
    k.Button = new QPushButton(QStringLiteral("..."), pnl_GYKOD);
    k.Button->setObjectName(QStringLiteral("btn_") + QString::fromLatin1(k.Name));
    // chopped(1) drops the colon of the label: "Munkaszám:" gives the tooltip "Munkaszám
    // választás".
    k.Button->setToolTip(label.chopped(1) + QStringLiteral(" választás"));
    k.Button->setFocusPolicy(Qt::NoFocus);
    // tipus is captured by value, so each button keeps its own number while the counter goes on.
    connect(k.Button, &QPushButton::clicked, this, [this, tipus] { GyujtokodValasztas(tipus); });
    auto *row = new QHBoxLayout;
    row->addWidget(k.Box, 1);
    row->addWidget(k.Button);
    gy->addRow(label, row);
    ++tipus;
  }
  rb_OnlyNetto = new QRadioButton(QStringLiteral("Csak a nettóhoz"), pnl_GYKOD);
  rb_OnlyNetto->setObjectName(QStringLiteral("rb_OnlyNetto"));
  rb_ALLITEMS = new QRadioButton(QStringLiteral("Minden tételhez"), pnl_GYKOD);
  rb_ALLITEMS->setObjectName(QStringLiteral("rb_ALLITEMS"));
  rb_OnlyNetto->setChecked(true);
  auto *rb = new QHBoxLayout;
  rb->addWidget(rb_OnlyNetto);
  rb->addWidget(rb_ALLITEMS);
  rb->addStretch();
  gy->addRow(QString(), rb);
  root->addWidget(pnl_GYKOD);
  // Must come after the three boxes, the radio buttons and both labels exist, since closing
  // touches them. The dialog is not visible yet, so the resizing part is skipped.
  SetExpanded(false);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  btn_OK = new QPushButton(QStringLiteral("Rendben"), this);
  btn_OK->setObjectName(QStringLiteral("btn_OK"));
  btn_CANCEL = new QPushButton(QStringLiteral("Mégsem"), this);
  btn_CANCEL->setObjectName(QStringLiteral("btn_CANCEL"));
  buttons->addWidget(btn_OK);
  buttons->addWidget(btn_CANCEL);
  root->addLayout(buttons);
  // Connected before the recalculating slots below. Qt calls slots in the order of connection, so
  // the minus sign is already gone when OsszegChanged or BASE_OSSZEG_Szamol reads the editor.
  for (QLineEdit *e : {ce_OSSZEG, ce_ARFOLYAM, ce_BASE_ARFOLYAM, ce_BASE_OSSZEG})
    tetNoMinus(e);
  // textEdited is used instead of textChanged so that values written by the code do not start a
  // recalculation, which itself writes into these editors. Code that writes an amount or a rate
  // must therefore call BASE_OSSZEG_Szamol itself.
  connect(ce_OSSZEG, &QLineEdit::textEdited, this, [this] { OsszegChanged(); });
  connect(ce_ARFOLYAM, &QLineEdit::textEdited, this, [this] { BASE_OSSZEG_Szamol(); });
  connect(ce_BASE_ARFOLYAM, &QLineEdit::textEdited, this, [this] { BASE_OSSZEG_Szamol(); });
  connect(btn_SZAMLA, &QPushButton::clicked, this, [this] { SzamlaValasztas(); });
  connect(btn_ARFOLYAM, &QPushButton::clicked, this, [this] { ArfolyamValasztas(false); });
  connect(btn_BASE_ARFOLYAM, &QPushButton::clicked, this, [this] { ArfolyamValasztas(true); });
  // The editors with a picker get the filter for F2; the three code boxes received it when they
  // were made.
  for (QWidget *w : {static_cast<QWidget *>(be_SZAMLA), static_cast<QWidget *>(ce_ARFOLYAM),
                     static_cast<QWidget *>(ce_BASE_ARFOLYAM)})
    w->installEventFilter(this);
  connect(btn_OK, &QPushButton::clicked, this, [this] { Rendben(); });
  connect(btn_CANCEL, &QPushButton::clicked, this, &QDialog::reject);
}

// Parses what the user typed: spaces and non-breaking spaces are dropped and a decimal comma
// becomes a point, so "1 234,50" is read as 1234.50. Text that cannot be parsed gives Null just
// like an empty editor, and Hibak then reports the field as not filled in.
Variant Tfrm_INSERTHPTETEL::ReadCurrency(const QLineEdit *AEdit)
{
  QString t = AEdit->text().trimmed();
  t.remove(u' ').remove(QChar(0x00A0));
  if (t.isEmpty())
    return Variant::Null();
  const std::optional<Currency> c = Currency::Parse(t.replace(u',', u'.'));
  return c ? Variant(*c) : Variant::Null();
}

// The counterpart of ReadCurrency: it writes a decimal comma, and an empty value clears the editor
// instead of showing zero.
void Tfrm_INSERTHPTETEL::WriteCurrency(QLineEdit *AEdit, const Variant &AValue, int ADecimals)
{
  AEdit->setText(HPUres(AValue) ? QString() : AValue.AsCurrency().ToString(ADecimals, u','));
}

// Converts the voucher amount to the book currency by way of currency 1. An empty amount gives
// zero. Equal currencies, or an empty or zero base rate, give the amount back as it is, which also
// keeps zero out of the divisions below. An empty voucher rate counts as 1.
Currency Tfrm_INSERTHPTETEL::BaseOsszeg(int APenznemID, int ABasePenznemID, const Variant &AOsszeg,
                                        const Variant &AArfolyam, const Variant &ABaseArfolyam)
{
  if (HPUres(AOsszeg))
    return Currency();
  const Currency osszeg = AOsszeg.AsCurrency();
  if (APenznemID == ABasePenznemID || HPUres(ABaseArfolyam) || ABaseArfolyam.AsCurrency() == Currency())
    return osszeg;
  const long double arf = HPUres(AArfolyam) ? 1.0L : AArfolyam.AsCurrency().ToLongDouble();
  const long double basearf = ABaseArfolyam.AsCurrency().ToLongDouble();
  // Both currencies are foreign: 100 at rate 400 is 40000 in currency 1, and with a base rate of
  // 320 that makes 125.
  if (APenznemID != 1 && ABasePenznemID != 1)
    return tetKerekit(osszeg.ToLongDouble() * arf / basearf);
  // The book currency is currency 1, so multiplying is enough: 100 at 400 is 40000.
  if (APenznemID != 1)
    return tetKerekit(osszeg.ToLongDouble() * arf);
  // The voucher is in currency 1 and the books are foreign: 40000 at a base rate of 400 is 100.
  return tetKerekit(osszeg.ToLongDouble() / basearf);
}

// Converts an invoice's payable amount to the voucher's currency. An invoice currency of 0 means
// unknown and, like an equal currency, leaves the amount unconverted.
Currency Tfrm_INSERTHPTETEL::SzamlaOsszeg(Currency AFizetendo, int ASzamlaPenznemID, Currency ASzamlaArfolyam,
                                          int APenznemID, Currency AArfolyam)
{
  Currency r = AFizetendo;
  if (ASzamlaPenznemID != 0 && ASzamlaPenznemID != APenznemID) {
    const long double v = AFizetendo.ToLongDouble() * ASzamlaArfolyam.ToLongDouble();
    // v is the amount in currency 1. An invoice of 100 at 400 stays 40000 on a voucher in currency
    // 1 and becomes 125 on one whose rate is 320. The test for a zero rate avoids dividing by it.
    r = APenznemID != 1 && AArfolyam != Currency() ? tetKerekit(v / AArfolyam.ToLongDouble()) : tetKerekit(v);
  }
  // The amount editors take no minus sign, so a negative payable amount is entered by its absolute
  // value; the direction of the voucher is held in Beveteli.
  return r < Currency() ? -r : r;
}

// Gathers the missing fields into one message, so the user sees them together instead of one per
// attempt. An empty string means the input is complete. The two book currency checks apply when
// ABaseLathato is true, because otherwise the user cannot see those fields to fill them in.
QString Tfrm_INSERTHPTETEL::Hibak(const Variant &AGazdEsemID, const Variant &AOsszeg, const Variant &APenznemID,
                                  const Variant &AArfolyam, bool ABaseLathato, const Variant &ABaseArfolyam,
                                  const Variant &ABaseOsszeg)
{
  QStringList h;
  if (HPUres(AGazdEsemID))
    h << QStringLiteral("Gazdasági esemény megadása kötelező!");
  if (HPUres(AOsszeg))
    h << QStringLiteral("Bruttó összeg nincs kitöltve!");
  if (HPUres(APenznemID))
    h << QStringLiteral("Deviza nincs megadva!");
  if (HPUres(AArfolyam) || AArfolyam.AsCurrency() == Currency())
    h << QStringLiteral("Deviza árfolyama nincs megadva!");
  if (ABaseLathato && (HPUres(ABaseArfolyam) || ABaseArfolyam.AsCurrency() == Currency()))
    h << QStringLiteral("Könyvvezetés devizanemének árfolyama nincs megadva!");
  if (ABaseLathato && HPUres(ABaseOsszeg))
    h << QStringLiteral("Könyvvezetés devizanemében megadott összeg nincs kitöltve!");
  if (h.isEmpty())
    return QString();
  QString s = QStringLiteral("Hiányos adat kitöltés!");
  for (const QString &x : h)
    s += QStringLiteral("\r\n\r\n") + x;
  return s;
}

// Asks the database for the rate at which the desk's stock is paid out. Mode 1 is FIFO, where the
// rate depends on the amount taken; mode 2 is the weighted average, which needs the desk alone. In
// another mode, or when the query yields no rate, ARate comes back unchanged.
Variant Tfrm_INSERTHPTETEL::KeszletArfolyam(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATr,
                                            int AKeszletertekMod, int APenztarID, Currency AOsszeg, const Variant &ARate)
{
  Variant r;
  if (AKeszletertekMod == 1)
    r = TPenztarSQL::Value(AController, ATr, QStringLiteral("Penztarbizonylat\\getfifoarfolyam"),
                           QStringLiteral("OUT_ARFOLYAM"),
                           {QStringLiteral("PENZTAR_ID"), QStringLiteral("OSSZEG"), QStringLiteral("ARFOLYAM")},
                           {Variant(APenztarID), Variant(AOsszeg), ARate});
  else if (AKeszletertekMod == 2)
    r = TPenztarSQL::Value(AController, ATr, QStringLiteral("Penztarbizonylat\\getsulyozottatlagarfolyam"),
                           QStringLiteral("OUT_ARFOLYAM"), {QStringLiteral("PENZTAR_ID")}, {Variant(APenztarID)});
  return HPUres(r) ? ARate : r;
}

// True when the voucher and book currencies differ. An unset currency counts as 1 on both sides,
// so two unset ones are equal.
bool Tfrm_INSERTHPTETEL::BaseLathato() const
{
  return tetInt(PenznemID, 1) != tetInt(BasePenznemID, 1);
}

// Null when nothing is selected, which Hibak reports as a missing economic event.
Variant Tfrm_INSERTHPTETEL::SelectedGazdEsemID() const
{
  const QVariant v = pe_GAZDESEM->currentData();
  return pe_GAZDESEM->currentIndex() < 0 || !v.isValid() ? Variant::Null() : Variant(v.toInt());
}

QString Tfrm_INSERTHPTETEL::SelectedGazdEsem() const
{
  return pe_GAZDESEM->currentIndex() < 0 ? QString() : pe_GAZDESEM->currentText();
}

// Fills the list for the current direction and partner mode, so FixPartner and Beveteli must be
// set before the call. AModifiedID passes the event of an item being modified to the query.
void Tfrm_INSERTHPTETEL::LoadGazdEsemek(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATr,
                                        const Variant &AUzletievID, const Variant &AModifiedID)
{
  pe_GAZDESEM->clear();
  std::unique_ptr<zef::TzefDataSet> rows = TPenztarSQL::Rows(
      AController, ATr, QStringLiteral("Penztarbizonylat\\hpgazdesemek"),
      {QStringLiteral("UZLETIEV_ID"), QStringLiteral("FOLYOSZAMLAS"), QStringLiteral("BEVETELI"),
       QStringLiteral("MODIFIED_GAZDASAGIESEMENY_ID")},
      {AUzletievID, Variant(FixPartner ? 1 : 0), Variant(Beveteli ? 1 : 0), HPUres(AModifiedID) ? Variant::Null() : AModifiedID});
  for (rows->First(); !rows->Eof(); rows->Next())
    pe_GAZDESEM->addItem(rows->FieldByName(QStringLiteral("MEGNEVEZES")).AsString(),
                         rows->FieldByName(QStringLiteral("GAZDASAGIESEMENY_ID")).AsInteger());
  // Qt selects the first entry added to an empty box by itself. This line takes that back unless
  // there is just one entry, so that with several the user has to choose.
  pe_GAZDESEM->setCurrentIndex(pe_GAZDESEM->count() == 1 ? 0 : -1);
}

// Refills the three code boxes from one query, sorting its rows by TIPUS. Refilling puts each box
// back to its empty first entry.
void Tfrm_INSERTHPTETEL::LoadGyujtokodok(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATr)
{
  for (int t = 1; t <= 3; ++t) {
    GyujtokodBox(t)->clear();
    // The empty entry carries no data, so Gyujtokod returns Null for it: this is how "no code" is
    // chosen.
    GyujtokodBox(t)->addItem(QString());
  }
  std::unique_ptr<zef::TzefDataSet> rows =
      TPenztarSQL::Rows(AController, ATr, QStringLiteral("Penztarbizonylat\\gyujtokodok"), {}, {});
  for (rows->First(); !rows->Eof(); rows->Next()) {
    QComboBox *box = GyujtokodBox(rows->FieldByName(QStringLiteral("TIPUS")).AsInteger());
    // Rows whose type is outside 1 to 3 have no box and are passed over.
    if (!box)
      continue;
    const QString nev = rows->FieldByName(QStringLiteral("MEGNEVEZES")).AsString();
    const QString kod = rows->FieldByName(QStringLiteral("GYUJTOKOD")).AsString();
    // Shows "code - name", or the code alone when the name is empty. The ID travels as item data,
    // which GyujtokodValasztas searches by.
    box->addItem(nev.isEmpty() ? kod : kod + QStringLiteral(" - ") + nev,
                 rows->FieldByName(QStringLiteral("GYUJTOKOD_ID")).AsInteger());
  }
}

// The one place that ties the type numbers 1, 2, 3 to the boxes. Other numbers give nullptr, which
// the callers taking a type from outside check for.
QComboBox *Tfrm_INSERTHPTETEL::GyujtokodBox(int ATipus) const
{
  switch (ATipus) {
  case 1: return cb_MUNKASZAM;
  case 2: return cb_KOLTSEGHELY;
  case 3: return cb_KOLTSEGVISELO;
  default: return nullptr;
  }
}

// Null for an unknown type, for no selection and for the empty first entry alike, since in those
// cases the item data is invalid.
Variant Tfrm_INSERTHPTETEL::Gyujtokod(int ATipus) const
{
  const QComboBox *box = GyujtokodBox(ATipus);
  const QVariant v = box ? box->currentData() : QVariant();
  return v.isValid() ? Variant(v.toInt()) : Variant::Null();
}

// Opens or closes the panel of the collection codes. Opening is refused without an active business
// year; closing needs no such condition.
void Tfrm_INSERTHPTETEL::SetExpanded(bool AValue)
{
  if (AValue && !BusinessYearActive()())
    return;
  const bool was = FExpanded;
  FExpanded = AValue;
  // The height has to be taken before the panel's visibility changes, as the shift at the end is
  // computed from it.
  const int before = height();
  pnl_GYKOD->setVisible(AValue);
  pnl_GYKOD->setEnabled(AValue);
  QFont f = lb_GYUJTOKOD->font();
  f.setUnderline(AValue);
  lb_GYUJTOKOD->setFont(f);
  img_GYUJTOKOD->setText(AValue ? QStringLiteral("\u25BC") : QStringLiteral("\u25B6"));
  if (!AValue) {
    // A closed panel forgets what was entered in it.
    rb_OnlyNetto->setChecked(true);
    // Index 0 is the empty entry; a box not loaded yet has no entries and gets -1. After closing,
    // Gyujtokod returns Null for the three types, so Execute hands back no codes from a closed
    // panel.
    for (int t = 1; t <= 3; ++t)
      GyujtokodBox(t)->setCurrentIndex(GyujtokodBox(t)->count() > 0 ? 0 : -1);
  }
  // Without a change, or before the dialog is shown, there is nothing to resize. Execute closes
  // the panel before exec and leaves here.
  if (was == AValue || !isVisible())
    return;
  // The page grows or shrinks by the panel; the form keeps its middle where it was.
  adjustSize();
  // If the panel adds 100 pixels, the form moves up by 50; on closing the difference is negative
  // and it moves down by 50.
  move(x(), y() - (height() - before) / 2);
}

// Serves both rate buttons; ABase selects the editor and the currency whose rate is asked for, as
// of Datum. A cancelled choice or an empty rate leaves the editor as it was.
void Tfrm_INSERTHPTETEL::ArfolyamValasztas(bool ABase)
{
  QLineEdit *edit = ABase ? ce_BASE_ARFOLYAM : ce_ARFOLYAM;
  // isVisibleTo(this) asks whether the editor would show within the dialog, so the base rate is
  // skipped while its group box is hidden. The enabled test keeps a locked rate from being
  // replaced through the picker.
  if (!edit->isEnabled() || !edit->isVisibleTo(this) || !ArfolyamPicker())
    return;
  Variant rate;
  if (!ArfolyamPicker()(tetInt(ABase ? BasePenznemID : PenznemID, 1), Datum, rate) || HPUres(rate))
    return;
  WriteCurrency(edit, rate, 4);
  // WriteCurrency does not emit textEdited, so the book amount is recalculated by hand.
  BASE_OSSZEG_Szamol();
}

// Works on an open panel only. The current code goes into the picker, and the box changes when the
// picker accepts and returns a code.
void Tfrm_INSERTHPTETEL::GyujtokodValasztas(int ATipus)
{
  QComboBox *box = GyujtokodBox(ATipus);
  if (!box || !FExpanded || !GyujtokodPicker())
    return;
  Variant v = Gyujtokod(ATipus);
  if (!GyujtokodPicker()(v, ATipus) || HPUres(v))
    return;
  int i = box->findData(v.AsInteger());
  if (i < 0) {
    // A code made in the picker meanwhile: the boxes are read again.
    LoadGyujtokodok(zef::TZefDBControllers::Instance().MainController(), nullptr);
    i = box->findData(v.AsInteger());
  }
  box->setCurrentIndex(i);
}

bool Tfrm_INSERTHPTETEL::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // Returning true ends the handling of the release here, so the label itself does not get it.
  if (AEvent->type() == QEvent::MouseButtonRelease && (AWatched == img_GYUJTOKOD || AWatched == lb_GYUJTOKOD)) {
    SetExpanded(!FExpanded);
    return true;
  }
  // Plain F2 alone counts; with Shift, Ctrl or Alt the key goes on to the base class.
  if (AEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_F2 &&
      static_cast<QKeyEvent *>(AEvent)->modifiers() == Qt::NoModifier) {
    // F2 in an editor clicks its own button.
    const std::pair<QObject *, QPushButton *> gombok[] = {{be_SZAMLA, btn_SZAMLA},
                                                          {ce_ARFOLYAM, btn_ARFOLYAM},
                                                          {ce_BASE_ARFOLYAM, btn_BASE_ARFOLYAM},
                                                          {cb_MUNKASZAM, btn_MUNKASZAM},
                                                          {cb_KOLTSEGHELY, btn_KOLTSEGHELY},
                                                          {cb_KOLTSEGVISELO, btn_KOLTSEGVISELO}};
    for (const auto &[editor, gomb] : gombok)
      if (AWatched == editor) {
        // F2 is swallowed even when the button is disabled, so the key does the same thing, or
        // nothing, in these editors and does not reach other handlers.
        if (gomb->isEnabled())
          gomb->click();
        return true;
      }
  }
  return Tfrm_EBASEDIALOG::eventFilter(AWatched, AEvent);
}

// Recomputes the book currency amount from the editors. It runs on user edits of the amount and
// the rates and is called directly after the code writes one of them. A book amount typed by hand
// stays until the next such run overwrites it.
void Tfrm_INSERTHPTETEL::BASE_OSSZEG_Szamol()
{
  // With equal currencies the hidden fields mirror the visible ones, so Execute can read the base
  // rate and base amount from the same editors in both cases.
  if (!BaseLathato()) {
    ce_BASE_ARFOLYAM->setText(ce_ARFOLYAM->text());
    ce_BASE_OSSZEG->setText(ce_OSSZEG->text());
    return;
  }
  WriteCurrency(ce_BASE_OSSZEG,
                Variant(BaseOsszeg(tetInt(PenznemID, 1), tetInt(BasePenznemID, 1), ReadCurrency(ce_OSSZEG),
                                   ReadCurrency(ce_ARFOLYAM), ReadCurrency(ce_BASE_ARFOLYAM))));
}

// Runs on user edits of the amount. For payments in a foreign currency from a FIFO or
// weighted-average desk it also fetches the rate, because under FIFO a larger amount may reach
// stock bought at another rate.
void Tfrm_INSERTHPTETEL::OsszegChanged()
{
  BASE_OSSZEG_Szamol();
  if (Beveteli || tetInt(PenznemID, 1) == 1 || (KeszletertekMod != 1 && KeszletertekMod != 2))
    return;
  const Variant o = ReadCurrency(ce_OSSZEG);
  // The rate in the editor goes along as the fallback, so it stays when the desk yields none. An
  // empty amount is asked for as zero.
  const Variant r = KeszletArfolyam(zef::TZefDBControllers::Instance().MainController(), nullptr, KeszletertekMod,
                                    PenztarID, HPUres(o) ? Currency() : o.AsCurrency(), ReadCurrency(ce_ARFOLYAM));
  WriteCurrency(ce_ARFOLYAM, r, 4);
  // The rate has just changed, so the book amount computed at the top no longer matches it.
  BASE_OSSZEG_Szamol();
}

// Lets the user pick an invoice and takes its number, ID, currency and payable amount over. The
// fields stay untouched when the choice is cancelled or the invoice cannot be read.
void Tfrm_INSERTHPTETEL::SzamlaValasztas()
{
  if (!SzamlaPicker()) {
    zef::ShowMessageOK(QStringLiteral("A számla választás ebben a programban nem érhető el."),
                  zef::TzefDialogKind::dkInformation);
    return;
  }
  THPSzamlaValasztas p;
  // The direction of the voucher decides the kind of invoice offered: exactly one of the two flags
  // is set. The partner is passed on when it is fixed, otherwise 0.
  p.KimenoHPhoz = Beveteli;
  p.BejovoHPhoz = !Beveteli;
  p.PartnerID = FixPartner ? tetInt(PartnerID, 0) : 0;
  const int id = SzamlaPicker()(this, p);
  if (id <= 0)
    return;
  zef::TzefDatabaseController *c = zef::TZefDBControllers::Instance().MainController();
  std::unique_ptr<zef::TzefDataSet> s = TPenztarSQL::Rows(c, nullptr, QStringLiteral("Szamla\\szamlainfo_sel"),
                                                          {QStringLiteral("SZAMLA_ID")}, {Variant(id)});
  if (s->IsEmpty())
    return;
  s->First();
  SzamlaID = Variant(id);
  Szamlaszam = s->FieldByName(QStringLiteral("SZAMLASZAM")).Value();
  be_SZAMLA->setText(Szamlaszam.IsNull() ? QString() : Szamlaszam.AsString());
  const zef::TzefField &f = s->FieldByName(QStringLiteral("FIZETENDO"));
  const Currency fizetendo = f.IsNull() ? Currency() : f.AsCurrency();
  const int szp = tetInt(s->FieldByName(QStringLiteral("PENZNEM_ID")).Value(), 0);
  // Rate 1 serves invoices in currency 1 or in an unknown one. For other currencies the rate valid
  // on the voucher's date is looked up, not the one in the voucher's own rate editor.
  Currency szarf(1);
  if (szp != 0 && szp != 1) {
    const Variant r = TPenztarSQL::Value(c, nullptr, QStringLiteral("Szamla\\arfolyam_sel"), QStringLiteral("ARFOLYAM"),
                                         {QStringLiteral("PENZNEM_ID"), QStringLiteral("DATUM")},
                                         {Variant(szp), Variant(Datum)});
    szarf = HPUres(r) ? Currency(1) : r.AsCurrency();
  }
  const Variant arf = ReadCurrency(ce_ARFOLYAM);
  // The payable amount is put into the voucher's currency, replacing what was typed. An empty
  // voucher rate counts as 1.
  WriteCurrency(ce_OSSZEG, Variant(SzamlaOsszeg(fizetendo, szp, szarf, tetInt(PenznemID, 1),
                                                HPUres(arf) ? Currency(1) : arf.AsCurrency())));
  // The unknown currency 0 is stored as Null, so the caller does not receive 0 as an ID.
  SzamlaPenznemID = szp == 0 ? Variant::Null() : Variant(szp);
  BASE_OSSZEG_Szamol();
}

// The OK button. It first brings the invoice members in line with the editor, then checks the
// input; on an error the message is shown and the dialog stays open with the entries kept.
bool Tfrm_INSERTHPTETEL::Rendben()
{
  const QString szam = be_SZAMLA->text().trimmed();
  // Emptying the editor drops the link to the invoice too, so no ID remains without a number.
  if (szam.isEmpty()) {
    SzamlaID = Variant::Null();
    Szamlaszam = Variant::Null();
  } else {
    Szamlaszam = Variant(szam);
  }
  const QString h = Hibak(SelectedGazdEsemID(), ReadCurrency(ce_OSSZEG), PenznemID, ReadCurrency(ce_ARFOLYAM),
                          BaseLathato(), ReadCurrency(ce_BASE_ARFOLYAM), ReadCurrency(ce_BASE_OSSZEG));
  if (!h.isEmpty()) {
    zef::ShowMessageOK(h, zef::TzefDialogKind::dkError);
    return false;
  }
  accept();
  return true;
}

// Shows the dialog for one item and returns true if it was accepted. Most arguments are in and
// out: their values on entry fill the form. On cancel they keep those values, except the three
// collection codes and AGyujtokodToAll, which are reset before the dialog opens.
bool Tfrm_INSERTHPTETEL::Execute(TDateTime ADatum, bool ABeveteli, bool AFixPartner, int AKeszletertekMod,
                                 const Variant &APartnerID, const Variant &APenznemID, const Variant &ABasePenznemID,
                                 Variant &AArfolyam, Variant &ABaseArfolyam, Variant &AGazdEsemID, Variant &AGazdEsem,
                                 Variant &ASzamlaID, Variant &ASzamlaszam, Variant &ASzamlaPenznemID, Variant &ASzoveg,
                                 Currency &AOsszeg, Currency &ABaseOsszeg, bool &AKerekitesTetelenkent,
                                 Variant &aGYKOD_Munkaszam, Variant &aGYKOD_Koltseghely, Variant &aGYKOD_Koltsegviselo,
                                 bool &AGyujtokodToAll, int APenztarID)
{
  Tfrm_INSERTHPTETEL d;
  // These members must be set before the lists are loaded and BaseLathato is asked, since both
  // read them.
  d.Datum = ADatum;
  d.Beveteli = ABeveteli;
  d.FixPartner = AFixPartner;
  d.KeszletertekMod = AKeszletertekMod;
  d.PartnerID = APartnerID;
  d.PenznemID = HPUres(APenznemID) ? Variant(1) : APenznemID;
  d.BasePenznemID = HPUres(ABasePenznemID) ? Variant(1) : ABasePenznemID;
  d.PenztarID = APenztarID;
  d.be_SZAMLA->setEnabled(AFixPartner);
  d.btn_SZAMLA->setEnabled(AFixPartner);
  zef::TzefDatabaseController *main = zef::TZefDBControllers::Instance().MainController();
  d.LoadGazdEsemek(main, nullptr, TPenztarSQL::CommonParam(QStringLiteral("CURRENT_UZLETIEV_ID")), AGazdEsemID);
  d.LoadGyujtokodok(main, nullptr);
  // Without an active business year the toggle is hidden, so the panel cannot be opened by
  // clicking.
  const bool ev = BusinessYearActive() && BusinessYearActive()();
  d.img_GYUJTOKOD->setVisible(ev);
  d.lb_GYUJTOKOD->setVisible(ev);
  d.SetExpanded(false);
  if (!HPUres(AGazdEsemID)) {
    // An event missing from the list gives -1, which clears the selection, so the user has to
    // choose before OK succeeds.
    const int i = d.pe_GAZDESEM->findData(AGazdEsemID.AsInteger());
    d.pe_GAZDESEM->setCurrentIndex(i);
  }
  const int penznem = tetInt(d.PenznemID, 1);
  // The currency boxes show the codes of the voucher's and the book currency.
  auto kod = [](int APenznemID) {
    if (APenznemID == 1)
      return QStringLiteral("HUF");
    try {
      return Tdm_PENZNEMCACHE::GetPenznemCache().GetDevizanem(APenznemID);
    } catch (const zef::Exception &) {
      return QString(); // an unknown currency shows no code
    }
  };
  d.lcb_PENZNEM->setText(kod(penznem));
  d.lcb_BASE_PENZNEM->setText(kod(tetInt(d.BasePenznemID, 1)));
  // Currency 1 is the unit of the rates, so its own rate is fixed at 1 whatever the caller passed.
  WriteCurrency(d.ce_ARFOLYAM, penznem == 1 ? Variant(Currency(1)) : AArfolyam, 4);
  WriteCurrency(d.ce_BASE_ARFOLYAM, ABaseArfolyam, 4);
  // A foreign payment from a FIFO or weighted-average desk takes its rate from the desk.
  d.FArfolyamTiltott = penznem == 1 || (!ABeveteli && (AKeszletertekMod == 1 || AKeszletertekMod == 2));
  d.ce_ARFOLYAM->setEnabled(!d.FArfolyamTiltott);
  d.btn_ARFOLYAM->setEnabled(!d.FArfolyamTiltott);
  d.cb_KEREKITES_TETELENKENT->setVisible(penznem == 1);
  // Rounding per item applies to currency 1 alone. For others the hidden box is unchecked, so
  // AKerekitesTetelenkent comes back false.
  d.cb_KEREKITES_TETELENKENT->setChecked(penznem == 1 && AKerekitesTetelenkent);
  // A zero amount means a new item: the editor stays empty, and Hibak asks for the amount if the
  // user leaves it so.
  if (AOsszeg != Currency())
    WriteCurrency(d.ce_OSSZEG, Variant(AOsszeg));
  d.be_SZAMLA->setText(HPUres(ASzamlaszam) ? QString() : ASzamlaszam.AsString());
  d.SzamlaID = ASzamlaID;
  d.Szamlaszam = ASzamlaszam;
  d.SzamlaPenznemID = ASzamlaPenznemID;
  d.te_SZOVEG->setText(HPUres(ASzoveg) ? QString() : ASzoveg.AsString());
  d.gb_BASE_DEVIZA->setVisible(d.BaseLathato());
  // Comes after the amount and both rates are in place. The book amount shown is computed from
  // them, not taken from ABaseOsszeg.
  d.BASE_OSSZEG_Szamol();
  aGYKOD_Munkaszam = Variant::Null();
  aGYKOD_Koltseghely = Variant::Null();
  aGYKOD_Koltsegviselo = Variant::Null();
  AGyujtokodToAll = false;
  if (d.exec() != QDialog::Accepted)
    return false;
  AGazdEsemID = d.SelectedGazdEsemID();
  AGazdEsem = Variant(d.SelectedGazdEsem());
  ASzamlaID = d.SzamlaID;
  ASzamlaszam = d.Szamlaszam;
  ASzamlaPenznemID = d.SzamlaPenznemID;
  ASzoveg = d.te_SZOVEG->text().isEmpty() ? Variant::Null() : Variant(d.te_SZOVEG->text());
  const Variant o = ReadCurrency(d.ce_OSSZEG);
  AOsszeg = HPUres(o) ? Currency() : o.AsCurrency();
  const Variant bo = ReadCurrency(d.ce_BASE_OSSZEG);
  // An empty book amount leaves the caller's ABaseOsszeg as it was.
  if (!HPUres(bo))
    ABaseOsszeg = bo.AsCurrency();
  AKerekitesTetelenkent = d.cb_KEREKITES_TETELENKENT->isChecked();
  AArfolyam = ReadCurrency(d.ce_ARFOLYAM);
  if (HPUres(AArfolyam))
    AArfolyam = Variant(Currency(1));
  ABaseArfolyam = ReadCurrency(d.ce_BASE_ARFOLYAM);
  aGYKOD_Munkaszam = d.Gyujtokod(1);
  aGYKOD_Koltseghely = d.Gyujtokod(2);
  aGYKOD_Koltsegviselo = d.Gyujtokod(3);
  // Applying the codes to all items counts only with the panel open; otherwise the caller gets
  // false.
  AGyujtokodToAll = d.Expanded() && d.rb_ALLITEMS->isChecked();
  return true;
}
