/*
 * Shows the petty-cash vouchers in a list and runs the commands on them. The constructor sets up
 * the grid, its two data segments and the actions; Loaded then docks the editor and connects the
 * data module to the window. CurrentRow reads the flags of the current voucher, THPListaAkciok::Of
 * turns them into permissions, and UpdateActions puts these on the actions after a row change and
 * after several of the commands. The same window also serves as a picker for the group delete and
 * the batch print; in that mode its own commands are taken away and UpdateActions does nothing.
 */
#include "frm_penztarbizonylatok.h"

#include "common/dokkoltnezet.h"

#include "dm_penztarbizonylat.h"
#include "penztarsql.h"

#include "common/common_selector.h"
#include "registers/registerwindowsetup.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefui_frm_basedbdialog.h"
#include "zef/ui/zefuidatasegment.h"

#include <QVBoxLayout>

using zef::Variant;

// Works from the flags alone and touches neither the window nor the database. Without a row all
// the permissions stay false, even the batch print, which otherwise does not depend on the
// voucher.
THPListaAkciok THPListaAkciok::Of(const THPListaSor &ASor)
{
  THPListaAkciok a;
  if (!ASor.HasRows)
    return a;
  // Sealed needs both flags: a closed voucher without the strict flag is not sealed and is
  // deleted, not reversed.
  const bool sealed = ASor.Lezarva && ASor.Szigoru;
  a.Lezar = !ASor.Lezarva;
  a.Modosit = !ASor.Penztarzart;
  a.Sztorno = sealed;
  // A desk closing leaves Torol false whatever the other flags say. Otherwise an unsealed voucher
  // may go, and a sealed one only while Exportalt, Storno and Stornozott are all off. With
  // Lezarva, Szigoru and Exportalt set, Sztorno is true but Torol is false, so UpdateActions turns
  // off both the delete and the reversal.
  if (!ASor.Penztarzart)
    a.Torol = sealed ? !ASor.Exportalt && !ASor.Storno && !ASor.Stornozott : true;
  a.Nyomtat = !ASor.Utolagos;
  a.Masol = !ASor.Exportalt;
  a.Ujrasorszamozas = !ASor.Szigoru;
  a.CsoportosNyomtatas = true;
  return a;
}

namespace {
// A picked voucher as the voucher picker gives it back.
struct THPBizonylatPick
{
  int PENZTARBIZONYLAT_ID = 0;
  QString BIZONYLATSZAM;
  // The visitor gets each member together with its field name, so the names here have to be those
  // of the voucher query.
  template <class V>
  void ZefFields(V &v)
  {
    v("PENZTARBIZONYLAT_ID", PENZTARBIZONYLAT_ID);
    v("BIZONYLATSZAM", BIZONYLATSZAM);
  }
};

// The vouchers chosen in the voucher list opened as a multi-select picker (the filter
// narrows its rows); empty when it was cancelled.
std::vector<THPBizonylatPick> PickVouchers(const QString &AFilter)
{
  std::vector<THPBizonylatPick> picked;
  bool modified = false;
  // The filter travels in a static member, not as an argument, so it is set just before the picker
  // opens and cleared right after it; left in place it would still be there for the next selector.
  TCommon_Selector::Filter = AFilter;
  // A false result empties the list, so the callers see a cancelled pick as no vouchers and need
  // no flag of their own.
  if (!TCommon_Selector::SelectForm(TKnowSelectorForm::ksfPenztarbizonylat, true, picked, modified))
    picked.clear();
  TCommon_Selector::Filter.clear();
  return picked;
}
} // namespace

// Returns a reference to one function-local static, so assigning to the result replaces the picker
// for the rest of the program's run. The default is built at the first call, ignores the parent
// and opens the list without a filter.
std::function<QList<int>(QWidget *)> &Tfrm_PENZTARBIZONYLATOK::GroupDeletePicker()
{
  static std::function<QList<int>(QWidget *)> f = [](QWidget *) {
    QList<int> keys;
    for (const THPBizonylatPick &p : PickVouchers(QString()))
      keys << p.PENZTARBIZONYLAT_ID;
    return keys;
  };
  return f;
}

QList<TPenztarbizonylatValasztas> Tfrm_PENZTARBIZONYLATOK::PickForPrint(const QString &AFilter)
{
  QList<TPenztarbizonylatValasztas> result;
  for (const THPBizonylatPick &p : PickVouchers(AFilter)) {
    TPenztarbizonylatValasztas v;
    v.PENZTARBIZONYLAT_ID = p.PENZTARBIZONYLAT_ID;
    v.BIZONYLATSZAM = p.BIZONYLATSZAM;
    result << v;
  }
  return result;
}

QString Tfrm_PENZTARBIZONYLATOK::IranyText(const Variant &AIrany)
{
  if (AIrany.IsNull() || AIrany.IsEmpty())
    return QString();
  // 1 gives "BE" and -1 gives "KI"; another value is shown as its own text, so an unexpected code
  // stays visible in the list.
  switch (AIrany.AsInteger()) {
  case 1: return QStringLiteral("BE");
  case -1: return QStringLiteral("KI");
  default: return AIrany.AsString();
  }
}

int Tfrm_PENZTARBIZONYLATOK::ReorderYear(const QString &ABizonylatszam)
{
  // Only the first slash counts. "15/2024" leaves "2024" and gives 2024, and a plain "2024" gives
  // the same, while "A/15/2024" leaves "15/2024", which toInt refuses, so the exception is raised.
  // An empty text is refused too.
  const qsizetype p = ABizonylatszam.indexOf(u'/');
  const QString t = (p < 0 ? ABizonylatszam : ABizonylatszam.mid(p + 1)).trimmed();
  bool ok = false;
  const int ev = t.toInt(&ok);
  if (!ok)
    ZEF_RAISE(EORVENAException, QStringLiteral("\"%1\" nem érvényes egész szám!").arg(t));
  return ev;
}

Tfrm_PENZTARBIZONYLATOK::Tfrm_PENZTARBIZONYLATOK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTMULTI(AOwner)
{
  setObjectName(QStringLiteral("frm_PENZTARBIZONYLATOK"));
  setWindowTitle(QStringLiteral("Pénztárbizonylatok"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_PENZTARBIZONYLAT");
  spec.SegmentName = QStringLiteral("PENZTARBIZONYLAT");
  spec.DataSourceName = QStringLiteral("ds_PENZTARBIZONYLAT");
  spec.KeyFields = QStringLiteral("PENZTARBIZONYLAT_ID");
  // The columns marked false start hidden. The strict-accounting flag, the issuer, the authoriser
  // and the invoice numbers can still be offered for customisation, because the loop further down
  // bars just the six keys and codes.
  spec.Columns = {{"LEZARVA", QStringLiteral("Z"), 24, true, QStringLiteral("Lezárva")},
                  {"SZIGORU_SZAMADASU", QStringLiteral("X"), 24, false, QStringLiteral("Szigorú számadású")},
                  {"UTOLAGOS", QStringLiteral("U"), 24, true, QStringLiteral("Utólagos")},
                  {"EXPORTALT", QStringLiteral("E"), 24, true, QStringLiteral("Exportált")},
                  {"STORNO", QStringLiteral("S"), 24, true, QStringLiteral("Sztornó")},
                  {"STORNOZOTT", QStringLiteral("ST"), 28, true, QStringLiteral("Sztornózott")},
                  {"LEZARTPENZTAR", QStringLiteral("LP"), 28, true, QStringLiteral("Pénztárzárt")},
                  {"IRANY", QStringLiteral("Irány"), 45},
                  {"KELTE", QStringLiteral("Kelte"), 85},
                  {"PENZTAR", QStringLiteral("Pénztár"), 140},
                  {"BIZONYLATSZAM", QStringLiteral("Bizonylatszám"), 130},
                  {"OSSZEG_KEREKITVE", QStringLiteral("Összeg"), 100},
                  {"NYITOEGYENLEG", QStringLiteral("Nyitó egyenleg"), 105},
                  {"ZAROEGYENLEG", QStringLiteral("Záró egyenleg"), 105},
                  {"T_MEGNEVEZES", QStringLiteral("Személy/Partner/Bankszámla/Pénztár"), 220},
                  {"KIALLITO_ID", QStringLiteral("Kiállító"), 120, false},
                  {"UTALVANYOZO_ID", QStringLiteral("Utalványozó"), 120, false},
                  {"MELLEKLET", QStringLiteral("Melléklet"), 70},
                  {"ELSZNYILVANTARTOSZAM", QStringLiteral("Elszámolási nyilv.szám"), 140,
                   true, QStringLiteral("Elszámolási nyilvántartási szám")},
                  {"HATARIDO", QStringLiteral("Elszámolási hat.idő"), 110, true, QStringLiteral("Elszámolási határidő")},
                  {"SZAMLASZAMOK", QStringLiteral("Számlaszám(ok)"), 150, false},
                  {"PENZTARZARAS", QStringLiteral("Pénztárzárás"), 90},
                  {"PENZTARBIZONYLAT_ID", QStringLiteral("PENZTARBIZONYLAT_ID"), 60, false},
                  {"CEG_ID", QStringLiteral("CEG_ID"), 60, false},
                  {"TELEPHELY_ID", QStringLiteral("TELEPHELY_ID"), 60, false},
                  {"PENZTAR_ID", QStringLiteral("PENZTAR_ID"), 60, false},
                  {"PENZTARKOD", QStringLiteral("PENZTARKOD"), 60, false},
                  {"TIPUS", QStringLiteral("TIPUS"), 60, false}};
  spec.RightCode = Tdm_PENZTARBIZONYLAT::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_PENZTARBIZONYLATMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("BIZONYLATSZAM");
  spec.Events = {QStringLiteral("PENZTARBIZONYLATOK"), QStringLiteral("PENZTARAK")};
  spec.SearchFields = {{"BIZONYLATSZAM", QStringLiteral("Bizonylatszám")},
                       {"SZAMLASZAMOK", QStringLiteral("Számlaszámok")},
                       {"T_MEGNEVEZES", QStringLiteral("Személy/Partner/Banksz./Pénztár")}};
  // The column lookups, grid callbacks and actions below all build on the segment and the columns
  // made here, so this call has to stay ahead of them.
  seg_MAIN = SetupRegisterList(*this, gr_DBCLIENT, spec);
  // The editor shows the current voucher in the detail page; a picker only picks.
  pnl_DETAIL = DokkoltPanel(ts_DETAIL);
  // The mode is read when the site is asked for, not while the constructor runs, so it may be set
  // after the window is created.
  seg_MAIN->OnGetDialogDockSite = [this](zef::TzefuiDataSegment *, QWidget *&ASite) {
    ASite = DBProperties()->SelectionMode() ? nullptr : pnl_DETAIL;
  };
  seg_TETELEK = DBProperties()->DataSegments().Add();
  seg_TETELEK->Name = QStringLiteral("PTBIZGAZDESEMCSOPORT");
  seg_TETELEK->DataSourceName = QStringLiteral("ds_HPTETELGAZDESEMCSOPORT");
  // The segment does not open the items itself; Loaded calls Open on the data module when they are
  // not active yet.
  seg_TETELEK->OpenMainDataSet = false;
  seg_TETELEK->SetActionsRightCode(QString::number(Tdm_PENZTARBIZONYLAT::RightCode));
  // The keys and codes stay hidden and out of the column customisation.
  for (const char *f : {"PENZTARBIZONYLAT_ID", "CEG_ID", "TELEPHELY_ID", "PENZTAR_ID", "PENZTARKOD", "TIPUS"}) {
    // A name the grid does not have gives a negative index and is skipped, since as a subscript it
    // would reach outside the columns.
    const int c = gr_DBCLIENT->ColumnByName(QString::fromLatin1(f));
    if (c >= 0)
      gr_DBCLIENT->Model()->Columns()[size_t(c)].VisibleForCustomization = false;
  }
  // The columns were changed directly in the model, so the grid has to be told.
  gr_DBCLIENT->ColumnsChanged();
  // The invoice numbers of the items and the closing order behind the date.
  gr_DBCLIENT->OnGetPhysicalFilterFields = [](QObject *, const QString &AField) {
    // The shown value is joined from several item rows, so a filter on it needs a correlated
    // subquery in place of a plain field. The subquery refers to the voucher by the alias B, which
    // the main voucher query therefore has to keep.
    if (AField.compare(QLatin1String("SZAMLASZAMOK"), Qt::CaseInsensitive) == 0)
      return QStringLiteral("(select list(TCS.SZAMLASZAM, '; ') from HPTETELGAZDESEMCSOPORTOK TCS\r\nwhere "
                            "TCS.PENZTARBIZONYLAT_ID = B.PENZTARBIZONYLAT_ID)");
    return QString();
  };
  // The direction by its short name; an open voucher has no balances yet.
  zef::TzefGridModel *model = gr_DBCLIENT->Model();
  // An invalid QVariant leaves the cell to the grid's own text, while an empty QString is a real
  // value and blanks it. The two kinds of return must not be mixed up.
  model->OnGetDisplayText = [this, model](int ADataIndex, int AColumn) -> QVariant {
    zef::TzefDataSet *ds = model->DataSet();
    if (!ds || AColumn < 0 || AColumn >= int(model->Columns().size()))
      return {};
    const QString &name = model->Columns()[size_t(AColumn)].FieldName;
    // Reads the row being drawn by its data index, so the text does not depend on which record is
    // current. A field missing from the dataset counts as null.
    auto value = [ds, ADataIndex](const char *AName) {
      const zef::TzefField *f = ds->FindField(QString::fromLatin1(AName));
      return f ? ds->ViewValue(ADataIndex, f->Index()) : Variant::Null();
    };
    if (name.compare(QLatin1String("IRANY"), Qt::CaseInsensitive) == 0)
      return IranyText(value("IRANY"));
    // The issuer and the authoriser by name.
    if (name.compare(QLatin1String("KIALLITO_ID"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("UTALVANYOZO_ID"), Qt::CaseInsensitive) == 0) {
      const bool kiallito = name.compare(QLatin1String("KIALLITO_ID"), Qt::CaseInsensitive) == 0;
      const Variant id = value(kiallito ? "KIALLITO_ID" : "UTALVANYOZO_ID");
      return id.IsNull() || id.IsEmpty() ? QString() : Nev(kiallito, id.AsInteger());
    }
    if (name.compare(QLatin1String("NYITOEGYENLEG"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("ZAROEGYENLEG"), Qt::CaseInsensitive) == 0) {
      const Variant lezarva = value("LEZARVA");
      // Both balances are blank unless LEZARVA is 1; a null or empty flag counts as open.
      if (lezarva.IsNull() || lezarva.IsEmpty() || lezarva.AsInteger() != 1)
        return QString();
    }
    return {};
  };
  gr_DBCLIENT->OnGetPhysicalSortFields = [](QObject *, const QString &AField) {
    // Vouchers of the same day follow each other by SORREND; sorting on KELTE alone would leave
    // their order to the database.
    if (AField.compare(QLatin1String("KELTE"), Qt::CaseInsensitive) == 0)
      return QStringLiteral("KELTE, SORREND");
    return QString();
  };

  const int right = Tdm_PENZTARBIZONYLAT::RightCode;
  const auto ins = zef::TzefuiRightMask::rmInsert;
  a_INSERT_BE = AddRegisterAction(*this, seg_MAIN, "a_INSERT_BE", QStringLiteral("Új bevételi"), right, ins);
  a_INSERT_KI = AddRegisterAction(*this, seg_MAIN, "a_INSERT_KI", QStringLiteral("Új kiadási"), right, ins);
  a_INSERT_UBE = AddRegisterAction(*this, seg_MAIN, "a_INSERT_UBE", QStringLiteral("Új utólagos bevételi"), right, ins);
  a_INSERT_UKI = AddRegisterAction(*this, seg_MAIN, "a_INSERT_UKI", QStringLiteral("Új utólagos kiadási"), right, ins);
  // The first argument means recorded afterwards, the second a receipt: the last of the four
  // actions passes true and false, which starts a payment recorded afterwards.
  connect(a_INSERT_BE, &QAction::triggered, this, [this] { NewVoucher(false, true); });
  connect(a_INSERT_KI, &QAction::triggered, this, [this] { NewVoucher(false, false); });
  connect(a_INSERT_UBE, &QAction::triggered, this, [this] { NewVoucher(true, true); });
  connect(a_INSERT_UKI, &QAction::triggered, this, [this] { NewVoucher(true, false); });
  // The data module is looked up at each click, not captured, so without one the command does
  // nothing. The actions are worked out again afterwards because closing changes the flags they
  // rest on.
  a_CLOSE = AddRegisterAction(*this, seg_MAIN, "a_CLOSE", QStringLiteral("Lezár"), [this] {
    if (Tdm_PENZTARBIZONYLAT *dm = DataModule())
      dm->Lezar();
    UpdateActions();
  });
  a_PRINT = AddRegisterAction(*this, seg_MAIN, "a_PRINT", QStringLiteral("Nyomtat"), [this] {
    if (Tdm_PENZTARBIZONYLAT *dm = DataModule())
      dm->Print(true, true);
  });
  a_PRINT_BATCH = AddRegisterAction(*this, seg_MAIN, "a_PRINT_BATCH", QStringLiteral("Csoportos nyomtatás"), [this] {
    if (Tdm_PENZTARBIZONYLAT *dm = DataModule())
      dm->Print_Batch();
  });
  a_COPY = AddRegisterAction(*this, seg_MAIN, "a_COPY", QStringLiteral("Másol"), [this] { Copy(); });
  a_REORDER = AddRegisterAction(*this, seg_MAIN, "a_REORDER", QStringLiteral("Újrasorszámozás"), [this] { Reorder(); });
  a_REORDER->setToolTip(QStringLiteral("Újrasorszámozás"));
  a_GROUP_DELETE = AddRegisterAction(*this, seg_MAIN, "a_GROUP_DELETE",
                                     QStringLiteral("Nem szigorú számadású bizonylatok csoportos törlése"),
                                     [this] { GroupDelete(); });
  a_STORNO = AddRegisterAction(*this, seg_MAIN, "a_STORNO", QStringLiteral("Sztornó"), [this] {
    Tdm_PENZTARBIZONYLAT *dm = DataModule();
    // The flags are read again at the click; an empty list or an unsealed voucher ends here,
    // before the question.
    if (!dm || !THPListaAkciok::Of(CurrentRow()).Sztorno)
      return;
    const QString szam = dm->uds_PENZTARBIZONYLAT()->FieldByName(QStringLiteral("BIZONYLATSZAM")).AsString();
    if (dm->Dialogs.Confirm(QStringLiteral("Valóban sztornózni akarja a \"%1\" számú bizonylatot?").arg(szam)))
      dm->PenztarbizonylatStorno();
    UpdateActions();
  });
  // The permissions belong to the current row, so a move in the list has to work them out again.
  connect(gr_DBCLIENT->View()->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { UpdateActions(); });
}

QString Tfrm_PENZTARBIZONYLATOK::Nev(bool AKiallito, int AID) const
{
  // The grid asks for names while it draws, so they are cached, in separate tables because the
  // same number can be the key of a user and of a person. Without a data module the answer is
  // empty and not cached, so a later call can still find the name; an empty name that was read is
  // cached like any other.
  QHash<int, QString> &nevek = AKiallito ? FFelhasznalok : FSzemelyek;
  const auto it = nevek.constFind(AID);
  if (it != nevek.cend())
    return *it;
  Tdm_PENZTARBIZONYLAT *dm = DataModule();
  if (!dm)
    return QString();
  // Each name is read once for the window's life.
  return nevek[AID] = AKiallito ? TPenztarSQL::Nev(dm->Controller(), dm->tr_PENZTARBIZONYLAT(),
                                                   QStringLiteral("Users\\usernev_sel"), QStringLiteral("USER_ID"),
                                                   Variant(AID))
                                : TPenztarSQL::Nev(dm->Controller(), dm->tr_PENZTARBIZONYLAT(),
                                                   QStringLiteral("Szemely\\szemelyinfomini_sel"),
                                                   QStringLiteral("SZEMELY_ID"), Variant(AID));
}

Tdm_PENZTARBIZONYLAT *Tfrm_PENZTARBIZONYLATOK::DataModule() const
{
  // The cast gives null when there is no module or it is of another class, so callers have to test
  // the result.
  return qobject_cast<Tdm_PENZTARBIZONYLAT *>(DBProperties()->DataModule());
}

void Tfrm_PENZTARBIZONYLATOK::Loaded()
{
  // The base part goes first: the steps below count on the segment having opened the vouchers.
  Tfrm_EBASEDBCLIENTMULTI::Loaded();
  // The docked editor's panel fills the detail page (it scrolls when the page is short).
  if (auto *docked = qobject_cast<zef::Tzefui_frm_BASE *>(seg_MAIN->DockDialog()))
    if (auto *props = docked->ZEFPropertiesAs<zef::TzefuiDBDialogProperties>(); props && props->DockableControl)
      pnl_DETAIL->layout()->addWidget(props->DockableControl);
  if (Tdm_PENZTARBIZONYLAT *dm = DataModule()) {
    dm->SendEvent = [this](const QString &AName) { seg_MAIN->SendEvent(AName); };
    // A picker that was put in earlier is kept; the default fills only an empty place.
    if (!dm->PickPenztarbizonylatok)
      dm->PickPenztarbizonylatok = [](const QString &AFilter) { return PickForPrint(AFilter); };
    // The segment opened the vouchers; the module opens them again with their items.
    if (!dm->uds_HPTETELGAZDESEMCSOPORT()->Active())
      dm->Open();
  }
  // A picker only picks: the window's own commands go.
  if (DBProperties()->SelectionMode())
    for (QAction *a : OwnActions()) {
      a->setVisible(false);
      a->setEnabled(false);
      // The segment is told as well, before ValidateActions goes over the actions.
      seg_MAIN->AddDisabledAction(a);
    }
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
  // Has to follow ValidateActions, because for edit and delete it can only narrow the state they
  // already have.
  UpdateActions();
}

QList<QAction *> Tfrm_PENZTARBIZONYLATOK::OwnActions() const
{
  return {a_DB_INSERT, a_DB_EDIT,   a_DB_DELETE, a_GROUP_DELETE, a_CLOSE,     a_PRINT,     a_PRINT_BATCH,
          a_COPY,      a_REORDER,   a_STORNO,    a_INSERT_BE,    a_INSERT_KI, a_INSERT_UBE, a_INSERT_UKI};
}

THPListaSor Tfrm_PENZTARBIZONYLATOK::CurrentRow() const
{
  THPListaSor r;
  Tdm_PENZTARBIZONYLAT *dm = DataModule();
  zef::TzefDataSet *ds = dm ? dm->uds_PENZTARBIZONYLAT() : nullptr;
  // Without a module, or with a closed or empty dataset, only HasRows is cleared, and
  // THPListaAkciok::Of then permits nothing.
  if (!ds || !ds->Active() || ds->IsEmpty()) {
    r.HasRows = false;
    return r;
  }
  // A flag is on only when its field exists, is not null and equals 1, so a missing field reads as
  // off.
  auto on = [ds](const char *AName) {
    const zef::TzefField *f = ds->FindField(QString::fromLatin1(AName));
    return f && !f->IsNull() && f->AsInteger() == 1;
  };
  r.Lezarva = on("LEZARVA");
  r.Szigoru = on("SZIGORU_SZAMADASU");
  r.Exportalt = on("EXPORTALT");
  r.Storno = on("STORNO");
  r.Stornozott = on("STORNOZOTT");
  r.Utolagos = on("UTOLAGOS");
  // Unlike the flags above, it is being filled that counts here, not the value 1.
  r.Penztarzart = !ds->FieldByName(QStringLiteral("PENZTARZARAS")).IsNull();
  return r;
}

void Tfrm_PENZTARBIZONYLATOK::UpdateActions()
{
  if (DBProperties()->SelectionMode())
    return;
  const THPListaAkciok a = THPListaAkciok::Of(CurrentRow());
  a_CLOSE->setEnabled(a.Lezar);
  // Combined with the present state so that an edit already refused, for example for want of a
  // right, is not switched on again by the row.
  a_DB_EDIT->setEnabled(a_DB_EDIT->isEnabled() && a.Modosit);
  // Delete and reversal exclude each other. An open voucher gives Torol true and Sztorno false, so
  // only the delete can be on; a sealed one not yet exported or reversed gives both true, so only
  // the reversal is.
  a_DB_DELETE->setEnabled(a_DB_DELETE->isEnabled() && a.Torol && !a.Sztorno);
  a_STORNO->setEnabled(a.Sztorno && a.Torol);
  a_PRINT->setEnabled(a.Nyomtat);
  a_COPY->setEnabled(a.Masol);
  a_REORDER->setEnabled(a.Ujrasorszamozas);
  a_PRINT_BATCH->setEnabled(a.CsoportosNyomtatas);
}

void Tfrm_PENZTARBIZONYLATOK::NewVoucher(bool AUtolagos, bool ABeveteli)
{
  Tdm_PENZTARBIZONYLAT *dm = DataModule();
  if (!dm)
    return;
  // These settings describe the voucher to be started, so they must be in place before Insert. A
  // payment recorded afterwards sets true and dsKiadasi; LastPenztarID is emptied so that no
  // earlier desk is left in it.
  dm->SetUtolagos(AUtolagos);
  dm->IranyAllapot = ABeveteli ? THPDirectionState::dsBeveteli : THPDirectionState::dsKiadasi;
  dm->LastPenztarID = Variant::Null();
  seg_MAIN->Insert(false);
  UpdateActions();
}

void Tfrm_PENZTARBIZONYLATOK::Copy()
{
  Tdm_PENZTARBIZONYLAT *dm = DataModule();
  if (!dm || dm->uds_PENZTARBIZONYLAT()->IsEmpty())
    return;
  const int id = dm->CopyPenztarbizonylat(
      dm->uds_PENZTARBIZONYLAT()->FieldByName(QStringLiteral("PENZTARBIZONYLAT_ID")).AsInteger());
  // A negative key means that no copy was made, so nothing is committed and the list stays as it
  // is.
  if (id < 0)
    return;
  // The copy is committed before the list is read again, and Locate then moves to it. If the list
  // does not hold the new key, the copy stays stored but no editor opens, which keeps Edit from
  // landing on another voucher.
  dm->Commit();
  dm->uds_PENZTARBIZONYLAT()->Refresh();
  if (dm->uds_PENZTARBIZONYLAT()->Locate(QStringLiteral("PENZTARBIZONYLAT_ID"), Variant(id)))
    seg_MAIN->Edit(false);
}

void Tfrm_PENZTARBIZONYLATOK::Reorder()
{
  Tdm_PENZTARBIZONYLAT *dm = DataModule();
  if (!dm || dm->uds_PENZTARBIZONYLAT()->IsEmpty())
    return;
  zef::TzefDataSet &ds = *dm->uds_PENZTARBIZONYLAT();
  // A voucher number without a usable year raises here, before the user is asked anything.
  const int ev = ReorderYear(ds.FieldByName(QStringLiteral("BIZONYLATSZAM")).AsString());
  // The desk's name is joined on outside arg, which works on the last literal alone, so a percent
  // sign in the name stays as it is.
  const QString kerdes = QStringLiteral("\"") + ds.FieldByName(QStringLiteral("PENZTAR")).AsString() +
                         QStringLiteral("\" pénztár %1. évi lezárt bizonylatainak újra sormszámozása?").arg(ev);
  if (dm->Dialogs.Confirm(kerdes))
    dm->PenztarbizonylatokUjrasorszamozasa(ev);
}

void Tfrm_PENZTARBIZONYLATOK::GroupDelete()
{
  Tdm_PENZTARBIZONYLAT *dm = DataModule();
  if (!dm)
    return;
  // The reference lets a caller put in an empty function, and calling that would throw
  // std::bad_function_call, so the user gets a message instead.
  if (!GroupDeletePicker()) {
    zef::ShowMessageOK(QStringLiteral("A bizonylatok kiválasztása ebben a programban nem érhető el."),
                  zef::TzefDialogKind::dkInformation);
    return;
  }
  // The two static switches are on only while the picker runs and go off before the question, so
  // that they do not carry over to a list opened later.
  Tdm_PENZTARBIZONYLAT::NextOnlyNemSzigoru = true;
  Tdm_PENZTARBIZONYLAT::NextOnlyNemPenztarLezart = true;
  const QList<int> keys = GroupDeletePicker()(this);
  Tdm_PENZTARBIZONYLAT::NextOnlyNemSzigoru = false;
  Tdm_PENZTARBIZONYLAT::NextOnlyNemPenztarLezart = false;
  // A cancelled pick and an empty choice both arrive as an empty list and end here without a
  // question.
  if (keys.isEmpty())
    return;
  if (!dm->Dialogs.Confirm(QStringLiteral("Valóban törölni akarja a kijelölt %1 db bizonylatot?").arg(keys.size())))
    return;
  dm->GroupDelete(keys);
  UpdateActions();
}
