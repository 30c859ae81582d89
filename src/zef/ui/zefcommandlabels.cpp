/*
 * Places groups of text labels along a bar and moves the active mark between them. The bar owns
 * the groups and each group its labels, while both hold plain references back to their owner and
 * so must not outlive it. Labels handle no clicks themselves: the bar filters their events and
 * turns a left button release into SetActive, which unmarks the former label, changes the fonts
 * and reports the choice. Changes to sizes or alignment end in LayoutGroups or LayoutLabels; the
 * first also calls the second for each group it places.
 */
#include "zefcommandlabels.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace zef {

namespace {
constexpr int kLabelGap = 2;
}

// --- label -----------------------------------------------------------------------------

TzefCmdLabel::TzefCmdLabel(TzefCommandGroup &AGroup, int AIndex)
    : FGroup(AGroup), FLabel(new QLabel(AGroup.GroupControl()))
{
  (void)AIndex;
  // Name serves as the caption until SetCaption replaces it.
  FLabel->setText(Name);
  FLabel->setCursor(Qt::PointingHandCursor);
  FLabel->setAttribute(Qt::WA_TranslucentBackground);
  FLabel->setAlignment(Qt::AlignCenter);
  FLabel->setFont(AGroup.Bar().font());
  FLabel->adjustSize();
  // Routes the label's mouse events through the bar's eventFilter, the one place where a click
  // activates a label.
  FLabel->installEventFilter(&AGroup.Bar());
  // Qt keeps a child hidden when it is added to an already visible parent, unless it is shown
  // explicitly.
  FLabel->show();
}

TzefCmdLabel::~TzefCmdLabel() { delete FLabel; }

QString TzefCmdLabel::Caption() const { return FLabel->text(); }

void TzefCmdLabel::SetCaption(const QString &AValue)
{
  FLabel->setText(AValue);
  FLabel->adjustSize();
  // A new text changes the label's width, so its neighbours have to move too.
  FGroup.LayoutLabels();
}

int TzefCmdLabel::Index() const { return FGroup.IndexOf(*this); }

void TzefCmdLabel::SetActive(bool AValue)
{
  if (AValue == FActive)
    return;
  TzefCommandLabels &bar = FGroup.Bar();
  if (AValue) {
    // FActive must still be false here. ActiveItem returns the first marked label in order, so
    // with the flag already set it could find this label instead of the former one and switch it
    // off again.
    if (TzefCmdLabel *previous = bar.ActiveItem())
      previous->SetActive(false);
    FActive = true;
    bar.ApplyFont(*this);
    // Reported after the mark and font have changed, so a handler that asks for ActiveItem gets
    // the new label.
    bar.LabelActivated(*this);
  } else {
    // Switching off restores the plain look without reporting anything, and can leave the bar with
    // no active label.
    FActive = false;
    bar.ApplyFont(*this);
  }
  // The selected font may be wider than the plain one, so the labels are placed anew in both
  // directions.
  FGroup.LayoutLabels();
}

// --- group -----------------------------------------------------------------------------

TzefCommandGroup::TzefCommandGroup(TzefCommandLabels &ABar, int AIndex)
    : Name(QStringLiteral("TzefCommandGroup%1").arg(AIndex)), FBar(ABar), FArea(new QWidget(&ABar))
{
  FArea->setObjectName(Name);
  FArea->show();
}

TzefCommandGroup::~TzefCommandGroup()
{
  // Each label deletes its own QLabel, which is a child of FArea. Deleting FArea first would
  // destroy those widgets and leave the labels to delete them a second time.
  FLabels.clear();
  delete FArea;
}

void TzefCommandGroup::SetAutoSize(bool AValue)
{
  if (AValue == FAutoSize)
    return;
  // At most one group may be auto-sized. The flags are written directly because the setter would
  // lay out the whole bar for each group.
  if (AValue)
    for (int i = 0; i < FBar.GroupCount(); ++i)
      FBar.CommandGroup(i).FAutoSize = false;
  FAutoSize = AValue;
  FBar.LayoutGroups();
}

void TzefCommandGroup::SetSize(int AValue)
{
  FSize = AValue;
  FBar.LayoutGroups();
}

void TzefCommandGroup::SetLabelsAlign(TzefLabelsAlign AValue)
{
  FLabelsAlign = AValue;
  LayoutLabels();
}

TzefCmdLabel &TzefCommandGroup::AddLabel(const QString &ACaption, int ATag)
{
  // The vector stores pointers, so references handed out earlier stay valid when it grows.
  FLabels.push_back(std::make_unique<TzefCmdLabel>(*this, int(FLabels.size())));
  TzefCmdLabel &label = *FLabels.back();
  label.Tag = ATag;
  if (!ACaption.isEmpty())
    label.SetCaption(ACaption);
  LayoutLabels();
  return label;
}

int TzefCommandGroup::IndexOf(const TzefCmdLabel &ALabel) const
{
  for (size_t i = 0; i < FLabels.size(); ++i)
    if (FLabels[i].get() == &ALabel)
      return int(i);
  return -1;
}

// The labels one after the other in their order, 2 pixels apart, packed to the side that
// LabelsAlign names (left and right in a row, top and bottom in a column).
void TzefCommandGroup::LayoutLabels()
{
  const QRect area = FArea->rect();
  const bool row = FLabelsAlign == TzefLabelsAlign::laLeft || FLabelsAlign == TzefLabelsAlign::laRight;
  int total = 0;
  for (const auto &label : FLabels) {
    label->Label()->adjustSize();
    total += (row ? label->Label()->width() : label->Label()->height()) + kLabelGap;
  }
  // No gap follows the last label, and an empty group must not end up at -2. Widths 30, 40 and 50
  // give 126 - 2 = 124, so laRight starts at 76 in an area 200 wide.
  if (!FLabels.empty())
    total -= kLabelGap;
  int pos = 0;
  switch (FLabelsAlign) {
  case TzefLabelsAlign::laLeft:
  case TzefLabelsAlign::laTop:
    pos = 0;
    break;
  case TzefLabelsAlign::laRight:
    pos = area.width() - total;
    break;
  case TzefLabelsAlign::laBottom:
    pos = area.height() - total;
    break;
  }
  for (const auto &label : FLabels) {
    QLabel *l = label->Label();
    if (row) {
      // A label fills the area across the packing direction; its centred alignment then puts the
      // text in the middle.
      l->setGeometry(pos, 0, l->width(), area.height());
      pos += l->width() + kLabelGap;
    } else {
      l->setGeometry(0, pos, area.width(), l->height());
      pos += l->height() + kLabelGap;
    }
  }
}

// --- bar -------------------------------------------------------------------------------

TzefCommandLabels::TzefCommandLabels(QWidget *AParent) : QWidget(AParent)
{
  setFont(QFont(QStringLiteral("Segoe UI"), 10));
  // Copied after setFont, so the selected font is the bar's own font in bold.
  FSelectedFont = font();
  FSelectedFont.setBold(true);
  setAutoFillBackground(false);
}

// The group areas are children of the bar, so the groups delete them before QWidget's destructor
// clears its remaining children.
TzefCommandLabels::~TzefCommandLabels() { FGroups.clear(); }

TzefCommandGroup &TzefCommandLabels::AddGroup()
{
  FGroups.push_back(std::make_unique<TzefCommandGroup>(*this, int(FGroups.size())));
  LayoutGroups();
  return *FGroups.back();
}

int TzefCommandLabels::IndexOf(const TzefCommandGroup &AGroup) const
{
  for (size_t i = 0; i < FGroups.size(); ++i)
    if (FGroups[i].get() == &AGroup)
      return int(i);
  return -1;
}

void TzefCommandLabels::SetGroupAlign(TzefGroupAlign AValue)
{
  FGroupAlign = AValue;
  LayoutGroups();
}

Qt::Edge TzefCommandLabels::GetDefaultGroupAlign() const
{
  return FGroupAlign == TzefGroupAlign::gaVertical ? Qt::TopEdge : Qt::LeftEdge;
}

Qt::Edge TzefCommandLabels::GetDefaultGroupAutoSizedAlign() const
{
  return FGroupAlign == TzefGroupAlign::gaVertical ? Qt::BottomEdge : Qt::RightEdge;
}

void TzefCommandLabels::SetSelectedFont(const QFont &AFont)
{
  FSelectedFont = AFont;
  if (TzefCmdLabel *active = ActiveItem())
    ApplyFont(*active);
}

void TzefCommandLabels::SetSelectedColor(const QColor &AColor)
{
  FSelectedColor = AColor;
  if (TzefCmdLabel *active = ActiveItem())
    ApplyFont(*active);
}

TzefCmdLabel *TzefCommandLabels::ActiveItem() const
{
  for (const auto &group : FGroups)
    for (int i = 0; i < group->LabelCount(); ++i)
      if (group->CmdLabel(i).Active())
        return &group->CmdLabel(i);
  return nullptr;
}

void TzefCommandLabels::SetActiveItem(TzefCmdLabel *ALabel)
{
  // Null is ignored rather than clearing the selection, and the label already active is not
  // reported again.
  if (ALabel && ALabel != ActiveItem())
    ALabel->SetActive(true);
}

void TzefCommandLabels::ApplyFont(TzefCmdLabel &ALabel) const
{
  QLabel *l = ALabel.Label();
  if (ALabel.Active()) {
    l->setFont(FSelectedFont);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, FSelectedColor);
    l->setPalette(p);
  } else {
    // Font and palette both come from the bar, which undoes everything the active branch sets.
    l->setFont(font());
    l->setPalette(palette());
  }
}

void TzefCommandLabels::LabelActivated(TzefCmdLabel &ALabel)
{
  if (ALabel.OnSelect)
    ALabel.OnSelect(ALabel);
  emit Select(&ALabel);
}

// Ordinary groups from the top (left) with their Size; the auto-sized group (the last one
// marked) takes what is left; the groups after it line up from the bottom (right).
void TzefCommandLabels::LayoutGroups()
{
  const bool vertical = FGroupAlign == TzefGroupAlign::gaVertical;
  const int extent = vertical ? height() : width();
  const int across = vertical ? width() : height();
  int autoIndex = -1;
  for (int i = 0; i < GroupCount(); ++i)
    if (FGroups[i]->AutoSize())
      autoIndex = i;
  auto place = [&](TzefCommandGroup &AGroup, int AStart, int ALength) {
    AGroup.GroupControl()->setGeometry(vertical ? QRect(0, AStart, across, ALength) : QRect(AStart, 0, ALength, across));
    AGroup.LayoutLabels();
  };
  int front = 0;
  const int frontEnd = autoIndex < 0 ? GroupCount() : autoIndex;
  for (int i = 0; i < frontEnd; ++i) {
    place(*FGroups[i], front, FGroups[i]->Size());
    front += FGroups[i]->Size();
  }
  // Without an auto-sized group the loop above has placed them all, and any remaining space stays
  // empty.
  if (autoIndex < 0)
    return;
  // Works inwards from the far end. In a vertical bar 400 high with sizes 50, auto, 50 and 60, the
  // last group starts at 340 and the one before it at 290; the auto-sized group gets 50 to 290, a
  // length of 240.
  int back = extent;
  for (int i = GroupCount() - 1; i > autoIndex; --i) {
    back -= FGroups[i]->Size();
    place(*FGroups[i], back, FGroups[i]->Size());
  }
  // When the fixed groups need more than the bar has, the length stops at 0 instead of going
  // negative.
  place(*FGroups[autoIndex], front, qMax(0, back - front));
}

void TzefCommandLabels::resizeEvent(QResizeEvent *AEvent)
{
  QWidget::resizeEvent(AEvent);
  // The auto-sized group and those after it depend on the bar's extent, and every group on its
  // breadth.
  LayoutGroups();
}

void TzefCommandLabels::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  p.fillRect(rect(), palette().window());
}

bool TzefCommandLabels::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // The type is tested before the cast, since only mouse events carry a button.
  if (AEvent->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton)
    for (const auto &group : FGroups)
      for (int i = 0; i < group->LabelCount(); ++i)
        if (group->CmdLabel(i).Label() == AWatched) {
          group->CmdLabel(i).SetActive(true);
          // The release is consumed even if the label was already active and SetActive did
          // nothing.
          return true;
        }
  return QWidget::eventFilter(AWatched, AEvent);
}

} // namespace zef
