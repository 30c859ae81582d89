#pragma once

// Small behaviours the program adds to the framework's editors: the key filter of
// exchange-rate editors, Esc/Enter inside popup editors' drop-down windows, a read-only
// switch, date-part selection for date editors, and the skin rule of flow panels.

#include "appconfig.h"
#include "zef/ui/zefskinrules.h"

#include <QChar>
#include <QString>
#include <functional>

class QLineEdit;
class QObject;
class QKeyEvent;

namespace zef {
class TzefCustomEditProperties;
}

class TDevTools
{
public:
  // The window options the key handling follows (doESCToClose, doEnterToNextControl);
  // by default the application configuration's window settings.
  static std::function<::TzefuiOptions()> &FormOptions();

  // The exchange-rate filter on one key: the key as it goes on, or the null character
  // for a refused one. AText is the editor's text, the selection is replaced by the key.
  static QChar ArfolyamKey(const QString &AText, int ASelStart, int ASelLength, QChar AKey);
  // The key-press handler of exchange-rate editors (a line editor or a toolbar's edit item).
  static void cxArfolyamEdit_KeyPress(QObject *Sender, QChar &Key);
  // Puts cxArfolyamEdit_KeyPress in front of the editor's own key handling.
  static void InstallArfolyamKeyFilter(QLineEdit *AEdit);

  // Installs the key handler of a popup editor's drop-down window (others are ignored).
  static void PopupEdit_InitPopupWindowOnKeyPress(QObject *Sender);
  // The handler itself for a key reaching the drop-down window; true when consumed.
  static bool PopupWindowKeyPress(QWidget *APopupWindow, QKeyEvent *AEvent);

  static void SetReadOnly(zef::TzefCustomEditProperties *Properties, bool Value, bool TabStopChanging);

  // Date-part selection on a date text "yyyy.mm.dd.": the part under the caret.
  static bool DatePartAt(int ACaret, int &ASelStart, int &ASelLength);
  // The wheel on a selected part: true (and the new text) when the stepped text is still a date.
  static bool DatePartStep(const QString &AText, int ASelStart, int ASelLength, bool AForward, QString &ANewText);
  static void cxDateEdit_SelParts_SetFunction(QLineEdit *Sender, bool UseMouseUpOrDown);
  // The handlers; true when the event was consumed.
  static bool cxDateEdit_SelParts_MouseWheel(QLineEdit *Sender, bool AForward);
  static void cxDateEdit_SelParts_MouseUpOrDown(QLineEdit *Sender, Qt::KeyboardModifiers AShift);

  // The skin rule of flow panels, in front of the rules before it (once; the unit does it
  // at start-up): the earlier rules decide first; when they give nothing, a control of
  // the class "TFlowPanel" (letter case ignored) that is no MDI client gets the
  // skinned-panel painter.
  static void InstallFlowPanelSkinRule();
  static zef::TzefSkinPainterKind FlowPanelSkinRule(const zef::TzefSkinControlRule &APrevious, QWidget *AControl);
};
