/*
 * Lays out ten address controls and binds them to the columns of a host's data source, under an
 * optional column prefix. When the user leaves the postal code or the place after changing it, the
 * other one is looked up and written to the record, and then the pair is checked against the
 * register. A public-space type that isn't in the list goes into the database and is selected in
 * the record. Lookups and writes to the record pass through EditedDataSet(), so they do nothing
 * unless the record is being edited. A host must supply both the lists and the data source.
 */
#include "frame_cim.h"

#include "frm_selecthelyseg.h"
#include "registers/pasteeditfilter.h"
#include "registers/registerwindowsetup.h"

#include "shell/dm_main.h"

#include "zef/common/dialogs.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zeflookupcombobox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using zef::Variant;

namespace {

// A null editor counts as empty text, so callers need no check of their own.
QString text(const zef::TzefDBEdit *AEdit) { return AEdit ? AEdit->text() : QString(); }

// The combobox shows MEGNEVEZES but holds the value of AKey. AParent owns the returned widget.
zef::TzefDBLookupCombobox *lookup(QWidget *AParent, const char *AName, const char *AKey)
{
  auto *cb = new zef::TzefDBLookupCombobox(AParent);
  cb->setObjectName(QString::fromLatin1(AName));
  cb->Properties()->SetKeyFieldNames(QString::fromLatin1(AKey));
  cb->Properties()->SetListFieldNames(QStringLiteral("MEGNEVEZES"));
  return cb;
}

} // namespace

Tframe_CIM::Tframe_CIM(QWidget *AParent) : QFrame(AParent)
{
  setObjectName(QStringLiteral("frame_CIM"));
  auto *g = new QGridLayout(this);
  g->setContentsMargins(0, 0, 0, 0);
  lc_ORSZAG = lookup(this, "lc_ORSZAG", "ORSZAG_ID");
  lcb_KOZTERULET = lookup(this, "lcb_KOZTERULET", "KOZTERJELLEG_ID");
  // Free text: a type not in the list is added when the editor is left.
  lcb_KOZTERULET->setEditable(true);
  // Stops Qt from adding the typed text as a local item on Enter. Such an item would have no
  // KOZTERJELLEG_ID; new rows come in through AddKozterjelleg().
  lcb_KOZTERULET->setInsertPolicy(QComboBox::NoInsert);
  auto edit = [this](const char *AName, int AMax) {
    auto *ed = new zef::TzefDBEdit(this);
    ed->setObjectName(QString::fromLatin1(AName));
    ed->setMaxLength(AMax);
    return ed;
  };
  ed_IRSZAM = edit("ed_IRSZAM", 10);
  ed_HELYSEG = edit("ed_HELYSEG", 50);
  ed_UTCA = edit("ed_UTCA", 50);
  ed_HAZSZAM = edit("ed_HAZSZAM", 10);
  ed_EPULET = edit("ed_EPULET", 10);
  ed_LEPCSOHAZ = edit("ed_LEPCSOHAZ", 10);
  ed_EMELET = edit("ed_EMELET", 10);
  ed_AJTO = edit("ed_AJTO", 10);
  TPasteEditFilter::UpperCaseAsTyped(ed_IRSZAM);

  // Col is the column of the label, and the control starts one column to the right. The country
  // label is in column 0 with its lookup across columns 1 to 3, while the place has its label in
  // column 2 and its editor in column 3. That is why columns 1 and 3 get the stretch.
  const struct
  {
    QWidget *W;
    const char *Label;
    int Row, Col, Span;
  } rows[] = {{lc_ORSZAG, "Ország:", 0, 0, 3},          {ed_IRSZAM, "Irszám:", 1, 0, 1},
              {ed_HELYSEG, "Helység:", 1, 2, 1},         {ed_UTCA, "Közterület neve:", 2, 0, 1},
              {lcb_KOZTERULET, "Közterület típus:", 2, 2, 1}, {ed_HAZSZAM, "Házszám:", 3, 0, 1},
              {ed_EPULET, "Épület:", 3, 2, 1},           {ed_LEPCSOHAZ, "Lépcsőház:", 4, 0, 1},
              {ed_EMELET, "Emelet:", 4, 2, 1},           {ed_AJTO, "Ajtó:", 5, 0, 1}};
  for (const auto &r : rows) {
    auto *l = new QLabel(QString::fromUtf8(r.Label), this);
    l->setBuddy(r.W);
    g->addWidget(l, r.Row, r.Col);
    g->addWidget(r.W, r.Row, r.Col + 1, 1, r.Span);
  }
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);
  // setTabOrder links two widgets at a time, so the ten controls are chained by nine calls, each
  // starting where the previous one ended.
  const std::vector<QWidget *> order = Controls();
  for (size_t i = 1; i < order.size(); ++i)
    QWidget::setTabOrder(order[i - 1], order[i]);

  // The code and the place are looked up once the user has typed and leaves the editor.
  for (zef::TzefDBEdit *ed : {ed_IRSZAM, ed_HELYSEG})
    connect(ed, &QLineEdit::editingFinished, this, [this, ed] {
      // editingFinished also comes when the user merely tabs through, and then there is nothing to
      // look up.
      if (!ed->isModified())
        return;
      // Cleared before the handler runs: a picker or question window takes the focus, which can
      // emit editingFinished again, and a flag still set would start a second lookup.
      ed->setModified(false);
      if (ed == ed_IRSZAM)
        IrszamChanged();
      else
        HelysegChanged();
    });
  // lineEdit() exists only because the combobox was made editable above; otherwise it would be
  // null.
  connect(lcb_KOZTERULET->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    const QString typed = lcb_KOZTERULET->lineEdit()->text();
    // MatchFixedString ignores case, so typing "UTCA" finds an existing "utca" and selects that
    // row instead of adding another. Blank text never reaches AddKozterjelleg().
    if (typed.trimmed().isEmpty() || lcb_KOZTERULET->findText(typed, Qt::MatchFixedString) >= 0) {
      const int row = lcb_KOZTERULET->findText(typed, Qt::MatchFixedString);
      if (row >= 0 && row != lcb_KOZTERULET->currentIndex())
        lcb_KOZTERULET->SelectListRow(row);
      return;
    }
    AddKozterjelleg(typed);
  });
}

std::vector<QWidget *> Tframe_CIM::Controls() const
{
  return {lc_ORSZAG, ed_IRSZAM, ed_HELYSEG, ed_UTCA, lcb_KOZTERULET, ed_HAZSZAM,
          ed_EPULET, ed_LEPCSOHAZ, ed_EMELET, ed_AJTO};
}

// With the prefix "PK_" the postal code is bound to PK_IRSZAM. Only the source is compared, so a
// second call with the same source and another prefix changes nothing. A null source isn't stopped
// by that test and is handed on to the controls.
void Tframe_CIM::SetDataSource(zef::TzefDataSource *AValue, const QString &APrefix)
{
  if (lc_ORSZAG->DataBinding()->DataSource() == AValue && AValue)
    return;
  FSource = AValue;
  FPrefix = APrefix;
  lc_ORSZAG->Bind(AValue, APrefix + QStringLiteral("ORSZAG_ID"));
  lcb_KOZTERULET->Bind(AValue, APrefix + QStringLiteral("KOZTERJELLEG_ID"));
  const std::pair<zef::TzefDBEdit *, const char *> eds[] = {
      {ed_IRSZAM, "IRSZAM"}, {ed_HELYSEG, "HELYSEG"}, {ed_UTCA, "UTCA"},   {ed_HAZSZAM, "HAZSZAM"},
      {ed_EPULET, "EPULET"}, {ed_LEPCSOHAZ, "LEPCSOHAZ"}, {ed_EMELET, "EMELET"}, {ed_AJTO, "AJTO"}};
  for (const auto &[ed, field] : eds)
    ed->Bind(AValue, APrefix + QString::fromLatin1(field));
}

void Tframe_CIM::SetListSources(zef::TzefDataSource *AOrszagok, zef::TzefDataSource *AKozterjellegek)
{
  lc_ORSZAG->Properties()->SetListSource(AOrszagok);
  lcb_KOZTERULET->Properties()->SetListSource(AKozterjellegek);
}

// Both queries must return the key and MEGNEVEZES under these very names, since the constructor
// has already set them as the key and list fields of the lookups.
void Tframe_CIM::UseOwnLists(zef::TzefDatabaseController *AController)
{
  auto *orszagok = new TRegisterLookupList(AController, QStringLiteral("ORSZAGOK"),
                                           QStringLiteral("select ORSZAG_ID, MEGNEVEZES from ORSZAGOK order by MEGNEVEZES"),
                                           QStringLiteral("ORSZAG_ID"), this);
  auto *kozter = new TRegisterLookupList(AController, QStringLiteral("KOZTERJELLEGEK"),
                                         QStringLiteral("select KOZTERJELLEG_ID, MEGNEVEZES from KOZTERJELLEGEK order by MEGNEVEZES"),
                                         QStringLiteral("KOZTERJELLEG_ID"), this);
  SetListSources(orszagok->Source(), kozter->Source());
}

bool Tframe_CIM::ReadOnly() const { return FReadOnly; }

// Besides blocking input, this takes the controls out of the tab order and off mouse focus;
// passing false brings both back and clears the style sheet, so the drop-down button returns.
void Tframe_CIM::SetReadOnly(bool AValue)
{
  FReadOnly = AValue;
  for (zef::TzefDBLookupCombobox *cb : {lc_ORSZAG, lcb_KOZTERULET}) {
    cb->Properties()->SetReadOnly(AValue);
    cb->setFocusPolicy(AValue ? Qt::NoFocus : Qt::StrongFocus);
    // Read-only lookups show no drop-down button.
    cb->setStyleSheet(AValue ? QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }") : QString());
  }
  for (zef::TzefDBEdit *ed : {ed_IRSZAM, ed_HELYSEG, ed_UTCA, ed_HAZSZAM, ed_EPULET, ed_LEPCSOHAZ, ed_EMELET, ed_AJTO}) {
    ed->setReadOnly(AValue);
    ed->setFocusPolicy(AValue ? Qt::NoFocus : Qt::StrongFocus);
  }
}

// Returns the data set only while it is open and in an editing state, otherwise null. Callers take
// null as "leave the record alone".
zef::TzefDataSet *Tframe_CIM::EditedDataSet() const
{
  zef::TzefDataSet *ds = FSource ? FSource->DataSet() : nullptr;
  return ds && ds->Active() && ds->IsEditing() ? ds : nullptr;
}

// Adds the prefix itself, so callers pass the bare column name. The value is dropped silently when
// the record isn't being edited.
void Tframe_CIM::SetField(const char *AField, const QString &AValue)
{
  if (zef::TzefDataSet *ds = EditedDataSet())
    ds->FieldByName(FPrefix + QString::fromLatin1(AField)).SetAsString(AValue);
}

// HelysegPicker, if the host has set one, replaces the frame's own window for choosing among
// several places. An empty result, such as after Cancel, leaves HELYSEG as it was, but the pair is
// still checked.
void Tframe_CIM::IrszamChanged()
{
  const QString code = text(ed_IRSZAM).trimmed();
  if (code.isEmpty() || !EditedDataSet())
    return;
  const Tdm_IRSZAM::TPicker picker = HelysegPicker ? HelysegPicker : [this](const QStringList &ARows) {
    return Tfrm_SELECTHELYSEG::Pick(Tfrm_SELECTHELYSEG::TKind::Helyseg, ARows, this);
  };
  const QString place = Tdm_IRSZAM::HelysegFor(code, picker);
  if (!place.isEmpty())
    SetField("HELYSEG", place);
  CheckPair();
}

// Mirror of IrszamChanged(): the place leads to the code, through IrszamPicker or the frame's own
// window, and an empty result keeps the present code.
void Tframe_CIM::HelysegChanged()
{
  const QString place = text(ed_HELYSEG).trimmed();
  if (place.isEmpty() || !EditedDataSet())
    return;
  const Tdm_IRSZAM::TPicker picker = IrszamPicker ? IrszamPicker : [this](const QStringList &ARows) {
    return Tfrm_SELECTHELYSEG::Pick(Tfrm_SELECTHELYSEG::TKind::Irszam, ARows, this);
  };
  const QString code = Tdm_IRSZAM::IrszamFor(place, picker);
  if (!code.isEmpty())
    SetField("IRSZAM", code);
  CheckPair();
}

// Reads both values from the record and not from the editors, so it has to run after SetField()
// has stored the looked-up half. Answering no keeps the pair in the address without adding it to
// the register.
void Tframe_CIM::CheckPair()
{
  zef::TzefDataSet *ds = EditedDataSet();
  if (!ds)
    return;
  const QString code = ds->FieldByName(FPrefix + QStringLiteral("IRSZAM")).AsString().trimmed();
  const QString place = ds->FieldByName(FPrefix + QStringLiteral("HELYSEG")).AsString().trimmed();
  if (!Tdm_IRSZAM::PairMissing(code, place))
    return;
  // The two-argument arg() fills both places in one pass, so a "%2" within the typed code isn't
  // taken for a placeholder.
  if (zef::AskYesNo(QStringLiteral("Ez az irányítószám (\"%1\") - helység (\"%2\") páros nem létezik az adatbázisban!\n"
                                   "Felvegyem?")
                        .arg(code, place)))
    Tdm_IRSZAM::InsertPair(code, place);
}

// Needs a lookup list that is a TzefFiredacQuery with a controller, because the insert runs on
// that controller; otherwise, or with blank text, it returns false and writes nothing.
bool Tframe_CIM::AddKozterjelleg(const QString &AText)
{
  auto *list = dynamic_cast<zef::TzefFiredacQuery *>(lcb_KOZTERULET->ListDataSet());
  if (AText.trimmed().isEmpty() || !list || !list->Controller())
    return false;
  zef::TzefDatabaseController *c = list->Controller();
  // The key is drawn before the insert because it is used twice: in the new row and in the address
  // record.
  const int id = int(c->GetNextGeneratorValue(QStringLiteral("GEN_KOZTERJELLEG_ID")));
  // The name is cut to 20 characters, the same limit as in the register's own dialog: a text of 24
  // characters keeps its first 20.
  c->ExecSQL(QStringLiteral("insert into KOZTERJELLEGEK (KOZTERJELLEG_ID, MEGNEVEZES) values (:ID, :MEGNEVEZES)"),
             {QStringLiteral("ID"), QStringLiteral("MEGNEVEZES")}, {Variant(id), Variant(AText.left(20))});
  // The list is reloaded before the new key is set, so that the lookup can find the name belonging
  // to it.
  if (list->Active())
    list->Refresh();
  else
    list->Open();
  // Uses the event name that the public-space type window also lists in its spec.
  if (dm_MAIN)
    dm_MAIN->SendEvent(QStringLiteral("KOZTERJELLEGEK"));
  // The typed text now names the new row.
  if (zef::TzefDataSet *ds = EditedDataSet())
    ds->FieldByName(FPrefix + QStringLiteral("KOZTERJELLEG_ID")).SetValue(Variant(id));
  else
    lcb_KOZTERULET->SetEditValue(Variant(id));
  return true;
}
