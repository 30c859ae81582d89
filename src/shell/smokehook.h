#pragma once

// A guide for the display smoke runs (scripts/smoke --screens, --invoice): it tells the run
// where the program's menu entries and controls are on the screen, so that the run reaches
// every window with the real mouse and keyboard the way a user does. It runs nothing itself.
//
// Armed only when the variable ORVENA_SMOKE_HOOK names a folder, which only the smoke run
// sets. The run writes one request into "request" there; the answer comes in "reply"
// (written whole, then renamed into place), and the request file is removed.
//
// Requests and their answers (paths separate their steps with a backslash, as the menu
// definitions do; "&" marks are left out of captions):
//   modules           one line per place where a registered module's action appears:
//                     action, caption, "menubar" | "sidebar" | "quickmenu", path, tab
//                     separated; a module in no menu gets one line with "none" and no path
//   wizards           the same lines for the wizard and dialog commands of the other
//                     subsystems the user may run (installed and enabled, not hidden)
//   groups            the side bar's group captions, one a line
//   locate KIND PATH  KIND is menubar, sidebar or quickmenu. "VERB X Y LAST": where to act
//                     next on the way to the entry, in screen coordinates; VERB is click,
//                     dblclick (a tree that runs its commands on a double click) or type
//                     (click the quick menu box, then type the caption and Enter); LAST is
//                     1 for the entry itself, 0 for a step on the way (a menu bar title, a
//                     sub-menu, a side-bar group header, a folder's expander). Asked again
//                     after each step. "error TEXT" when the way is blocked.
//   dialog            where to click to open the edit dialog of the active module window, a
//                     list whose data segment has one: "click X Y 1" on its edit button,
//                     or on its insert button when there is no row to edit; "none" for a
//                     module that is no such list (or offers neither button)
//   widget NAME       "click X Y 1" on the visible control of that object name in the window
//                     the user works in (a modal dialog, else the active window; in the main
//                     window the active module's controls first); "error TEXT" when it is
//                     missing or disabled
//   action NAME       "click X Y 1" on the visible button (a toolbar's) that runs the action
//                     of that object name in the working window; "error TEXT" when there is
//                     none or it is disabled
//   tab CAPTION       "click X Y 1" on the page tab of that caption in the working window
//   text NAME         the text that control shows (a list's chosen entry, an editor's text,
//                     a label's or a button's caption); "error TEXT" when there is none
//   checked NAME      "1" or "0": whether the check box or radio button of that object name
//                     in the working window is checked; "error TEXT" when there is none
//   option CAPTION    "1" or "0": whether the visible check box or radio button of that
//                     caption (without its "&" mark) in the working window is checked;
//                     "error TEXT" when there is none
//   focus             the working window's caption and the focused control's name, tab
//                     separated
//   list FIELD...     the rows the list window the user works in shows (one in a window of
//                     its own when that is the working window, else the active module):
//                     the cell texts of the fields, tab separated, one row a line; "none"
//                     for an empty list
//   cell GRID FIELD MATCH TEXT
//                     "click X Y 1" on the FIELD cell of the last row of the grid of that
//                     object name whose MATCH cell contains TEXT; "error TEXT" when none
//   current FIELD...  the cell texts of the row the list stands on, as "list" gives them;
//                     "none" when it stands on no row or that row is not selected
//   row N             "click X Y 1" on the Nth row (1-based) of the list the user works in
//                     (scrolled into view); "error TEXT" when there is no such row
//   table VIEW        the rows a table view of that object name in the working window shows
//                     (a dialog's plain list): the header captions of its shown columns on the
//                     first line, then each row's cell texts, tab separated, as the user sees
//                     them; "error TEXT" when there is no such visible view
//   tablerow VIEW N [CAPTION]
//                     "click X Y 1" on the Nth shown row (1-based) of that table view, in the
//                     column of that header caption (the first shown column without one),
//                     scrolled into view; "error TEXT" when there is no such row or column
//   state             "group CAPTION", "module CAPTION" (the active module window, empty
//                     when none), "tabs N" and "popup 0|1" (a menu is open), one a line

#include <QObject>
#include <QString>
#include <QTimer>

class Tfrm_MAIN;

class TSmokeHook : public QObject
{
  Q_OBJECT
public:
  static constexpr const char *EnvironmentVariable = "ORVENA_SMOKE_HOOK";

  // Makes the hook when the application object comes into being, if the variable is set.
  static void ArmFromEnvironment();

  TSmokeHook(const QString &AFolder, QObject *AParent = nullptr);

  // The answer to one request about the main window.
  static QString Answer(Tfrm_MAIN &AMain, const QString &ARequest);

private:
  void Poll();

  QString FFolder;
  QTimer FTimer;
};
