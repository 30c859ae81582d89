/*
 * Asks for one amount in a modal dialog, typed as gross or net, together with its currency, rate,
 * date and up to three codes, and hands the result back in the caller's record. Execute runs the
 * whole path: it creates the dialog, Prepare fills it from the record, and Run shows it and has
 * Store write back on acceptance. FOsszeg holds the figures behind the fields; the edit handlers
 * update it and UpdateOk enables OK from it. Decimals, the daily rate and the two pickers go
 * through static functions returned by reference, so replacing one affects later calls from any
 * instance.
 */
#include "frm_osszegmegadasa.h"

#include "common/appconfig.h"
#include "common/devtools.h"
#include "common/firmconfig.h"
#include "registers/firms/dm_gyujtokod.h"
#include "registers/registerpickers.h"
#include "shell/dm_datacommon.h"

#include "zef/common/dialogs.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using zef::Currency;
using zef::Variant;

namespace {
// Removes ordinary and no-break spaces, then takes the comma as decimal sign if there is one and
// the point otherwise: "1 234,50" is read as "1234,50" with a comma, "1234.5" with a point. Blank
// text means no amount, which is different from zero.
std::optional<Currency> readAmount(const QString &AText)
{
  QString t = AText.trimmed();
  t.remove(QChar(0x00A0));
  t.remove(u' ');
  if (t.isEmpty())
    return std::nullopt;
  return Currency::Parse(t, t.contains(u',') ? u',' : u'.');
}

// Writes with the comma and the no-break space that readAmount accepts, because the user may go on
// editing this text. No amount gives an empty field, not a zero.
QString amountText(const std::optional<Currency> &AValue, int ADecimals)
{
  return AValue ? AValue->ToString(ADecimals, u',', QChar(0x00A0)) : QString();
}

// May be null; the callers here test it and then do without the database.
zef::TzefDatabaseController *controller() { return zef::TZefDBControllers::Instance().MainController(); }
} // namespace

// Number of decimals for a currency. Without a database it is 0 for currency 1 and 2 for the
// others; with one, the stored procedure decides, and an empty or null answer counts as 0. The
// function object is created at the first call and shared by later ones.
std::function<int(int, int)> &Tfrm_OSSZEGMEGADASA::Tizedes()
{
  static std::function<int(int, int)> f = [](int APenznemID, int AFszJelleg) {
    zef::TzefDatabaseController *c = controller();
    if (!c)
      return APenznemID == 1 ? 0 : 2;
    zef::TzefDataSetPtr d = c->ExecSQLResult(
        QStringLiteral("select FOKONYVTIZEDES from SP_DEVIZANEM_FOKONYVTIZEDES(:C, :P, :F)"),
        {QStringLiteral("C"), QStringLiteral("P"), QStringLiteral("F")},
        {Variant(TFirmConfig::Instance().CurrentFirmID), Variant(APenznemID), Variant(int16_t(AFszJelleg))});
    d->First();
    return d->IsEmpty() || d->Fields(0).IsNull() ? 0 : d->Fields(0).AsInteger();
  };
  return f;
}

// Rate of a currency on a day. When the common data module is absent or has no rate, the answer is
// 1 and not an empty value, so the rate field gets filled in that case too.
std::function<std::optional<TRate>(int, zef::TDateTime)> &Tfrm_OSSZEGMEGADASA::NapiArfolyam()
{
  static std::function<std::optional<TRate>(int, zef::TDateTime)> f = [](int APenznemID,
                                                                         zef::TDateTime ADatum) -> std::optional<TRate> {
    if (!dm_DataCommon)
      return TRate::FromCurrency(Currency(1));
    const Variant v = dm_DataCommon->GetArfolyam(APenznemID, ADatum, true);
    return v.IsNull() || v.IsEmpty() ? TRate::FromCurrency(Currency(1)) : TRate::FromVariant(v);
  };
  return f;
}

// Lets the user pick a rate. Without the common data module it returns false, which PickRate
// treats like a cancelled choice.
std::function<bool(int, zef::TDateTime, Variant &)> &Tfrm_OSSZEGMEGADASA::ValasztArfolyam()
{
  static std::function<bool(int, zef::TDateTime, Variant &)> f = [](int APenznemID, zef::TDateTime ADatum,
                                                                   Variant &AArfolyam) {
    return dm_DataCommon && dm_DataCommon->SelectArfolyam(APenznemID, ADatum, AArfolyam);
  };
  return f;
}

std::function<bool(Variant &, int)> &Tfrm_OSSZEGMEGADASA::ValasztGyujtokod()
{
  static std::function<bool(Variant &, int)> f = [](Variant &AGyujtokodID, int ATipus) {
    return Tdm_GYUJTOKOD::SelectFrom_GYUJTOKOD(AGyujtokodID, ATipus);
  };
  return f;
}

Tfrm_OSSZEGMEGADASA::Tfrm_OSSZEGMEGADASA(QWidget *AOwner) : Tfrm_EBASEBUTTONDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_OSSZEGMEGADASA"));
  setWindowTitle(QStringLiteral("Összeg megadása"));
  Message = [](const QString &AText) { zef::ShowMessageOK(AText); };
  auto *box = new QVBoxLayout(pnl_DIALOG);
  // The codes on top, then the date, then the amounts.
  lb_Gyujtokod = new QLabel(QStringLiteral("<a href=\"#\">Gyűjtőkódok</a>"), pnl_DIALOG);
  lb_Gyujtokod->setObjectName(QStringLiteral("lb_Gyujtokod"));
  lb_Gyujtokod->setToolTip(QStringLiteral("[Ctrl+F2]"));
  connect(lb_Gyujtokod, &QLabel::linkActivated, this, [this] { ToggleGyujtokod(); });
  // The image beside it shows whether the panel is open, and toggles it too.
  img_Gyujtokod = new QToolButton(pnl_DIALOG);
  img_Gyujtokod->setObjectName(QStringLiteral("img_Gyujtokod"));
  img_Gyujtokod->setAutoRaise(true);
  img_Gyujtokod->setFocusPolicy(Qt::NoFocus);
  img_Gyujtokod->setToolTip(QStringLiteral("[Ctrl+F2]"));
  img_Gyujtokod->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  connect(img_Gyujtokod, &QToolButton::clicked, this, [this] { ToggleGyujtokod(); });
  auto *codes = new QHBoxLayout;
  codes->addWidget(img_Gyujtokod);
  codes->addWidget(lb_Gyujtokod, 1);
  box->addLayout(codes);
  pnl_GYUJTOKOD = new QWidget(pnl_DIALOG);
  pnl_GYUJTOKOD->setObjectName(QStringLiteral("pnl_GYUJTOKOD"));
  auto *gy = new QFormLayout(pnl_GYUJTOKOD);
  // Builds one code row: a combo filled with the firm's codes of type ATipus, and a button that
  // opens the picker for the same type. The created button goes back through AButton, so the
  // member is set when the call returns.
  const auto code = [this, gy](const char *AName, const QString &ALabel, int ATipus, QToolButton *&AButton,
                               const QString &AHint) {
    auto *c = new QComboBox(pnl_GYUJTOKOD);
    c->setObjectName(QString::fromLatin1(AName));
    // The first entry carries an invalid QVariant and stands for no code; Store turns it into
    // Null. It is also the whole list when there is no database.
    c->addItem(QString(), QVariant());
    if (zef::TzefDatabaseController *db = controller()) {
      zef::TzefDataSetPtr d = db->ExecSQLResult(
          QStringLiteral("select GYUJTOKOD_ID, GYUJTOKOD, MEGNEVEZES from GYUJTOKODOK where TIPUS = :T and CEG_ID = :C "
                         "order by GYUJTOKOD"),
          {QStringLiteral("T"), QStringLiteral("C")}, {Variant(ATipus), Variant(TFirmConfig::Instance().CurrentFirmID)});
      for (d->First(); !d->Eof(); d->Next())
        c->addItem(d->Fields(1).AsString() + QStringLiteral(" - ") + d->Fields(2).AsString(), d->Fields(0).AsInteger());
    }
    // cb_MUNKASZAM's button is btn_MUNKASZAM.
    AButton = RegisterEditorButton(pnl_GYUJTOKOD, "", QStringLiteral("…"), AHint);
    AButton->setObjectName(QStringLiteral("btn_") + QString::fromLatin1(AName).mid(3));
    connect(AButton, &QToolButton::clicked, this, [this, c, ATipus] { PickGyujtokod(c, ATipus); });
    gy->addRow(ALabel, RegisterEditorRow(c, {AButton}));
    return c;
  };
  cb_MUNKASZAM = code("cb_MUNKASZAM", QStringLiteral("Munkaszám:"), 1, btn_MUNKASZAM,
                      QStringLiteral("Munkaszám választás a törzsből"));
  cb_KOLTSEGHELY = code("cb_KOLTSEGHELY", QStringLiteral("Költséghely:"), 2, btn_KOLTSEGHELY,
                        QStringLiteral("Költséghely választás a törzsből"));
  cb_KOLTSEGVISELO = code("cb_KOLTSEGVISELO", QStringLiteral("Költségviselő:"), 3, btn_KOLTSEGVISELO,
                          QStringLiteral("Költségviselő választás a törzsből"));
  rb_OnlyNetto = new QRadioButton(QStringLiteral("Csak a &nettóhoz"), pnl_GYUJTOKOD);
  rb_OnlyNetto->setObjectName(QStringLiteral("rb_OnlyNetto"));
  rb_OnlyNetto->setChecked(true);
  rb_ALLITEMS = new QRadioButton(QStringLiteral("&Minden tételhez"), pnl_GYUJTOKOD);
  rb_ALLITEMS->setObjectName(QStringLiteral("rb_ALLITEMS"));
  auto *rb = new QHBoxLayout;
  rb->addWidget(rb_OnlyNetto);
  rb->addWidget(rb_ALLITEMS);
  gy->addRow(rb);
  box->addWidget(pnl_GYUJTOKOD);
  // The codes start closed, in line with the down arrow set above. ToggleGyujtokod changes
  // visibility, enabled state and arrow together.
  pnl_GYUJTOKOD->setVisible(false);
  pnl_GYUJTOKOD->setEnabled(false);

  pnl_TELJIDO = new QWidget(pnl_DIALOG);
  auto *td = new QFormLayout(pnl_TELJIDO);
  de_TELJIDO = new QDateEdit(pnl_TELJIDO);
  de_TELJIDO->setObjectName(QStringLiteral("de_TELJIDO"));
  de_TELJIDO->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
  de_TELJIDO->setCalendarPopup(true);
  td->addRow(QStringLiteral("Teljesítés dátuma:"), de_TELJIDO);
  box->addWidget(pnl_TELJIDO);
  pnl_TELJIDO->setVisible(TAppconfig::Instance().DateInCurrencyWindow);

  auto *amounts = new QFormLayout;
  ce_BRUTTO = new QLineEdit(pnl_DIALOG);
  ce_BRUTTO->setObjectName(QStringLiteral("ce_BRUTTO"));
  ce_BRUTTO->setAlignment(Qt::AlignRight);
  ce_NETTO = new QLineEdit(pnl_DIALOG);
  ce_NETTO->setObjectName(QStringLiteral("ce_NETTO"));
  ce_NETTO->setAlignment(Qt::AlignRight);
  amounts->addRow(QStringLiteral("Bruttó összeg:"), ce_BRUTTO);
  amounts->addRow(QStringLiteral("Nettó összeg:"), ce_NETTO);
  auto *dev = new QHBoxLayout;
  lcb_PENZNEM = new QComboBox(pnl_DIALOG);
  lcb_PENZNEM->setObjectName(QStringLiteral("lcb_PENZNEM"));
  if (zef::TzefDatabaseController *db = controller()) {
    zef::TzefDataSetPtr d = db->ExecSQLResult(QStringLiteral("select PENZNEM_ID, DEVIZANEM from PENZNEMEK order by PENZNEM_ID"));
    for (d->First(); !d->Eof(); d->Next())
      lcb_PENZNEM->addItem(d->Fields(1).AsString(), d->Fields(0).AsInteger());
  }
  ce_ARFOLYAM = new QLineEdit(pnl_DIALOG);
  ce_ARFOLYAM->setObjectName(QStringLiteral("ce_ARFOLYAM"));
  ce_ARFOLYAM->setToolTip(QStringLiteral("Árfolyam választás"));
  ce_ARFOLYAM->setAlignment(Qt::AlignRight);
  TDevTools::InstallArfolyamKeyFilter(ce_ARFOLYAM);
  btn_ARFOLYAM = RegisterEditorButton(pnl_DIALOG, "btn_ARFOLYAM", QStringLiteral("…"), QStringLiteral("Árfolyam választás"));
  connect(btn_ARFOLYAM, &QToolButton::clicked, this, [this] { PickRate(); });
  dev->addWidget(lcb_PENZNEM);
  dev->addWidget(RegisterEditorRow(ce_ARFOLYAM, {btn_ARFOLYAM}), 1);
  amounts->addRow(QStringLiteral("Deviza:"), dev);
  box->addLayout(amounts);
  btn_OK->setText(QStringLiteral("Rendben"));
  btn_CANCEL->setText(QStringLiteral("Mégsem"));
  // OK checks the input first; the button stays enabled only while it is complete.
  btn_OK->disconnect();
  // TryAccept is connected after the earlier handlers were removed, so a click cannot close the
  // dialog without its check.
  connect(btn_OK, &QPushButton::clicked, this, [this] { TryAccept(); });

  // Each keystroke that reads as a number moves the other amount.
  connect(ce_BRUTTO, &QLineEdit::textEdited, this, [this](const QString &AText) {
    if (FInCalc)
      return;
    FOsszeg.SetBrutto(readAmount(AText));
    // Redraws just the other amount. Rewriting the field being typed in would reformat it and move
    // the cursor at each key.
    ShowAmounts(false, true);
    UpdateOk();
  });
  connect(ce_NETTO, &QLineEdit::textEdited, this, [this](const QString &AText) {
    if (FInCalc)
      return;
    FOsszeg.SetNetto(readAmount(AText));
    ShowAmounts(true, false);
    UpdateOk();
  });
  // textEdited reports typing but not setText, so code that fills this field has to set
  // FOsszeg.Arfolyam itself, as PickRate, LoadRate and Prepare do.
  connect(ce_ARFOLYAM, &QLineEdit::textEdited, this, [this](const QString &AText) {
    const QString t = AText.trimmed();
    FOsszeg.Arfolyam = t.isEmpty() ? std::nullopt : TRate::Parse(t);
    UpdateOk();
  });
  // activated fires for the user's choice, not for setCurrentIndex, which is why Prepare calls
  // CurrencySetup on its own. The setup must come before LoadRate, which reads the new currency
  // from FOsszeg.
  connect(lcb_PENZNEM, qOverload<int>(&QComboBox::activated), this, [this](int) {
    CurrencySetup();
    LoadRate();
    UpdateOk();
  });
  // dateChanged also fires when setDate changes the date from code. Prepare sets the date before
  // currency and rate, so its later steps decide the rate that stays.
  connect(de_TELJIDO, &QDateEdit::dateChanged, this, [this](const QDate &) {
    LoadRate();
    UpdateOk();
  });
  setTabOrder(ce_BRUTTO, ce_NETTO);
}

// Writes the chosen amounts from FOsszeg into their fields with the currency's decimals. FInCalc
// is set meanwhile, so the edit handlers ignore changes made here.
void Tfrm_OSSZEGMEGADASA::ShowAmounts(bool ABrutto, bool ANetto)
{
  FInCalc = true;
  if (ABrutto)
    ce_BRUTTO->setText(amountText(FOsszeg.Brutto(), FOsszeg.Kerekites));
  if (ANetto)
    ce_NETTO->setText(amountText(FOsszeg.Netto(), FOsszeg.Kerekites));
  // The net field is reached with Tab only while it is empty.
  ce_NETTO->setFocusPolicy(ce_NETTO->text().isEmpty() ? Qt::StrongFocus : Qt::ClickFocus);
  FInCalc = false;
}

// Carries the selected currency over to FOsszeg and adapts the rate field to it. FFszJelleg must
// be set before, because the number of decimals depends on it. With nothing selected the previous
// state stays.
void Tfrm_OSSZEGMEGADASA::CurrencySetup()
{
  if (lcb_PENZNEM->currentIndex() < 0)
    return;
  FOsszeg.PenznemID = Variant(lcb_PENZNEM->currentData().toInt());
  const bool foreign = !FOsszeg.IsHuf();
  ce_ARFOLYAM->setEnabled(foreign);
  btn_ARFOLYAM->setEnabled(foreign);
  ce_ARFOLYAM->setProperty("Required", foreign);
  // The forint needs no rate, so both the text and the stored value are dropped; otherwise the
  // rate of the previous currency would remain behind a disabled field.
  if (!foreign) {
    ce_ARFOLYAM->clear();
    FOsszeg.Arfolyam.reset();
  }
  FOsszeg.Kerekites = Tizedes()(FOsszeg.PenznemID.AsInteger(), FFszJelleg);
}

// Opens the rate picker for the current currency, starting from the present rate or from Null. A
// cancelled choice or an empty result leaves the rate as it was.
void Tfrm_OSSZEGMEGADASA::PickRate()
{
  if (!ce_ARFOLYAM->isEnabled())
    return;
  Variant rate = FOsszeg.Arfolyam ? FOsszeg.Arfolyam->ToVariant() : Variant::Null();
  // The picker needs a day even when the date field holds no valid one, so today stands in.
  const QDate day = de_TELJIDO->date().isValid() ? de_TELJIDO->date() : QDate::currentDate();
  if (!ValasztArfolyam()(FOsszeg.PenznemID.AsInteger(), zef::TDateTime::FromQDate(day), rate) || rate.IsNull() ||
      rate.IsEmpty())
    return;
  FOsszeg.Arfolyam = TRate::FromVariant(rate);
  ce_ARFOLYAM->setText(FOsszeg.Arfolyam->ToString().replace(u'.', u','));
  UpdateOk();
}

// The picked ID is looked up among the entries loaded when the dialog was built. A code that is
// not among them leaves the selection unchanged.
void Tfrm_OSSZEGMEGADASA::PickGyujtokod(QComboBox *ACombo, int ATipus)
{
  Variant id = ACombo->currentData().isValid() ? Variant(ACombo->currentData().toInt()) : Variant::Null();
  if (!ValasztGyujtokod()(id, ATipus) || id.IsNull() || id.IsEmpty())
    return;
  const int at = ACombo->findData(id.AsInteger());
  if (at >= 0)
    ACombo->setCurrentIndex(at);
}

// Replaces the present rate, typed ones included, with that of the completion date. For forint or
// an invalid date nothing is changed.
void Tfrm_OSSZEGMEGADASA::LoadRate()
{
  if (FOsszeg.IsHuf() || !de_TELJIDO->date().isValid())
    return;
  FOsszeg.Arfolyam = NapiArfolyam()(FOsszeg.PenznemID.AsInteger(), zef::TDateTime::FromQDate(de_TELJIDO->date()));
  ce_ARFOLYAM->setText(FOsszeg.Arfolyam ? FOsszeg.Arfolyam->ToString().replace(u'.', u',') : QString());
}

// Called after a change to the input. The date lives in its own field, so FOsszeg is told here
// whether there is one before Complete() is asked.
void Tfrm_OSSZEGMEGADASA::UpdateOk()
{
  FOsszeg.HasDatum = de_TELJIDO->date().isValid();
  btn_OK->setEnabled(FOsszeg.Complete());
}

// Checks again instead of relying on the button's state, because F10 and Enter come here without
// the button. Incomplete input gives a message and the dialog stays open.
void Tfrm_OSSZEGMEGADASA::TryAccept()
{
  FOsszeg.HasDatum = de_TELJIDO->date().isValid();
  if (!FOsszeg.Complete()) {
    Message(TOsszegMegadas::HianyosText());
    return;
  }
  accept();
}

void Tfrm_OSSZEGMEGADASA::ToggleGyujtokod()
{
  FExpanded = !FExpanded;
  pnl_GYUJTOKOD->setVisible(FExpanded);
  pnl_GYUJTOKOD->setEnabled(FExpanded);
  img_Gyujtokod->setIcon(style()->standardIcon(FExpanded ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
  // Opening remembers the focused field and moves to the first code; closing goes back to that
  // field if it can still take input.
  if (FExpanded) {
    FFocused_Old = focusWidget();
    cb_MUNKASZAM->setFocus();
  } else if (FFocused_Old && FFocused_Old->isEnabled()) {
    FFocused_Old->setFocus();
  }
  adjustSize();
}

// Sees keys before the focused field does. Keys of widgets outside this dialog are passed on
// untouched, and a key handled here returns true so that it has no second effect.
bool Tfrm_OSSZEGMEGADASA::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // The dialog's own keys come before the framework's Enter-to-next.
  if (AEvent->type() == QEvent::KeyPress) {
    auto *w = qobject_cast<QWidget *>(AWatched);
    if (w && (w == this || isAncestorOf(w))) {
      auto *k = static_cast<QKeyEvent *>(AEvent);
      const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier;
      // Fields on which Enter confirms: the rate, the net amount, and the gross amount when the
      // rate is disabled. With a foreign currency Enter on the gross amount moves on.
      // keyPressEvent repeats this condition, so the two must be changed together.
      const bool last = w == ce_ARFOLYAM || (w == ce_BRUTTO && !ce_ARFOLYAM->isEnabled()) || w == ce_NETTO;
      if (PressEditorButton(AWatched, AEvent, Qt::Key_F2,
                            {{ce_ARFOLYAM, btn_ARFOLYAM}, {cb_MUNKASZAM, btn_MUNKASZAM},
                             {cb_KOLTSEGHELY, btn_KOLTSEGHELY}, {cb_KOLTSEGVISELO, btn_KOLTSEGVISELO}}))
        return true;
      if ((enter && last) || k->key() == Qt::Key_F10 ||
          (k->key() == Qt::Key_F2 && (k->modifiers() & Qt::ControlModifier))) {
        // Called directly, so a key has the same effect whether it comes through the filter or as
        // an ordinary event.
        keyPressEvent(k);
        return true;
      }
    }
  }
  return Tfrm_EBASEBUTTONDIALOG::eventFilter(AWatched, AEvent);
}

void Tfrm_OSSZEGMEGADASA::keyPressEvent(QKeyEvent *AEvent)
{
  if (AEvent->key() == Qt::Key_F2 && (AEvent->modifiers() & Qt::ControlModifier)) {
    ToggleGyujtokod();
    return;
  }
  if (AEvent->key() == Qt::Key_F10) {
    TryAccept();
    return;
  }
  if ((AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) && AEvent->modifiers() == Qt::NoModifier) {
    // Enter moves on; on the last amount it confirms.
    if (focusWidget() == ce_ARFOLYAM || (focusWidget() == ce_BRUTTO && !ce_ARFOLYAM->isEnabled()) ||
        focusWidget() == ce_NETTO) {
      TryAccept();
      return;
    }
    // Enter is used up here, so it does not reach the base dialog's own handling.
    focusNextChild();
    return;
  }
  Tfrm_EBASEBUTTONDIALOG::keyPressEvent(AEvent);
}

// Fills the dialog from the record; the order matters. FFszJelleg comes before CurrencySetup,
// which needs it for the decimals, and the rate comes after it, since the setup clears the rate
// for forint. The amount in the record is not read, so the user types it anew.
void Tfrm_OSSZEGMEGADASA::Prepare(const Tbl_KONYVELES::TGazdEsemOsszegMegadas &AData)
{
  FOsszeg.SetAfakulcs(AData.Afakulcs);
  FFszJelleg = AData.FszJelleg.IsNull() || AData.FszJelleg.IsEmpty() ? 0 : AData.FszJelleg.AsInteger();
  // A date value of zero or below counts as not given and becomes today.
  de_TELJIDO->setDate(AData.Datum.Value() > 0 ? AData.Datum.ToQDate() : QDate::currentDate());
  de_TELJIDO->setEnabled(AData.TeljidoChangeable);
  const int penznem = AData.PenznemID.IsNull() || AData.PenznemID.IsEmpty() ? 1 : AData.PenznemID.AsInteger();
  // A missing currency means ID 1. An ID that is not in the list gives -1 from findData, which max
  // turns into the first entry.
  lcb_PENZNEM->setCurrentIndex(std::max(0, lcb_PENZNEM->findData(penznem)));
  lcb_PENZNEM->setEnabled(AData.PenznemChangeable);
  CurrencySetup();
  // A rate given by the caller wins over the daily one, which is looked up when the record has
  // none.
  if (!AData.Arfolyam.IsNull() && !AData.Arfolyam.IsEmpty()) {
    FOsszeg.Arfolyam = TRate::FromVariant(AData.Arfolyam);
    ce_ARFOLYAM->setText(FOsszeg.Arfolyam->ToString().replace(u'.', u','));
  } else
    LoadRate();
  UpdateOk();
  ce_BRUTTO->setFocus();
  // The dialog is not on screen yet, so isVisible() would be false here. isVisibleTo(this) tells
  // whether the panel will show together with the dialog.
  if (AData.TeljidoChangeable && pnl_TELJIDO->isVisibleTo(this))
    de_TELJIDO->setFocus();
}

void Tfrm_OSSZEGMEGADASA::Store(Tbl_KONYVELES::TGazdEsemOsszegMegadas &AData) const
{
  // The record receives the gross amount, also when the net one was typed. No amount becomes zero.
  AData.Osszeg = FOsszeg.Brutto().value_or(Currency());
  AData.Datum = zef::TDateTime::FromQDate(de_TELJIDO->date());
  AData.PenznemID = FOsszeg.PenznemID;
  // Forint is stored with a Null rate even if FOsszeg still holds one.
  AData.Arfolyam = FOsszeg.IsHuf() || !FOsszeg.Arfolyam ? Variant::Null() : FOsszeg.Arfolyam->ToVariant();
  const auto code = [](QComboBox *ACombo) {
    return ACombo->currentData().isValid() ? Variant(ACombo->currentData().toInt()) : Variant::Null();
  };
  AData.GYKOD_Munkaszam = code(cb_MUNKASZAM);
  AData.GYKOD_Koltseghely = code(cb_KOLTSEGHELY);
  AData.GYKOD_Koltsegviselo = code(cb_KOLTSEGVISELO);
  AData.GyujtokodToAll = rb_ALLITEMS->isChecked();
}

// On cancel the three codes are set to Null and the function returns false, while the record's
// amount, date, currency and rate keep the caller's values.
bool Tfrm_OSSZEGMEGADASA::Run(Tbl_KONYVELES::TGazdEsemOsszegMegadas &AData)
{
  if (exec() != QDialog::Accepted) {
    AData.GYKOD_Munkaszam = AData.GYKOD_Koltseghely = AData.GYKOD_Koltsegviselo = Variant::Null();
    return false;
  }
  Store(AData);
  return true;
}

// The dialog lives for this one call and is destroyed on return, so AData is what carries the
// result out.
bool Tfrm_OSSZEGMEGADASA::Execute(Tbl_KONYVELES::TGazdEsemOsszegMegadas &AData)
{
  std::unique_ptr<Tfrm_OSSZEGMEGADASA> dlg = zef::ZefuiCreateForm<Tfrm_OSSZEGMEGADASA>(nullptr);
  dlg->Prepare(AData);
  return dlg->Run(AData);
}
