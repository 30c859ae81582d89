#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>

namespace zef {

// The kind of a message dialog: caption and icon. Callers pass it by its number.
enum class TzefDialogKind : uint8_t {
  dkWarning = 0,      // "Figyelem", exclamation
  dkError = 1,        // "Hiba", hand
  dkInformation = 2,  // "Információ", asterisk
  dkConfirmation = 3, // "Megerősítés", question
  dkCustom = 4,       // the application's title, no icon
};

// The buttons, in creation and display order (left to right); the value is the bit of
// the button in a TzefDialogButtons set.
enum class TzefDialogButton : uint8_t {
  dbYes = 0, dbNo, dbOK, dbCancel, dbAbort, dbRetry, dbIgnore, dbAll, dbNoToAll, dbYesToAll, dbHelp, dbClose,
};
inline constexpr int DialogButtonCount = 12;

// A 16-bit set of buttons, bit n for button n: Yes and No = 3, OK = 4, Yes, No and
// Cancel = 11, OK and Cancel = 12.
class TzefDialogButtons
{
public:
  constexpr TzefDialogButtons() = default;
  constexpr TzefDialogButtons(std::initializer_list<TzefDialogButton> AButtons)
  {
    for (TzefDialogButton b : AButtons)
      FBits = uint16_t(FBits | (1u << unsigned(b)));
  }
  static constexpr TzefDialogButtons FromBits(uint16_t ABits)
  {
    TzefDialogButtons s;
    s.FBits = uint16_t(ABits & ((1u << DialogButtonCount) - 1));
    return s;
  }
  constexpr uint16_t Bits() const { return FBits; }
  constexpr bool Contains(TzefDialogButton AButton) const { return (FBits >> unsigned(AButton)) & 1u; }
  constexpr bool IsEmpty() const { return FBits == 0; }
  int Count() const;

private:
  uint16_t FBits = 0;
};

struct TzefDialogButtonInfo
{
  QString Name;    // component name: "Yes", "No", ...
  QString Caption; // "&Igen", "&Nem", ...
  int ModalResult;
};
const TzefDialogButtonInfo &DialogButtonInfo(TzefDialogButton AButton);

// The window caption of a kind; Custom gives AApplicationTitle.
QString DialogKindCaption(TzefDialogKind AKind, const QString &AApplicationTitle);
bool DialogKindHasIcon(TzefDialogKind AKind);

// The default button when the caller names none: OK when in the set, else Yes when in
// the set, else Retry.
TzefDialogButton DefaultDialogButton(TzefDialogButtons AButtons);
// The button Escape presses: Cancel, else No, else OK; false when the set has none of them.
bool CancelDialogButton(TzefDialogButtons AButtons, TzefDialogButton &AButton);

// Multiply, then divide with rounding, as the dialog-unit arithmetic does.
int MulDiv(int ANumber, int ANumerator, int ADenominator);

// The geometry of a message dialog, in pixels, from the average character size of its
// font (cx: width of "A".."Z","a".."z" / 52, cy: line height), the measured size of its
// word-wrapped text and the widest button caption (cached width, 8 pixels included).
struct TzefDialogLayout
{
  int HorzMargin = 0, VertMargin = 0, HorzSpacing = 0, VertSpacing = 0;
  int ButtonWidth = 0, ButtonHeight = 0, ButtonSpacing = 0;
  int TextWidth = 0, TextHeight = 0;
  int IconTextWidth = 0, IconTextHeight = 0;
  int ButtonGroupWidth = 0;
  int ClientWidth = 0, ClientHeight = 0;
  int MessageLeft = 0, MessageTop = 0;
  int IconLeft = 0, IconTop = 0;
  int ButtonsLeft = 0, ButtonsTop = 0;

  static constexpr int IconSize = 32;

  static TzefDialogLayout Compute(int ACharWidth, int ACharHeight, QSize ATextSize, bool AHasIcon, int AButtonCount,
                                  int AWidestButtonCaption, bool ARightToLeft = false);
};

// The text Ctrl+C copies: the caption, the message and the button captions (each
// followed by three blanks, "&" removed), each part between lines of 27 hyphens.
QString DialogFormText(const QString &ACaption, const QString &AMessage, const QStringList &AButtonCaptions);

} // namespace zef
