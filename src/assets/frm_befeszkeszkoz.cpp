/*
 * Lists the firm's fixed assets with their details below: the history under two laws as a grid or
 * a chart, the investments and the picture. The constructor sets up the list, its actions and the
 * detail pages, and Loaded connects the grids to the data module's datasets. A move in the list or
 * a change of page ends in UpdateDetailActions, which refreshes the details and validates the
 * actions. The actions open dialogs on the module that DM()->Modul() gives, and after an accepted
 * dialog the list or the detail is refreshed.
 */
#include "frm_befeszkeszkoz.h"

#include "befeszkwidgets.h"

#include "zef/ui/zefuirightscontroller.h"

#include "frm_befeszkdeletemuvelet.h"
#include "frm_befeszkeszkozmod.h"
#include "frm_befeszknewmuvelet.h"

#include "registers/registerwindowsetup.h"

#include "zef/common/datetime.h"
#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuimodules.h"
#include "zef/common/exceptiontext.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateTimeAxis>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QHelpEvent>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>

using zef::Variant;
using TSeries = Tdm_BefeszkEszkozok::TSeries;

// AElorogzites matters only for state 2: 2 with the flag gives the pre-recorded wording, 2 without
// it the posted one. Any other state than 1 and 2 gives an empty text.
QString BefeszkKonyvelveText(int AKonyvelve, bool AElorogzites)
{
  if (AKonyvelve == 1)
    return QStringLiteral("áthozatal");
  if (AKonyvelve == 2)
    return AElorogzites ? QStringLiteral("előrögzítés") : QStringLiteral("könyvelve");
  return QString();
}

QIcon BefeszkTickIcon() { return QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton); }

QIcon BefeszkInactiveIcon() { return QApplication::style()->standardIcon(QStyle::SP_TrashIcon); }

namespace {

// The asset list's flag columns: the icon alone, in the middle of the cell.
class TBefeszkFlagDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

protected:
  void initStyleOption(QStyleOptionViewItem *AOption, const QModelIndex &AIndex) const override
  {
    // The base goes first because it fills the option from the model; alignments set before it
    // could be overwritten.
    QStyledItemDelegate::initStyleOption(AOption, AIndex);
    AOption->decorationAlignment = Qt::AlignCenter;
    AOption->displayAlignment = Qt::AlignCenter;
  }
};

// The history grid's looks: the direction as an icon, the posting state in words and as a
// link where a ledger line stands behind it, the styles of carried-over rows, of items
// that are not planned depreciation and of the change cells, and the hints.
class TBefeszkTetelDelegate : public QStyledItemDelegate
{
public:
  // The dataset is asked for through a function at each use, so the delegate keeps no pointer that
  // could go stale. The grid's view is the parent and deletes the delegate.
  TBefeszkTetelDelegate(zef::TzefGrid *AGrid, std::function<zef::TzefDataSet *()> ADataSet)
      : QStyledItemDelegate(AGrid->View()), FGrid(AGrid), FDataSet(std::move(ADataSet))
  {
  }

  // A value of the row behind the cell (Null outside a data row).
  Variant Value(const QModelIndex &AIndex, const QString &AField) const
  {
    const auto *model = qobject_cast<const zef::TzefGridModel *>(AIndex.model());
    zef::TzefDataSet *t = FDataSet();
    // Group rows have no record of their own, so they are turned away before their row number is
    // translated.
    const QVariant group = AIndex.data(zef::TzefGridModel::GroupRowRole);
    if (!model || !t || !t->Active() || (group.isValid() && group.toBool()))
      return Variant::Null();
    const zef::TzefField *f = t->FindField(AField);
    // Grid rows and dataset rows can differ, so the grid row is translated first; a negative
    // result means there is no record behind it.
    const int row = model->DataIndex(AIndex.row());
    return f && row >= 0 ? t->ViewValue(row, f->Index()) : Variant::Null();
  }
  // Null and empty count as 0, so a missing flag reads as not set and a missing direction as
  // neither up nor down.
  static int Int(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() ? 0 : AValue.AsInteger(); }
  QString Field(const QModelIndex &AIndex) const
  {
    return AIndex.column() < FGrid->ColumnCount() ? FGrid->Column(AIndex.column()).FieldName : QString();
  }
  QString Konyvelve(const QModelIndex &AIndex) const
  {
    return BefeszkKonyvelveText(Int(Value(AIndex, QStringLiteral("KONYVELVE"))),
                                Int(Value(AIndex, QStringLiteral("KONYVELES_ELOROGZITES"))) == 1);
  }
  // A row has a ledger entry when its KONYVELES_ID is not Null. The link style, the hand cursor
  // and the click all rest on this one test.
  bool HasEntry(const QModelIndex &AIndex) const { return !Value(AIndex, QStringLiteral("KONYVELES_ID")).IsNull(); }
  // The direction cell shows only an icon, so its hint gives the meaning in words. The posting
  // cell gives its wording, and other cells repeat their displayed text, which helps where a
  // column is too narrow.
  QString Hint(const QModelIndex &AIndex) const
  {
    const QString f = Field(AIndex);
    if (f == QLatin1String("MOZGAS_IRANY")) {
      const int d = Int(Value(AIndex, f));
      return d < 0 ? QStringLiteral("Értékcsökkentő") : d > 0 ? QStringLiteral("Értéknővelő") : QString();
    }
    if (f == QLatin1String("KONYVELVE"))
      return Konyvelve(AIndex);
    return AIndex.data(Qt::DisplayRole).toString();
  }

protected:
  void initStyleOption(QStyleOptionViewItem *AOption, const QModelIndex &AIndex) const override
  {
    QStyledItemDelegate::initStyleOption(AOption, AIndex);
    const QString f = Field(AIndex);
    // Value gives Null for a group row, so a Null ID also tells such rows apart here, and they
    // keep the base's look.
    if (Value(AIndex, QStringLiteral("ID")).IsNull())
      return; // a group row
    const int irany = Int(Value(AIndex, QStringLiteral("MOZGAS_IRANY")));
    if (f == QLatin1String("MOZGAS_IRANY")) {
      // The number is replaced by an arrow: down for a negative direction, up for a positive one,
      // and an empty cell for 0.
      AOption->text.clear();
      if (irany != 0) {
        AOption->icon = FGrid->style()->standardIcon(irany < 0 ? QStyle::SP_ArrowDown : QStyle::SP_ArrowUp);
        AOption->features |= QStyleOptionViewItem::HasDecoration;
        AOption->decorationAlignment = Qt::AlignCenter;
      }
      return;
    }
    if (f == QLatin1String("KONYVELVE")) {
      AOption->text = Konyvelve(AIndex);
      if (HasEntry(AIndex)) { // a link to the ledger entry
        AOption->font.setUnderline(true);
        AOption->palette.setColor(QPalette::Text, QColor(0, 0, 200));
      }
    }
    // Carried-over rows are accounted elsewhere.
    if (Int(Value(AIndex, QStringLiteral("KONYVELVE"))) == 1)
      AOption->palette.setColor(QPalette::Text, QColor(128, 128, 128));
    // Items other than planned depreciation stand out by a bold name. The three name columns are
    // tested together, so the row looks the same whichever of them is visible.
    if ((f == QLatin1String("MUVELET_MEGNEVEZES") || f == QLatin1String("TRANZAKCIO_MEGNEVEZES") ||
         f == QLatin1String("TELJES_MEGNEVEZES")) &&
        Int(Value(AIndex, QStringLiteral("BEFESZK_TRANZAKCIO_ID"))) != ecrTervSzerint)
      AOption->font.setBold(true);
    // The change cells that hold a change: bold, red when decreasing, green when increasing.
    static const QStringList changes = {QStringLiteral("BRUTTO_PLUSZ"), QStringLiteral("BRUTTO_MINUSZ"),
                                        QStringLiteral("ECS_PLUSZ"),    QStringLiteral("ECS_MINUSZ"),
                                        QStringLiteral("EH_PLUSZ"),     QStringLiteral("EH_MINUSZ")};
    if (changes.contains(f)) {
      // The colour follows the row's direction, not the column: an amount in a plus column of a
      // row with direction -1 is red. Direction 0 counts as green. This step runs last, so a
      // change cell keeps its colour even in a greyed carried-over row.
      const Variant v = Value(AIndex, f);
      if (!v.IsNull() && !v.IsEmpty() && v.AsCurrency() != zef::Currency()) {
        AOption->font.setBold(true);
        AOption->palette.setColor(QPalette::Text, irany < 0 ? QColor(190, 0, 0) : QColor(0, 130, 0));
      }
    }
  }
  bool helpEvent(QHelpEvent *AEvent, QAbstractItemView *AView, const QStyleOptionViewItem &AOption,
                 const QModelIndex &AIndex) override
  {
    // Only tooltips are handled here; other help events go to the base class.
    if (AEvent->type() != QEvent::ToolTip)
      return QStyledItemDelegate::helpEvent(AEvent, AView, AOption, AIndex);
    const QString hint = Hint(AIndex);
    if (hint.isEmpty())
      QToolTip::hideText();
    else // 15 pixels right of and below the pointer
      QToolTip::showText(AEvent->globalPos() + QPoint(15, 15), hint, AView);
    // Reports the event as handled, also when there was no hint to show.
    return true;
  }

private:
  zef::TzefGrid *FGrid;
  std::function<zef::TzefDataSet *()> FDataSet;
};

// AFields of a grid's rows as the asset editors show amounts: grouped, with the decimals
// ADecimals gives for the row's field.
void AmountColumns(zef::TzefGrid *AGrid, const QStringList &AFields,
                   std::function<int(const zef::TzefDataSet &, int ADataIndex, const QString &AField)> ADecimals)
{
  zef::TzefGridModel *model = AGrid->Model();
  // Wraps the display handler already installed instead of replacing it. Columns not listed in
  // AFields, and rows with no data index, go on to the earlier handler, so several such wrappers
  // can be stacked on one grid.
  model->OnGetDisplayText = [AGrid, model, AFields, ADecimals = std::move(ADecimals),
                             next = model->OnGetDisplayText](int ADataIndex, int AColumn) -> QVariant {
    const QString name = AColumn >= 0 && AColumn < AGrid->ColumnCount() ? AGrid->Column(AColumn).FieldName : QString();
    const zef::TzefDataSet *ds = model->DataSet();
    if (ds && ds->Active() && ADataIndex >= 0 && AFields.contains(name))
      if (const zef::TzefField *f = ds->FindField(name)) {
        const Variant v = ds->ViewValue(ADataIndex, f->Index());
        // An empty amount stays an empty cell; only a stored zero is formatted as a number.
        return v.IsNull() || v.IsEmpty() ? QString() : BefeszkMoneyText(v.AsCurrency(), ADecimals(*ds, ADataIndex, name));
      }
    return next ? next(ADataIndex, AColumn) : QVariant();
  };
}

// A row's whole number field; ADefault where it is empty.
int RowInt(const zef::TzefDataSet &ADS, int ADataIndex, const char *AField, int ADefault)
{
  // A field missing from the dataset is treated like an empty one and also gives ADefault.
  const zef::TzefField *f = ADS.FindField(QString::fromLatin1(AField));
  const Variant v = f ? ADS.ViewValue(ADataIndex, f->Index()) : Variant::Null();
  return v.IsNull() || v.IsEmpty() ? ADefault : v.AsInteger();
}

// The list grid's height and the window height it was measured at, for the program run.
int GSavedGridHeight = 0;
int GSavedWindowHeight = 0;

// Print passes these values on unchanged as the Mode of the report request.
constexpr int kRmBrowse = 0, kRmPrint = 2, kRmToSaveExcel = 5, kRmToSavePDF = 6;
} // namespace

Tfrm_BefeszkEszkoz::Tfrm_BefeszkEszkoz(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_BefeszkEszkoz"));
  setWindowTitle(QStringLiteral("Befektetett eszközök"));
  // The window's methods ask, report, run dialogs and print through these function members, so the
  // behaviour can be swapped without touching the methods.
  Ask = [](const QString &AText) { return zef::AskYesNo(AText); };
  ShowError = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkError); };
  ShowWarning = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkWarning); };
  RunDialog = [](QDialog *ADialog) { return ADialog->exec(); };
  PrintReport = [](const TRegisterReportRequest &ARequest) { TRegisterReport::ShowReportDirect(ARequest); };
  // Gives the trimmed reason, or nullopt when the dialog is cancelled. The text returned is not
  // empty, because the OK button does not close the dialog while the reason is blank.
  AskTorlesOka = [this]() -> std::optional<QString> {
    QDialog d(this);
    d.setWindowTitle(QStringLiteral("Eszköz törlése"));
    auto *v = new QVBoxLayout(&d);
    v->addWidget(new QLabel(QStringLiteral("Törlés oka:"), &d));
    auto *memo = new QPlainTextEdit(&d);
    memo->setObjectName(QStringLiteral("TORLES_OKA"));
    memo->setTabChangesFocus(true);
    v->addWidget(memo);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Mégsem"));
    v->addWidget(box);
    connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // Connected to a check instead of directly to accept(): a reason of spaces only brings a
    // warning, and the dialog stays open with its text kept.
    connect(box, &QDialogButtonBox::accepted, &d, [&] {
      if (memo->toPlainText().trimmed().isEmpty())
        zef::ShowMessageOK(QStringLiteral("A törlés oka kötelező kitöltésű."), zef::TzefDialogKind::dkWarning);
      else
        d.accept();
    });
    d.resize(420, 220);
    if (d.exec() != QDialog::Accepted)
      return std::nullopt;
    return memo->toPlainText().trimmed();
  };

  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_BefeszkEszkozok");
  spec.SegmentName = QStringLiteral("segment_eszkoz");
  spec.DataSourceName = QStringLiteral("ds_Eszkoz");
  spec.KeyFields = QStringLiteral("ID");
  spec.Columns = {{"ID", QStringLiteral("ID"), 50, false},
                  {"TOROLT", QStringLiteral("T"), 24, false, QStringLiteral("Inaktivált")},
                  {"CSOPORT_MEGNEVEZES", QStringLiteral("Csoport"), 120},
                  {"MEGNEVEZES_HU", QStringLiteral("Megnevezés"), 200},
                  {"TIPUS_MEGNEVEZES", QStringLiteral("Típus"), 120},
                  {"CALC_LELTARI_SZAM", QStringLiteral("Leltári szám"), 100},
                  {"MENNYISEG", QStringLiteral("Mennyiség"), 70},
                  {"MEEGYSEG_MEGNEVEZES", QStringLiteral("ME."), 40},
                  {"BESZERZES_DATUMA", QStringLiteral("Beszerzés dátuma"), 90},
                  {"BESZERZES_ERTEK", QStringLiteral("Beszerzési érték"), 100, false},
                  {"BESZERZ_DEVIZANEM", QStringLiteral("B.Dev."), 40, false},
                  {"KONYV_ERTEK", QStringLiteral("Könyv szerinti érték"), 100, false},
                  {"BEKERULES_ERTEK", QStringLiteral("Bekerülési érték"), 110},
                  {"BERUHAZAS_ERTEK", QStringLiteral("Beruházás"), 100, false},
                  {"MARADVANY_ERTEK", QStringLiteral("Maradványérték"), 100},
                  {"BASE_DEVIZANEM", QStringLiteral("K.Dev."), 40},
                  {"BESZERZES_ARFOLYAM", QStringLiteral("Árfolyam"), 70, false},
                  {"AKTIVALVA", QStringLiteral("Aktiválva"), 90},
                  {"CSOPORTOS_ESZKOZ_JEL", QStringLiteral("CS"), 30, true, QStringLiteral("Csoportos eszköz")},
                  {"KISVALLALKOZO_JEL", QStringLiteral("KK"), 30, true, QStringLiteral("Kisvállalkozói kedvezmény")},
                  {"ATHOZOTT", QStringLiteral("AH"), 30, false, QStringLiteral("Áthozott eszköz")},
                  {"FKSZ_TART_AKTIV", QStringLiteral("Fksz Aktív."), 70},
                  {"FKSZ_KOV_TSZ", QStringLiteral("Fksz Tsz."), 70},
                  {"BIZONYLATSZAM", QStringLiteral("Bizonylatszám"), 100, false},
                  {"VONALKOD", QStringLiteral("Vonalkód"), 100, false},
                  {"MUNKASZAM_MEGNEVEZES", QStringLiteral("Munkaszám"), 90},
                  {"KOLTSEGHELY_MEGNEVEZES", QStringLiteral("Költséghely"), 90},
                  {"KOLTSEGVISELO_MEGNEVEZES", QStringLiteral("Költségviselő"), 90},
                  {"UTOLSO_KONYVELT", QStringLiteral("Utolsó könyvelt SZT tétel"), 160, false},
                  {"MEGJEGYZES", QStringLiteral("Megjegyzés"), 160}};
  spec.RightCode = Tdm_BefeszkEszkozok::RightCode;
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES_HU");
  spec.Events = {QStringLiteral("BEFESZK_ESZKOZ")};
  spec.SearchFields = {{"MEGNEVEZES_HU", QStringLiteral("Megnevezés")},
                       {"CALC_LELTARI_SZAM", QStringLiteral("Leltári szám")},
                       {"BESZERZES_DATUMA", QStringLiteral("Beszerezve")}};
  // Builds the grid and the standard actions that the rest of the constructor connects to and
  // extends, so it has to come before them.
  segment_eszkoz = SetupRegisterList(*this, spec);
  // The editor works on the asset module, not on the list's row: the window runs it.
  segment_eszkoz->OnActionInsert = [](QAction *, bool &AHandled) { AHandled = true; };
  segment_eszkoz->OnActionEdit = [](QAction *, bool &AHandled) { AHandled = true; };
  connect(a_DB_INSERT, &QAction::triggered, this, [this] { Uj(); });
  // Opened directly for a new asset (another window's "Új tárgyi eszköz"): the segment has
  // no dialog of its own, so the asset editor runs once its insert is over.
  segment_eszkoz->OnAfterInsert = [this](zef::TzefuiDataSegment *, bool) {
    if (DBProperties()->DirectMode())
      Uj();
  };
  connect(a_DB_EDIT, &QAction::triggered, this, [this] { Modosit(false); });
  // "Deleting" an asset inactivates it; the list base only refreshes afterwards.
  segment_eszkoz->OnActionDelete = [this](QAction *, bool &AHandled) { AHandled = Inaktival(); };
  // A double click runs the edit action (the list base's); where the user may not edit,
  // that action is off and the asset is shown read-only instead.
  connect(gr_DBCLIENT->View(), &QAbstractItemView::doubleClicked, this, [this] {
    Tdm_BefeszkEszkozok *dm = DM();
    // An enabled edit action already answers the double click, so this handler steps in only when
    // it is disabled; otherwise the editor would open twice.
    if (dm && dm->CurrentID() && !a_DB_EDIT->isEnabled())
      Modosit(true);
  });

  a_Item_NewOperation = AddRegisterAction(*this, segment_eszkoz, "a_Item_NewOperation", QStringLiteral("Új művelet"),
                                          [this] { NewOperation(); });
  a_Item_OperationUndo = AddRegisterAction(*this, segment_eszkoz, "a_Item_OperationUndo",
                                           QStringLiteral("Művelet visszavon"), [this] { OperationUndo(); });
  a_Item_GraphOrData =
      AddRegisterAction(*this, segment_eszkoz, "a_Item_GraphOrData", QStringLiteral("Grafikon"), [this] { GraphOrData(); });
  a_prn_Megtekint = AddRegisterAction(*this, segment_eszkoz, "a_prn_Megtekint", QStringLiteral("Megtekint"),
                                      [this] { Print(kRmBrowse); });
  a_prn_Nyomtat = new QAction(QStringLiteral("Közvetlen nyomtatás"), this);
  a_prn_Nyomtat->setObjectName(QStringLiteral("a_prn_Nyomtat"));
  a_prn_SaveToExel = new QAction(QStringLiteral("Excel fájlba"), this);
  a_prn_SaveToExel->setObjectName(QStringLiteral("a_prn_SaveToExel"));
  a_prn_SaveToPdf = new QAction(QStringLiteral("Pdf fájlba"), this);
  a_prn_SaveToPdf->setObjectName(QStringLiteral("a_prn_SaveToPdf"));
  connect(a_prn_Nyomtat, &QAction::triggered, this, [this] { Print(kRmPrint); });
  connect(a_prn_SaveToExel, &QAction::triggered, this, [this] { Print(kRmToSaveExcel); });
  connect(a_prn_SaveToPdf, &QAction::triggered, this, [this] { Print(kRmToSavePDF); });
  // The other three outputs go into the drop-down of the view button. Without such a button the
  // actions still exist but have no menu here.
  if (auto *b = findChild<QToolButton *>(QStringLiteral("btn_prn_Megtekint"))) {
    b->addAction(a_prn_Nyomtat);
    b->addAction(a_prn_SaveToExel);
    b->addAction(a_prn_SaveToPdf);
    b->setPopupMode(QToolButton::MenuButtonPopup);
  }
  // Decides the window's own actions from the current asset and the detail page. A new operation
  // and an undo need an asset, a history page and the grid view; the chart switch needs the first
  // two. Printing needs the investments detail with at least one row, which also holds on the
  // picture page, since DetailPageChanged selects the same detail there. Actions not named keep
  // the value they came with.
  segment_eszkoz->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    Tdm_BefeszkEszkozok *dm = DM();
    const bool row = dm && dm->CurrentID() != 0;
    const bool tetel = dm && dm->Detail() != Tdm_BefeszkEszkozok::TDetail::Befektetesek;
    if (AAction == a_Item_NewOperation || AAction == a_Item_OperationUndo)
      AEnabled = row && tetel && !ChartShown();
    else if (AAction == a_Item_GraphOrData)
      AEnabled = row && tetel;
    else if (AAction == a_prn_Megtekint)
      AEnabled = row && !tetel && dm->Beruhazas()->Active() && !dm->Beruhazas()->IsEmpty();
  };

  chk_TOROLT = new QCheckBox(QStringLiteral("A törölt eszköz megjelenítését is kérem"), pnl_CLIENT);
  chk_TOROLT->setObjectName(QStringLiteral("chk_TOROLT"));
  // The current ID is read before the filter changes and handed to Refresh. Switching the filter
  // first could already have moved the list to another asset.
  connect(chk_TOROLT, &QCheckBox::toggled, this, [this](bool AOn) {
    if (Tdm_BefeszkEszkozok *dm = DM()) {
      const int id = dm->CurrentID();
      dm->SetActiveOnly(!AOn);
      dm->Refresh(id);
    }
    // The mark of inactivated assets is useful only while such assets are listed, so its column
    // appears and disappears with the box.
    gr_DBCLIENT->Column(gr_DBCLIENT->ColumnByName(QStringLiteral("TOROLT"))).Visible = AOn;
    gr_DBCLIENT->ColumnsChanged();
  });
  // Both steps need what was made above: SetupFlagColumns wraps the handlers of the finished grid,
  // and BuildDetail moves the grid and chk_TOROLT into the splitter.
  SetupFlagColumns();
  BuildDetail();
}

void Tfrm_BefeszkEszkoz::SetupFlagColumns()
{
  // The activation date and the flags show as a tick when set, the inactivated flag as its
  // own mark; their cells carry no text. The activation date stays readable as the hint.
  static const QStringList ticks = {QStringLiteral("AKTIVALVA"), QStringLiteral("CSOPORTOS_ESZKOZ_JEL"),
                                    QStringLiteral("KISVALLALKOZO_JEL"), QStringLiteral("ATHOZOTT")};
  zef::TzefGridModel *model = gr_DBCLIENT->Model();
  auto field = [this](int AColumn) {
    return AColumn >= 0 && AColumn < gr_DBCLIENT->ColumnCount() ? gr_DBCLIENT->Column(AColumn).FieldName : QString();
  };
  // Null for a missing field, a closed dataset or a negative row, so the handlers below need no
  // checks of their own.
  auto value = [model](int ADataIndex, const QString &AField) {
    zef::TzefDataSet *ds = model->DataSet();
    const zef::TzefField *f = ds && ds->Active() ? ds->FindField(AField) : nullptr;
    return f && ADataIndex >= 0 ? ds->ViewValue(ADataIndex, f->Index()) : Variant::Null();
  };
  // AKTIVALVA holds a date, so having a value is enough. The other columns hold numbers, where 0
  // means not set just as Null does.
  auto isSet = [](const QString &AField, const Variant &AValue) {
    if (AValue.IsNull() || AValue.IsEmpty())
      return false;
    return AField == QLatin1String("AKTIVALVA") || AValue.AsInteger() != 0;
  };
  // Answers only for the icons of the flag columns and the hint of the activation date; other
  // cells and roles go to the handler installed before.
  model->OnGetCellLook = [model, field, value, isSet, next = model->OnGetCellLook](int ADataIndex, int AColumn,
                                                                           int ARole) -> QVariant {
    const QString name = field(AColumn);
    const bool flag = name == QLatin1String("TOROLT") || ticks.contains(name);
    if (flag && ARole == Qt::DecorationRole) {
      // A flag that is not set gets an empty value here and does not go on to the earlier handler.
      if (!isSet(name, value(ADataIndex, name)))
        return {};
      return name == QLatin1String("TOROLT") ? BefeszkInactiveIcon() : BefeszkTickIcon();
    }
    if (name == QLatin1String("AKTIVALVA") && ARole == Qt::ToolTipRole) {
      const Variant v = value(ADataIndex, name);
      if (isSet(name, v))
        return model->FormatCell(AColumn, v);
    }
    return next ? next(ADataIndex, AColumn, ARole) : QVariant();
  };
  // The acquisition value in its currency's decimals, the book values in the book currency's.
  AmountColumns(gr_DBCLIENT,
                {QStringLiteral("BESZERZES_ERTEK"), QStringLiteral("KONYV_ERTEK"), QStringLiteral("BEKERULES_ERTEK"),
                 QStringLiteral("BERUHAZAS_ERTEK"), QStringLiteral("MARADVANY_ERTEK")},
                [](const zef::TzefDataSet &ADS, int ADataIndex, const QString &AField) {
                  return RowInt(ADS, ADataIndex,
                                AField == QLatin1String("BESZERZES_ERTEK") ? "BESZERZ_TIZEDES" : "BASE_TIZEDES", 2);
                });
  // Installed after AmountColumns, so it is asked first: flag columns give an empty text, the
  // quantity gets its own format, the amounts are handled by the wrapper below it, and the rest
  // reaches the grid's original handler.
  model->OnGetDisplayText = [field, value, next = model->OnGetDisplayText](int ADataIndex, int AColumn) -> QVariant {
    const QString name = field(AColumn);
    if (name == QLatin1String("TOROLT") || ticks.contains(name))
      return QString();
    // The quantity as the editor shows it (the column holds six decimals).
    if (name == QLatin1String("MENNYISEG")) {
      const Variant v = value(ADataIndex, name);
      return v.IsNull() || v.IsEmpty() ? QString() : BefeszkQuantityText(v.AsCurrency());
    }
    return next ? next(ADataIndex, AColumn) : QVariant();
  };
  // One delegate serves all the flag columns. The view does not take ownership of a column
  // delegate, so it is given the view as its parent to be deleted with it.
  auto *centred = new TBefeszkFlagDelegate(gr_DBCLIENT->View());
  for (const QString &name : ticks + QStringList{QStringLiteral("TOROLT")})
    if (const int col = gr_DBCLIENT->ColumnByName(name); col >= 0)
      gr_DBCLIENT->View()->setItemDelegateForColumn(col, centred);
}

// Registers the data module and the window under their class names. Each is looked up first, so a
// repeated call does not register it twice.
void Tfrm_BefeszkEszkoz::RegisterModule()
{
  zef::TzefuiModules &modules = zef::zefuiModules();
  if (!modules.GetItemByName(QStringLiteral("Tdm_BefeszkEszkozok")))
    modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<Tdm_BefeszkEszkozok>(), &dm_BefeszkEszkozok);
  if (!modules.GetItemByName(QStringLiteral("Tfrm_BefeszkEszkoz")))
    modules.RegisterModule<Tfrm_BefeszkEszkoz>(QStringLiteral("a_BEFESZK_ESZKOZ"), Tdm_BefeszkEszkozok::RightCode);
}

// Null when the window has no data module or one of another class, so callers test the result. The
// const_cast is there because DBProperties() is called on a non-const window.
Tdm_BefeszkEszkozok *Tfrm_BefeszkEszkoz::DM() const
{
  return qobject_cast<Tdm_BefeszkEszkozok *>(const_cast<Tfrm_BefeszkEszkoz *>(this)->DBProperties()->DataModule());
}

// Runs once, from the constructor. It creates the widgets and signal connections of the lower
// half; the data arrives later, in Loaded.
void Tfrm_BefeszkEszkoz::BuildDetail()
{
  // The list grid above, the detail pages below a splitter that cannot collapse.
  QLayout *l = pnl_CLIENT->layout();
  // The grid is taken out of the panel's layout before it moves into the splitter, so that only
  // one layout manages it.
  l->removeWidget(gr_DBCLIENT);
  spl_Main = new QSplitter(Qt::Vertical, pnl_CLIENT);
  spl_Main->setObjectName(QStringLiteral("spl_Main"));
  spl_Main->setChildrenCollapsible(false);
  auto *top = new QWidget(spl_Main);
  auto *tv = new QVBoxLayout(top);
  tv->setContentsMargins(0, 0, 0, 0);
  tv->addWidget(chk_TOROLT);
  tv->addWidget(gr_DBCLIENT);
  top->setMinimumHeight(150);
  spl_Main->addWidget(top);
  pc_Detail = new QTabWidget(spl_Main);
  pc_Detail->setObjectName(QStringLiteral("pc_Detail"));
  pc_Detail->setMinimumHeight(150);
  ts_TetelSZT = new QWidget;
  ts_TetelTAO = new QWidget;
  ts_Beruhazas = new QWidget;
  ts_Kep = new QWidget;
  for (QWidget *w : {ts_TetelSZT, ts_TetelTAO, ts_Beruhazas, ts_Kep})
    new QVBoxLayout(w);
  pc_Detail->addTab(ts_TetelSZT, QStringLiteral("Tételek SZT"));
  pc_Detail->addTab(ts_TetelTAO, QStringLiteral("Tételek TAO"));
  pc_Detail->addTab(ts_Beruhazas, QStringLiteral("Beruházások"));
  pc_Detail->addTab(ts_Kep, QStringLiteral("Kép"));
  spl_Main->addWidget(pc_Detail);
  l->addWidget(spl_Main);

  // The history: one grid and one chart, moved between the two law pages.
  sw_Tetel = new QStackedWidget(ts_TetelSZT);
  gr_EcsTetel = new zef::TzefGrid(sw_Tetel);
  gr_EcsTetel->setObjectName(QStringLiteral("gr_EcsTetel"));
  // Field names are plain ASCII and read as Latin-1, while the captions hold accented letters and
  // must be read as UTF-8.
  struct TCol
  {
    const char *Field;
    const char *Caption;
    int Width;
  };
  const TCol cols[] = {{"MUVELET_MEGNEVEZES", "Művelet megnevezés", 150}, {"TRANZAKCIO_MEGNEVEZES", "Tétel megnevezés", 150},
                       {"TELJES_MEGNEVEZES", "Megnevezés", 180},          {"MOZGAS_IRANY", " ", 28},
                       {"IDOSZAK_KEZDET", "Időszak", 85},
                       {"DATUM", "Dátum", 85},                            {"BRUTTO_PLUSZ", "Bruttó +", 90},
                       {"BRUTTO_MINUSZ", "Bruttó -", 90},                 {"BRUTTO_OSSZEG_HALM", "Bruttó ért.", 100},
                       {"ECS_PLUSZ", "Écs +", 90},                        {"ECS_MINUSZ", "Écs -", 90},
                       {"ECS_OSSZEG_HALM", "Halm. écs.", 100},            {"NETTO_ERTEK", "Nettó ért.", 100},
                       {"EH_PLUSZ", "Éh +", 80},                          {"EH_MINUSZ", "Éh -", 80},
                       {"EH_OSSZEG_HALM", "Halm. éh.", 90},               {"NETTO_ERTEK_EH", "Éh. nettó ért.", 100},
                       {"MARADVANY_VALT", "Maradványérték vált.", 100},    {"SZAZALEK_VALT", "Écs % vált.", 70},
                       {"KONYVELVE", "Könyvelés", 80}};
  for (const TCol &c : cols) {
    zef::TzefGridColumn &col = gr_EcsTetel->AddColumn(QString::fromLatin1(c.Field), QString::fromUtf8(c.Caption));
    col.Width = c.Width;
  }
  gr_EcsTetel->ColumnsChanged();
  // The history and the investments' book values are in the current asset's book currency.
  auto bookDecimals = [this](const zef::TzefDataSet &, int, const QString &) {
    Tdm_BefeszkEszkozok *dm = DM();
    const zef::TzefDataSet *list = dm ? dm->uds_Eszkoz() : nullptr;
    if (!list || !list->Active() || list->IsEmpty())
      return 2;
    const zef::TzefField *f = list->FindField(QStringLiteral("BASE_TIZEDES"));
    return f && !f->IsNull() ? f->AsInteger() : 2;
  };
  AmountColumns(gr_EcsTetel,
                {QStringLiteral("BRUTTO_PLUSZ"), QStringLiteral("BRUTTO_MINUSZ"), QStringLiteral("BRUTTO_OSSZEG_HALM"),
                 QStringLiteral("ECS_PLUSZ"), QStringLiteral("ECS_MINUSZ"), QStringLiteral("ECS_OSSZEG_HALM"),
                 QStringLiteral("NETTO_ERTEK"), QStringLiteral("EH_PLUSZ"), QStringLiteral("EH_MINUSZ"),
                 QStringLiteral("EH_OSSZEG_HALM"), QStringLiteral("NETTO_ERTEK_EH"), QStringLiteral("MARADVANY_VALT")},
                bookDecimals);
  auto *looks = new TBefeszkTetelDelegate(gr_EcsTetel, [this]() -> zef::TzefDataSet * {
    Tdm_BefeszkEszkozok *dm = DM();
    return dm ? dm->EcsTetel() : nullptr;
  });
  gr_EcsTetel->View()->setItemDelegate(looks);
  // The delegate's type is local to the source, so EcsTetelHint reaches its hint through this
  // function. It holds the delegate's pointer and is valid as long as the grid's view lives.
  FTetelHint = [looks](const QModelIndex &AIndex) { return looks->Hint(AIndex); };
  // The view sends its entered signal only with mouse tracking on; without it the cursor would not
  // change while the pointer moves over the cells.
  gr_EcsTetel->View()->viewport()->setMouseTracking(true);
  // The posting cell of a row with a ledger entry opens the entry; it shows the hand.
  connect(gr_EcsTetel->View(), &QAbstractItemView::entered, this, [this, looks](const QModelIndex &AIndex) {
    const bool link = looks->Field(AIndex) == QLatin1String("KONYVELVE") && looks->HasEntry(AIndex);
    // Set on each newly entered cell, so the arrow comes back when the pointer goes from a link to
    // an ordinary cell.
    gr_EcsTetel->View()->viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
  });
  connect(gr_EcsTetel->View(), &QAbstractItemView::clicked, this, [this, looks](const QModelIndex &AIndex) {
    if (looks->Field(AIndex) != QLatin1String("KONYVELVE") || !looks->HasEntry(AIndex))
      return;
    // The flags come from the clicked row: the first chooses between the pre-recorded and the
    // posted entries, the second tells whether the business year is closed.
    OpenKonyveles(TBefeszkTetelDelegate::Int(looks->Value(AIndex, QStringLiteral("KONYVELES_ID"))),
                  TBefeszkTetelDelegate::Int(looks->Value(AIndex, QStringLiteral("KONYVELES_ELOROGZITES"))) == 1,
                  TBefeszkTetelDelegate::Int(looks->Value(AIndex, QStringLiteral("UZLETIEV_LEZARVA"))) != 0);
  });
  sw_Tetel->addWidget(gr_EcsTetel);
  auto *chart = new QChart;
  chart->setTitle(QString());
  ser_EhNetto = new QLineSeries(chart);
  ser_EhNetto->setName(QStringLiteral("Értékhelyesbített"));
  ser_Brutto = new QLineSeries(chart);
  ser_Brutto->setName(QStringLiteral("Bruttó összeg"));
  ser_Netto = new QLineSeries(chart);
  ser_Netto->setName(QStringLiteral("Nettó összeg"));
  // The points are drawn visibly because they are what the user clicks to start an operation.
  for (QLineSeries *s : {ser_EhNetto, ser_Brutto, ser_Netto}) {
    s->setPointsVisible(true);
    chart->addSeries(s);
  }
  auto *ax = new QDateTimeAxis(chart);
  ax->setFormat(QStringLiteral("yyyy.MM.dd."));
  auto *ay = new QValueAxis(chart);
  ay->setLabelFormat(QStringLiteral("%.0f"));
  // The axes have to belong to the chart before a series can be attached to them, hence two loops
  // over the series.
  chart->addAxis(ax, Qt::AlignBottom);
  chart->addAxis(ay, Qt::AlignLeft);
  for (QLineSeries *s : {ser_EhNetto, ser_Brutto, ser_Netto}) {
    s->attachAxis(ax);
    s->attachAxis(ay);
  }
  ch_Tetel = new QChartView(chart, sw_Tetel);
  ch_Tetel->setObjectName(QStringLiteral("ch_Tetel"));
  ch_Tetel->setRenderHint(QPainter::Antialiasing);
  sw_Tetel->addWidget(ch_Tetel);
  ts_TetelSZT->layout()->addWidget(sw_Tetel);
  auto clickOn = [this](QLineSeries *ASeries, TSeries AKind) {
    connect(ASeries, &QLineSeries::clicked, this, [this, ASeries, AKind](const QPointF &APoint) {
      // The point nearest to the click in time.
      int best = -1;
      qreal dist = 0;
      for (int i = 0; i < ASeries->count(); ++i) {
        const qreal d = qAbs(ASeries->at(i).x() - APoint.x());
        // The strict comparison keeps the earlier of two equally near points. With points at 10,
        // 20 and 30 and a click at 24 the distances are 14, 4 and 6, so index 1 is chosen.
        if (best < 0 || d < dist) {
          best = i;
          dist = d;
        }
      }
      // The index can be used in ChartPoints() as well, because FillChart adds one point to each
      // series for each chart point, in the same order. An empty series leaves best at -1 and
      // nothing happens.
      if (best >= 0)
        ChartClicked(AKind, best);
    });
  };
  clickOn(ser_EhNetto, TSeries::EhNetto);
  clickOn(ser_Brutto, TSeries::Brutto);
  clickOn(ser_Netto, TSeries::Netto);

  gr_Beruhazas = new zef::TzefGrid(ts_Beruhazas);
  gr_Beruhazas->setObjectName(QStringLiteral("gr_Beruhazas"));
  const TCol bcols[] = {{"DATUM", "Dátum", 85},         {"MEGNEVEZES", "Megnevezés", 200},
                        {"BIZONYLATSZAM", "Bizonylatszám", 110}, {"ERTEK", "Beszerzési érték", 110},
                        {"ARFOLYAM", "Árfolyam", 80},   {"ARFOLYAM_DEVIZA", "Árf.dev", 70},
                        {"KONYV_ERTEK", "Könyv szerinti érték", 120}};
  for (const TCol &c : bcols) {
    zef::TzefGridColumn &col = gr_Beruhazas->AddColumn(QString::fromLatin1(c.Field), QString::fromUtf8(c.Caption));
    col.Width = c.Width;
  }
  gr_Beruhazas->ColumnsChanged();
  // Only the book value uses the asset's book currency decimals; the purchase value may be in
  // another currency and keeps the grid's own format.
  AmountColumns(gr_Beruhazas, {QStringLiteral("KONYV_ERTEK")}, bookDecimals);
  ts_Beruhazas->layout()->addWidget(gr_Beruhazas);
  lb_BeruhazasOsszeg = new QLabel(ts_Beruhazas);
  lb_BeruhazasOsszeg->setObjectName(QStringLiteral("lb_BeruhazasOsszeg"));
  lb_BeruhazasOsszeg->setAlignment(Qt::AlignRight);
  ts_Beruhazas->layout()->addWidget(lb_BeruhazasOsszeg);
  img_Kep = new QLabel(ts_Kep);
  img_Kep->setObjectName(QStringLiteral("img_Kep"));
  img_Kep->setAlignment(Qt::AlignCenter);
  ts_Kep->layout()->addWidget(img_Kep);

  connect(pc_Detail, &QTabWidget::currentChanged, this, [this] {
    DetailPageChanged();
    QWidget *grid = pc_Detail->currentWidget() == ts_Beruhazas ? static_cast<QWidget *>(gr_Beruhazas) : gr_EcsTetel;
    // A hidden grid is not given the focus: this is the case for the history grid while the chart
    // is shown or the picture page is open.
    if (grid->isVisible())
      grid->setFocus();
  });
  // Saves the list's height together with the window's height, because Loaded reuses the first
  // only if the second still matches.
  connect(spl_Main, &QSplitter::splitterMoved, this, [this] {
    GSavedGridHeight = spl_Main->sizes().value(0);
    GSavedWindowHeight = height();
  });
}

// Connects the detail grids to the data, hooks into the list's scrolling, and selects the first
// detail page. The base comes first, since the data module and its list are used right after it.
void Tfrm_BefeszkEszkoz::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  if (Tdm_BefeszkEszkozok *dm = DM()) {
    gr_EcsTetel->SetDataSet(dm->EcsTetel());
    gr_Beruhazas->SetDataSet(dm->Beruhazas());
    // Every move in the list brings the new asset's detail along.
    dm->uds_Eszkoz()->AfterScroll = [this, next = dm->uds_Eszkoz()->AfterScroll](zef::TzefDataSet &ADS) {
      // The handler found here is kept and called first, so whatever already follows the list has
      // run before the details are shown.
      if (next)
        next(ADS);
      UpdateDetailActions();
    };
  }
  // The signal is blocked so that the page is set up exactly once, by the direct call below.
  // Relying on the signal would not do: it is not sent when the page is already the current one.
  pc_Detail->blockSignals(true);
  pc_Detail->setCurrentWidget(ts_TetelSZT);
  pc_Detail->blockSignals(false);
  DetailPageChanged();
  segment_eszkoz->UpdateSearchFieldsFromGrid(true);
  // The remembered grid height while the window keeps its height; otherwise half.
  const int h = height();
  const int grid = (GSavedGridHeight > 0 && GSavedWindowHeight == h) ? GSavedGridHeight : h / 2;
  // The detail part gets at least 150. In a window 600 high with nothing remembered both parts get
  // 300; with a remembered 500 the sizes asked for are 500 and 150, which the splitter scales to
  // the room it has.
  spl_Main->setSizes({grid, std::max(150, h - grid)});
}

// Tells the data module which detail to serve and moves the shared history view to the page now
// open. The investments and the picture page both select the investments detail. It is also called
// after an accepted operation or undo, to set the same detail again.
void Tfrm_BefeszkEszkoz::DetailPageChanged()
{
  Tdm_BefeszkEszkozok *dm = DM();
  if (!dm)
    return;
  QWidget *page = pc_Detail->currentWidget();
  if (page == ts_TetelSZT || page == ts_TetelTAO) {
    // Skipped when the view is already on this page, as on the first call from Loaded.
    if (sw_Tetel->parentWidget() != page) {
      sw_Tetel->setParent(page);
      page->layout()->addWidget(sw_Tetel);
      // Changing a widget's parent hides it, so it has to be shown again explicitly.
      sw_Tetel->show();
    }
    dm->SetDetail(page == ts_TetelSZT ? Tdm_BefeszkEszkozok::TDetail::SZT : Tdm_BefeszkEszkozok::TDetail::TAO);
    const int k = gr_EcsTetel->ColumnByName(QStringLiteral("KONYVELVE"));
    if (k >= 0) {
      // The posting state is shown on the SZT page only; the grid is shared, so the column is
      // switched at each change of page.
      gr_EcsTetel->Column(k).Visible = page == ts_TetelSZT;
      gr_EcsTetel->ColumnsChanged();
    }
  } else
    dm->SetDetail(Tdm_BefeszkEszkozok::TDetail::Befektetesek);
  UpdateDetailActions();
}

// Brings everything that depends on the current asset up to date: chart, investment total, picture
// and actions. It runs after each move in the list and at the end of DetailPageChanged.
void Tfrm_BefeszkEszkoz::UpdateDetailActions()
{
  Tdm_BefeszkEszkozok *dm = DM();
  if (!dm)
    return;
  // A hidden chart is not filled; GraphOrData fills it when it is switched on.
  if (ChartShown())
    FillChart();
  lb_BeruhazasOsszeg->setText(dm->BeruhazasFooter());
  ShowKep();
  segment_eszkoz->ValidateActions();
}

// Shows the current asset's picture. An empty list, a Null field and bytes that are not a readable
// image all leave the pixmap null, and the label is then cleared, so the previous asset's picture
// does not remain.
void Tfrm_BefeszkEszkoz::ShowKep()
{
  Tdm_BefeszkEszkozok *dm = DM();
  const zef::TzefDataSet *ds = dm ? dm->uds_Eszkoz() : nullptr;
  QPixmap pic;
  if (ds && ds->Active() && !ds->IsEmpty()) {
    const zef::TzefField *f = ds->FindField(QStringLiteral("KEP"));
    if (f && !f->IsNull())
      pic.loadFromData(f->AsBytes());
  }
  if (pic.isNull())
    img_Kep->clear();
  else
    img_Kep->setPixmap(pic);
}

// Runs a finished dialog. OnDialog, when set, gets it after its Init and before it is shown, so it
// can still reach the dialog's widgets.
int Tfrm_BefeszkEszkoz::Exec(QDialog *ADialog)
{
  if (OnDialog)
    OnDialog(ADialog);
  return RunDialog(ADialog);
}

// Opens the editor for a new asset. It serves both the insert action and a window opened directly
// for a new asset.
void Tfrm_BefeszkEszkoz::Uj()
{
  Tdm_BefeszkEszkozok *dm = DM();
  if (!dm)
    return;
  try {
    Tdm_BefeszkEszkoz &m = dm->Modul(true);
    Tfrm_BefeszkEszkozMod d(this);
    d.Init(&m, false);
    // The ID is read after the dialog has closed, because a new asset has none to refresh to
    // before that.
    if (Exec(&d) == QDialog::Accepted)
      dm->Refresh(m.Eszkoz.ID);
  } catch (const zef::Exception &e) {
    ShowError(zef::UserTextOf(e));
  }
}

// Without a rights controller editing is allowed. Otherwise StandardRights fills four flags for
// the window's right code, and only the edit flag counts here.
bool Tfrm_BefeszkEszkoz::EditAllowed() const
{
  zef::TzefuiRightsController *rights = zef::zefuiRightsController();
  if (!rights)
    return true;
  bool insert = false, edit = false, del = false, exportable = false;
  rights->StandardRights(Tdm_BefeszkEszkozok::RightCode, insert, edit, del, exportable);
  return edit;
}

// Opens the current asset's editor, read-only with AView. A user without the edit right gets the
// read-only form even when the caller asked for editing.
void Tfrm_BefeszkEszkoz::Modosit(bool AView)
{
  if (!AView && !EditAllowed())
    AView = true;
  Tdm_BefeszkEszkozok *dm = DM();
  if (!dm || !dm->CurrentID())
    return;
  try {
    Tdm_BefeszkEszkoz &m = dm->Modul();
    Tfrm_BefeszkEszkozMod d(this);
    d.Init(&m, AView);
    if (Exec(&d) == QDialog::Accepted)
      dm->Refresh(m.Eszkoz.ID);
  } catch (const zef::Exception &e) {
    ShowError(zef::UserTextOf(e));
  }
}

// Inactivates the current asset; true only when that was done. The steps are the question, a
// second question if ledger items exist, the required reason, and then the change. Each refusal
// returns before anything is written.
bool Tfrm_BefeszkEszkoz::Inaktival()
{
  Tdm_BefeszkEszkozok *dm = DM();
  const int id = dm ? dm->CurrentID() : 0;
  if (!id)
    return false;
  try {
    if (!Ask(QStringLiteral("Valóban törli a kijelölt eszközt?")))
      return false;
    // The second question comes only for an asset with posted items; for others the short circuit
    // skips it.
    if (dm->IsKonyvelt(id) &&
        !Ask(QStringLiteral("Létezik az eszközre könyvelési tétel! A törlés nem visszavonható!\r\n\r\n"
                            "Folytatja az eszköz törlését?")))
      return false;
    const std::optional<QString> ok = AskTorlesOka();
    if (!ok)
      return false;
    dm->Inactivate(id, *ok);
    // 0 stands for no asset, as with CurrentID(): the inactivated one is not asked for again,
    // since the list may no longer hold it.
    dm->Refresh(0);
    return true;
  } catch (const zef::Exception &e) {
    ShowError(zef::UserTextOf(e));
    return false;
  }
}

// Starts a new operation on the current asset. AKinds is handed to the dialog as it is, and ADate,
// when given, replaces the proposed date; a click in the chart supplies both.
void Tfrm_BefeszkEszkoz::NewOperation(const QList<int> &AKinds, std::optional<QDate> ADate)
{
  Tdm_BefeszkEszkozok *dm = DM();
  if (!dm || !dm->CurrentID())
    return;
  try {
    // Throws when a new operation is not possible; it is called before the dialog is made, so the
    // user sees the reason at once and not after filling in a form.
    dm->CheckNewMuvelet();
    const QDate date = ADate ? *ADate : dm->ProposedDate();
    Tdm_BefeszkEszkoz &m = dm->Modul();
    Tfrm_BefeszkNewMuvelet d(this);
    d.Init(dm->Torveny(), date, AKinds, &m);
    if (Exec(&d) == QDialog::Accepted)
      DetailPageChanged();
  } catch (const zef::Exception &e) {
    ShowError(zef::UserTextOf(e));
  }
}

// Undoes the asset's last operation. Init opens that operation and may throw, so it is inside the
// try block along with the dialog itself.
void Tfrm_BefeszkEszkoz::OperationUndo()
{
  Tdm_BefeszkEszkozok *dm = DM();
  if (!dm || !dm->CurrentID())
    return;
  try {
    Tdm_BefeszkEszkoz &m = dm->Modul();
    Tfrm_BefeszkDeleteMuvelet d(this);
    d.Init(&m);
    // The list itself is not refreshed here; only the detail is set again, with its chart, total
    // and actions.
    if (Exec(&d) == QDialog::Accepted)
      DetailPageChanged();
  } catch (const zef::Exception &e) {
    ShowError(zef::UserTextOf(e));
  }
}

// Gives the hint of a history cell by row and field name, without a mouse event. An unknown field,
// a grid without a model or a hint function not yet set gives an empty text.
QString Tfrm_BefeszkEszkoz::EcsTetelHint(int ARow, const QString &AField) const
{
  const int col = gr_EcsTetel->ColumnByName(AField);
  QAbstractItemModel *model = gr_EcsTetel->View()->model();
  return col < 0 || !model || !FTetelHint ? QString() : FTetelHint(model->index(ARow, col));
}

// Opens a ledger entry in its own window. The closed year is tested first, so such an entry is
// refused whichever way it would be opened; then OpenLedgerEntry, when set, takes over, and only
// after that is the registered module looked up.
void Tfrm_BefeszkEszkoz::OpenKonyveles(int AKonyvelesID, bool AElorogzites, bool AEvLezarva)
{
  if (AEvLezarva) {
    ShowWarning(QStringLiteral("A könyvelési tétel nem tekinthető meg, mert az üzleti év le van zárva!"));
    return;
  }
  const QString module = AElorogzites ? QStringLiteral("Tfrm_ELOROGZITESEK") : QStringLiteral("Tfrm_KONYVELESEK");
  if (OpenLedgerEntry) {
    OpenLedgerEntry(module, AKonyvelesID);
    return;
  }
  // Null both for a name that is not registered and for a registered item of another kind.
  auto *info = dynamic_cast<zef::TzefuiModuleInfo *>(zef::zefuiModules().GetItemByName(module));
  if (!info) {
    // The ledger's entry windows are not part of this build yet.
    ShowWarning(QStringLiteral("A könyvelési tétel megtekintése ebben a változatban még nem érhető el."));
    return;
  }
  try {
    // The entry's ID goes in as a bound parameter of the filter, so the window opens on that
    // single entry in edit mode.
    zef::Tzefui_frm_BASEDBCLIENT::CreateDirectMode(module, QStringLiteral("KONYVELESEK"),
                                                   zef::TzefuiEditDirectMode::edmEdit,
                                                   QStringLiteral("K.KONYVELES_ID = :KONYVELES_ID"),
                                                   {QStringLiteral("KONYVELES_ID")}, {Variant(AKonyvelesID)});
  } catch (const zef::Exception &e) {
    ShowError(zef::UserTextOf(e));
  }
}

// The null test is needed because the validation handler, which calls this, is installed before
// BuildDetail creates sw_Tetel.
bool Tfrm_BefeszkEszkoz::ChartShown() const { return sw_Tetel && sw_Tetel->currentWidget() == ch_Tetel; }

void Tfrm_BefeszkEszkoz::GraphOrData()
{
  const bool chart = !ChartShown();
  sw_Tetel->setCurrentWidget(chart ? static_cast<QWidget *>(ch_Tetel) : gr_EcsTetel);
  // The caption names the view the next click will bring, not the one now shown.
  a_Item_GraphOrData->setText(chart ? QStringLiteral("Táblázat") : QStringLiteral("Grafikon"));
  if (chart)
    FillChart();
  // A new operation and an undo are off while the chart is shown, so the switch has to validate
  // the actions again.
  segment_eszkoz->ValidateActions();
}

// Refills the three lines from the data module's points and fits the axes to them. The old points
// are cleared first, so an asset without history shows an empty chart.
void Tfrm_BefeszkEszkoz::FillChart()
{
  Tdm_BefeszkEszkozok *dm = DM();
  if (!dm)
    return;
  for (QLineSeries *s : {ser_EhNetto, ser_Brutto, ser_Netto})
    s->clear();
  // Both limits start at 0, so the vertical range includes zero even if all the values are far
  // above it.
  qreal lo = 0, hi = 0;
  QDateTime first, last;
  for (const Tdm_BefeszkEszkozok::TChartPoint &p : dm->ChartPoints()) {
    const QDateTime t = p.Datum.startOfDay();
    // The time axis counts in milliseconds since the epoch; the start of the day is used, as the
    // points have only a date.
    const qreal x = qreal(t.toMSecsSinceEpoch());
    const qreal v[3] = {qreal(p.EhNetto.ToLongDouble()), qreal(p.Brutto.ToLongDouble()), qreal(p.Netto.ToLongDouble())};
    ser_EhNetto->append(x, v[0]);
    ser_Brutto->append(x, v[1]);
    ser_Netto->append(x, v[2]);
    for (qreal y : v) {
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
    // The first and last points in the order received give the time range, so ChartPoints() has to
    // come in date order.
    if (!first.isValid())
      first = t;
    last = t;
  }
  QChart *chart = ch_Tetel->chart();
  const auto axes = chart->axes();
  // The value axis gets 5 percent of headroom: values up to 1000 give the range 0 to 1050. When
  // all are zero it becomes 0 to 1, since a range of no height could not be drawn.
  for (QAbstractAxis *a : axes) {
    if (auto *dx = qobject_cast<QDateTimeAxis *>(a)) {
      // One day is added on both sides, so the outer points are off the edge and a single point
      // still has a range. Without points the date axis keeps its old range.
      if (first.isValid())
        dx->setRange(first.addDays(-1), last.addDays(1));
    } else if (auto *vy = qobject_cast<QValueAxis *>(a))
      vy->setRange(lo, hi > lo ? hi * 1.05 : lo + 1);
  }
}

// Starts a new operation from a clicked chart point. It calls NewOperation directly, so it works
// although the action of that name is disabled while the chart is shown.
void Tfrm_BefeszkEszkoz::ChartClicked(TSeries ASeries, int AIndex)
{
  Tdm_BefeszkEszkozok *dm = DM();
  if (!dm)
    return;
  const auto points = dm->ChartPoints();
  // The points are read again at the click, so the index from the drawn line is checked against
  // the current list.
  if (AIndex < 0 || AIndex >= int(points.size()))
    return;
  const Tdm_BefeszkEszkozok::TChartPoint &p = points[size_t(AIndex)];
  // The proposed date is the day after the point: a click on 31 March proposes 1 April. The kinds
  // offered depend on the line clicked and on whether the two net values are equal at that point.
  NewOperation(Tdm_BefeszkEszkozok::ChartKinds(ASeries, p.EhNetto == p.Netto), p.Datum.addDays(1));
}

// Prints the current asset's card. The data module decides the report, caption and variables;
// AReportMode only selects the output, so the four print actions share this method.
void Tfrm_BefeszkEszkoz::Print(int AReportMode)
{
  Tdm_BefeszkEszkozok *dm = DM();
  if (!dm || !dm->CurrentID())
    return;
  const Tdm_BefeszkEszkozok::TReportCall call = dm->KartonReport();
  TRegisterReportRequest r;
  r.Name = call.Report;
  r.Mode = AReportMode;
  r.Caption = call.Caption;
  // Names and values are parallel lists paired by position, so call.Values must be at least as
  // long as call.Names.
  for (int i = 0; i < call.Names.size(); ++i)
    r.Variables << qMakePair(call.Names[i], call.Values[i]);
  PrintReport(r);
}
