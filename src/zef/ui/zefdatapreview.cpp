/*
 * Turns a list of records into rows of cells, shows them in a modal grid window and writes that
 * grid to a file on request. PreviewValue drives the sequence: BuildForm creates the window,
 * SetCellValue walks the run-time type information and stores simple values in FRows at the
 * current row and column, and LoadGrid copies FRows into a memory table behind the grid. The
 * window then runs until it is closed, and the save actions work on its grid meanwhile. TableView,
 * Caption and the window settings must be filled beforehand.
 */
#include "zefdatapreview.h"

#include "zef/common/dialogs.h"
#include "zef/common/nullable.h"
#include "zef/database/zefmemtable.h"
#include "zefgrid.h"
#include "zeflayout.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QScreen>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <map>

namespace zef {

namespace {

QAction *MakeAction(QObject *owner, const char *name, const QString &caption, const QString &hint)
{
  auto *a = new QAction(caption, owner);
  a->setObjectName(QString::fromLatin1(name));
  a->setToolTip(hint);
  a->setStatusTip(hint);
  return a;
}

// The map is built on first use, so a form class can be registered even while other static objects
// are still being initialised. Keys are upper case.
std::map<QString, std::function<QDialog *(QWidget *)>> &FormClasses()
{
  static std::map<QString, std::function<QDialog *(QWidget *)>> classes;
  return classes;
}

// The pointers refer to string literals, so copies stay valid. Extension has no dot, and Filter is
// UTF-8 text holding a caption and a mask separated by a bar.
struct SaveFormat
{
  TzefExportType Type;
  const char *Extension;
  const char *Filter;
};

// The old spreadsheet format is written as a workbook of today's format.
SaveFormat FormatOf(TzefDataPreviewFormat f)
{
  switch (f) {
  case TzefDataPreviewFormat::Excel:
    return {TzefExportType::etXLSX, "xlsx", "Microsoft Excel munkafüzet (*.xlsx)|*.xlsx"};
  case TzefDataPreviewFormat::Text: return {TzefExportType::etTEXT, "txt", "Text fájl (*.txt)|*.txt"};
  case TzefDataPreviewFormat::HTML: return {TzefExportType::etHTML, "html", "HTML fájl (*.html)|*.html"};
  case TzefDataPreviewFormat::XML: return {TzefExportType::etXML, "xml", "XML Féjl (*.xml)|*.xml"};
  }
  // Reached only by a value outside the enumeration, which is then saved as text.
  return {TzefExportType::etTEXT, "txt", "Text fájl (*.txt)|*.txt"};
}

// A value of the column's type (Null when it does not convert).
Variant AsColumnType(const Variant &v, TzefFieldType type)
{
  if (v.IsNull() || v.IsEmpty())
    return Variant::Null();
  // A value that cannot be converted costs only its own cell: the exception becomes Null and the
  // rest of the rows still load.
  try {
    switch (type) {
    case TzefFieldType::ftString:
    case TzefFieldType::ftMemo: return Variant(v.AsString());
    case TzefFieldType::ftSmallint:
    case TzefFieldType::ftInteger: return Variant(v.AsInteger());
    case TzefFieldType::ftLargeint: return Variant(v.AsInt64());
    case TzefFieldType::ftBoolean: return Variant(v.AsBoolean());
    case TzefFieldType::ftFloat: return Variant(v.AsDouble());
    case TzefFieldType::ftCurrency: return Variant(v.AsCurrency());
    case TzefFieldType::ftDate:
    case TzefFieldType::ftTime:
    case TzefFieldType::ftDateTime: return Variant(v.AsDateTime());
    default: return v;
    }
  } catch (const Exception &) {
    return Variant::Null();
  }
}

// These types share the kind tkFloat with plain numbers, so only the identity of the type info
// tells them apart.
bool IsDateType(const TTypeInfo *t)
{
  return t == TypeInfo<TDateTime>() || t == TypeInfo<TDate>() || t == TypeInfo<TTime>();
}

} // namespace

// AOwner is still being constructed when this runs, so the lambdas just capture its pointer and
// read its members when an action fires. FunctionAction gets no handler because its button only
// opens the save menu.
TzefDataPreviewStandardActions::TzefDataPreviewStandardActions(TzefDataPreview *AOwner) : QObject(AOwner)
{
  setObjectName(QStringLiteral("StandarActionList"));
  CLoseAction = MakeAction(this, "a_DP_CLOSE", QStringLiteral("Bezár"), QStringLiteral("Ablak bezárása"));
  FunctionAction = MakeAction(this, "a_DP_FUNCTIONS", QStringLiteral("Mentés"), QStringLiteral("Adatok mentése"));
  SaveToXMLAction = MakeAction(this, "a_DP_SAVEXML", QStringLiteral("Mentés XML formátumba"),
                               QStringLiteral("Adatok mentése XML formátumba"));
  SaveToHTMLAction = MakeAction(this, "a_DP_SAVEHTML", QStringLiteral("Mentés HTML formátumba"),
                                QStringLiteral("Adatok mentése HTML formátumba"));
  SaveToTextAction = MakeAction(this, "a_DP_SAVETXT", QStringLiteral("Mentés TXT formátumba"),
                                QStringLiteral("Adatok mentése TXT formátumba"));
  SaveToExcelAction = MakeAction(this, "a_DP_SAVEXLS", QStringLiteral("Mentés XLS formátumba"),
                                 QStringLiteral("Adatok mentése XLS formátumba"));
  connect(CLoseAction, &QAction::triggered, AOwner, [AOwner] {
    if (QDialog *f = AOwner->PreviewForm())
      f->close();
  });
  connect(SaveToXMLAction, &QAction::triggered, AOwner, [AOwner] { AOwner->Save(TzefDataPreviewFormat::XML); });
  connect(SaveToHTMLAction, &QAction::triggered, AOwner, [AOwner] { AOwner->Save(TzefDataPreviewFormat::HTML); });
  connect(SaveToTextAction, &QAction::triggered, AOwner, [AOwner] { AOwner->Save(TzefDataPreviewFormat::Text); });
  connect(SaveToExcelAction, &QAction::triggered, AOwner, [AOwner] { AOwner->Save(TzefDataPreviewFormat::Excel); });
}

QList<QAction *> TzefDataPreviewStandardActions::Actions() const
{
  return {CLoseAction, FunctionAction, SaveToExcelAction, SaveToXMLAction, SaveToHTMLAction, SaveToTextAction};
}

TzefDataPreview::TzefDataPreview(QObject *AOwner) : QObject(AOwner), FActions(new TzefDataPreviewStandardActions(this))
{
}

TzefDataPreview::~TzefDataPreview()
{
  // The form has no parent, so it is deleted here. This happens before the members are destroyed,
  // so the grid is gone before the table it displays.
  delete FForm.data();
}

void TzefDataPreview::RegisterFormClass(const QString &AName, std::function<QDialog *(QWidget *)> AFactory)
{
  // A later registration under the same name, in whatever case, replaces the earlier one.
  FormClasses()[AName.toUpper()] = std::move(AFactory);
}

void TzefDataPreview::BuildForm()
{
  const auto it = FormClasses().find(FormClassName.toUpper());
  // The factory gets a null parent, so the window belongs to this object and is deleted by
  // PreviewValue or the destructor.
  FForm = it != FormClasses().end() ? it->second(nullptr) : new QDialog;
  QDialog *form = FForm;
  form->setObjectName(QStringLiteral("frm_DataPreview"));
  form->resize(int(Width), int(Height));
  form->setWindowTitle(Caption);
  if (BorderStyle == TzefFormBorderStyle::bsDialog || BorderStyle == TzefFormBorderStyle::bsSingle)
    form->setFixedSize(int(Width), int(Height));
  if (BorderStyle == TzefFormBorderStyle::bsNone)
    form->setWindowFlag(Qt::FramelessWindowHint);
  form->setWindowState(WindowsState);
  // Centres within the area left free by taskbars. With a free area of 1920 x 1040 at the origin
  // and a 300 x 300 window, the centres are (959, 519) and (149, 149), so the window moves to
  // (810, 370).
  if (Position == TzefFormPosition::poScreenCenter)
    if (QScreen *screen = form->screen())
      form->move(screen->availableGeometry().center() - form->rect().center());

  // A registered form must arrive without a layout, since a widget accepts only one.
  auto *layout = new QVBoxLayout(form);
  layout->setContentsMargins(0, 0, 0, 0);
  FGrid = new TzefGrid(form);
  FGrid->setObjectName(QStringLiteral("gr_LOGVIEW"));
  FGrid->View()->setObjectName(QStringLiteral("lv_LOGVIEW"));
  layout->addWidget(FGrid, 1);

  auto *bar = new TzefLayout(form);
  bar->setFixedHeight(30);
  auto *barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(2, 2, 2, 2);
  auto *functions = new QToolButton(bar);
  functions->setObjectName(QStringLiteral("btn_DP_FUNCTIONS"));
  functions->setDefaultAction(FActions->FunctionAction);
  // With InstantPopup a press opens the menu and does not trigger the button's own action.
  functions->setPopupMode(QToolButton::InstantPopup);
  if (!FActions->FunctionAction->icon().isNull()) {
    functions->setToolButtonStyle(Qt::ToolButtonIconOnly);
    functions->setFixedWidth(40);
  }
  // setMenu does not take ownership, so the button is made the parent. The actions belong to
  // FActions and outlive the menu, ready for the next preview.
  auto *menu = new QMenu(functions);
  menu->addAction(FActions->SaveToExcelAction);
  menu->addAction(FActions->SaveToTextAction);
  menu->addAction(FActions->SaveToXMLAction);
  menu->addAction(FActions->SaveToHTMLAction);
  functions->setMenu(menu);
  auto *close = new QToolButton(bar);
  close->setObjectName(QStringLiteral("btn_DP_CLOSE"));
  close->setDefaultAction(FActions->CLoseAction);
  barLayout->addWidget(functions);
  barLayout->addStretch(1);
  barLayout->addWidget(close);
  layout->addWidget(bar);
  FGrid->setFocus();
}

// Needs the grid from BuildForm and a filled FRows. Fields are created in TableView order, so cell
// i of a row belongs to column i.
void TzefDataPreview::LoadGrid()
{
  FTable = std::make_unique<TzefMemTable>(QStringLiteral("mt_DataPreview"));
  for (const TzefDataPreviewColumn &c : TableView)
    CreateMemTableField(*FTable, c.Name, c.Caption, 0, false, c.DataType);
  std::vector<TzefDataSet::Row> rows;
  rows.reserve(FRows.size());
  for (const auto &r : FRows) {
    // Cells start as Null, so a row shorter than TableView is padded, and surplus cells are
    // dropped by the loop bound.
    TzefDataSet::Row row(TableView.size(), Variant::Null());
    for (size_t i = 0; i < TableView.size() && i < r.size(); ++i)
      row[i] = AsColumnType(r[i], TableView[i].DataType);
    rows.push_back(std::move(row));
  }
  FTable->LoadRows(std::move(rows));
  FGrid->SetDataSet(FTable.get());
  FGrid->ClearColumns();
  for (const TzefDataPreviewColumn &c : TableView) {
    TzefGridColumn &col = FGrid->AddColumn(c.Name, c.Caption, c.DisplayFormat);
    col.Name = c.Name;
    col.Width = c.Width;
  }
  // Name and Width are written straight into the columns, so the grid is told once, after the last
  // one is complete.
  FGrid->ColumnsChanged();
}

void TzefDataPreview::PreviewValue(const TTypeInfo *AType, const void *AData)
{
  BuildForm();
  // Starting at -1 lets the array branch of SetCellValue step to row 0 for its first element.
  FCurrentRow = -1;
  FCurrentColumn = -1;
  FRows.clear();
  SetCellValue(AType, AData);
  LoadGrid();
  FForm->exec();
  // The form goes first because its grid still uses FTable. FForm clears itself, but FGrid is a
  // plain pointer and must be reset, as Save tests it.
  delete FForm.data();
  FGrid = nullptr;
  FTable.reset();
}

void TzefDataPreview::SetCell(const Variant &AValue)
{
  // Values without a place are dropped. A list of plain integers, for example, sets the row but
  // leaves the column at -1, so its rows stay Null.
  if (FCurrentRow < 0 || FCurrentRow >= int(FRows.size()) || FCurrentColumn < 0 ||
      FCurrentColumn >= int(TableView.size()))
    return;
  FRows[size_t(FCurrentRow)][size_t(FCurrentColumn)] = AValue;
}

void TzefDataPreview::SetCellValue(const TTypeInfo *AType, const void *AData)
{
  if (!AType || !AData)
    return;
  void *data = const_cast<void *>(AData);
  switch (AType->Kind) {
  case TTypeKind::tkDynArray:
  case TTypeKind::tkArray: {
    const size_t n = AType->Length(AData);
    // Every cell exists as Null before the elements are visited, so fields that are skipped or
    // empty need no handling later.
    FRows.assign(n, std::vector<Variant>(TableView.size(), Variant::Null()));
    for (size_t i = 0; i < n; ++i) {
      ++FCurrentRow;
      SetCellValue(AType->ElementType, AType->Element(data, i));
    }
    return;
  }
  case TTypeKind::tkRecord: {
    // A nullable is itself a record, so it must be caught before the field loop. Its content goes
    // into the column already selected, and an empty one leaves the cell Null.
    if (IsNullableTypeInfo(AType)) {
      TValue content;
      if (TryGetNullableValue(TValue::Make(AData, AType), content) && !content.IsEmpty())
        SetCellValue(content.TypeInfo(), content.GetReferenceToRawData());
      return;
    }
    for (const TRttiField *f : AType->AllFields()) {
      QString column = f->Name;
      if (const auto names = AttributesOf<DataPreviewColumnNameAttribute>(f->Attributes); !names.empty())
        column = names.front()->ColumnName;
      // The first column whose name matches, ignoring case, wins.
      int index = -1;
      for (size_t c = 0; c < TableView.size() && index < 0; ++c)
        if (TableView[c].Name.compare(column, Qt::CaseInsensitive) == 0)
          index = int(c);
      // A field without a column is skipped whole: if it is a record, its inner fields are not
      // searched either.
      if (index < 0 || !f->Address)
        continue;
      // Set anew for each matched field, because descending into a nested record can leave another
      // column selected.
      FCurrentColumn = index;
      SetCellValue(f->FieldType, f->Address(data));
    }
    return;
  }
  case TTypeKind::tkInteger:
  case TTypeKind::tkEnumeration:
  case TTypeKind::tkInt64:
    // An enumeration is stored as its ordinal, not its name. AsColumnType later converts the
    // number to the column's type.
    SetCell(Variant(int64_t(AType->GetOrd(AData))));
    return;
  case TTypeKind::tkChar:
  case TTypeKind::tkWChar:
  case TTypeKind::tkString:
  case TTypeKind::tkLString:
  case TTypeKind::tkWString:
  case TTypeKind::tkUString:
    SetCell(Variant(AType->GetText(AData)));
    return;
  case TTypeKind::tkFloat: {
    if (IsDateType(AType)) {
      // A value of 0 counts as no date and gives an empty cell.
      const double v = static_cast<const TDateTime *>(AData)->Value();
      SetCell(v == 0 ? Variant::Null() : Variant(TDateTime(v)));
    } else if (AType == TypeInfo<Currency>()) {
      SetCell(Variant(*static_cast<const Currency *>(AData)));
    } else {
      SetCell(Variant(double(AType->GetFloat(AData))));
    }
    return;
  }
  case TTypeKind::tkVariant:
    SetCell(AType->GetVariant(AData));
    return;
  default:
    return;
  }
}

void TzefDataPreview::Save(TzefDataPreviewFormat AFormat)
{
  if (!FGrid)
    return;
  const SaveFormat f = FormatOf(AFormat);
  QString name = Caption;
  // The caption serves as the suggested file name, so characters Windows forbids there are
  // replaced: "A/B: C" becomes "A_B_ C".
  for (QChar c : QStringLiteral("\\/:*?\"<>|"))
    name.replace(c, u'_');
  const QString ext = QString::fromLatin1(f.Extension);
  if (!name.isEmpty())
    name += u'.' + ext;
  const QString filter = QString::fromUtf8(f.Filter);
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  bool chosen;
  // A hook, when set, stands in for the file dialog. Both ways leave the chosen file in name, and
  // the format stays the one passed in.
  if (TzefGrid::SaveDialogHook) {
    int index = 1;
    chosen = TzefGrid::SaveDialogHook(QString(), filter, folder, ext, name, index);
  } else {
    chosen = SaveFileDialog(false, name, QString(), folder, ext, filter);
  }
  if (!chosen || name.isEmpty())
    return;
  // "report" becomes "report.xlsx" when saving for Excel, and "report.xls" also gets its x, since
  // the content is a workbook of the newer format. Other suffixes are kept as typed.
  if (QFileInfo(name).suffix().isEmpty())
    name += u'.' + ext;
  else if (AFormat == TzefDataPreviewFormat::Excel &&
           QFileInfo(name).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
    name += u'x';
  FGrid->ExportToFile(f.Type, name);
  if (ShowMessageDialog(QStringLiteral("Az adatok mentése befejeződött! Megnyitja a mentett állományt?"),
                        TzefDialogKind::dkConfirmation, {TzefDialogButton::dbYes, TzefDialogButton::dbNo}) == 6)
    QDesktopServices::openUrl(QUrl::fromLocalFile(name));
}

} // namespace zef
