/*
 * Lists the label templates with the firm's default one marked, and edits a template beside a
 * drawing of its paper. Choosing a default changes only the settings in memory; the list's
 * destructor passes them to SaveFirmConfig if the default differs from the one found at opening.
 * The dialog binds its editors to the current row of the list's data module. Its paint box holds
 * no template of its own: at each painting it asks two callbacks for the row and the focused part,
 * so a change only has to trigger a repaint.
 */
#include "frm_etikettsablon.h"

#include "dm_etikettsablon.h"
#include "registers/registerdbcontrols.h"
#include "registers/registerwindowsetup.h"

#include "common/firmconfig.h"
#include "shell/dm_datacommon.h"

#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuidatasegment.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QImage>
#include <QPainter>

using zef::Variant;

// Returns a reference to one function object shared by the whole process, so a caller can put
// another way of saving in its place. An empty function turns saving off, because the destructor
// tests it before the call. The default one does nothing unless the firm settings query exists, is
// open and has a row.
std::function<void()> &Tfrm_EtikettSablon::SaveFirmConfig()
{
  static std::function<void()> save = [] {
    if (dm_DataCommon && dm_DataCommon->uds_FIRMCFG && dm_DataCommon->uds_FIRMCFG->Active() &&
        !dm_DataCommon->uds_FIRMCFG->IsEmpty())
      TFirmConfig::Instance().Save(*dm_DataCommon->uds_FIRMCFG);
  };
  return save;
}

Tfrm_EtikettSablon::Tfrm_EtikettSablon(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_EtikettSablon"));
  setWindowTitle(QStringLiteral("Etikett sablon"));
  // Kept for the destructor, which compares it with the setting at closing to decide whether a
  // save is needed.
  FOriginal_Default_EtikettSablon_ID = TFirmConfig::Instance().Default_EtikettSablon_ID;
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_EtikettSablon");
  spec.SegmentName = QStringLiteral("ETIKETT_SABLON");
  spec.DataSourceName = QStringLiteral("ds_EtikettSablon");
  spec.KeyFields = QStringLiteral("ID");
  spec.Columns = {{"MEGNEVEZES", QStringLiteral("Megnevezés"), 200},
                  {"PAPER_SIZE", QStringLiteral("Papírméret"), 90, true, QStringLiteral("Papírméret (mm)")},
                  {"MARGIN_LEFT", QStringLiteral("Bal margó"), 60, false},
                  {"MARGIN_TOP", QStringLiteral("Felső margó"), 60, false},
                  {"MARGIN_RIGHT", QStringLiteral("Jobb margó"), 60, false},
                  {"MARGIN_BOTTOM", QStringLiteral("Alsó margó"), 60, false},
                  {"CELLS", QStringLiteral("Címke elrendezés"), 110, true, QStringLiteral("Címke elrendezés (oszlop*sor)")},
                  {"TEXT_ALIGN", QStringLiteral("Szöveg igazítás"), 100},
                  {"CALC_PRINT_DIRECTION", QStringLiteral("Nyomtatási sorrend"), 210},
                  {"FONT_SIZE", QStringLiteral("Betű méret"), 70, true, QStringLiteral("Betű méret (px)")}};
  // The print order's text, whole, under each row.
  spec.Preview = {true, QStringLiteral("CALC_PRINT_DIRECTION"), 0};
  spec.RightCode = Tdm_EtikettSablon::SegmentRightCode;
  spec.DialogClass = QStringLiteral("Tfrm_EtikettSablonMod");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("ETIKETT_SABLON")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  // The segment has to exist before the action and the handlers below, which all work through
  // seg_MAIN.
  seg_MAIN = SetupRegisterList(*this, spec);
  a_DEFAULT = AddRegisterAction(*this, seg_MAIN, "a_DEFAULT", QStringLiteral("Alapértelmezett"), [this] { MakeDefault(); });
  a_DEFAULT->setToolTip(QStringLiteral("A cég alapértelmezett sablonjának kiválasztása."));
  // The handler can only narrow what is enabled: an action that arrives disabled stays so. The
  // default template can be neither chosen again nor deleted here, which keeps the firm's setting
  // from pointing to a row removed through this list.
  seg_MAIN->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    if (AAction == a_DEFAULT || AAction == a_DB_DELETE) {
      const zef::TzefDataSet *ds = seg_MAIN->DataSet();
      AEnabled = AEnabled && ds && ds->Active() && !ds->IsEmpty() && !IsDefaultRow();
    }
  };
  // The grid asks about any row it draws, so the ID is read by data index and not from the current
  // record. A null ID is sorted out first and never compared with the default.
  SetupRegisterRowLooks(*gr_DBCLIENT, [this](int ADataIndex) {
    zef::TzefDataSet *ds = seg_MAIN->DataSet();
    const zef::TzefField *f = ds && ds->Active() ? ds->FindField(QStringLiteral("ID")) : nullptr;
    if (!f || ADataIndex < 0)
      return TRegisterRowStyle::Plain;
    const Variant id = ds->ViewValue(ADataIndex, f->Index());
    return !id.IsNull() && id.AsInteger() == TFirmConfig::Instance().Default_EtikettSablon_ID ? TRegisterRowStyle::Default
                                                                                              : TRegisterRowStyle::Plain;
  });
}

Tfrm_EtikettSablon::~Tfrm_EtikettSablon()
{
  // Only the final choice counts: with 5 at opening, picking 8 and then 5 again saves nothing.
  if (TFirmConfig::Instance().Default_EtikettSablon_ID != FOriginal_Default_EtikettSablon_ID && SaveFirmConfig())
    SaveFirmConfig()();
}

Tdm_EtikettSablon *Tfrm_EtikettSablon::DataModule() const
{
  // Works because the data module creates its data source with itself as parent; a source with
  // another kind of parent gives null.
  return seg_MAIN && seg_MAIN->DataSource() ? qobject_cast<Tdm_EtikettSablon *>(seg_MAIN->DataSource()->parent()) : nullptr;
}

bool Tfrm_EtikettSablon::IsDefaultRow() const
{
  const zef::TzefDataSet *ds = seg_MAIN->DataSet();
  // Without a current row there is no ID to compare, so the answer is false.
  if (!ds || !ds->Active() || ds->IsEmpty())
    return false;
  return ds->FieldByName(QStringLiteral("ID")).Value().AsInteger() == TFirmConfig::Instance().Default_EtikettSablon_ID;
}

void Tfrm_EtikettSablon::MakeDefault()
{
  const zef::TzefDataSet *ds = seg_MAIN->DataSet();
  if (!ds || !ds->Active() || ds->IsEmpty())
    return;
  TFirmConfig::Instance().Default_EtikettSablon_ID = ds->FieldByName(QStringLiteral("ID")).Value().AsInteger();
  // The choice changes no dataset value, so the grid has to be told to redraw; both the old and
  // the new default row change their look.
  gr_DBCLIENT->View()->viewport()->update();
  // The current row has just become the default, so "Alapértelmezett" and delete must be disabled
  // at once.
  seg_MAIN->ValidateActions();
}

void Tfrm_EtikettSablon::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}

TEtikettPaintBox::TEtikettPaintBox(QWidget *AParent) : QWidget(AParent)
{
  // One pixel per millimetre of an A4 sheet.
  setMinimumSize(210, 297);
}

// Draws into an image without needing a visible widget. Only the width is given; the height
// follows from the template, with no limit such as paintEvent applies. An unset callback means a
// default-constructed template or no focused part.
QImage TEtikettPaintBox::Render(int AWidth) const
{
  const TEtikettSablon s = Sablon ? Sablon() : TEtikettSablon();
  const TEtikettPreview preview(s);
  const QSize box = preview.BoxSize(AWidth);
  QImage image(box, QImage::Format_RGB32);
  image.fill(Qt::lightGray);
  QPainter p(&image);
  preview.Paint(p, box, Focus ? Focus() : TEtikettFocus::None);
  return image;
}

void TEtikettPaintBox::paintEvent(QPaintEvent *)
{
  const TEtikettSablon s = Sablon ? Sablon() : TEtikettSablon();
  const TEtikettPreview preview(s);
  // Tries the full width first and narrows it by the ratio of the heights if the box is too tall.
  // For A4 in a 300 by 300 widget the first box is about 424 high, so the width becomes 300 * 300
  // / 424 = 212 and the height just under 300. The lower bounds of 1 avoid a division by zero and
  // an empty width.
  QSize box = preview.BoxSize(width());
  // The paper keeps its proportion inside the widget.
  if (box.height() > height())
    box = preview.BoxSize(std::max(1, width() * height() / std::max(box.height(), 1)));
  QPainter p(this);
  preview.Paint(p, box, Focus ? Focus() : TEtikettFocus::None);
}

Tfrm_EtikettSablonMod::Tfrm_EtikettSablonMod(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_EtikettSablonMod"));
  setWindowTitle(QStringLiteral("Etikett sablon"));
  // Null when the dialog was opened over another kind of data module; the editors then stay
  // unbound and the preview shows a default-constructed template.
  FDM = qobject_cast<Tdm_EtikettSablon *>(DBProperties()->DataModule());
  zef::TzefDataSource *src = FDM ? FDM->ds_EtikettSablon : nullptr;
  // Reuses the panel's box layout if it has one, since a widget can hold only one layout.
  auto *outer = qobject_cast<QBoxLayout *>(pnl_DBDIALOG->layout());
  if (!outer)
    outer = new QVBoxLayout(pnl_DBDIALOG);
  auto *row = new QHBoxLayout;
  outer->addLayout(row);
  auto *left = new QVBoxLayout;
  row->addLayout(left);
  auto *name = new QFormLayout;
  name->addRow(QStringLiteral("Megnevezés:"), RegisterTextEdit(pnl_DBDIALOG, src, "MEGNEVEZES", 40));
  left->addLayout(name);
  // Adds a number field and appends it to Editors. The order of these calls matters: FocusOf finds
  // the part of the paper by position in that list, so an editor added, removed or moved here
  // needs the same change in its table.
  auto spin = [&](QFormLayout *AForm, QWidget *AParent, const char *AField, const QString &ALabel, int AMin, int AMax) {
    auto *e = new TRegisterDBSpinEdit(AMin, AMax, AParent);
    e->setObjectName(QStringLiteral("se_") + QString::fromLatin1(AField));
    if (src)
      e->Bind(src, QString::fromLatin1(AField));
    AForm->addRow(ALabel, e);
    Editors.push_back(e);
    return e;
  };
  auto group = [&](const QString &ACaption) {
    auto *g = new QGroupBox(ACaption, pnl_DBDIALOG);
    auto *f = new QFormLayout(g);
    left->addWidget(g);
    return std::pair{g, f};
  };
  auto [gp, fp] = group(QStringLiteral("Papírméret (mm)"));
  spin(fp, gp, "PAPER_WIDTH", QStringLiteral("Szélesség:"), 1, 2000);
  spin(fp, gp, "PAPER_HEIGHT", QStringLiteral("Magasság:"), 1, 2000);
  auto [gm, fm] = group(QStringLiteral("Margók (mm)"));
  spin(fm, gm, "MARGIN_LEFT", QStringLiteral("Bal:"), 1, 500);
  spin(fm, gm, "MARGIN_TOP", QStringLiteral("Felső:"), 1, 500);
  spin(fm, gm, "MARGIN_RIGHT", QStringLiteral("Jobb:"), 1, 500);
  spin(fm, gm, "MARGIN_BOTTOM", QStringLiteral("Alsó:"), 1, 500);
  auto [ge, fe] = group(QStringLiteral("Elrendezés"));
  spin(fe, ge, "CELL_COUNT_X", QStringLiteral("Oszlopok:"), 1, 50);
  spin(fe, ge, "CELL_COUNT_Y", QStringLiteral("Sorok:"), 1, 100);
  auto [gs, fs] = group(QStringLiteral("Szöveg"));
  // Appends to the same Editors list as spin, so the rule about the order of calls holds for both.
  auto combo = [&](QFormLayout *AForm, QWidget *AParent, const char *AField, const QString &ALabel,
                   const TRegisterDBComboBox::TItems &AItems) {
    auto *c = new TRegisterDBComboBox(AParent);
    c->setObjectName(QStringLiteral("cb_") + QString::fromLatin1(AField));
    c->SetItems(AItems, false);
    c->setMinimumContentsLength(14);
    if (src)
      c->Bind(src, QString::fromLatin1(AField));
    AForm->addRow(ALabel, c);
    Editors.push_back(c);
    return c;
  };
  // The items stand in visual order, not in the order of the stored numbers: 0 is top, 2 is middle
  // and 1 is bottom. The horizontal choice follows the same pattern with left, middle and right.
  combo(fs, gs, "TEXT_ALIGN_VERT", QStringLiteral("Függőleges:"),
        {{Variant(0), QStringLiteral("fent")}, {Variant(2), QStringLiteral("közép")}, {Variant(1), QStringLiteral("lent")}});
  combo(fs, gs, "TEXT_ALIGN_HORZ", QStringLiteral("Vízszintes:"),
        {{Variant(0), QStringLiteral("bal")}, {Variant(2), QStringLiteral("közép")}, {Variant(1), QStringLiteral("jobb")}});
  spin(fs, gs, "FONT_SIZE", QStringLiteral("Betűméret:"), 5, 14);
  auto [go, fo] = group(QStringLiteral("Nyomtatási sorrend"));
  QWidget *order = combo(fo, go, "PRINT_DIRECTION", QStringLiteral("Sorrend"),
                         {{Variant(0), QStringLiteral("oszloponként, balról jobbra")},
                          {Variant(1), QStringLiteral("soronként, fentről le")}});
  auto *border = new TRegisterDBCheckBox(QStringLiteral("Keret"), pnl_DBDIALOG);
  border->setObjectName(QStringLiteral("cb_DRAW_BORDER"));
  if (src)
    border->Bind(src, QStringLiteral("DRAW_BORDER"));
  left->addWidget(border);
  left->addStretch(1);

  pb_PREVIEW = new TEtikettPaintBox(pnl_DBDIALOG);
  pb_PREVIEW->setObjectName(QStringLiteral("pb_PREVIEW"));
  // A4 proportions again, enlarged by a third: 210 * 4 / 3 = 280 and 297 * 4 / 3 = 396.
  pb_PREVIEW->setMinimumSize(280, 396);
  row->addWidget(pb_PREVIEW, 1);
  pb_PREVIEW->Sablon = [this] {
    // The template is read from the dataset's current row at each painting, not from the widgets;
    // a closed query gives a default-constructed one.
    return FDM && FDM->uds_EtikettSablon()->Active() ? TEtikettSablon::FromDataSet(*FDM->uds_EtikettSablon()) : TEtikettSablon();
  };
  // The focused widget is looked up while painting, so no focus state has to be kept in step.
  pb_PREVIEW->Focus = [this] { return FocusOf(QApplication::focusWidget()); };
  // Installed only now that pb_PREVIEW exists, because eventFilter uses it without a test.
  for (QWidget *e : Editors)
    e->installEventFilter(this);
  if (auto *c = qobject_cast<QComboBox *>(order))
    connect(c, &QComboBox::currentIndexChanged, pb_PREVIEW, qOverload<>(&QWidget::update));
  resize(760, 660);
  if (src)
    DBProperties()->AddDataSet(FDM->uds_EtikettSablon());
  // Every change of a value repaints the paper.
  if (FDM)
    FDM->uds_EtikettSablon()->AfterScroll = [this](zef::TzefDataSet &) { pb_PREVIEW->update(); };
  for (QWidget *e : Editors) {
    // QWidget::update has several overloads, so the one without arguments is picked by name; the
    // signal's value is dropped. It only schedules a paint, so quick changes in a row can share
    // one.
    if (auto *s = qobject_cast<QSpinBox *>(e))
      connect(s, &QSpinBox::valueChanged, pb_PREVIEW, qOverload<>(&QWidget::update));
    else if (auto *c = qobject_cast<QComboBox *>(e))
      connect(c, &QComboBox::currentIndexChanged, pb_PREVIEW, qOverload<>(&QWidget::update));
  }
}

TEtikettFocus Tfrm_EtikettSablonMod::FocusOf(QWidget *AWidget) const
{
  // Runs parallel to Editors: index 6 is the column count, 10 the font size and 11 the print
  // order. Both alignment editors, 8 and 9, point to the same part.
  static const TEtikettFocus parts[] = {TEtikettFocus::PaperWidth, TEtikettFocus::PaperHeight, TEtikettFocus::MarginLeft,
                                        TEtikettFocus::MarginTop,  TEtikettFocus::MarginRight, TEtikettFocus::MarginBottom,
                                        TEtikettFocus::CellCountX, TEtikettFocus::CellCountY, TEtikettFocus::TextAlign,
                                        TEtikettFocus::TextAlign,  TEtikettFocus::FontSize,   TEtikettFocus::PrintDirection};
  // Stops at the shorter of the two lists. The ancestor test also catches focus in a child widget
  // of an editor, and a null widget, when nothing has the focus, ends in None.
  for (size_t i = 0; i < Editors.size() && i < std::size(parts); ++i)
    if (AWidget && (AWidget == Editors[i] || Editors[i]->isAncestorOf(AWidget)))
      return parts[i];
  return TEtikettFocus::None;
}

bool Tfrm_EtikettSablonMod::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // Losing the focus matters as much as getting it, since the highlighted part must also go when
  // the focus moves to a widget outside Editors. The event itself is passed on to the base.
  if (AEvent->type() == QEvent::FocusIn || AEvent->type() == QEvent::FocusOut)
    pb_PREVIEW->update();
  return Tfrm_EBASEDBPANELDIALOG::eventFilter(AWatched, AEvent);
}
