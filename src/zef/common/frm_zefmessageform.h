#pragma once

#include <QDialog>
#include <QString>

namespace zef {

// The base form of the framework's dialogs: stays on top, button-face background,
// Tahoma 8 pt. It carries the help context and help file its dialog was shown with.
class Tfrm_ZEFMESSAGEFORM : public QDialog
{
  Q_OBJECT

public:
  explicit Tfrm_ZEFMESSAGEFORM(QWidget *AOwner = nullptr);

  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int AValue) { FHelpContext = AValue; }
  QString HelpFile() const { return FHelpFile; }
  void SetHelpFile(const QString &AValue) { FHelpFile = AValue; }

protected:
  // Built without the designed look (the message dialog sets its own font).
  struct TCreateNew {};
  Tfrm_ZEFMESSAGEFORM(QWidget *AOwner, TCreateNew);

private:
  int FHelpContext = 0;
  QString FHelpFile;
};

} // namespace zef
