/*
 * Builds the product editor as a set of tab pages whose editors are bound to the product data set
 * of Tdm_TERMEK. The constructor creates the widgets and hooks the change events of a few fields;
 * Loaded then applies the firm's settings and the dialog mode. A change in a hooked field runs the
 * handler that was there before, then RefreshStates, which enables the dependent editors and
 * renews the filter of the classification codes. The scanner, pickers, clearing buttons and key
 * shortcuts write to the data set's fields, not to the editors. The destructor closes the stock
 * data and gives the fields their earlier handlers back.
 */
#include "frm_termekmod.h"

#include "dm_termek.h"
#include "registers/frm_languageoptionsmod.h"
#include "registers/money/pricehelpers.h"
#include "registers/registerdbcontrols.h"
#include "registers/registerpickers.h"
#include "registers/registerwindowsetup.h"

#include "common/common_selector.h"
#include "common/firmconfig.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefbarcodereader.h"
#include "zef/ui/zefcurrencyedit.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zeflookupcombobox.h"
#include "zef/common/exceptiontext.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using zef::Currency;
using zef::Variant;

namespace {

// Null, empty and empty text all count as no value, so callers need not know which of the three a
// field holds.
bool isBlank(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() || AValue.AsString().isEmpty(); }

// Makes an editor named after its field, so CIKKSZAM gives ed_CIKKSZAM. AMax of 0 keeps the
// default length limit, as the numeric fields want, and a null source leaves the editor unbound.
// It has no parent yet: the layout it is added to gives it one.
zef::TzefDBEdit *edit(zef::TzefDataSource *ASource, const char *AField, int AMax)
{
  auto *ed = new zef::TzefDBEdit;
  ed->setObjectName(QStringLiteral("ed_") + QString::fromLatin1(AField));
  if (AMax > 0)
    ed->setMaxLength(AMax);
  if (ASource)
    ed->Bind(ASource, QString::fromLatin1(AField));
  return ed;
}

// Price editor named like those of edit(). A read-only one is also disabled, so it cannot take the
// focus; the gross prices use this.
zef::TzefDBCurrencyEdit *money(zef::TzefDataSource *ASource, const char *AField, bool AReadOnly = false)
{
  auto *ed = new zef::TzefDBCurrencyEdit;
  ed->setObjectName(QStringLiteral("ed_") + QString::fromLatin1(AField));
  if (ASource)
    ed->Bind(ASource, QString::fromLatin1(AField));
  if (AReadOnly) {
    ed->setReadOnly(true);
    ed->setEnabled(false);
  }
  return ed;
}

// Check box bound to a flag field and named with the prefix cb_. With a null source it stays
// unbound.
TRegisterDBCheckBox *check(zef::TzefDataSource *ASource, const char *AField, const QString &ACaption)
{
  auto *cb = new TRegisterDBCheckBox(ACaption, nullptr);
  cb->setObjectName(QStringLiteral("cb_") + QString::fromLatin1(AField));
  if (ASource)
    cb->Bind(ASource, QString::fromLatin1(AField));
  return cb;
}

QToolButton *button(const char *AName, const QString &AText, const QString &AHint)
{
  return RegisterEditorButton(nullptr, AName, AText, AHint);
}

// Row label from the field's display label, or AFallback when the module or the field is missing
// or the label is empty. The colon is added here, so AFallback must come without one.
QString labelOf(Tdm_TERMEK *ADM, const char *AField, const QString &AFallback)
{
  const zef::TzefField *f = ADM ? ADM->uds_Termek()->FindField(QString::fromLatin1(AField)) : nullptr;
  return (f && !f->DisplayLabel().isEmpty() ? f->DisplayLabel() : AFallback) + u':';
}

// Text of a price editor as a number (thousands blanks and the decimal comma allowed).
Variant textValue(const QString &AText)
{
  // Example: "1 234,50" becomes "1234.50" and then a Currency. Both the plain and the non-breaking
  // blank are removed. Blank text and text that does not parse both give Null, so the caller
  // cannot tell them apart.
  QString t = AText;
  t.remove(u' ').remove(QChar(0x00A0)).replace(u',', u'.');
  if (t.isEmpty())
    return Variant::Null();
  const std::optional<Currency> c = Currency::Parse(t);
  return c ? Variant(*c) : Variant::Null();
}

} // namespace

// Editors are made without a parent and get one from the layout they are put in. Those needed
// later by RefreshStates, Loaded or eventFilter are kept in members; the others are reached
// through their binding alone.
Tfrm_TERMEKMOD::Tfrm_TERMEKMOD(QWidget *AOwner) : Tfrm_EBASEDBPAGECONTROLDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_TERMEKMOD"));
  setWindowTitle(QStringLiteral("Termék adatainak megadása"));
  // The cast gives null when the dialog runs without a Tdm_TERMEK. The page is still built then,
  // with unbound editors, which is why FDM is tested before use throughout the class.
  FDM = qobject_cast<Tdm_TERMEK *>(DBProperties()->DataModule());
  // A scanned code goes straight into the VONALKOD field, whichever editor has the focus. The data
  // set is put into editing first, since a field of a browsed record cannot simply be written; an
  // inactive data set ignores the scan.
  bc_VONALKOD = zef::TzefWedgeBarCodeReader::CreateScanner(this, [this](const QString &ACode) {
    if (!FDM || !FDM->uds_Termek()->Active())
      return;
    zef::TzefDataSet &ds = *FDM->uds_Termek();
    if (!ds.IsEditing())
      ds.Edit();
    ds.FieldByName(QStringLiteral("VONALKOD")).SetValue(Variant(ACode));
  });
  zef::TzefDataSource *src = FDM ? FDM->ds_TERMEK : nullptr;
  zef::TzefDatabaseController *ctl = FDM ? FDM->uds_Termek()->Controller() : nullptr;
  const TFirmConfig &firm = TFirmConfig::Instance();

  zef::TzefuiDBDialogProperties *p = DBProperties();
  // The option set is copied, extended and written back, so options that were already on stay on.
  zef::TzefuiDBOptions db = p->DBOptions();
  for (zef::TzefuiDBOption o : {zef::TzefuiDBOption::dudAutoTransaction, zef::TzefuiDBOption::dudQuestionOnPost,
                                zef::TzefuiDBOption::dudQuestionOnCancel, zef::TzefuiDBOption::dudRefreshAfterCommit,
                                zef::TzefuiDBOption::dudRefreshAfterRollback})
    db.Include(o);
  p->SetDBOptions(db);

  // Main page: the product on the left, prices and units on the right.
  pc_DBDIALOG->setTabText(pc_DBDIALOG->indexOf(ts_DEFAULT), QStringLiteral("Általános"));
  auto *main = new QHBoxLayout(ts_DEFAULT);
  auto *left = new QFormLayout;
  auto *right = new QFormLayout;
  main->addLayout(left, 1);
  main->addSpacing(16);
  main->addLayout(right, 1);

  ed_CIKKSZAM = edit(src, "CIKKSZAM", 20);
  ed_MEGNEVEZES = edit(src, "MEGNEVEZES", 60);
  ed_SZAMLANEV = edit(src, "SZAMLANEV", 60);
  btn_NYELV = new QPushButton(QStringLiteral("Nyelvi opciók megadása"));
  btn_NYELV->setObjectName(QStringLiteral("btn_NYELV"));
  btn_NYELV->setToolTip(QStringLiteral("F2"));
  // The filter brings this editor's key presses to eventFilter, where F2 presses the language
  // button and Del clears the field. An editor listed there but without a filter here would not
  // react.
  ed_SZAMLANEV->installEventFilter(this);
  auto *szamlanev = new QHBoxLayout;
  szamlanev->addWidget(ed_SZAMLANEV, 1);
  szamlanev->addWidget(btn_NYELV);
  auto *memo1 = new TRegisterDBMemo;
  auto *memo2 = new TRegisterDBMemo;
  memo1->setObjectName(QStringLiteral("mm_MEGJEGYZES"));
  memo2->setObjectName(QStringLiteral("mm_MEGJEGYZES2"));
  for (TRegisterDBMemo *m : {memo1, memo2})
    m->setFixedHeight(54);
  if (src) {
    memo1->Bind(src, QStringLiteral("MEGJEGYZES"));
    memo2->Bind(src, QStringLiteral("MEGJEGYZES2"));
  }
  left->addRow(QStringLiteral("Cikkszám:"), ed_CIKKSZAM);
  left->addRow(QStringLiteral("Megnevezés:"), ed_MEGNEVEZES);
  left->addRow(QStringLiteral("Számlanév:"), szamlanev);
  left->addRow(QStringLiteral("Megjegyzés:\n(Nyomtatásra kerül)"), memo1);
  left->addRow(QStringLiteral("Megjegyzés (2):"), memo2);
  left->addRow(QStringLiteral("Felhasználási terület:"), edit(src, "FELHASZNTERULET", 40));
  left->addRow(QStringLiteral("Kermi eng.szám:"), edit(src, "KERMI_SZAM", 20));
  left->addRow(QStringLiteral("OÉTI eng.szám:"), edit(src, "OETI_SZAM", 20));
  // The key column is renamed to the bound field's name in the query. The other lookups of this
  // dialog follow the same pattern, so a new one should alias its key as well.
  left->addRow(QStringLiteral("Származási hely:"),
               RegisterLookup(nullptr, src, "SZARMAZASIHELY_ID", ctl,
                              QStringLiteral("select ORSZAG_ID as SZARMAZASIHELY_ID, MEGNEVEZES from ORSZAGOK order by MEGNEVEZES"),
                              QStringLiteral("MEGNEVEZES")));
  cb_SZOLGALTATAS = check(src, "SZOLGALTATAS", QStringLiteral("Szolgáltatás"));
  cb_KOZV_SZOLGALTATAS = check(src, "KOZV_SZOLGALTATAS", QStringLiteral("Közvetített szolgáltatás"));
  auto *flags = new QHBoxLayout;
  for (QWidget *w : {static_cast<QWidget *>(cb_SZOLGALTATAS), static_cast<QWidget *>(cb_KOZV_SZOLGALTATAS),
                     static_cast<QWidget *>(check(src, "ARLISTARA", QStringLiteral("Árlistára"))),
                     static_cast<QWidget *>(check(src, "KEDVEZMENY_ADHATO", QStringLiteral("Kedvezmény adható")))})
    flags->addWidget(w);
  flags->addStretch();
  left->addRow(QString(), flags);
  // TIPUS and ERVENYESSEG are selected for FilterBesorolasirend, not for display, and must stay in
  // the query. A code whose VEGE was yesterday reads 'lejárt'; one ending today, or with a null
  // VEGE, reads 'érvényes', because the comparison is then not true.
  lcb_BESOROLASIREND = RegisterLookup(
      nullptr, src, "BESOROLASIREND", ctl,
      QStringLiteral("select B.AZONOSITO as BESOROLASIREND, cast(B.AZONOSITO || ' - ' || B.MEGNEVEZES_HU as varchar(330)) "
                     "as MEGNEVEZES, B.TIPUS, cast(iif(B.VEGE < current_date, 'lejárt', 'érvényes') as varchar(10)) as "
                     "ERVENYESSEG from BESOROLASIRENDEK B where B.TIPUS >= 0 order by B.AZONOSITO"),
      QStringLiteral("MEGNEVEZES"));
  btn_BESOROLASIREND = button("btn_BESOROLASIREND", QStringLiteral("…"), QStringLiteral("Választás a törzsből"));
  btn_BESOROLASIREND_TORLES = button("btn_BESOROLASIREND_TORLES", QStringLiteral("✕"), QStringLiteral("Törlés"));
  connect(btn_BESOROLASIREND, &QToolButton::clicked, this, [this] {
    Pick(TKnowSelectorForm::ksfBesorolasirend, "BESOROLASIREND");
    FilterBesorolasirend(); // the chosen code shows even when it has expired
  });
  connect(btn_BESOROLASIREND_TORLES, &QToolButton::clicked, this, [this] { ClearField("BESOROLASIREND"); });
  // Gives the lookup its keys: F2 presses the picker button and Del the clearing button.
  lcb_BESOROLASIREND->installEventFilter(this);
  left->addRow(QStringLiteral("Besorolási rend:"),
               RegisterEditorRow(lcb_BESOROLASIREND, {btn_BESOROLASIREND, btn_BESOROLASIREND_TORLES}));

  lcb_AFAKULCS_ID = RegisterLookup(nullptr, src, "AFAKULCS_ID", ctl,
                                   QStringLiteral("select AFAKULCS_ID, MEGNEVEZES from AFAKULCSOK order by MEGNEVEZES"),
                                   QStringLiteral("MEGNEVEZES"));
  cb_KULONBOZETI_ADOZAS = new TRegisterDBComboBox;
  cb_KULONBOZETI_ADOZAS->setObjectName(QStringLiteral("cb_KULONBOZETI_ADOZAS"));
  // The stored values are 1 to 4. A blank field means no such scheme, and RefreshStates leaves the
  // VAT key editable just in that case.
  cb_KULONBOZETI_ADOZAS->SetItems({{Variant(int16_t(1)), QStringLiteral("Utazási irodák")},
                                   {Variant(int16_t(2)), QStringLiteral("Használt cikkek")},
                                   {Variant(int16_t(3)), QStringLiteral("Műalkotások")},
                                   {Variant(int16_t(4)), QStringLiteral("Régiségek")}},
                                  true);
  if (src)
    cb_KULONBOZETI_ADOZAS->Bind(src, QStringLiteral("KULONBOZETI_ADOZAS"));
  right->addRow(QStringLiteral("ÁFA kulcs:"), lcb_AFAKULCS_ID);
  right->addRow(QStringLiteral("Különbözeti adózás:"), cb_KULONBOZETI_ADOZAS);
  ed_FOGYAR = money(src, "FOGYAR");
  ed_FOGYAR_BR = money(src, "FOGYAR_BR", true);
  ed_FOGYAR_2 = money(src, "FOGYAR_2");
  ed_FOGYAR_2_BR = money(src, "FOGYAR_2_BR", true);
  ed_BESZAR = money(src, "BESZAR");
  ed_BESZAR_BR = money(src, "BESZAR_BR", true);
  ed_ELSZAR = money(src, "ELSZAR");
  // The net prices are watched for Ctrl+N, which treats the typed amount as gross and stores the
  // net one. The gross editors are read-only and need no filter.
  for (QWidget *w : {static_cast<QWidget *>(ed_FOGYAR), static_cast<QWidget *>(ed_FOGYAR_2),
                     static_cast<QWidget *>(ed_BESZAR), static_cast<QWidget *>(ed_ELSZAR)})
    w->installEventFilter(this);
  // The price labels carry the currency code (the fields' display labels).
  right->addRow(labelOf(FDM, "FOGYAR", QStringLiteral("Fogy. ár (Nettó)")), ed_FOGYAR);
  right->addRow(labelOf(FDM, "FOGYAR_BR", QStringLiteral("Fogy. ár (Bruttó)")), ed_FOGYAR_BR);
  // A second currency exists when its id is 1 or more. RefreshStates tests the same condition for
  // the net editor, so the two must change together.
  const bool second = firm.CurrentFirmCurrencyID2 >= 1;
  if (second) {
    right->addRow(labelOf(FDM, "FOGYAR_2", QStringLiteral("Fogy. 2 ár (Nettó)")), ed_FOGYAR_2);
    right->addRow(labelOf(FDM, "FOGYAR_2_BR", QStringLiteral("Fogy. 2 ár (Bruttó)")), ed_FOGYAR_2_BR);
  } else {
    // Without a second currency its row is left out, so the rows below move up.
    for (zef::TzefDBCurrencyEdit *e : {ed_FOGYAR_2, ed_FOGYAR_2_BR}) {
      // The two editors are in no layout here, so nothing else would own them. Making the dialog
      // their parent has them destroyed with it, and keeps the pointers valid for RefreshStates
      // and eventFilter, which use them without asking whether the row is shown.
      e->Bind(nullptr, QString());
      e->setParent(this);
      e->hide();
    }
  }
  right->addRow(QStringLiteral("Beszerzési nettó:"), ed_BESZAR);
  right->addRow(QStringLiteral("Beszerzési bruttó:"), ed_BESZAR_BR);
  right->addRow(QStringLiteral("Elszámoló nettó:"), ed_ELSZAR);
  // One query serves the three unit fields: %1 becomes the field's name, so for MEEGYS2_ID the key
  // column reads "MEEGYSEG_ID as MEEGYS2_ID".
  auto unitLookup = [src, ctl](const char *AField) {
    return RegisterLookup(nullptr, src, AField, ctl,
                          QStringLiteral("select MEEGYSEG_ID as %1, MEGNEVEZES from MEEGYSEGEK order by MEGNEVEZES")
                              .arg(QString::fromLatin1(AField)),
                          QStringLiteral("MEGNEVEZES"));
  };
  lcb_MEEGYS1_ID = unitLookup("MEEGYS1_ID");
  lcb_MEEGYS2_ID = unitLookup("MEEGYS2_ID");
  lcb_MEEGYS3_ID = unitLookup("MEEGYS3_ID");
  ed_MEEGYS2_SZORZO = edit(src, "MEEGYS2_SZORZO", 0);
  ed_MEEGYS3_SZORZO = edit(src, "MEEGYS3_SZORZO", 0);
  right->addRow(QStringLiteral("Menny. egység (1):"), lcb_MEEGYS1_ID);
  right->addRow(QStringLiteral("Menny. egység (2):"), lcb_MEEGYS2_ID);
  right->addRow(QStringLiteral("Szorzó (2):"), ed_MEEGYS2_SZORZO);
  right->addRow(QStringLiteral("Menny. egység (3):"), lcb_MEEGYS3_ID);
  right->addRow(QStringLiteral("Szorzó (3):"), ed_MEEGYS3_SZORZO);
  ed_VONALKOD = edit(src, "VONALKOD", 13);
  right->addRow(QStringLiteral("EAN vonalkód:"), ed_VONALKOD);

  // Shipping.
  ts_SZALLITMANY = new QWidget;
  ts_SZALLITMANY->setObjectName(QStringLiteral("ts_SZALLITMANY"));
  auto *ship = new QFormLayout(ts_SZALLITMANY);
  ship->addRow(QStringLiteral("Nettó súly:"), edit(src, "N_SULY", 0));
  ship->addRow(QStringLiteral("Bruttó súly:"), edit(src, "B_SULY", 0));
  ship->addRow(QStringLiteral("Nettó térfogat:"), edit(src, "NETTO_TERFOGAT", 0));
  ship->addRow(QStringLiteral("Bruttó térfogat:"), edit(src, "BRUTTO_TERFOGAT", 0));
  ship->addRow(QStringLiteral("Raklap mennyiség:"), edit(src, "RAKLAPMENNYISEG", 0));
  btn_RAKLAP = new QPushButton(QStringLiteral("=>"));
  btn_RAKLAP->setObjectName(QStringLiteral("btn_RAKLAP"));
  btn_RAKLAP->setToolTip(QStringLiteral("Az euro raklap mennyíség egyezzen meg a normál raklap mennyíséggel"));
  auto *raklap = new QHBoxLayout;
  raklap->addWidget(btn_RAKLAP);
  raklap->addWidget(new QLabel(QStringLiteral("Legyen azonos!")));
  raklap->addStretch();
  ship->addRow(QString(), raklap);
  ship->addRow(QStringLiteral("Raklap mennyiség (euro):"), edit(src, "RAKLAPMENNYISEG_EURO", 0));
  pc_DBDIALOG->addTab(ts_SZALLITMANY, QStringLiteral("Szállítmányozás"));

  // Stock: shown by the stock module once it is installed.
  ts_KESZLET = new QWidget;
  ts_KESZLET->setObjectName(QStringLiteral("ts_KESZLET"));
  auto *stock = new QVBoxLayout(ts_KESZLET);
  lbl_KESZLET = new QLabel(QStringLiteral("A termék készletei a készletkezelés modul telepítése után jelennek meg itt "
                                          "(raktáranként szabad, lekötött, minimum és maximum mennyiség)."));
  lbl_KESZLET->setObjectName(QStringLiteral("lbl_KESZLET"));
  lbl_KESZLET->setWordWrap(true);
  stock->addWidget(lbl_KESZLET);
  stock->addStretch();
  pc_DBDIALOG->addTab(ts_KESZLET, QStringLiteral("Készletek"));

  // Bookkeeping.
  ts_KONYVELES = new QWidget;
  ts_KONYVELES->setObjectName(QStringLiteral("ts_KONYVELES"));
  auto *book = new QFormLayout(ts_KONYVELES);
  ed_FKVSZ = edit(src, "FKVSZ", 15);
  ed_FKVSZ_KOLTSEG = edit(src, "FKVSZ_KOLTSEG", 15);
  for (zef::TzefDBEdit *e : {ed_FKVSZ, ed_FKVSZ_KOLTSEG}) {
    // Digits only. The validator matches the whole text, so "12a" cannot be typed, while an empty
    // editor is still allowed during typing. The editor owns its validator.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), e));
    e->installEventFilter(this);
  }
  btn_FKVSZ = button("btn_FKVSZ", QStringLiteral("…"), QStringLiteral("Választás a törzsből"));
  btn_FKVSZ_KOLTSEG = button("btn_FKVSZ_KOLTSEG", QStringLiteral("…"), QStringLiteral("Választás a törzsből"));
  connect(btn_FKVSZ, &QToolButton::clicked, this, [this] { Pick(TKnowSelectorForm::ksfFokonyviszam, "FKVSZ"); });
  connect(btn_FKVSZ_KOLTSEG, &QToolButton::clicked, this,
          [this] { Pick(TKnowSelectorForm::ksfFokonyviszam, "FKVSZ_KOLTSEG"); });
  book->addRow(QStringLiteral("Értékesítés főkönyvi szám:"), RegisterEditorRow(ed_FKVSZ, {btn_FKVSZ}));
  book->addRow(QStringLiteral("Költség főkönyvi szám:"), RegisterEditorRow(ed_FKVSZ_KOLTSEG, {btn_FKVSZ_KOLTSEG}));
  // One row for each collecting code. Lookup and Button point to the dialog's members, which the
  // loop fills, and Kind is the TIPUS value used both in the list's query and by the picker. For
  // the first row the query reads "GYUJTOKOD_ID as GYKOD_MUNKASZAM_ID" and "TIPUS = 1".
  const struct
  {
    const char *Field, *Label, *Hint, *Name;
    int Kind;
    zef::TzefDBLookupCombobox **Lookup;
    QToolButton **Button;
  } codes[] = {{"GYKOD_MUNKASZAM_ID", "Munkaszám:", "Munkaszám választás a törzsből", "btn_MUNKASZAM", 1, &lcb_MUNKASZAM,
                &btn_MUNKASZAM},
               {"GYKOD_KOLTSEGHELY_ID", "Költséghely:", "Költséghely választás a törzsből", "btn_KOLTSEGHELY", 2,
                &lcb_KOLTSEGHELY, &btn_KOLTSEGHELY},
               {"GYKOD_KOLTSEGVISELO_ID", "Költségviselő:", "Költségviselő választás a törzsből", "btn_KOLTSEGVISELO", 3,
                &lcb_KOLTSEGVISELO, &btn_KOLTSEGVISELO}};
  for (const auto &c : codes) {
    *c.Lookup = RegisterLookup(nullptr, src, c.Field, ctl,
                               QStringLiteral("select GYUJTOKOD_ID as %1, cast(GYUJTOKOD || ' - ' || MEGNEVEZES as "
                                              "varchar(100)) as MEGNEVEZES from GYUJTOKODOK where TIPUS = %2 and "
                                              "CEG_ID = :CURRENT_CEG_ID order by GYUJTOKOD")
                                   .arg(QString::fromLatin1(c.Field))
                                   .arg(c.Kind),
                               QStringLiteral("MEGNEVEZES"));
    (*c.Lookup)->installEventFilter(this);
    *c.Button = button(c.Name, QStringLiteral("…"), QString::fromUtf8(c.Hint));
    // Field and Kind are captured by value because the table is gone when the constructor ends.
    // The captured name stays valid, as it points to a string literal.
    connect(*c.Button, &QToolButton::clicked, this,
            [this, field = c.Field, kind = c.Kind] { Pick(TKnowSelectorForm::ksfGyujtokod, field, kind); });
    book->addRow(QString::fromUtf8(c.Label), RegisterEditorRow(*c.Lookup, {*c.Button}));
  }
  pc_DBDIALOG->addTab(ts_KONYVELES, QStringLiteral("Könyvelés"));
  // The quantity-discount page has no data yet.
  ts_MENNYKEDV = new QWidget;
  ts_MENNYKEDV->setObjectName(QStringLiteral("ts_MENNYKEDV"));

  // The stock data is open while its page is the current one and is closed on moving to another
  // page.
  connect(pc_DBDIALOG, &QTabWidget::currentChanged, this,
          [this](int AIndex) { SetKeszletActive(pc_DBDIALOG->widget(AIndex) == ts_KESZLET); });
  // Copies the normal pallet quantity into the euro one through the fields, so the bound editor
  // follows the record. A blank quantity is copied as it is.
  connect(btn_RAKLAP, &QPushButton::clicked, this, [this] {
    if (!FDM)
      return;
    zef::TzefDataSet &ds = *FDM->uds_Termek();
    if (!ds.IsEditing())
      ds.Edit();
    ds.FieldByName(QStringLiteral("RAKLAPMENNYISEG_EURO")).SetValue(ds.FieldByName(QStringLiteral("RAKLAPMENNYISEG")).Value());
  });
  connect(btn_NYELV, &QPushButton::clicked, this, [this] {
    if (!FDM)
      return;
    zef::TzefDataSet &ds = *FDM->uds_Termek();
    // A new product gets its key stored first.
    if (ds.State() == zef::TDataSetState::dsInsert)
      FDM->PostTermek();
    // TERMEK_ID is read after the posting above, not before it, because the texts are attached to
    // the product by this key.
    Tfrm_LANGUAGEOPTIONSMOD::ShowLanguageTexts(FDM->tr_TERMEK(), 3, ds.FieldByName(QStringLiteral("TERMEK_ID")).AsInteger(),
                                                60, 1);
  });
  if (FDM) {
    zef::TzefDataSet &ds = *FDM->uds_Termek();
    // The dependent editors follow the fields the user changes.
    for (const char *n : {"SZOLGALTATAS", "KULONBOZETI_ADOZAS", "AFAKULCS_ID", "MEEGYS2_ID", "MEEGYS3_ID"})
      if (zef::TzefField *f = ds.FindField(QString::fromLatin1(n))) {
        // The module's own handler is remembered twice: in the closure, which calls it first, and
        // in FPrevious, from which the destructor puts it back.
        auto previous = f->OnChange;
        FPrevious.emplace_back(QString::fromLatin1(n), previous);
        // Turning SZOLGALTATAS to 0 also sets KOZV_SZOLGALTATAS to 0, as a mediated service must
        // be a service; its check box is disabled at the same time and could not be cleared by
        // hand. A blank value leaves the second flag alone. RefreshStates comes last, so it sees
        // the final values.
        f->OnChange = [this, previous, n](zef::TzefField &AField) {
          if (previous)
            previous(AField);
          if (QByteArray(n) == "SZOLGALTATAS" && !isBlank(AField.Value()) && AField.Value().AsInteger() == 0)
            AField.DataSet()->FieldByName(QStringLiteral("KOZV_SZOLGALTATAS")).SetValue(Variant(int16_t(0)));
          RefreshStates();
        };
      }
  }
  p->DockableControl = pc_DBDIALOG;
  resize(1060, 600);
}

// The handlers set by the constructor hold this dialog's pointer. Left on the fields, they would
// call into a destroyed dialog at the next change.
Tfrm_TERMEKMOD::~Tfrm_TERMEKMOD()
{
  // Closes the stock data when the dialog is left with that page open; otherwise the call does
  // nothing.
  SetKeszletActive(false);
  // The fields keep only the module's own rules.
  if (FDM)
    for (const auto &[name, handler] : FPrevious)
      if (zef::TzefField *f = FDM->uds_Termek()->FindField(name))
        f->OnChange = handler;
}

// Runs the base class first, then applies what depends on the firm's settings and the dialog mode.
// It ends with RefreshStates, so the editors match the record from the start and not just after
// the first change.
void Tfrm_TERMEKMOD::Loaded()
{
  Tfrm_EBASEDBPAGECONTROLDIALOG::Loaded();
  const TFirmConfig &firm = TFirmConfig::Instance();
  // With automatic numbering the item number is made at saving, so its editor is locked and the
  // focus goes to the name. Otherwise the user types it.
  if (firm.AutoItemNumber) {
    ed_CIKKSZAM->setPlaceholderText(QStringLiteral("Rögzítéskor létrehozva!"));
    ed_CIKKSZAM->setReadOnly(true);
    ed_MEGNEVEZES->setFocus();
  } else {
    ed_CIKKSZAM->setReadOnly(false);
    // Item numbers are kept in capitals: "ab12" turns into "AB12" while typing. setText moves the
    // cursor to the end, so its position is saved and restored, or typing in the middle would
    // jump. setText does not emit textEdited, so the handler does not call itself.
    connect(ed_CIKKSZAM, &QLineEdit::textEdited, ed_CIKKSZAM, [this](const QString &AText) {
      if (AText != AText.toUpper()) {
        const int pos = ed_CIKKSZAM->cursorPosition();
        ed_CIKKSZAM->setText(AText.toUpper());
        ed_CIKKSZAM->setCursorPosition(pos);
      }
    });
    // The pattern is anchored so that the whole number has to fit it, not just a part. An empty
    // format sets no validator.
    if (!firm.ItemNumberFormat.isEmpty())
      ed_CIKKSZAM->setValidator(new QRegularExpressionValidator(
          QRegularExpression(QRegularExpression::anchoredPattern(firm.ItemNumberFormat)), ed_CIKKSZAM));
  }
  // The pickers and clearing buttons write the record: not in view mode.
  const bool view = DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView;
  for (QWidget *b : std::initializer_list<QWidget *>{btn_NYELV, btn_BESOROLASIREND, btn_BESOROLASIREND_TORLES, btn_FKVSZ,
                                                     btn_FKVSZ_KOLTSEG, btn_MUNKASZAM, btn_KOLTSEGHELY, btn_KOLTSEGVISELO})
    b->setEnabled(!view);
  bc_VONALKOD->Loaded();
  // In view mode the reader stays off, since its callback would switch the record to editing.
  bc_VONALKOD->SetActive(DBProperties()->DialogMode() != zef::TzefuiDialogMode::dmView);
  RefreshStates();
}

// Enables the editors whose use depends on other fields. It is called from Loaded and after each
// change of a hooked field, so a new rule that depends on another field also needs that field in
// the constructor's list.
void Tfrm_TERMEKMOD::RefreshStates()
{
  if (!FDM || !FDM->uds_Termek()->Active())
    return;
  const bool view = DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView;
  zef::TzefDataSet &ds = *FDM->uds_Termek();
  // A blank field counts as 0, so the comparisons below treat it as not chosen.
  auto intOf = [&ds](const char *AName) {
    const Variant v = ds.FieldByName(QString::fromLatin1(AName)).Value();
    return isBlank(v) ? 0 : v.AsInteger();
  };
  // In view mode nothing is enabled here, since the calls below could open single editors for
  // input.
  if (view)
    return;
  cb_KOZV_SZOLGALTATAS->setEnabled(intOf("SZOLGALTATAS") == 1);
  // The VAT key and the margin scheme exclude each other: as soon as a scheme is chosen, the key
  // can no longer be edited. Its stored value is not cleared here.
  lcb_AFAKULCS_ID->setEnabled(isBlank(ds.FieldByName(QStringLiteral("KULONBOZETI_ADOZAS")).Value()));
  // The third unit needs a second one with an id above 1: a blank field or id 1 disables the third
  // unit and its multiplier, id 2 enables both.
  const bool third = intOf("MEEGYS2_ID") > 1;
  lcb_MEEGYS3_ID->setEnabled(third);
  ed_MEEGYS3_SZORZO->setEnabled(third);
  ed_FOGYAR_2->setEnabled(TFirmConfig::Instance().CurrentFirmCurrencyID2 >= 1);
  FilterBesorolasirend();
}

// Narrows the list of classification codes to those that suit the product. It does nothing while
// the list is missing or not open, so it may be called at any stage of the dialog.
void Tfrm_TERMEKMOD::FilterBesorolasirend()
{
  auto *list = lcb_BESOROLASIREND->findChild<TRegisterLookupList *>();
  zef::TzefDataSet *codes = list ? list->DataSet() : nullptr;
  if (!codes || !codes->Active() || !FDM)
    return;
  zef::TzefDataSet &ds = *FDM->uds_Termek();
  // Both values are copied into the filter, which therefore does not follow the record. The method
  // has to run again after either changes, as RefreshStates and the picker button see to.
  const bool service = ds.FieldByName(QStringLiteral("SZOLGALTATAS")).Value().AsInteger() == 1;
  const QString current = ds.FieldByName(QStringLiteral("BESOROLASIREND")).Value().AsString();
  // Codes of the product's kind that are valid, and its own code even when expired.
  codes->OnFilterRecord = [service, current](zef::TzefDataSet &AList) {
    const int kind = AList.FieldByName(QStringLiteral("TIPUS")).Value().AsInteger();
    // Kind 2 suits every product, 1 services and 0 goods. For a service, codes of kind 1 and 2
    // remain. The product's own code is excused from the validity test alone: if its kind does not
    // fit, it is hidden too.
    const bool kindOk = kind == 2 || kind == (service ? 1 : 0);
    const bool valid = AList.FieldByName(QStringLiteral("ERVENYESSEG")).Value().AsString() == QStringLiteral("érvényes") ||
                       AList.FieldByName(QStringLiteral("BESOROLASIREND")).Value().AsString() == current;
    return kindOk && valid;
  };
  // Replacing the handler does not by itself test the rows again, so a list already filtered is
  // told to do so; otherwise filtering is switched on.
  if (codes->Filtered())
    codes->Refilter();
  else
    codes->SetFiltered(true);
}

// Passes on real changes only, so repeated page changes and the destructor's call do not open or
// close the stock data twice.
void Tfrm_TERMEKMOD::SetKeszletActive(bool AValue)
{
  if (AValue == FKeszletActive)
    return;
  FKeszletActive = AValue;
  if (FDM)
    FDM->OpenKeszlet(AValue);
}

// Takes the amount typed into a net price editor as gross, converts it with the product's VAT key
// and stores the net price in the field. It reads the editor's text, so an amount not yet written
// to the record counts. The result is false when there is no data module, and the key then goes on
// to the base class.
bool Tfrm_TERMEKMOD::GrossToNet(QWidget *AEditor)
{
  if (!FDM)
    return false;
  zef::TzefDataSet &ds = *FDM->uds_Termek();
  // The settlement price's key converts the consumer price, as its editor shares that key.
  const char *target = AEditor == ed_FOGYAR_2 ? "FOGYAR_2" : AEditor == ed_BESZAR ? "BESZAR" : "FOGYAR";
  auto *line = qobject_cast<QLineEdit *>(AEditor == ed_ELSZAR ? ed_FOGYAR : AEditor);
  Variant net = Variant(Currency());
  try {
    // When the conversion throws, the price becomes 0; the earlier value is not kept.
    net = NettoFromBrutto(textValue(line ? line->text() : QString()), ds.FieldByName(QStringLiteral("AFAKULCS_ID")).Value());
  } catch (...) {
    net = Variant(Currency());
  }
  if (!ds.IsEditing())
    ds.Edit();
  ds.FieldByName(QString::fromLatin1(target)).SetValue(net);
  return true;
}

// Lets the user choose a value for AField from the register that AForm names; ATipus narrows the
// choice, as with the collecting codes. It does nothing in view mode or without an open data set.
void Tfrm_TERMEKMOD::Pick(TKnowSelectorForm AForm, const char *AField, int ATipus)
{
  if (!FDM || !FDM->uds_Termek()->Active() || DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView)
    return;
  zef::TzefField &field = FDM->uds_Termek()->FieldByName(QString::fromLatin1(AField));
  try {
    // EAbort is the silent way out, so it is swallowed without a message. Other zef exceptions are
    // shown to the user, and the dialog stays open.
    RegisterFieldPicker()(this, AForm, field, ATipus);
  } catch (const zef::EAbort &) {
  } catch (const zef::Exception &e) {
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
  }
}

// Sets the field to null, not to an empty text. Besides the conditions of Pick it also needs a
// row, because Edit on an empty data set would have no record to change.
void Tfrm_TERMEKMOD::ClearField(const char *AField)
{
  if (!FDM || !FDM->uds_Termek()->Active() || FDM->uds_Termek()->IsEmpty() ||
      DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView)
    return;
  zef::TzefDataSet &ds = *FDM->uds_Termek();
  if (!ds.IsEditing())
    ds.Edit();
  ds.FieldByName(QString::fromLatin1(AField)).Clear();
}

// Handles the shortcuts of the watched editors in order: keys that press a button, plain Del, then
// Ctrl+N. Returning true swallows the key, so the editor does not act on it as well.
bool Tfrm_TERMEKMOD::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (PressEditorButton(AWatched, AEvent, Qt::Key_F2,
                        {{ed_SZAMLANEV, btn_NYELV},
                         {lcb_BESOROLASIREND, btn_BESOROLASIREND},
                         {ed_FKVSZ, btn_FKVSZ},
                         {ed_FKVSZ_KOLTSEG, btn_FKVSZ_KOLTSEG},
                         {lcb_MUNKASZAM, btn_MUNKASZAM},
                         {lcb_KOLTSEGHELY, btn_KOLTSEGHELY},
                         {lcb_KOLTSEGVISELO, btn_KOLTSEGVISELO}}) ||
      PressEditorButton(AWatched, AEvent, Qt::Key_Delete, {{lcb_BESOROLASIREND, btn_BESOROLASIREND_TORLES}}))
    return true;
  // Del clears the invoice name and the ledger accounts whole.
  if (AEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Delete &&
      static_cast<QKeyEvent *>(AEvent)->modifiers() == Qt::NoModifier)
    for (const auto &[editor, field] : {std::pair<QObject *, const char *>{ed_SZAMLANEV, "SZAMLANEV"},
                                        std::pair<QObject *, const char *>{ed_FKVSZ, "FKVSZ"},
                                        std::pair<QObject *, const char *>{ed_FKVSZ_KOLTSEG, "FKVSZ_KOLTSEG"}})
      if (AWatched == editor) {
        // The key is swallowed even when ClearField refuses, as in view mode, so Del never removes
        // single characters here. Del with a modifier, such as Shift+Del, is not taken and keeps
        // its usual meaning.
        ClearField(field);
        return true;
      }
  if (AEvent->type() == QEvent::KeyPress) {
    auto *e = static_cast<QKeyEvent *>(AEvent);
    // The Ctrl bit is tested alone, so Ctrl+Shift+N works as well. In view mode the key is passed
    // on, because the conversion would write the record.
    if (e->key() == Qt::Key_N && (e->modifiers() & Qt::ControlModifier) &&
        DBProperties()->DialogMode() != zef::TzefuiDialogMode::dmView)
      if (GrossToNet(qobject_cast<QWidget *>(AWatched)))
        return true;
  }
  return Tfrm_EBASEDBPAGECONTROLDIALOG::eventFilter(AWatched, AEvent);
}
