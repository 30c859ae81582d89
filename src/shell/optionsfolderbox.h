#pragma once

// A folder box of the options pages: a text box with three buttons — back to the default
// folder (asks first), open in the file manager, choose (the default button, F2). The
// Delete key empties it; the box's hint shows the folder.

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

class TOptionsFolderBox : public QWidget
{
  Q_OBJECT
public:
  // ALabel becomes the box's buddy; ADefault gives the folder the reset button sets.
  TOptionsFolderBox(const QString &AName, QLabel *ALabel, std::function<QString()> ADefault,
                    QWidget *AParent = nullptr);

  QString Text() const;
  void SetText(const QString &AText);
  QLineEdit *Edit() const { return FEdit; }

  QToolButton *btn_Reset;
  QToolButton *btn_Open;
  QToolButton *btn_Choose;

  void Reset();
  void Open();
  void Choose();

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void UpdateHint();

  QLineEdit *FEdit;
  std::function<QString()> FDefault;
};
