/*
 * Supplies the data and arithmetic behind a message dialog: button names and results, captions,
 * default and cancel choices, pixel geometry and the copied text. Nothing here creates a widget;
 * the functions work from their arguments and one constant table. Compute scales dialog units to
 * pixels through MulDiv, then derives the sizes of the text block and button row, and from those
 * the window size and positions, so its steps depend on their order.
 */
#include "zefdialoglayout.h"

#include "modalresults.h"

#include <algorithm>
#include <array>
#include <bit>

namespace zef {

int TzefDialogButtons::Count() const
{
  // One set bit stands for one button: the set 11 is binary 1011 and counts 3.
  return std::popcount(unsigned(FBits));
}

const TzefDialogButtonInfo &DialogButtonInfo(TzefDialogButton AButton)
{
  // Rows are found by enumerator value, so they must stay in the order of TzefDialogButton; a row
  // out of place would give a button another's caption and result.
  static const std::array<TzefDialogButtonInfo, DialogButtonCount> table = {{
      {QStringLiteral("Yes"), QStringLiteral("&Igen"), mrYes},
      {QStringLiteral("No"), QStringLiteral("&Nem"), mrNo},
      {QStringLiteral("OK"), QStringLiteral("OK"), mrOk},
      {QStringLiteral("Cancel"), QStringLiteral("Mégsem"), mrCancel},
      {QStringLiteral("Abort"), QStringLiteral("&Megszakít"), mrAbort},
      {QStringLiteral("Retry"), QStringLiteral("&Újra"), mrRetry},
      {QStringLiteral("Ignore"), QStringLiteral("&Mellőz"), mrIgnore},
      {QStringLiteral("All"), QStringLiteral("&Mind"), mrAll},
      {QStringLiteral("NoToAll"), QStringLiteral("N&em mindre"), mrNoToAll},
      {QStringLiteral("YesToAll"), QStringLiteral("Igen mindre"), mrYesToAll},
      {QStringLiteral("Help"), QStringLiteral("&Segít"), mrHelp},
      {QStringLiteral("Close"), QStringLiteral("&Bezár"), mrClose},
  }};
  return table[size_t(AButton)];
}

QString DialogKindCaption(TzefDialogKind AKind, const QString &AApplicationTitle)
{
  switch (AKind) {
  case TzefDialogKind::dkWarning: return QStringLiteral("Figyelem");
  case TzefDialogKind::dkError: return QStringLiteral("Hiba");
  case TzefDialogKind::dkInformation: return QStringLiteral("Információ");
  case TzefDialogKind::dkConfirmation: return QStringLiteral("Megerősítés");
  case TzefDialogKind::dkCustom: break;
  }
  return AApplicationTitle;
}

bool DialogKindHasIcon(TzefDialogKind AKind)
{
  return AKind != TzefDialogKind::dkCustom;
}

TzefDialogButton DefaultDialogButton(TzefDialogButtons AButtons)
{
  if (AButtons.Contains(TzefDialogButton::dbOK))
    return TzefDialogButton::dbOK;
  if (AButtons.Contains(TzefDialogButton::dbYes))
    return TzefDialogButton::dbYes;
  // Retry is returned without a test, so it may be a button the set does not hold.
  return TzefDialogButton::dbRetry;
}

bool CancelDialogButton(TzefDialogButtons AButtons, TzefDialogButton &AButton)
{
  for (TzefDialogButton b : {TzefDialogButton::dbCancel, TzefDialogButton::dbNo, TzefDialogButton::dbOK}) {
    if (AButtons.Contains(b)) {
      AButton = b;
      return true;
    }
  }
  // AButton keeps the caller's value here; read it only after a true result.
  return false;
}

int MulDiv(int ANumber, int ANumerator, int ADenominator)
{
  if (ADenominator == 0)
    return -1;
  long long p = (long long)ANumber * ANumerator;
  long long d = ADenominator;
  // The sign moves to the product, since the rounding below needs a positive divisor. MulDiv(10,
  // 7, 4) is (70 + 2) / 4 = 18 for 17.5, and MulDiv(-10, 7, 4) gives -18.
  if (d < 0) {
    p = -p;
    d = -d;
  }
  // a half rounds away from zero
  return int(p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d));
}

TzefDialogLayout TzefDialogLayout::Compute(int ACharWidth, int ACharHeight, QSize ATextSize, bool AHasIcon,
                                           int AButtonCount, int AWidestButtonCaption, bool ARightToLeft)
{
  TzefDialogLayout l;
  const int cx = ACharWidth, cy = ACharHeight;
  // Horizontal units are quarters of the character width, vertical ones eighths of its height.
  // With 8 by 16 characters the margins are 16, the spacings 20 and a button is at least 100 by
  // 28.
  l.HorzMargin = MulDiv(8, cx, 4);
  l.VertMargin = MulDiv(8, cy, 8);
  l.HorzSpacing = MulDiv(10, cx, 4);
  l.VertSpacing = MulDiv(10, cy, 8);
  l.ButtonWidth = std::max(MulDiv(50, cx, 4), AWidestButtonCaption);
  l.ButtonHeight = MulDiv(14, cy, 8);
  l.ButtonSpacing = MulDiv(4, cx, 4);

  l.TextWidth = ATextSize.width();
  l.TextHeight = ATextSize.height();
  l.IconTextWidth = l.TextWidth;
  l.IconTextHeight = l.TextHeight;
  if (AHasIcon) {
    l.IconTextWidth += IconSize + l.HorzSpacing;
    l.IconTextHeight = std::max(l.IconTextHeight, IconSize);
  }

  // A row of n buttons has n - 1 gaps: two 100-pixel buttons with spacing 8 take 208. No buttons
  // must give 0, not a negative gap.
  l.ButtonGroupWidth = AButtonCount > 0 ? AButtonCount * l.ButtonWidth + (AButtonCount - 1) * l.ButtonSpacing : 0;
  l.ClientWidth = std::max(l.IconTextWidth, l.ButtonGroupWidth) + 2 * l.HorzMargin;
  l.ClientHeight = l.IconTextHeight + l.ButtonHeight + l.VertSpacing + 2 * l.VertMargin;

  l.IconLeft = l.HorzMargin;
  l.IconTop = l.VertMargin;
  // The difference is the room the icon and its spacing take: 252 - 200 + 16 = 68 with an icon, or
  // just the margin without one.
  l.MessageLeft = l.IconTextWidth - l.TextWidth + l.HorzMargin;
  if (ARightToLeft)
    l.MessageLeft = l.ClientWidth - l.MessageLeft - l.TextWidth;
  l.MessageTop = l.VertMargin;
  l.ButtonsLeft = (l.ClientWidth - l.ButtonGroupWidth) / 2;
  l.ButtonsTop = l.IconTextHeight + l.VertMargin + l.VertSpacing;
  return l;
}

QString DialogFormText(const QString &ACaption, const QString &AMessage, const QStringList &AButtonCaptions)
{
  const QString lb = QStringLiteral("\n");
  const QString d = QString(27, u'-') + lb;
  QString buttons;
  for (const QString &caption : AButtonCaptions)
    buttons += QString(caption).remove(u'&') + QStringLiteral("   ");
  return d + ACaption + lb + d + AMessage + lb + d + buttons + lb + d;
}

} // namespace zef
