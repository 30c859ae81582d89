#pragma once

#include "zeftaskdialog.h"

#include <QDialog>
#include <QPointer>
#include <map>

class QCheckBox;
class QLabel;
class QPushButton;

namespace zef {

// The window of a task dialog, built from its properties by BuildDialog: bands stacked
// from the top (header, instruction, contents, buttons, footer), the window only ever
// growing wider as a band needs it.
class TzefMessageForm : public QDialog
{
  Q_OBJECT

public:
  explicit TzefMessageForm(QWidget *AOwner = nullptr);
  ~TzefMessageForm() override;

  void BuildDialog(TzefCustomTaskDialog &ATaskDialog);

  // The modal result being closed with (0 while open or after a vetoed close).
  int ModalResult() const { return FModalResult; }
  int ClientWidth() const { return FClientWidth; }
  int ClientHeight() const { return FClientHeight; }
  // Widens the window to AWidth when it is narrower.
  void Widen(int AWidth);
  // A text's size when word-wrapped within half the screen width (or ALimit).
  static QSize MeasureText(const QFont &AFont, const QString &AText, int ALimit = 0);

  QWidget *HeaderBand() const { return FHeaderBand; }
  QWidget *InstructionBand() const { return FInstructionBand; }
  QWidget *ContentBand() const { return FContentBand; }
  QWidget *ButtonBand() const { return FButtonBand; }
  QWidget *FooterBand() const { return FFooterBand; }
  QPushButton *Button(TzefCommonButton AButton) const;
  QLabel *DetailImage() const { return FDetailImage; }
  QLabel *DetailImageLabel() const { return FDetailImageLabel; }
  QLabel *DetailLabel() const { return FDetailLabel; }
  QCheckBox *VerificationBox() const { return FVerification; }
  bool Detailed() const { return FDetailed; }
  // What clicking the details image does: expands or collapses the details text.
  void ToggleDetails();

  void done(int AResult) override;
  void reject() override; // Esc and the close box: Cancel

protected:
  void keyPressEvent(QKeyEvent *AEvent) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  void resizeEvent(QResizeEvent *AEvent) override;

private:
  QWidget *NewBand(const QColor &AColor);
  void EndBand(QWidget *ABand, int AHeight);
  QWidget *BuildTextBand(const QString &AText, TzefTaskDialogIcon AIcon, int AIconSize, const TzefTaskFont &AFont,
                         const QColor &ABandColor);
  void BuildContents();
  void BuildButtons();
  bool HandleEnter(QKeyEvent *AEvent);
  void ApplyClientSize();

  TzefCustomTaskDialog *FTaskDialog = nullptr;
  QWidget *FPanel = nullptr; // the band being built
  int FBottom = 0;           // bottom of the last band
  int FClientWidth = 20;
  int FClientHeight = 20;
  int FModalResult = 0;
  QPointer<QWidget> FHeaderBand, FInstructionBand, FContentBand, FButtonBand, FFooterBand;
  std::map<TzefCommonButton, QPointer<QPushButton>> FButtons;
  std::map<QPushButton *, int> FButtonRightOffsets; // distance to the right edge (anchored right)
  bool FDetailed = false;
  QLabel *FDetailImage = nullptr;
  QLabel *FDetailImageLabel = nullptr;
  QLabel *FDetailLabel = nullptr;
  QCheckBox *FVerification = nullptr;
  int FDetailedPanelHeight = 0;
};

} // namespace zef
