/*
 * Builds the dialog window by stacking bands downwards and then handles its keys, details text and
 * closing. BuildDialog stores the task dialog first, because the later steps read from it. A band
 * starts in NewBand, just below FBottom, and ends in EndBand, which moves FBottom on, so bands
 * must be built from top to bottom. FClientWidth and FClientHeight hold the wanted size, and
 * ApplyClientSize passes it to the window, the bands and the right-anchored buttons. Buttons, Esc
 * and the close box all end in done, where OnCanCloseDialog can keep the window open.
 */
#include "zefmessageform.h"

#include "zefdrawing.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <functional>

namespace zef {

namespace {

// The details toggle picture: a label that acts on a click.
class TClickLabel : public QLabel
{
public:
  using QLabel::QLabel;
  std::function<void()> OnClick;

protected:
  void mouseReleaseEvent(QMouseEvent *AEvent) override
  {
    // The release must fall inside the label, so dragging off the picture before letting go
    // cancels the click.
    if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()) && OnClick)
      OnClick();
    QLabel::mouseReleaseEvent(AEvent);
  }
};

QPixmap toggleImage(bool AExpanded)
{
  return QApplication::style()
      ->standardIcon(AExpanded ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown)
      .pixmap(16, 16);
}

int halfScreenWidth()
{
  const QScreen *s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() / 2 : 640;
}

void setTextColor(QWidget *AWidget, const QColor &AColor)
{
  // An invalid colour means none was chosen, and the widget keeps its palette.
  if (!AColor.isValid())
    return;
  QPalette pal = AWidget->palette();
  pal.setColor(QPalette::WindowText, AColor);
  pal.setColor(QPalette::Text, AColor);
  AWidget->setPalette(pal);
}

} // namespace

TzefMessageForm::TzefMessageForm(QWidget *AOwner) : QDialog(AOwner)
{
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowSystemMenuHint);
  setModal(true);
  resize(20, 20);
}

TzefMessageForm::~TzefMessageForm() = default;

QSize TzefMessageForm::MeasureText(const QFont &AFont, const QString &AText, int ALimit)
{
  const int limit = ALimit > 0 ? ALimit : halfScreenWidth();
  // The rectangle is so tall that only the width limits the wrapping. On a screen 1920 wide, text
  // wraps at 960, and a short text returns just the width it uses.
  const QRect r = QFontMetrics(AFont).boundingRect(QRect(0, 0, limit, 1 << 20),
                                                   Qt::TextWordWrap | Qt::TextExpandTabs, AText);
  return r.size();
}

void TzefMessageForm::Widen(int AWidth)
{
  if (AWidth > FClientWidth) {
    FClientWidth = AWidth;
    ApplyClientSize();
  }
}

void TzefMessageForm::ApplyClientSize()
{
  resize(FClientWidth, FClientHeight);
  for (QWidget *band : {FHeaderBand.data(), FInstructionBand.data(), FContentBand.data(), FButtonBand.data(),
                        FFooterBand.data()})
    if (band)
      band->resize(FClientWidth, band->height());
  // With a client width of 300, an offset of 12 and a button 75 wide, the left edge is 300 - 12 -
  // 75 = 213.
  for (auto &[button, offset] : FButtonRightOffsets)
    button->move(FClientWidth - offset - button->width(), button->y());
}

// Uses the real window width rather than FClientWidth, so the buttons stay at the right edge when
// the two differ.
void TzefMessageForm::resizeEvent(QResizeEvent *AEvent)
{
  QDialog::resizeEvent(AEvent);
  for (auto &[button, offset] : FButtonRightOffsets)
    button->move(width() - offset - button->width(), button->y());
}

QWidget *TzefMessageForm::NewBand(const QColor &AColor)
{
  auto *band = new QWidget(this);
  // FBottom is 0 only before the first band ends; that band starts at the top, and later ones
  // leave a gap of 2 pixels.
  band->setGeometry(0, FBottom == 0 ? 0 : FBottom + 2, FClientWidth, 2);
  if (AColor.isValid()) {
    band->setAutoFillBackground(true);
    QPalette pal = band->palette();
    pal.setColor(QPalette::Window, AColor);
    band->setPalette(pal);
  }
  FPanel = band;
  return band;
}

void TzefMessageForm::EndBand(QWidget *ABand, int AHeight)
{
  ABand->resize(FClientWidth, AHeight);
  FBottom = ABand->y() + AHeight;
  FClientHeight = FBottom;
  ApplyClientSize();
}

QWidget *TzefMessageForm::BuildTextBand(const QString &AText, TzefTaskDialogIcon AIcon, int AIconSize,
                                        const TzefTaskFont &AFont, const QColor &ABandColor)
{
  QWidget *band = NewBand(ABandColor);
  int textLeft = 5;
  const QPixmap icon = TaskDialogIconPixmap(AIcon, AIconSize);
  if (!icon.isNull()) {
    auto *img = new QLabel(band);
    img->setPixmap(icon);
    img->setGeometry(5, 5, AIconSize, AIconSize);
    textLeft = AIconSize + 10;
  }
  auto *label = new QLabel(AText, band);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setFont(AFont.Font);
  setTextColor(label, AFont.Color);
  QSize size = MeasureText(AFont.Font, AText);
  // The band is never lower than the icon size, even when there is no icon: one line of text with
  // size 32 gives a band of 32 + 10 = 42.
  size.setHeight(std::max(size.height(), AIconSize));
  label->setGeometry(textLeft, 5, size.width(), size.height());
  EndBand(band, size.height() + 10);
  // With a 32 pixel icon the text starts at 42, so text 200 wide needs 42 + 200 + 5 = 247.
  Widen(textLeft + size.width() + 5);
  return band;
}

void TzefMessageForm::BuildDialog(TzefCustomTaskDialog &ATaskDialog)
{
  FTaskDialog = &ATaskDialog;
  setWindowTitle(ATaskDialog.Title);
  const TzefTaskDialogAppearance &ap = ATaskDialog.Appearance();

  if (!ATaskDialog.Header.isEmpty()) {
    TzefTaskFont f = ap.GetHeaderFont();
    f.Color = ap.HeaderFontColor();
    FHeaderBand = BuildTextBand(ATaskDialog.Header, ATaskDialog.HeaderIcon, 32, f, ap.GetHeaderColor());
  }
  if (!ATaskDialog.Instruction.isEmpty()) {
    TzefTaskFont f = ap.GetInstructionFont();
    f.Color = ap.InstructionFontColor();
    // the instruction band keeps the window's colour
    FInstructionBand = BuildTextBand(ATaskDialog.Instruction, ATaskDialog.InstructionIcon, 32, f, QColor());
  }
  BuildContents();
  BuildButtons();
  if (!ATaskDialog.Footer.isEmpty()) {
    TzefTaskFont f = ap.GetFooterFont();
    f.Color = ap.FooterFontColor();
    FFooterBand = BuildTextBand(ATaskDialog.Footer, ATaskDialog.FooterIcon, 16, f, ap.GetFooterColor());
  }
  FPanel = nullptr;
  // A text band's member is set only after BuildTextBand returns, so the widening inside that call
  // misses the new band. This last pass gives it the final width.
  ApplyClientSize();
  // keys of every control come here first (the window previews keys)
  for (QWidget *w : findChildren<QWidget *>())
    w->installEventFilter(this);
}

void TzefMessageForm::BuildContents()
{
  TzefTaskContents &contents = FTaskDialog->Contents();
  bool anyVisible = false;
  for (int i = 0; i < contents.Count(); ++i)
    anyVisible = anyVisible || contents.Items(i).Visible;
  // Without a visible content there is no band at all, and so no extra gap above the buttons.
  if (!anyVisible)
    return;
  QWidget *band = NewBand(QColor());
  FContentBand = band;
  // Half the spacing goes above the first item and half after each label or control; a spacing of
  // 10 gives 5 each time.
  const int half = FTaskDialog->Appearance().ContentVerSpacing / 2;
  const TzefTaskDialogAppearance &ap = FTaskDialog->Appearance();
  int top = half;
  for (int i = 0; i < contents.Count(); ++i) {
    TzefTaskContent &content = contents.Items(i);
    TzefContentProperties *props = content.ContentProperties();
    if (!content.Visible || !props)
      continue;
    props->SetTaskDialog(FTaskDialog);
    // A text content can have both a caption and a control; the caption then comes first and the
    // control goes below it.
    if (auto *text = dynamic_cast<TzefTextContentProperties *>(props);
        text && props->HasCaptionLabel() && !text->Text.isEmpty()) {
      auto *label = new QLabel(text->Text, band);
      label->setWordWrap(true);
      label->setFont(text->Font.Font);
      QColor color = ap.GetContentFontColor(*text);
      if (content.OnFontColor)
        content.OnFontColor(color);
      setTextColor(label, color);
      const QSize size = MeasureText(text->Font.Font, text->Text);
      label->setGeometry(5, top, size.width(), size.height());
      top += size.height() + half;
      Widen(size.width() + 20);
    }
    if (QWidget *control = props->CreateControl(band, *this)) {
      control->move(5, top);
      props->SetControl(control);
      top += control->height() + half;
    }
  }
  EndBand(band, std::max(band->height(), top));
}

void TzefMessageForm::BuildButtons()
{
  QWidget *band = NewBand(QColor());
  FButtonBand = band;
  std::vector<TzefCommonButton> selected;
  int sum = 0;
  // Walks the enum values from 0 up to cbClose, so their order is the order of the buttons from
  // left to right.
  for (unsigned b = 0; b <= unsigned(TzefCommonButton::cbClose); ++b)
    if (FTaskDialog->CommonButtons.Contains(TzefCommonButton(b))) {
      selected.push_back(TzefCommonButton(b));
      sum += CommonButtonInfo(TzefCommonButton(b)).Width;
    }
  // Two buttons of 75 in a width of 300 start at 300 - (150 + 6 * 3) = 132; the second runs from
  // 213 to 288.
  int left = FClientWidth - (sum + 6 * (int(selected.size()) + 1));
  for (TzefCommonButton b : selected) {
    const TzefButtonInfo &info = CommonButtonInfo(b);
    auto *button = new QPushButton(info.Caption, band);
    button->setGeometry(left, 5, info.Width, 25);
    const int result = info.ModalResult;
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    FButtons[b] = button;
    // The offset comes out the same for any client width: in the example above the first button
    // gets 93 at width 300, and also at width 20, where it starts at -148. Later widening
    // therefore moves it to the right place.
    FButtonRightOffsets[button] = FClientWidth - (left + info.Width);
    left += info.Width + 6;
  }

  int minWidth = 42;
  if (!FTaskDialog->Details.isEmpty()) {
    auto *image = new TClickLabel(band);
    image->setPixmap(toggleImage(false));
    image->setGeometry(5, 5, 16, 16);
    image->setCursor(Qt::PointingHandCursor);
    image->OnClick = [this] { ToggleDetails(); };
    FDetailImage = image;
    auto *label = new QLabel(FTaskDialog->CollapsedControlText(), band);
    QFont f = label->font();
    f.setPointSize(8);
    label->setFont(f);
    const QString collapsed = FTaskDialog->CollapsedControlText(), expanded = FTaskDialog->ExpandedControlText();
    // Measured with the caption that has more characters, so the label need not be resized when
    // the text switches.
    const QSize size = MeasureText(f, collapsed.size() >= expanded.size() ? collapsed : expanded);
    label->setGeometry(26, 5, size.width(), size.height());
    FDetailImageLabel = label;
    minWidth = label->x() + label->width() + 10;
  }

  // The button row ends at 5 + 25 = 30, which is where the verification box begins.
  int top = 30;
  if (!FTaskDialog->Verification.isEmpty()) {
    auto *box = new QCheckBox(FTaskDialog->Verification, band);
    box->setChecked(FTaskDialog->VerificationValue);
    box->setGeometry(5, 30, std::max(FClientWidth - 10, box->sizeHint().width()), box->sizeHint().height());
    // The box starts equal to the property and clicked fires once per click, so flipping the
    // property keeps both in step.
    connect(box, &QCheckBox::clicked, this,
            [this] { FTaskDialog->VerificationValue = !FTaskDialog->VerificationValue; });
    FVerification = box;
    top += box->height();
  }
  EndBand(band, top + 5);
  int buttonsWidth = 0;
  for (TzefCommonButton b : selected)
    buttonsWidth += CommonButtonInfo(b).Width + 6;
  // Room for the details toggle and the buttons together: without details, two buttons of 75 need
  // 42 + 162 = 204.
  Widen(minWidth + buttonsWidth);
}

QPushButton *TzefMessageForm::Button(TzefCommonButton AButton) const
{
  const auto it = FButtons.find(AButton);
  return it == FButtons.end() ? nullptr : it->second.data();
}

void TzefMessageForm::ToggleDetails()
{
  if (!FButtonBand || !FDetailImage)
    return;
  if (!FDetailed) {
    FDetailed = true;
    // Kept so that collapsing can restore exactly this height.
    FDetailedPanelHeight = FButtonBand->height();
    FDetailImage->setPixmap(toggleImage(true));
    FDetailImageLabel->setText(FTaskDialog->ExpandedControlText());
    QFont f = FDetailImageLabel->font();
    const QSize size = MeasureText(f, FTaskDialog->Details, FClientWidth - 5);
    // Details text 40 high grows a band of 35 by 50 to 85, and the text sits at 85 - 40 - 5 = 40.
    // The footer moves down by the same 50.
    const int grow = size.height() + 10;
    FButtonBand->resize(FButtonBand->width(), FButtonBand->height() + grow);
    if (FFooterBand)
      FFooterBand->move(0, FFooterBand->y() + grow);
    FClientHeight += grow;
    if (!FDetailLabel) {
      FDetailLabel = new QLabel(FTaskDialog->Details, FButtonBand);
      FDetailLabel->setWordWrap(true);
      FDetailLabel->setFont(f);
      // BuildDialog put the filter on the widgets that existed then; this label is made later and
      // needs its own.
      FDetailLabel->installEventFilter(this);
    }
    FDetailLabel->setGeometry(5, FButtonBand->height() - size.height() - 5, size.width(), size.height());
    // A child added to a window already on screen stays hidden until shown, and collapsing hides
    // the label for reuse.
    FDetailLabel->show();
  } else {
    FDetailed = false;
    FDetailImage->setPixmap(toggleImage(false));
    FDetailImageLabel->setText(FTaskDialog->CollapsedControlText());
    const int shrink = FButtonBand->height() - FDetailedPanelHeight;
    FButtonBand->resize(FButtonBand->width(), FDetailedPanelHeight);
    if (FFooterBand)
      FFooterBand->move(0, FFooterBand->y() - shrink);
    FClientHeight -= shrink;
    if (FDetailLabel)
      FDetailLabel->hide();
  }
  ApplyClientSize();
}

void TzefMessageForm::done(int AResult)
{
  // Set before the handler runs, so that it can read ModalResult to see how the window is being
  // closed; a veto sets it back to 0.
  FModalResult = AResult;
  bool canClose = true;
  if (FTaskDialog && FTaskDialog->OnCanCloseDialog)
    FTaskDialog->OnCanCloseDialog(FTaskDialog, canClose);
  if (!canClose) {
    FModalResult = 0;
    return;
  }
  QDialog::done(AResult);
}

void TzefMessageForm::reject()
{
  // The base class would close with Rejected, which is 0, the value ModalResult also gives while
  // the window is open.
  done(mr::mrCancel);
}

// Returns true when Enter was used to move the focus, which stops it from pressing a button. Shift
// moves backwards; Ctrl+Enter is left to the control.
bool TzefMessageForm::HandleEnter(QKeyEvent *AEvent)
{
  if (!FTaskDialog || !FTaskDialog->EnterToNextControl)
    return false;
  if (AEvent->key() != Qt::Key_Return && AEvent->key() != Qt::Key_Enter)
    return false;
  if (AEvent->modifiers() & Qt::ControlModifier)
    return false;
  if (AEvent->modifiers() & Qt::ShiftModifier)
    FocusPreviousControl(this);
  else
    FocusNextControl(this);
  return true;
}

// Covers keys that reach the dialog itself, which does not have the event filter installed.
void TzefMessageForm::keyPressEvent(QKeyEvent *AEvent)
{
  if (HandleEnter(AEvent))
    return;
  QDialog::keyPressEvent(AEvent);
}

bool TzefMessageForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AEvent->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(AEvent);
    if (HandleEnter(key))
      return true;
    // The filter runs before the focused control, so a plain Esc cancels the dialog and the
    // control does not receive it. Esc with a modifier passes through.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(AWatched, AEvent);
}

} // namespace zef
