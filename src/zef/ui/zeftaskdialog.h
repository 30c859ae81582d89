#pragma once

#include "zeftaskcontentproperties.h"

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <initializer_list>
#include <vector>

class QTreeWidget;

namespace zef {

class TzefMessageForm;
class TzefCustomTaskDialog;

enum class TzefTaskDialogIcon { tdiNone, tdiBlank, tdiWarning, tdiQuestion, tdiError, tdiInformation, tdiShield };

enum class TzefCommonButton : std::uint8_t {
  cbOK, cbAll, cbYes, cbYesToAll, cbNo, cbNotToAll, cbCancel, cbAbort, cbRetry, cbIgnore, cbClose
};

// A set of common buttons (16 bits, one per button in enumeration order).
class TzefCommonButtons
{
public:
  TzefCommonButtons() = default;
  TzefCommonButtons(std::initializer_list<TzefCommonButton> AButtons)
  {
    for (auto b : AButtons)
      FBits |= std::uint16_t(1u << unsigned(b));
  }
  bool Contains(TzefCommonButton b) const { return (FBits >> unsigned(b)) & 1u; }
  bool IsEmpty() const { return FBits == 0; }
  std::uint16_t Bits() const { return FBits; }
  friend bool operator==(TzefCommonButtons a, TzefCommonButtons b) { return a.FBits == b.FBits; }

private:
  std::uint16_t FBits = 0;
};

// Modal results shared by the framework's dialogs.
namespace mr {
constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
              mrClose = 8, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14;
}

// One row of the button table.
struct TzefButtonInfo
{
  QString Caption;
  int Width;
  int ModalResult;
};
const TzefButtonInfo &CommonButtonInfo(TzefCommonButton AButton);

// The icon of the table at ASize pixels; a null pixmap for tdiNone.
QPixmap TaskDialogIconPixmap(TzefTaskDialogIcon AIcon, int ASize);

using TzefTaskColorEvent = std::function<void(QColor &AColor)>;
using TzefListViewAddItemsEvent = std::function<void(const QString &AContentName, QTreeWidget *AListView)>;
using TzefButtonClickEvent = std::function<void(const QString &AContentName)>;
using TzefLinkContentClickEvent =
    std::function<void(const QString &AContentName, const QString &ALink, TSysLinkType ALinkType)>;
using TzefCanCloseDialog = std::function<void(TzefCustomTaskDialog *ASender, bool &ACanClose)>;
// The edit's display value, the error text and the error flag, as an edit validation passes them.
using TzefValidateEvent = std::function<void(QObject *ASender, QString &ADisplayValue, QString &AErrorText,
                                             bool &AError)>;

// Colours and fonts of the bands. An appearance not owned by a task dialog is a shared
// one: the last one created gives every task dialog its fonts and colours, while each
// dialog still raises its own colour events.
class TzefTaskDialogAppearance : public QObject
{
public:
  explicit TzefTaskDialogAppearance(QObject *AOwner = nullptr);
  ~TzefTaskDialogAppearance() override;

  QColor HeaderColor = QColor(0x80, 0, 0); // maroon
  TzefTaskFont HeaderFont;
  QColor InstructionColor;                 // none
  TzefTaskFont InstructionFont;
  QColor FooterColor;                      // button face darkened by 10 per cent
  TzefTaskFont FooterFont;
  int ContentVerSpacing = 20;

  TzefTaskColorEvent OnGetHeaderColor, OnGetHeaderFontColor, OnGetInstructionColor, OnGetInstructionFontColor,
      OnGetFooterColor, OnGetFooterFontColor;

  bool IsDesigning() const { return false; }
  bool IsShared() const { return FShared; }

  // The values the dialog uses: the shared appearance's where one applies, then this
  // appearance's own colour events.
  TzefTaskFont GetHeaderFont() const;
  TzefTaskFont GetInstructionFont() const;
  TzefTaskFont GetFooterFont() const;
  QColor GetHeaderColor() const;
  QColor GetInstructionColor() const;
  QColor GetFooterColor() const;
  QColor HeaderFontColor() const;
  QColor InstructionFontColor() const;
  QColor FooterFontColor() const;
  // No skins here: the content colour is "none", and a text content keeps its font colour.
  QColor DefaultContentFontColor() const { return QColor(); }
  QColor GetContentFontColor(const TzefTextContentProperties &AContent) const { return AContent.Font.Color; }

  // The shared appearance of the application, or none.
  static TzefTaskDialogAppearance *SharedAppearance();

private:
  const TzefTaskDialogAppearance *Source() const;
  bool FShared = false;
};

class TzefTaskContent
{
public:
  explicit TzefTaskContent(TzefCustomTaskDialog *ADialog) : FDialog(ADialog) {}

  QString Name;
  bool Visible = true;
  TzefTaskColorEvent OnFontColor; // may change the caption colour of this content

  TzefContentProperties *ContentProperties() const { return FProperties.get(); }
  template <class T>
  T *Properties() const { return dynamic_cast<T *>(FProperties.get()); }

  // Setting a class makes a new properties object; the same class again keeps the one
  // there. An unknown class name leaves the content without properties.
  void SetContentPropertiesClass(const TzefContentPropertiesClass &AClass);
  template <class T>
  T *SetContentPropertiesClass()
  {
    SetContentPropertiesClass(TzefContentPropertiesClass::Of<T>());
    return Properties<T>();
  }
  QString ContentPropertiesClassName() const;
  void SetContentPropertiesClassName(const QString &AName);

  TzefCustomTaskDialog *TaskDialog() const { return FDialog; }

private:
  TzefCustomTaskDialog *FDialog;
  std::unique_ptr<TzefContentProperties> FProperties;
};

class TzefTaskContents
{
public:
  explicit TzefTaskContents(TzefCustomTaskDialog *ADialog) : FDialog(ADialog) {}
  TzefTaskContent &Add();
  template <class T>
  T *Add(const QString &AName)
  {
    TzefTaskContent &c = Add();
    c.Name = AName;
    return c.SetContentPropertiesClass<T>();
  }
  int Count() const { return int(FItems.size()); }
  TzefTaskContent &Items(int AIndex) const { return *FItems.at(std::size_t(AIndex)); }
  void Delete(int AIndex);
  void Clear() { FItems.clear(); }
  // The first content whose name equals AName ignoring case, or none.
  TzefTaskContent *ByName(const QString &AName) const;

private:
  TzefCustomTaskDialog *FDialog;
  std::vector<std::unique_ptr<TzefTaskContent>> FItems;
};

// A prompt richer than a message box, built as a modal window of its own each time it is
// executed. Closing with Esc or the close box gives Cancel (2).
class TzefCustomTaskDialog : public QObject
{
public:
  explicit TzefCustomTaskDialog(QObject *AOwner = nullptr);
  ~TzefCustomTaskDialog() override;

  QString Title;
  QString Header;
  TzefTaskDialogIcon HeaderIcon = TzefTaskDialogIcon::tdiNone;
  QString Instruction;
  TzefTaskDialogIcon InstructionIcon = TzefTaskDialogIcon::tdiNone;
  TzefCommonButtons CommonButtons{TzefCommonButton::cbOK};
  QString Details;
  QString Verification;
  bool VerificationValue = false;
  QString Footer;
  TzefTaskDialogIcon FooterIcon = TzefTaskDialogIcon::tdiNone;
  QIcon MainIcon; // stored and copied, not drawn
  bool ApplicationIsParent = false;
  bool EnterToNextControl = false;

  TzefListViewAddItemsEvent OnAddListViewItems;
  TzefButtonClickEvent OnButtonClick;
  TzefLinkContentClickEvent OnLinkContentClick;
  TzefCanCloseDialog OnCanCloseDialog;
  TzefValidateEvent OnValidateMaskEdit;

  TzefTaskContents &Contents() { return FContents; }
  const TzefTaskContents &Contents() const { return FContents; }
  TzefTaskDialogAppearance &Appearance() { return *FAppearance; }
  const TzefTaskDialogAppearance &Appearance() const { return *FAppearance; }

  // A value equal to the default text is not stored, so the default follows the resource.
  QString CollapsedControlText() const;
  void SetCollapsedControlText(const QString &AValue);
  QString ExpandedControlText() const;
  void SetExpandedControlText(const QString &AValue);

  TzefMessageForm *DialogForm() const { return FDialogForm; }
  int ModalResult() const;

  // Shows the dialog modally: the pressed button's modal result, or 2 when closed by Esc
  // or the close box. Exceptions propagate after the window is freed.
  int Execute();

private:
  TzefTaskContents FContents;
  TzefTaskDialogAppearance *FAppearance; // child
  QString FCollapsedControlText, FExpandedControlText;
  QPointer<TzefMessageForm> FDialogForm;
};

class TzefTaskDialog : public TzefCustomTaskDialog
{
public:
  using TzefCustomTaskDialog::TzefCustomTaskDialog;
};

// A plain message in a task dialog titled "Üzenet"; with a second line the first one is
// bold.
void ShowTaskMessage(const QString &AText, const QString &ASecondLine = QString());

// Default texts of the details toggle.
QString TaskDialogCollapsedText();
QString TaskDialogExpandedText();

} // namespace zef
