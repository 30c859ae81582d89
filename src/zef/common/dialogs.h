#pragma once

#include "frm_zefmessageform.h"
#include "modalresults.h"
#include "variant.h"
#include "zefdialoglayout.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QFileDialog;

namespace zef {

// The one family of message dialogs every window talks to the user through, and the
// file and folder choosers. User-interface thread only.

int ShowMessageOK(const QString &AText, TzefDialogKind AKind = TzefDialogKind::dkCustom);
// AFormat is filled with AArgs by the run-time format rules (%s, %d, %f, %n, %x, ...).
int ShowMessageOKFmt(const QString &AFormat, const QList<Variant> &AArgs, TzefDialogKind AKind = TzefDialogKind::dkCustom);
// True when the answer is Yes (6).
bool AskYesNo(const QString &AText, TzefDialogKind AKind = TzefDialogKind::dkConfirmation);
bool AskYesNoFmt(const QString &AFormat, const QList<Variant> &AArgs, TzefDialogKind AKind = TzefDialogKind::dkConfirmation);

// The general dialog, centred; the default button is chosen from the set.
int ShowMessageDialog(const QString &AText, TzefDialogKind AKind, TzefDialogButtons AButtons, int AHelpContext = 0,
                      int AX = -1, int AY = -1, const QString &AHelpFile = QString());
// The same with an explicit default button.
int ShowDialogForm(const QString &AText, TzefDialogKind AKind, TzefDialogButtons AButtons, int AHelpContext, int AX,
                   int AY, const QString &AHelpFile, TzefDialogButton ADefaultButton);

// Builds a dialog form that the caller owns and shows itself.
std::unique_ptr<Tfrm_ZEFMESSAGEFORM> CreateDialogForm(const QString &AText, TzefDialogKind AKind,
                                                      TzefDialogButtons AButtons, TzefDialogButton ADefaultButton);
// Default button OK when in the set, else Yes when in the set, else Retry.
std::unique_ptr<Tfrm_ZEFMESSAGEFORM> CreateDialogForm(const QString &AText, TzefDialogKind AKind,
                                                      TzefDialogButtons AButtons);
// Shows a form modally and returns its modal result. Framework dialog forms stay where
// their builder placed them; any other form is placed at AX/AY when not negative and
// centred when both are negative.
int ExecuteDialogForm(QDialog &AForm, int AHelpContext, int AX, int AY, const QString &AHelpFile);

// The file choosers: true and the chosen name in AFileName on OK. AOnSetup sees the
// dialog before it is shown, AOnResult after it closed. Filters alternate descriptions
// and patterns with vertical bars: "Excel fájlok (*.xlsx)|*.xlsx".
using TzefFileDialogSetup = std::function<void(QFileDialog &ADialog)>;
using TzefFileDialogResult = std::function<void(QFileDialog &ADialog, bool AResult)>;

bool OpenFileDialog(bool APicture, QString &AFileName, const QString &AFilter,
                    const TzefFileDialogSetup &AOnSetup = {}, const TzefFileDialogResult &AOnResult = {});
bool OpenFileDialog(bool APicture, QString &AFileName, const QString &ATitle, const QString &AInitialDir,
                    const QString &AFilter, const TzefFileDialogSetup &AOnSetup = {},
                    const TzefFileDialogResult &AOnResult = {});
bool SaveFileDialog(bool APicture, QString &AFileName, const QString &ADefaultExt, const QString &AFilter,
                    const TzefFileDialogSetup &AOnSetup = {}, const TzefFileDialogResult &AOnResult = {});
bool SaveFileDialog(bool APicture, QString &AFileName, const QString &ATitle, const QString &AInitialDir,
                    const QString &ADefaultExt, const QString &AFilter, const TzefFileDialogSetup &AOnSetup = {},
                    const TzefFileDialogResult &AOnResult = {});
// The folder chooser; an empty title asks "Kérem adja meg a könyvtárat".
bool SelectDirectoryDialog(QString &AFolder, const QString &ATitle = QString());

} // namespace zef
